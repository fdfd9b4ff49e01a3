#pragma once

#include "frame/data/TInvoerForm.h"

class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbNumberEdit;
class LookupStack;
class QLabel;
class TDm_Nacalc;

// "Nacalculatie wijzigen": edits the current line of the post-calculation window in place.
// The performer list follows the line's kind; the two totals follow quantity and prices.
// A line of a finished project cannot be changed (the data module refuses the edit).
class TFrm_NacWyzig final : public TInvoerForm {
    Q_OBJECT

public:
    TFrm_NacWyzig(TDm_Nacalc &module, QWidget *parent = nullptr);
    ~TFrm_NacWyzig() override;

    DbNumberEdit *Edit_Aantal;
    DbLookupCombo *Combo_Eenheid;
    DbEdit *Edit_Omschrijving;
    DbNumberEdit *Edit_Inkoop;
    DbNumberEdit *Edit_Verkoop;
    DbLookupCombo *Combo_Btw;
    LookupStack *Stack_Uitvoerende;  // employees, suppliers, subcontractors
    DbLookupCombo *performerCombo() const;
    DbDateEdit *Edit_Datum;
    QLabel *Label_TotaalInk;
    QLabel *Label_TotaalVerk;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void recordChanged();
    void showTotals();

    TDm_Nacalc &m_module;
};
