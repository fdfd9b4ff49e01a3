#pragma once

#include "estimating/EstimateFooters.h"
#include "frame/data/THoofdScherm.h"

#include <QIcon>

#include <functional>
#include <memory>

class DataSource;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNumberEdit;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDm_Begroten;
class TDm_DBFuncties;
class TDm_System;
class TForm_BegrAfdruk;

// The estimating window "Voorcalculatie": customers, their projects, locations and groups as a
// tree; the work lines of the chosen group in the grid with their sums underneath; the project
// data page with the customer, the project's defaults, surcharges, wage rates and texts. Lines
// come from the norm and article registers (picked in copy mode) and are changed in the line
// entry dialog. A project with Status 2 ("Afgerond") cannot be changed.
//
// The window works on the estimating module that is open, or on one of its own that goes when
// the window closes.
class TForm_Begroting final : public THoofdScherm {
    Q_OBJECT

public:
    TForm_Begroting(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent = nullptr);
    ~TForm_Begroting() override;

    TDm_Begroten &begroten() const { return *m_module; }
    bool ownsModule() const { return m_ownModule != nullptr; }

    // Tree levels: 0 customer, 1 project, 2 location or project group, 3 location group.
    int currentLevel() const { return m_level; }
    // The project's Status is 2: lines cannot be changed.
    bool projectLocked() const;
    // The sums under the grid, as last shown.
    EstimateFooters::GroupSums footerSums() const;
    // The picture number (first of its pair) of a tree node of a level for a record.
    static int picturePair(int level, bool locations, int status);

    // Opens the contract documents from the print window ("Formulieren"); handed to it.
    std::function<void(TForm_BegrAfdruk &)> openContractDocuments;

    // Set by the line copy; enables the grid's "Plakken".
    bool LineClipboardPresent = false;

    QAction *Action_AdresInvoer;
    QAction *Action_AdresWyzigen;
    QAction *Action_ProjectInvoeren;
    QAction *Action_ProjectWissen;
    QAction *Action_ProjectKopie;
    QAction *Action_ProjectPlakken;
    QAction *Action_ProjectZoeken;
    QAction *Action_GroepKopie;
    QAction *Action_GroepPlakken;
    QAction *Action_LocatieWissen;
    QAction *Action_GroepWissen;
    QAction *Action_WerkInvoer;
    QAction *Action_WerkWyzigen;
    QAction *Action_RegelKopieren;
    QAction *Action_RegelPlakken;
    QAction *Action_Afdrukken;
    QAction *Action_Export;
    QAction *Action_Import;
    QAction *Action_ExportPlanningKort;
    QAction *Action_ExportPlanningLang;
    QAction *Action_ExportRijksformat;
    QAction *Action_UpdatePrijzen;
    QAction *MenuItem_RegelsInvoeren;

    QToolButton *BtnNormen;
    QToolButton *BtnMaterialen;
    QToolButton *BtnProjectKopie;
    QToolButton *BtnProjectPlakken;

    QWidget *TabSheet_Gegevens;
    QGroupBox *Panel_Klant;
    QGroupBox *Panel_Project;
    QGroupBox *GroupBox_Opslagen;
    DataSource *DSProjct;
    DataSource *DS_Uurloon;
    DataSource *wwDataSource_TreeView;
    DbGrid *wwDBGrid_Uurloon;
    DbEdit *RzDBEdit_Projectnummer;
    DbEdit *RzDBEdit_Omschrijving;
    DbEdit *RzDBEdit_Contactpersoon;
    DbDateEdit *DateEdit_ProjectDatum;
    QComboBox *ComboBox_Status;
    DbCheckBox *CheckBox_Locatie;
    QButtonGroup *RadioGroup_Norm;
    DbLookupCombo *Combo_BtwLoon;
    DbLookupCombo *Combo_BtwMateriaal;
    DbLookupCombo *Combo_BtwMaterieel;
    DbLookupCombo *Combo_BtwDerden;
    QPushButton *BtnOk;
    QPushButton *BtnAanhef;
    QPushButton *BtnSlot;
    QPushButton *BtnNotitie;
    QPushButton *BtnFacAanhef;
    QPushButton *BtnFacSlot;

    QMenu *Menu_Adres;
    QMenu *Menu_Project;
    QMenu *Menu_Exporteren;
    QMenu *Menu_Locatie;
    QMenu *Menu_Groep;
    QMenu *Menu_Regels;

    // The run of a node selection: caption, page, enabled actions.
    void nodeSelected();
    // Synchronises the location mode and the tree levels with the current project's Locatie.
    void synchroniseLocationMode();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool canClose() override;
    void Action_WissenExecute() override;
    void Action_ZoekenExecute() override;
    void BtnPrintClick() override;
    void BtnOpenClick() override;

private:
    void buildGrid();
    void buildActions();
    void buildToolBar();
    void buildMenus();
    void buildProjectPage();
    QWidget *buildCustomerPanel();
    QWidget *buildProjectPanel();
    QWidget *buildSurchargePanel();
    bool isFirstFooterField(const QString &field) const;
    void setTreeLevels(bool locations);
    QIcon nodeIcon(int level, const Table &table, int row, bool expandable) const;
    QString nodeText(int level, const Table &table, int row) const;
    void onFocusArea(QWidget *now);
    void updateNavigator();
    void updateProjectControls();
    void showProjectStatus();
    void leaveNewProject();

    void Action_AfdrukkenExecute();
    void notAvailable();
    void Action_AdresInvoerExecute();
    void Action_AdresWyzigenExecute();
    void Action_ProjectInvoerenExecute();
    void Action_ProjectWissenExecute();
    void Action_ProjectZoekenExecute();
    void Action_LocatieWissenExecute();
    void Action_GroepWissenExecute();
    void Action_WerkInvoerExecute();
    void Action_WerkWyzigenExecute();
    void BtnOkClick();
    void vatCodeChosen(int category);
    void refreshTree();

    std::unique_ptr<TDm_Begroten> m_ownModule;
    TDm_Begroten *m_module = nullptr;
    int m_level = -1;
    bool m_gridFocus = false;
    bool m_shownOnce = false;
    bool m_selecting = false;
    bool m_treeLocations = false;
    bool m_treeLevelsSet = false;
    int m_pickedLocation = 0;
    int m_pickedGroup = 0;
    mutable bool m_sumsValid = false;
    mutable EstimateFooters::GroupSums m_sums;
    QList<QIcon> m_pictures;
};
