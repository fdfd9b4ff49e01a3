#pragma once

#include "frame/data/TInvoerForm.h"
#include "registers/normen/window/NormPage.h"

#include <QPalette>

#include <array>
#include <functional>

class DataSource;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbMemo;
class DbNumberEdit;
class QButtonGroup;
class QGroupBox;
class TDm_Normen;

// The input dialog of the norms register: a page for norms (with the tabs "Normen" and
// "Materiaal"), one for groups and one for locations. Only the start page shows.
//
// On the material tab the norm's material list is kept; leaving the tab takes the list's
// totals into the norm's Materiaal and into the norm chosen in the "Norm" radio group. A norm
// with a material list has its Materiaal locked (read-only, skipped by Tab, yellow).
class TForm_NormInv final : public TInvoerForm {
    Q_OBJECT

public:
    // Shows the articles window in copy mode; the chosen articles are then in system.dxCopy.
    using ArticlePicker = std::function<void(QWidget *owner)>;

    explicit TForm_NormInv(TDm_Normen &normen, QWidget *parent = nullptr);
    ~TForm_NormInv() override;

    // Set by the opener before the dialog is shown.
    int StartPagina = NormPage::Normen;
    bool InsertOnShow = false;
    // "Invoeren" on the material tab; by default the articles window of the register.
    ArticlePicker pickArticles;

    // The "Norm" radio group: 1 to 5.
    int chosenNorm() const;
    void setChosenNorm(int norm);
    bool onMaterialTab() const;
    bool materialLocked() const;
    DbNumberEdit *normEdit(int norm) const { return m_normEdits.at(norm - 1); }

    QTabWidget *PageControl_Norm;     // Normen, Groepen, Locaties; its tabs are hidden
    QTabWidget *PageControl_Normen;   // the tabs "Normen" and "Materiaal"
    QWidget *TabSheet_Normen;
    QWidget *TabSheet_Materiaal;
    DbNumberEdit *RzDBNumericEdit_Werknummer;
    DbMemo *RzDBMemo_Omschrijving;
    DbLookupCombo *RzDBLookupCombo_Eenheid;
    DbNumberEdit *RzDBNumericEdit_Materiaal;
    DbNumberEdit *RzDBNumericEdit_Materieel;
    DbNumberEdit *RzDBNumericEdit_Derden;
    DbDateEdit *RzDBDateTimeEdit_Gewijzigd;
    QGroupBox *RzRadioGroup_Norm;
    DbGrid *wwDBGrid_Detail;
    DbNumberEdit *RzDBNumericEdit_GroepNummer;
    DbEdit *RzDBEdit_GroepOmschrijving;
    DbGrid *wwDBGrid_Locatie;
    QAction *Action_Invoeren;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void wwDataSourceStateChange() override;
    void Action_PostExecute() override;
    void Action_WissenExecute() override;

private:
    void buildNormPage();
    void buildNormTab(QWidget *tab);
    void buildMaterialTab(QWidget *tab);
    void buildGroupPage();
    void buildLocationPage();
    int page() const;
    DataSource *pageSource() const;
    void bindNavigator(DataSource *source);
    void PageControl_NormenChange(int tab);
    bool enterMaterialTab();
    bool leaveMaterialTab();
    void updateMaterialLock();
    void Action_InvoerenExecute();
    void RadioGroup_NormClick(int norm);

    TDm_Normen &m_normen;
    DataSource *m_normSource;
    DataSource *m_detailSource;
    DataSource *m_groupSource;
    DataSource *m_locationSource;
    std::array<DbNumberEdit *, 5> m_normEdits{};
    QButtonGroup *m_normChoice = nullptr;
    QPalette m_normalPalette;
    int m_tab = 0;
    bool m_switchingTab = false;
    bool m_shown = false;
};
