#pragma once

#include "frame/data/THoofdScherm.h"
#include "registers/adres/AdresModuleRef.h"

#include <array>

class DataSource;
class TDm_Adres;
class TDm_DBFuncties;
class TDm_System;

// The addresses window "Adressen": the page list as a tree, a grid per kind of address on
// pages with tabs at the bottom, and the actions that enter, change, delete and print
// addresses and maintain the supplier groups.
class TForm_Adres final : public THoofdScherm {
    Q_OBJECT

public:
    TForm_Adres(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent = nullptr);
    ~TForm_Adres() override;

    TDm_Adres &adres() const { return m_adres.module(); }
    int pageIndex() const { return m_page; }
    DbGrid *grid(int page) const { return m_grids.at(page); }
    // Shows a page (0 to 3) and binds the navigator, the search and the filter to it.
    void showPage(int page);

    QAction *Action_Invoeren;
    QAction *Action_Wijzigen;
    QAction *Action_Afdrukken;
    QAction *Action_Etiket;
    QAction *Action_LevGrpInvoer;
    QAction *Action_LevGrpWyzig;
    QAction *Action_LevGrpWis;
    QToolButton *BtnEtiket;
    QMenu *Menu_LevGroep;

protected:
    void showEvent(QShowEvent *event) override;
    void Action_WissenExecute() override;
    void BtnPrintClick() override;
    void BtnOpenClick() override;
    void showFilterDialog() override;
    bool isFilterActive() const override;
    QStringList searchFields() const override;

private:
    void buildPages();
    void buildActions();
    void buildMenus();
    void PageChange(int page);
    void pageListChanged();
    void openInputDialog(int page, bool insert);
    void Action_AfdrukkenExecute();
    void Action_EtiketExecute();

    AdresModuleRef m_adres;
    std::array<DataSource *, 4> m_sources{};
    std::array<DbGrid *, 4> m_grids{};
    int m_page = -1;
    bool m_changingPage = false;
};
