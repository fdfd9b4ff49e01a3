#pragma once

#include <QList>
#include <QString>

// What processing a catalogue did.
struct PricatResult {
    // A line that was not written, with the reason.
    struct SetAside {
        enum class Reason { NumberCollides, ImplausiblePrice };
        Reason reason = Reason::NumberCollides;
        qint64 fileLine = 0;
        QString number;  // as the catalogue gives it
        double price = 0;  // the implausible price
    };

    int updated = 0;          // articles of the supplier that got the new prices
    int added = 0;            // articles appended
    int obsoleted = 0;        // articles moved to "Vervallen"
    int importDateUsed = 0;   // lines whose price date was missing or unreadable
    int withoutDescription = 0;  // lines passed over
    int withoutNumber = 0;       // lines without article number and GTIN, passed over
    QList<SetAside> setAside;    // in the order of the file
};
