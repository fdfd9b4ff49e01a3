#pragma once

#include "documents/report/PageModel.h"

#include <QDateTime>
#include <QMarginsF>
#include <QString>

class TDm_Normen;

// "Overzicht groepen" or "Overzicht locaties" (portrait): every group in GroepNummer order or
// every location in LocatieNummer order, number and description; with more than 50 records in
// two column pairs, record i beside record i + h. The module's views do not move.
class NumberListDocument {
public:
    enum class Subject { Groepen, Locaties };

    struct Options {
        QString firm;
        QDateTime printed = QDateTime::currentDateTime();
        QMarginsF unprintable;
        int copies = 1;
    };

    NumberListDocument(TDm_Normen &module, Subject subject, Options options);

    // "Overzicht groepen" / "Overzicht locaties".
    QString title() const;
    // Rows of the list for n records: n up to 50, else (n + 1) div 2.
    static int rowCount(int records);

    report::PageModel build() const;

private:
    TDm_Normen &m_module;
    Subject m_subject;
    Options m_options;
};
