#pragma once

#include "frame/data/THoofdScherm.h"

#include <QIcon>

#include <array>
#include <functional>
#include <memory>

class DataSource;
class QLabel;
class QProgressBar;
class TDm_DBFuncties;
class TDm_Factuur;
class TDm_System;

// The invoicing window "Facturering": the customers as a tree and six pages of grids: the
// open invoice lines, the invoiced lines, and the open, paid, all and not yet exported
// invoices. Lines come from articles picked in the article register, or are typed in the line
// dialog; payments are entered in the payment dialog and booked together.
class TForm_Factuur final : public THoofdScherm {
    Q_OBJECT

public:
    enum Page { Factuur = 0, Historie = 1, Openstaand = 2, Betaald = 3, Alles = 4, Export = 5 };

    // Uses the invoicing module that is open, or opens one of its own that goes with the window.
    TForm_Factuur(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent = nullptr);
    ~TForm_Factuur() override;

    TDm_Factuur &factuur() const { return *m_factuur; }
    int page() const;
    // The grid of a page.
    DbGrid *grid(int page) const { return m_grids[page]; }
    // Whether the customer of this row of the tree has records in the page's selection.
    bool customerHasRecords(const QModelIndex &index) const;

    // Printing: the invoice print window on the current page, unless replaced (tests).
    std::function<void(TForm_Factuur &window, int page)> printHandler;
    // Opens the article register in pick mode with stock deduction; tests replace it.
    std::function<void(TForm_Factuur &window)> pickArticles;

    DbGrid *wwDBGrid_Historie;
    DbGrid *wwDBGrid_Openstaand;
    DbGrid *wwDBGrid_Betaald;
    DbGrid *wwDBGrid_Alles;
    DbGrid *wwDBGrid_Export;
    DataSource *wwDataSource_TreeView;
    DataSource *wwDataSource_Historie;
    DataSource *wwDataSource_Openstaand;
    DataSource *wwDataSource_Betaald;
    DataSource *wwDataSource_Alles;
    DataSource *wwDataSource_Export;
    QAction *Action_Invoeren;
    QAction *Action_Wijzigen;
    QAction *Action_Opnieuw;
    QAction *Action_Afdrukken;
    QAction *Action_Export;
    QAction *Action_EFactuur;
    QAction *Action_NieuwAdres;
    QAction *Action_AdresWijzigen;
    QToolButton *BtnExport;
    QLabel *StatusPanel_Module;
    QProgressBar *ProgressBar_Export;

    // Re-reads the lines, the invoices and the customers after a dialog, keeping the customer.
    void refreshAfterDialog();

protected:
    void showEvent(QShowEvent *event) override;
    void Action_WissenExecute() override;
    void BtnPrintClick() override;
    void BtnOpenClick() override;

private:
    void build();
    void buildPages();
    void buildActions();
    void buildMenus();
    DbGrid *addPage(int page, const QString &caption, const QString &hint, DataSource *source);
    void PageControlChange();
    void setActionStates(int page);
    void customerChanged();
    void installFooters(int page);
    void updatePrintEnabled();
    qint64 currentCustomer() const;
    void openLineDialog(int page, bool insert);
    void Action_InvoerenExecute();
    void Action_WijzigenExecute();
    void Action_OpnieuwExecute();
    void Action_AfdrukkenExecute();
    void Action_ExportExecute();
    void Action_EFactuurExecute();
    void openAddressDialog(bool insert);
    void pickArticlesFromRegister();
    DbGrid *activeGrid() const;

    std::unique_ptr<TDm_Factuur> m_ownFactuur;
    TDm_Factuur *m_factuur = nullptr;
    std::array<DbGrid *, 6> m_grids{};
    std::array<DataSource *, 6> m_sources{};
    bool m_printAllowed = true;
    bool m_shownOnce = false;
    QIcon m_plainIcon;
    std::array<QIcon, 6> m_pageIcons;
};
