#pragma once

#include "frame/data/THoofdScherm.h"
#include "postcalc/TDm_Nacalc.h"

#include <QIcon>

#include <memory>

class DataSource;
class DbLookupCombo;
class DbNumberEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDm_DBFuncties;
class TDm_System;

// The post-calculation window "Nacalculatie": customers, their projects and the projects'
// post-calculation groups as a tree; the lines of the chosen group in the grid with a footer
// per kind, or the customer and project details. Lines are entered in batches through the
// entry dialog and changed one at a time in the change dialog; a finished project
// ("Afgerond") takes neither.
class TForm_Nacalculatie final : public THoofdScherm {
    Q_OBJECT

public:
    enum Level { CustomerLevel = 0, ProjectLevel = 1, GroupLevel = 2 };

    // Uses the module that is open, or opens one of its own that goes with the window.
    TForm_Nacalculatie(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent = nullptr);
    ~TForm_Nacalculatie() override;

    TDm_Nacalc &nacalc() const { return *m_module; }
    // The tree level of the current node; CustomerLevel when none is chosen.
    Level level() const { return m_level; }
    QString captionText() const;
    // The text under each column of the footer ("12,00").
    QString footerText(const QString &field) const;
    QIcon nodeIcon(const QModelIndex &index) const;

    QAction *Action_Invoer;
    QAction *Action_Wijzigen;
    QAction *Action_Print;
    QAction *Action_ProjectInvoeren;
    QAction *Action_ProjectWissen;
    QAction *Action_ProjectZoeken;
    QAction *Action_GroepWissen;
    QAction *Action_NieuweKlant;
    QAction *Action_NieuweWerknemer;
    QAction *Action_NieuweLeverancier;
    QAction *Action_NieuweOnderaannemer;
    QWidget *TabSheet_Gegevens;
    QLabel *Label_Caption;
    QGroupBox *Panel_Klant;
    QGroupBox *Panel_Project;
    DataSource *DSKlant;
    DataSource *DSProjct;
    QComboBox *ComboBox_Status;
    QPushButton *Button_Ok;

protected:
    void showEvent(QShowEvent *event) override;
    void Action_WissenExecute() override;
    void Action_PostExecute() override;
    void Action_CancelExecute() override;
    void BtnOpenClick() override;
    void BtnPrintClick() override;
    bool canClose() override;

private:
    void build();
    void buildGrid();
    void buildPages();
    void buildProjectPanel(QWidget *page);
    void buildActions();
    void buildMenus();
    void treeChanged();
    void applyRules();
    void refreshAfterChange();
    void showStatus();
    void showCustomer();
    void Action_PrintExecute();
    void Action_InvoerExecute();
    void Action_WijzigenExecute();
    void Action_ProjectInvoerenExecute();
    void Action_ProjectWissenExecute();
    void Action_ProjectZoekenExecute();
    void Action_GroepWissenExecute();
    void newAddress(int page);
    const TDm_Nacalc::FooterSums &footerSums() const;

    std::unique_ptr<TDm_Nacalc> m_ownModule;
    TDm_Nacalc *m_module = nullptr;
    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    Level m_level = CustomerLevel;
    mutable TDm_Nacalc::FooterSums m_footer;
    mutable qint64 m_footerGroup = -1;
    mutable int m_footerGeneration = -1;
    int m_generation = 0;
    bool m_shownOnce = false;
    QIcon m_customerIcon, m_openIcon, m_finishedIcon, m_groupIcon;
};
