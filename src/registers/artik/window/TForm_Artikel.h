#pragma once

#include "frame/data/THoofdScherm.h"

#include <QIcon>

#include <memory>

class DataSource;
class DbGrid;
class QCloseEvent;
class QSplitter;
class TDm_Artik;
class TDm_DBFuncties;
class TDm_System;

// The articles window "Materialen": the material groups as a tree, the shown group's articles
// in the grid, and the actions that enter, change, delete and print articles and groups.
// Focus decides the subject: the grid works on articles, the tree on groups.
//
// It is also the article picker of other windows (copy mode). In copy mode a buffer grid shows
// the settings module's dxCopy; "Kopieer" (F5) appends the selected articles to it and the user
// types the quantities into "Aantal". Closing with "Sluiten" keeps the buffer for the opener
// (after lowering each article's stock by its quantity when stock deduction is on); closing any
// other way empties it.
//
// Opening in copy mode, from another window:
//
//     TForm_Artikel::openForCopy(databaseFunctions, system, this);            // norms, estimate
//     TForm_Artikel::openForCopy(databaseFunctions, system, this, true);      // invoice, post-calc
//     // system.dxCopy now holds one row per chosen article: every article field, the article
//     // key in AutoId and the chosen quantity in Tydelyk; the opener closes dxCopy after use.
//
// or, to act on the window before it shows: construct it, call setCopyMode(), showModal().
class TForm_Artikel final : public THoofdScherm {
    Q_OBJECT

public:
    // The subject pages of the input dialog and the print window.
    enum Subject { Artikelen = 0, Groepen = 1 };

    // Opens on an article module of its own, which goes when the window goes.
    TForm_Artikel(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent = nullptr);
    // Opens on a module that is open already; the module must outlive the window.
    explicit TForm_Artikel(TDm_Artik &artik, QWidget *parent = nullptr);
    ~TForm_Artikel() override;

    // Shows the window modally in copy mode and returns the number of rows the opener finds
    // in system.dxCopy afterwards (0 when the window was not closed with "Sluiten").
    static int openForCopy(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent,
                           bool stockDeduction = false);

    // Copy mode: enables "Kopieer" and shows the buffer grid; call before the window shows.
    // With stockDeduction, closing with "Sluiten" lowers each chosen article's stock.
    void setCopyMode(bool stockDeduction = false);
    bool copyMode() const;
    bool stockDeduction() const { return m_stockDeduction; }

    TDm_Artik &artik() const { return *m_artik; }
    // Articles while the grid side has the focus, groups while the tree has it.
    Subject subject() const { return m_subject; }
    // The picture of a group in the tree: one for groups with articles, one for empty groups.
    QIcon groupIcon(const QModelIndex &index) const;
    // The fields the locate dialog offers: the stored fields shown in the grid.
    QStringList searchFields() const override;

    QAction *Action_Invoeren;
    QAction *Action_Wijzigen;
    QAction *Action_GroepWis;
    QAction *Action_Print;
    QAction *Action_Kopieer;
    QAction *Action_WyzigPrys;
    QAction *Action_Tabellen;
    QToolButton *BtnKopieer;
    QSplitter *Splitter_Copy;
    DbGrid *wwDBGrid_Copy;     // the copy buffer, copy mode only
    DataSource *DataSource_Copy;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void Action_CloseExecute() override;
    void Action_WissenExecute() override;
    void Action_ZoekenExecute() override;
    void showLocateDialog() override;
    void showFilterDialog() override;
    void BtnPrintClick() override;
    void saveLayout(UserSettings &settings, const QString &section) override;
    void restoreLayout(const UserSettings &settings, const QString &section) override;

private:
    void build();
    void buildGrids();
    void buildActions();
    void buildMenus();
    void onFocusChanged(QWidget *now);
    void groupsChanged();
    void openInputDialog(int page, bool insert);
    void afterInput();
    void Action_GroepWisExecute();
    void Action_PrintExecute();
    void Action_KopieerExecute();
    void Action_WyzigPrysExecute();
    // The table a search works on: the shown group's articles, or all articles from the tree.
    Table &searchTable();
    void showFoundArticle();
    void startCopyMode();
    void finishCopyMode(bool bySluiten);
    void commitBufferEdit();

    std::unique_ptr<TDm_Artik> m_ownArtik;
    TDm_Artik *m_artik = nullptr;
    Subject m_subject = Groepen;
    bool m_stockDeduction = false;
    bool m_closingBySluiten = false;
    bool m_copyFinished = false;
    bool m_shownOnce = false;
    QString m_filterField = QStringLiteral("Omschrijving");
    QIcon m_filledGroupIcon;
    QIcon m_emptyGroupIcon;
};
