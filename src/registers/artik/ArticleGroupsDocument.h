#pragma once

#include "documents/report/PageModel.h"

#include <QDateTime>
#include <QMarginsF>
#include <QString>

class Table;

// "Overzicht materiaalgroepen": every group of the view with its margin, portrait; with more
// than 50 groups in two column pairs, group i beside group i + h.
class ArticleGroupsDocument {
public:
    struct Options {
        QString firm;
        QDateTime printed = QDateTime::currentDateTime();
        QMarginsF unprintable;
        int copies = 1;
    };

    ArticleGroupsDocument(const Table &groups, Options options);

    // "25,00 %"
    static QString marginText(double margin);

    // Lays the list out; the table's cursor does not move.
    report::PageModel build() const;

private:
    const Table &m_groups;
    Options m_options;
};
