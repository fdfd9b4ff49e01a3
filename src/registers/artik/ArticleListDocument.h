#pragma once

#include "documents/report/PageModel.h"

#include <QDateTime>
#include <QMarginsF>
#include <QString>

class TDm_Artik;

// The article prints: the article list (landscape, with stock values per group) or the price
// list (portrait, sales prices excluding or including VAT), of the shown group or of all
// groups in name order. A group that goes on over a page break is named again with
// " (vervolg)". The shown group and article are current again afterwards.
class ArticleListDocument {
public:
    struct Options {
        bool allGroups = false;     // "Alle groepen"; else "Huidige groep"
        bool newPagePerGroup = true; // "Nieuwe pagina"
        bool priceList = false;     // "Prijslijst"
        bool inclVat = false;       // "Incl. BTW", only with the price list
        QString firm;
        QDateTime printed = QDateTime::currentDateTime();
        QMarginsF unprintable;
        int copies = 1;
    };

    ArticleListDocument(TDm_Artik &module, Options options);

    QString title() const;
    // The price of an article on the price list.
    static double listPrice(double verkoop, double vatPercentage, bool inclVat);

    report::PageModel build() const;

private:
    TDm_Artik &m_module;
    Options m_options;
};
