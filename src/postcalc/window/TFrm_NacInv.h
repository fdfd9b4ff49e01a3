#pragma once

#include "database/Table.h"
#include "frame/data/TBasisDbForm.h"
#include "postcalc/PostcalcEntry.h"

class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNumberEdit;
class LookupStack;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QToolButton;
class TDm_Nacalc;

// "Nacalculatie invoeren": lines are typed one after another into a batch (dxInvoer), one tab
// per kind, each saved row numbered; nothing reaches the tables until the batch is processed
// on closing, whole or not at all. The dialog remembers customer, project, group, date,
// performer and unit from row to row and keeps the running total of labour hours.
class TFrm_NacInv final : public TBasisDbForm {
    Q_OBJECT

public:
    TFrm_NacInv(TDm_Nacalc &module, QWidget *parent = nullptr);
    ~TFrm_NacInv() override;

    // The rows saved so far, in their order.
    QList<EntryRow> batch() const;
    int kind() const;
    const PostcalcEntry::HoursTotal &hours() const { return m_hours; }
    // Whether the batch was processed when the dialog closed.
    bool processed() const { return m_processed; }
    // The lists shown for the group and the performer.
    DbLookupCombo *groupCombo() const;
    DbLookupCombo *performerCombo() const;

    Table dxInvoer;
    QTabBar *TabControl;
    DbLookupCombo *Combo_Klant;
    DbLookupCombo *Combo_Project;
    DbDateEdit *Edit_Datum;
    LookupStack *Stack_Groep;  // by name, by number
    QCheckBox *CheckBox_OpNummer;
    LookupStack *Stack_Uitvoerende;  // employees, suppliers, subcontractors
    QToolButton *Button_Zoeken;
    DbNumberEdit *Edit_Aantal;
    DbLookupCombo *Combo_Eenheid;
    DbLookupCombo *Combo_Btw;
    DbEdit *Edit_Omschrijving;
    DbNumberEdit *Edit_Inkoop;
    DbNumberEdit *Edit_Verkoop;
    QLabel *Label_TotaalInk;
    QLabel *Label_TotaalVerk;
    QLabel *Label_GLoon;
    QComboBox *Combo_GLoon;
    QPushButton *Button_Materiaal;
    QLabel *Label_Uren;
    DbGrid *Grid_Invoer;

protected:
    void Action_PostExecute() override;
    void Action_CancelExecute() override;
    void Action_WissenExecute() override;
    void wwDataSourceStateChange() override;
    bool canClose() override;
    void showEvent(QShowEvent *event) override;

private:
    struct Remembered {
        qint64 customer = 0, project = 0, group = 0, performer = 0, unit = 0;
        QDate date;
        double cost = 0, price = 0;
    };

    void build();
    void buildControls();
    void createBatch();
    void newRow();
    void fillNewRow(Table &table);
    void tabChanged(int tab);
    void applyKind(int kind);
    void showKindControls();
    void takeEmployeeRates();
    void customerChanged();
    void performerChanged();
    void showTotals();
    void showHours();
    bool checkRow();
    QString rowProblem(QWidget **field) const;
    bool saveRow();
    void pickArticles();
    bool processBatch();
    void searchPerformer();

    TDm_Nacalc &m_module;
    Remembered m_remembered;
    PostcalcEntry::HoursTotal m_hours;
    int m_nextId = 1;
    int m_kind = 0;
    bool m_applying = false;  // the dialog itself is filling the row
    bool m_typed = false;     // the user changed the row being entered
    bool m_processed = false;
    double m_oldLabourHours = 0;  // hours of a saved labour row when its edit began
};
