#pragma once

#include "frame/data/THoofdScherm.h"
#include "registers/normen/TDm_Normen.h"

class QActionGroup;
class QComboBox;
class TableModel;

// The norms window "Groepen & Normen": the work groups as a tree, the norms of the chosen group
// in the grid, and the actions that enter, change, delete, copy, paste and print norms, groups
// and locations. Focus decides the subject: the grid works on norms, the tree on groups.
//
// The estimating window opens it in copy mode to take norms into a project:
//
//     TForm_Norm window(databaseFunctions, system, this);
//     window.GroepNummer = group;           // group to start on
//     window.LocatieNummer = location;      // location to start on
//     window.CopyMode = true;               // enables "Kopiëer" (F5)
//     window.LocationChoice = project uses locations;
//     showModal(&window);
//     // "Kopiëer" fills system.dxCopy (norms) and dxCopy2 (their material rows, NormId the
//     // norm's AutoId) and closes the window; GroepNummer and LocatieNummer (0 without the
//     // location chooser) then hold the chosen group and location. The opener reads and
//     // closes the buffers; they stay closed when the window was closed otherwise.
class TForm_Norm final : public THoofdScherm {
    Q_OBJECT

public:
    enum class Subject { Normen, Groepen };

    TForm_Norm(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent = nullptr);
    ~TForm_Norm() override;

    // Set by the opener before the window shows; read back after it closed.
    int GroepNummer = 0;
    int LocatieNummer = 0;
    bool CopyMode = false;
    bool LocationChoice = false;

    TDm_Normen &normen() const { return m_normen.module(); }
    Subject subject() const { return m_subject; }
    // True when "Kopiëer" closed the window with the buffers filled.
    bool copied() const { return m_copied; }
    bool groupNumberVisible() const;
    // The picture of a group in the tree: one for groups with norms, one for empty groups.
    QIcon groupIcon(int row) const;
    // The fields the locate dialog offers: the subject's stored fields.
    QStringList searchFields() const override;

    QAction *Action_Invoer;
    QAction *Action_Wijzig;
    QAction *Action_GroepWissen;
    QAction *Action_Print;
    QAction *Action_LocatieInvoer;
    QAction *Action_LocatieWyzig;
    QAction *Action_LocatieAfdruk;
    QAction *Action_Kopieer;
    QAction *Action_RegelKopieren;
    QAction *Action_RegelPlakken;
    QAction *Action_Updateprijzen;
    QAction *MenuItem_Alfabet;
    QAction *MenuItem_Nummer;
    QToolButton *BtnWisselen;
    QToolButton *BtnKopieer;
    QComboBox *ComboBox_Locatie;
    QMenu *Menu_Locaties;
    QMenu *Menu_Sorteer;

protected:
    void showEvent(QShowEvent *event) override;
    void Action_WissenExecute() override;
    void Action_ZoekenExecute() override;
    void showLocateDialog() override;
    void BtnPrintClick() override;
    void saveLayout(UserSettings &settings, const QString &section) override;
    void restoreLayout(const UserSettings &settings, const QString &section) override;

private:
    void buildGrid();
    void buildActions();
    void buildToolBar();
    void buildMenus();
    void onFocusChanged(QWidget *now);
    void setSubject(Subject subject);
    Table &subjectTable() const;
    int subjectPage() const;
    void showTree();
    void applyGroupOrder();
    void locationChanged();
    void PopupMenu_GridPopup();
    void openInputDialog(int page, bool insert);
    void openPrintWindow(int page);
    void Action_KopieerExecute();
    void Action_RegelKopierenExecute();
    void Action_RegelPlakkenExecute();
    void Action_UpdateprijzenExecute();
    void BtnWisselenClick();

    NormenModuleRef m_normen;
    TableModel *m_locationModel = nullptr;
    QActionGroup *m_order = nullptr;
    Subject m_subject = Subject::Groepen;
    bool m_copied = false;
    bool m_shownOnce = false;
};
