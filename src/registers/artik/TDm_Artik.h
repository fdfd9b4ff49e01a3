#pragma once

#include "database/Table.h"
#include "registers/artik/PriceChangeOptions.h"

#include <QDate>
#include <QList>
#include <QObject>

#include <optional>

class TDm_DBFuncties;
class TDm_System;

// The article data module: material groups, articles and the colour, height and flowering-time
// pick lists, with the auxiliary views other parts use.
//
// Rules it keeps: a new article gets today as its price date and VAT code "H"; the short
// description is the long one cut to 50 on every post; a new purchase price sets the sales
// price from the margin when the settings ask for it; an amount received is added to stock at
// once; deleting a group deletes its articles with it. Every post is on disk when it returns
// (the table engine writes through). It also fills and closes the copy buffer of the articles
// window's copy mode and runs the bulk price change.
class TDm_Artik final : public QObject {
    Q_OBJECT
public:
    TDm_Artik(TDm_DBFuncties &databaseFunctions, TDm_System &system);
    ~TDm_Artik() override;

    TDm_Artik(const TDm_Artik &) = delete;
    TDm_Artik &operator=(const TDm_Artik &) = delete;

    TDm_DBFuncties &databaseFunctions() const { return m_dbf; }
    TDm_System &system() const { return m_system; }

    Table wwTable_ArtGroep;    // 0ArtGrp by name
    Table wwTable_Artikel;     // 0Artik, the articles of the current group
    Table wwTable_ArtHulp;     // 0Artik, unlinked
    Table wwTable_ArtGrpHulp;  // 0ArtGrp, unlinked
    Table wwTable_LevHulp;     // 0Lever, unlinked
    Table wwTable_Kleur;       // 0Kleur
    Table wwTable_Hoogte;      // 0Hoog
    Table wwTable_Bloei;       // 0Bloei

    // True when every table opened.
    bool isReady() const { return m_ready; }

    // The margin factor of an article: its own surcharge when not zero, else the margin of its
    // own group; nullopt when the group does not exist.
    std::optional<double> marginFactor(double opslag, qint64 groupId) const;

    // Shows the article's group and makes the article current, as a search over all articles
    // does; false (and nothing moved) when the article or its group does not exist.
    bool showArticle(qint64 autoId);

    // Cursors of their own for the lists an input dialog picks from, so choosing from a list
    // moves no view of this module: the groups by name, the suppliers by search code.
    bool openGroupList(Table &table) const;
    bool openSupplierList(Table &table) const;

    // Deletes the current group with all its articles, all of it or none of it.
    void deleteGroup();

    // Copy mode. The buffer (the settings module's dxCopy) gets the fields of the article view.
    void prepareCopyBuffer();
    // Appends the articles at these rows of the article view to the buffer.
    void copyRows(const QList<int> &rows);
    // Closing through "Sluiten" keeps the buffer, after lowering each article's stock by the
    // buffer's quantity when stockDeduction is set; any other close empties it.
    enum class CloseKind { Sluiten, Other };
    void closeCopyMode(CloseKind kind, bool stockDeduction);

    // "Prijzen wijzigen": changes the prices of the current group's articles, or of all
    // articles, in one transaction. Returns the number of articles changed.
    int changePrices(const PriceChangeOptions &options);

    static QString articleNumberIndex() { return QStringLiteral("ArtikelNummer"); }

private:
    void openTables();
    void declareFields();
    void wwTable_ArtikelNewRecord(Table &table);
    void wwTable_ArtikelBeforePost(Table &table);
    void wwTable_ArtikelCalcFields(Table &table);
    void wwTable_ArtikelInkoopChange(Table &table);
    void wwTable_ArtikelVerkoopChange(Table &table);
    void wwTable_ArtikelTydelykChange(Table &table);
    void deleteArticlesOfGroup(qint64 groupId);
    bool autoSalesPrice() const;

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    bool m_ready = false;
};
