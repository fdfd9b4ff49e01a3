#pragma once

#include "frame/data/TBasisForm.h"

class QDateEdit;
class QDoubleSpinBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDm_Artik;
struct PriceChangeOptions;

// "Prijzen wijzigen": the bulk price change of the shown group or of all groups, run by the
// article module in one transaction.
class TForm_PrysWyzig final : public TBasisForm {
    Q_OBJECT
public:
    enum Option { AlleGroepen, Inkoopprijs, Verkoopprijs, VerkoopprijsAutomatisch };

    explicit TForm_PrysWyzig(TDm_Artik &module, QWidget *parent = nullptr);

    QListWidget *CheckListBox1;
    QDoubleSpinBox *EditInkoop;   // pi
    QDoubleSpinBox *EditVerkoop;  // pv
    QDateEdit *DateEdit1;
    QProgressBar *ProgressBar1;
    QPushButton *BtnStart;

    bool isChecked(Option option) const;
    void setChecked(Option option, bool checked);
    PriceChangeOptions options() const;

    // Runs the change; true when it finished.
    bool BtnStartClick();

private:
    void updateAutomaticOption();

    TDm_Artik &m_module;
};
