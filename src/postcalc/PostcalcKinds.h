#pragma once

#include <QString>

// The kinds of a post-calculation line (RelatieCode). The entry dialog's tab index has the
// same value.
namespace PostcalcKind {

enum Kind : int { Arbeid = 0, Materiaal = 1, Derden = 2, Materieel = 3 };
inline constexpr int count = 4;

// The register a line's performer (Uitvoerende) belongs to.
enum class Register { Employees, Suppliers, Subcontractors };

struct Info {
    Kind kind;
    QString caption;        // tab caption: "Arbeid"
    Register performers;
    QString column;         // the calculated field showing the line's cost: "Uurloon"
    QString projectVatField; // the project's default VAT code of the kind: "BtwId"
    QString csvName;        // lower-case name in a booking file: "arbeid"
};

bool isValid(int kind);
// The description of a valid kind; kind must be valid.
const Info &info(int kind);
// The kind named in a booking file ("arbeid", case-insensitive); -1 when unknown.
int fromCsvName(const QString &name);
// Address relation code of a register in 0Lever (1 supplier, 2 subcontractor); 0 for employees.
int relationCode(Register performers);
// Whether a performer chosen for one kind still means the same register for the other.
bool sameRegister(int kindA, int kindB);

} // namespace PostcalcKind
