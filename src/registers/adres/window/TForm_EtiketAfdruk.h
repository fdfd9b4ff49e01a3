#pragma once

#include "documents/layout/window/TAfdrukForm.h"
#include "registers/adres/LabelSheet.h"

class QGroupBox;
class QSpinBox;
class TDm_Adres;

// The label print of one page of the register: rows and columns on an A4 sheet and its
// margins; a top/bottom margin is limited so the address still fits on a label.
class TForm_EtiketAfdruk final : public TAfdrukForm {
    Q_OBJECT

public:
    TForm_EtiketAfdruk(TDm_Adres &adres, int page, QWidget *parent = nullptr);

    QGroupBox *GroupBox_Etiket;
    QSpinBox *SpinEdit_Rijen;
    QSpinBox *SpinEdit_Kolommen;
    QSpinBox *SpinEdit_MargeBoven;
    QSpinBox *SpinEdit_MargeLinks;

    LabelSheet sheet() const;
    std::optional<report::PageModel> layoutDocument() override;

protected:
    void Action_PreviewExecute() override;

private:
    void limitMargins();

    TDm_Adres &m_adres;
    int m_page;
};
