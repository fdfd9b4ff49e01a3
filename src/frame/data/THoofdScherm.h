#pragma once

#include "frame/data/TBasisDbForm.h"
#include "frame/data/TableFilter.h"
#include "frame/data/TableSearch.h"

class DbGrid;
class DbTreeView;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;

// Base of the module windows: a tree beside a grid, printing, searching (F3 and Ctrl+F) and
// filtering, column titles renamed with a click, menus "Bestand", "Beeld" and "Help", and
// pop-up menus for the tree and the grid. The navigator works only while the grid side has
// the focus.
class THoofdScherm : public TBasisDbForm {
    Q_OBJECT

public:
    explicit THoofdScherm(QWidget *parent = nullptr);
    ~THoofdScherm() override;

    // Grids whose title clicks rename the column, whose selection is dropped on closing and
    // whose layout is kept. wwDBGrid is attached already.
    void attachGrid(DbGrid *grid);
    // Adds an entry to a pop-up menu, before its closing "Sluiten".
    void addPopupAction(QMenu *popup, QAction *action);

    TableSearch &search() { return m_search; }
    TableFilter &filter() { return m_filter; }
    TableSearch::Result lastSearchResult() const { return m_lastSearch; }
    // The fields the locate dialog offers: those shown in the grid.
    virtual QStringList searchFields() const;
    // Whether the rows shown are filtered by the user; "Filter actief" shows while they are.
    virtual bool isFilterActive() const;
    void updateFilterPanel();
    // The attached grid that shows the data source's table, the visible one first.
    DbGrid *currentGrid() const;

    QToolButton *BtnPrint;
    QToolButton *BtnSearch;
    QToolButton *BtnOpen;
    QSplitter *Splitter;
    DbTreeView *fcDBTreeView;
    QTabWidget *PageControl;
    QWidget *TabSheet_Grid;
    DbGrid *wwDBGrid;
    QAction *Action_Zoeken;
    QAction *Action_StartZoek;
    QAction *Action_Herstellen;
    QMenuBar *MainMenu;
    QMenu *Menu_Bestand;
    QMenu *Menu_Beeld;
    QMenu *Menu_Help;
    QMenu *PopupMenu_Tree;
    QMenu *PopupMenu_Grid;
    QLabel *StatusPanel_Filter;

protected:
    // An action of the window; its tooltip is the hint, or the caption when there is no hint.
    static QAction *makeAction(QObject *owner, const char *name, const char *caption, const char *hint = "");
    static QAction *separator(QObject *owner);
    // A tool button for the toolbar that runs action; it takes no focus.
    QToolButton *actionButton(const char *name, QAction *action);
    // Puts widgets into the toolbar before the customer-folder button; hideFolderButton hides
    // that button in windows that have no customer folder.
    void insertBeforeFolderButton(const QList<QWidget *> &widgets, bool hideFolderButton);
    // The print button gets the hint of the window's print action.
    void describePrintButton(const QAction *print);
    // The navigator without record view, locate and search; insert, delete and edit run the
    // window's own actions.
    void setNavigatorActions(QAction *insert, QAction *remove, QAction *edit);

    virtual void Action_ZoekenExecute();
    virtual void Action_StartZoekExecute();
    // The derived window supplies the printing.
    virtual void BtnPrintClick() {}
    virtual void BtnOpenClick();
    virtual void HelpClick();
    virtual void TeamviewerClick();
    virtual void MenuItem_HerstellenClick();
    virtual void wwDBGridTitleButtonClick(DbGrid *grid, int column);
    virtual void showLocateDialog();
    virtual void showFilterDialog();
    virtual void showRecordView();

    QStringList deletionCaptions() const override;
    bool canClose() override;
    void showEvent(QShowEvent *event) override;
    void saveLayout(UserSettings &settings, const QString &section) override;
    void restoreLayout(const UserSettings &settings, const QString &section) override;

private:
    QMenu *addMenu(const QString &title, const QString &name, const QString &hint);
    QMenu *createPopup(QWidget *owner, const QString &name);
    void onFocusChanged(QWidget *old, QWidget *now);

    QList<QPointer<DbGrid>> m_grids;
    TableSearch m_search;
    TableFilter m_filter;
    TableSearch::Result m_lastSearch = TableSearch::Result::NotFound;
};
