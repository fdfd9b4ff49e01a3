#pragma once

#include "postcalc/PostcalcEntry.h"

#include <QList>
#include <QString>

class TDm_Nacalc;

// A batch of post-calculation lines read from a CSV file with the header
//   datum;klant;project;soort;uitvoerende;groep;aantal;prijs;omschrijving;btw
// "klant" and "uitvoerende" by relation number or search code, "project" by project number
// of that customer, "soort" one of arbeid/materiaal/derden/materieel, "groep" by work group
// number, numbers with a decimal comma. An empty "prijs" of a labour line takes the employee's
// wage cost; labour is sold at the employee's hourly rate, everything else at its price. An
// empty "btw" takes the project's code of the kind.
struct BookingFile {
    QList<EntryRow> rows;
    QList<int> lineNumbers;  // the file line of each row, for messages
    QString error;           // "Regel 3: ..." when the file cannot be booked; rows are empty then

    static BookingFile read(const QString &path, const TDm_Nacalc &module);
    static BookingFile parse(const QString &text, const TDm_Nacalc &module);
    static QString header();
};
