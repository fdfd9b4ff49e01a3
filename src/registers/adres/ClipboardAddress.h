#pragma once

#include <QString>

class Table;

// An address copied as text: relation number, name, street, and postcode and place on one
// line ("1234 AB Utrecht": seven characters of postcode, one separator, the place).
struct ClipboardAddress {
    QString Relnr;
    QString Naam;
    QString Adres;
    QString Postcode;
    QString Plaats;
    QString Zoekcode;  // the name in upper case, at most eight characters
    QString Landcode;

    // Takes the lines in order; a missing line leaves its fields empty. Line breaks may be
    // CR LF, LF or CR, since text copied on this desktop rarely carries CR LF.
    static ClipboardAddress parse(const QString &text);

    // Writes the fields into the current record, which must be in edit or insert mode; the
    // table cuts each text to its field's size. False (and nothing written) otherwise.
    bool applyTo(Table &table) const;
};
