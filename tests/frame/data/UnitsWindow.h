#pragma once

#include "frame/data/TInvoerForm.h"
#include "frame/data/THoofdScherm.h"

class DbEdit;
class Table;
class UserSettings;

// A register window on the units table, built the way the program's register windows are:
// the tree and the grid of the base, the delete action deleting the selected rows, and an
// entry dialog for one unit.
class TForm_Eenheden final : public THoofdScherm {
    Q_OBJECT

public:
    TForm_Eenheden(Table &units, UserSettings *settings, QWidget *parent = nullptr);

    QAction *Action_Invoeren;
    QAction *Action_Wijzigen;
    int printed = 0;

protected:
    void Action_WissenExecute() override;
    void BtnPrintClick() override { ++printed; }

private:
    void openEntry(bool insert);

    Table &m_units;
};

class TFrm_EenheidInv final : public TInvoerForm {
    Q_OBJECT

public:
    TFrm_EenheidInv(Table &units, QWidget *parent = nullptr);

    DbEdit *RzDBEdit_Afkorting;
    DbEdit *RzDBEdit_Eenheid;
};
