#pragma once

#include "documents/report/PageModel.h"

#include <QDateTime>
#include <QMarginsF>
#include <QString>

class Table;

// The address list of one page of the register (the document of TForm_AdresAfdruk): A4
// landscape, a boxed column header under the title on every page, two lines per address in
// the view's order and under its filter, and the standard footer.
class AddressListDocument {
public:
    struct Options {
        QString group;            // the page list's group: "Klanten", "Werknemers", ...
        QString firm;             // the settings' Bedrijf, printed in the footer
        QDateTime printed = QDateTime::currentDateTime();
        QMarginsF unprintable;    // the printer's bands; none for a PDF
        int copies = 1;
    };

    // Column widths as fractions of the printable width; the first is right-aligned.
    static constexpr double columnFractions[] = {0.06, 0.26, 0.17, 0.07, 0.18, 0.12, 0.14};

    AddressListDocument(const Table &table, Options options);

    // "Overzicht " and the group in lower case.
    static QString title(const QString &group);
    // Landscape A4; each margin the printer's band but at least 10 mm, the bottom 5 mm more.
    static report::PageSetup pageSetup(const QMarginsF &unprintable);

    // Lays the list out; the table's cursor does not move.
    report::PageModel build() const;

private:
    const Table &m_table;
    Options m_options;
};
