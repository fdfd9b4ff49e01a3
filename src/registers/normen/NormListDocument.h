#pragma once

#include "documents/report/PageModel.h"

#include <QDateTime>
#include <QMarginsF>
#include <QString>
#include <QStringList>

class TDm_Normen;

// "Overzicht normen" (landscape): the norms of the current group or of all groups in number
// order, each group under a shaded group line, optionally with the material rows under each
// norm. A group that goes on over a page break is named again with " (vervolg)". The current
// group and norm are current again afterwards.
class NormListDocument {
public:
    struct Options {
        bool allGroups = false;       // "Alle groepen"; else "Huidige groep"
        bool newPagePerGroup = true;  // "Nieuwe pagina"
        bool details = false;         // "Details"
        // Titles of the columns Werknummer, Omschrijving, Eh, Norm_1, Materiaal, Materieel,
        // Derden, Norm_2 to Norm_5 as the norms grid shows them; empty: defaultColumnTitles().
        QStringList columnTitles;
        QString firm;
        QDateTime printed = QDateTime::currentDateTime();
        QMarginsF unprintable;
        int copies = 1;
    };

    NormListDocument(TDm_Normen &module, Options options);

    static QStringList defaultColumnTitles();
    static QString title() { return QStringLiteral("Overzicht normen"); }

    report::PageModel build() const;

private:
    TDm_Normen &m_module;
    Options m_options;
};
