#pragma once

#include "database/Table.h"
#include "frame/data/TInvoerForm.h"
#include "registers/adres/AdresPage.h"

#include <QHash>

#include <array>

class DataSource;
class DbGrid;
class QToolButton;
class TDm_Adres;

// The address input dialog: one page per kind of address (with the sub-pages "Algemeen" and
// "Extra") and one for the supplier groups. Only the start page is shown.
class TForm_AdresInv final : public TInvoerForm {
    Q_OBJECT

public:
    explicit TForm_AdresInv(TDm_Adres &adres, QWidget *parent = nullptr);
    ~TForm_AdresInv() override;

    // Set by the opener before the dialog is shown.
    int StartPagina = AdresPage::Klanten;
    bool InsertOnShow = false;
    bool DeleteButtonVisible = false;

    QTabWidget *PageControl_Adres;
    QToolButton *BtnPaste;  // customers, "Algemeen": the address on the clipboard
    DbGrid *wwDBGrid_LevGrp;

    QTabWidget *subPages(int page) const { return m_subPages.at(page); }
    DataSource *pageSource(int page) const { return m_sources.at(page); }
    // The control that edits a field on a page; nullptr when the page has none.
    QWidget *fieldControl(int page, const QString &field) const;

protected:
    void showEvent(QShowEvent *event) override;
    void Action_WissenExecute() override;

private:
    void buildCustomerPage();
    void buildEmployeePage();
    void buildSupplierPage(int page);
    void buildGroupPage();
    QWidget *addPage(int page);
    void BtnPasteClick();
    void updatePasteButton();

    TDm_Adres &m_adres;
    std::array<DataSource *, 5> m_sources{};
    std::array<QTabWidget *, 5> m_subPages{};
    std::array<Table, 4> m_countryCodes;
    QHash<QString, QWidget *> m_fields;  // "page/field"
    bool m_shown = false;
};
