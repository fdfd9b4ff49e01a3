#pragma once

#include "documents/layout/window/TAfdrukForm.h"
#include "estimating/print/EstimatePrintOptions.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class TDm_Begroten;

// "Begroting/offerte afdrukken": the estimate, quote, statements and invoice of the module's
// current project, with the VAT choice, the amounts to print, the contract sum and its
// adjustment, the work sheet, the CSV export and the contract documents.
class TForm_BegrAfdruk final : public TAfdrukForm {
    Q_OBJECT

public:
    TForm_BegrAfdruk(TDm_Begroten &module, const QString &firm, QWidget *parent = nullptr);

    // The choices as they stand.
    EstimatePrintOptions options() const;

    // Opens the contract documents ("Formulieren") with the window's choices; set by the opener.
    std::function<void(TForm_BegrAfdruk &)> openContractDocuments;

    std::optional<report::PageModel> layoutDocument() override;

    QCheckBox *RzChckBx_Afbreken;
    QCheckBox *RzCheckBox_Logo;
    QAction *Action_Formulieren;
    QAction *Action_Export;
    QButtonGroup *RzRadioGroup_Afdruk;
    QButtonGroup *RzRadioGroup_Btw;
    QLineEdit *RzEdit_FactNummer;
    QCheckBox *RzCheckBox_Verkort;
    QLabel *Label_Rekenbedrag;
    QLineEdit *RzNumericEdit_GewenstTotaal;
    QCheckBox *RzCheckBox_InclBtw;
    QCheckBox *RzCheckBox_GewenstTotaal;
    QListWidget *JvxCheckListBox;
    QDateEdit *RzDateTimePicker_Datum;
    QGroupBox *GroupBox_Werkbegroting;
    QCheckBox *CheckBox_Werkbegroting;
    QSpinBox *SpinEdit_Uren;

protected:
    void Action_PrintExecute() override;
    void Action_PreviewExecute() override;
    bool previewMayPrint() const override;
    void saveLayout(UserSettings &settings, const QString &section) override;
    void restoreLayout(const UserSettings &settings, const QString &section) override;

private:
    void buildPage();
    void RzRadioGroup_AfdrukClick();
    void RzCheckBox_InclBtwClick();
    void GewenstTotaalEdited();
    void CheckListChanged();
    void showSums();
    void showPreviousRounding();
    void Action_ExportExecute();
    void Action_FormulierenExecute();
    void setItemEnabled(AmountItem item, bool enabled);
    void setItemChecked(AmountItem item, bool checked);
    bool itemChecked(AmountItem item) const;
    bool itemEnabled(AmountItem item) const;
    EstimateDocument document() const;
    QMarginsF unprintable();

    TDm_Begroten &m_module;
    QString m_firm;
    bool m_locations = false;
    double m_costTotal = 0, m_costVat = 0, m_contractTotal = 0, m_contractVat = 0;
    double m_desired = 0;
    bool m_updating = false;
};
