#pragma once

#include "documents/layout/window/TAfdrukForm.h"
#include "postcalc/PostcalcOverview.h"
#include "postcalc/PostcalcPrintOptions.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TDm_Nacalc;

// "Afdrukken" of post-calculation for the module's current project: the post-calculation
// report, the employee overviews, the period overview and the invoice made from the
// post-calculation. A printed invoice is booked once the user accepts it.
class TFrm_NacAfdruk final : public TAfdrukForm {
    Q_OBJECT

public:
    explicit TFrm_NacAfdruk(TDm_Nacalc &module, QWidget *parent = nullptr);

    const PostcalcPrintOptions &options() const { return m_options; }
    const PostcalcOverview::Period &period() const { return m_period; }
    int overviewChoice() const { return m_overviewChoice; }

    std::optional<report::PageModel> layoutDocument() override;

    QGroupBox *RzRadioGroup_Afdruk;
    QGroupBox *RzRadioGroup_Btw;
    QGroupBox *RzRadioGroup_Type;
    QListWidget *RzCheckList;
    QLineEdit *RzEdit_FactNummer;
    QDateEdit *RzDateTimePicker_Datum;
    QCheckBox *CheckBox_Datum;
    QCheckBox *RzCheckBox_BTWKolom;
    QCheckBox *RzCheckBox_Logo;
    QButtonGroup *reportButtons;
    QButtonGroup *vatButtons;
    QButtonGroup *priceButtons;

protected:
    bool previewMayPrint() const override;
    void Action_PrintExecute() override;
    void saveLayout(UserSettings &settings, const QString &section) override;
    void restoreLayout(const UserSettings &settings, const QString &section) override;

private:
    QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title, const QString &hint,
                          const QStringList &items, QButtonGroup *&buttons);
    void RzRadioGroup_AfdrukClick(int item);
    void showOptions();
    bool askPeriod();
    QMarginsF unprintable();
    // Checks the invoice number before anything is printed; false after a message.
    bool invoiceNumberAccepted();

    TDm_Nacalc &m_module;
    PostcalcPrintOptions m_options;
    PostcalcOverview::Period m_period;
    int m_overviewChoice = 0;
};
