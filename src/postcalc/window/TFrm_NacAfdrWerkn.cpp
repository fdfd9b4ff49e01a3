/*
 * Builds a modal dialog with two calendar date pickers filled from the given period, two radio
 * buttons set from the given choice, and an Ok button. The caller reads period() and choice()
 * after the dialog is accepted. Ok accepts only when the end date is not before the begin date;
 * otherwise it warns and puts the focus back on the end date.
 */
#include "postcalc/window/TFrm_NacAfdrWerkn.h"

#include "core/Dlg.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Both pickers share this setup, so they show the same day-month-year format and a popup calendar.
// The object name lets each one be found by name.
QDateEdit *datePicker(QWidget *parent, const char *name, const QDate &date)
{
    auto *picker = new QDateEdit(date, parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    return picker;
}

} // namespace

// Qt::Tool gives the dialog a tool-window frame, and setModal blocks input to the other windows
// while it is shown.
TFrm_NacAfdrWerkn::TFrm_NacAfdrWerkn(const PostcalcOverview::Period &period, int choice, QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Frm_NacAfdrWerkn"));
    setWindowTitle(QStringLiteral("Afdrukken werknemers overzicht"));
    setModal(true);

    RzDateTimePicker_Begin = datePicker(this, "RzDateTimePicker_Begin", period.begin);
    RzDateTimePicker_Eind = datePicker(this, "RzDateTimePicker_Eind", period.end);
    auto *beginLabel = new QLabel(QStringLiteral("&Vanaf"), this);
    beginLabel->setBuddy(RzDateTimePicker_Begin);
    auto *endLabel = new QLabel(QStringLiteral("&tot en met"), this);
    endLabel->setBuddy(RzDateTimePicker_Eind);

    RzRadioGroup_Afdruk = new QGroupBox(QStringLiteral("Afdrukken overzicht"), this);
    RzRadioGroup_Afdruk->setObjectName(QStringLiteral("RzRadioGroup_Afdruk"));
    RzRadioGroup_Afdruk->setToolTip(QStringLiteral("Selecteer het type afdruk"));
    // Only choice 1 preselects all projects; any other value, out-of-range ones included,
    // preselects this project. choice() maps the checked button back to 1 or 0.
    RadioButton_DitProject = new QRadioButton(QStringLiteral("Dit project      "), RzRadioGroup_Afdruk);
    RadioButton_DitProject->setObjectName(QStringLiteral("RadioButton_DitProject"));
    RadioButton_AlleProjecten = new QRadioButton(QStringLiteral("Alle projecten"), RzRadioGroup_Afdruk);
    RadioButton_AlleProjecten->setObjectName(QStringLiteral("RadioButton_AlleProjecten"));
    (choice == 1 ? RadioButton_AlleProjecten : RadioButton_DitProject)->setChecked(true);
    auto *radios = new QHBoxLayout(RzRadioGroup_Afdruk);
    radios->addWidget(RadioButton_DitProject);
    radios->addWidget(RadioButton_AlleProjecten);

    RzBitBtn_Ok = new QPushButton(QStringLiteral("Ok"), this);
    RzBitBtn_Ok->setObjectName(QStringLiteral("RzBitBtn_Ok"));
    RzBitBtn_Ok->setToolTip(QStringLiteral("Invoer accepteren"));
    RzBitBtn_Ok->setDefault(true);
    connect(RzBitBtn_Ok, &QPushButton::clicked, this, [this] { RzBitBtn_OkClick(); });

    // Row 0 holds both labels and pickers, row 1 the radio group across all four columns, and row
    // 2 the Ok button in the last column.
    auto *grid = new QGridLayout(this);
    grid->addWidget(beginLabel, 0, 0);
    grid->addWidget(RzDateTimePicker_Begin, 0, 1);
    grid->addWidget(endLabel, 0, 2);
    grid->addWidget(RzDateTimePicker_Eind, 0, 3);
    grid->addWidget(RzRadioGroup_Afdruk, 1, 0, 1, 4);
    grid->addWidget(RzBitBtn_Ok, 2, 3);
}

PostcalcOverview::Period TFrm_NacAfdrWerkn::period() const
{
    return {RzDateTimePicker_Begin->date(), RzDateTimePicker_Eind->date()};
}

// Returns 1 only when "Alle projecten" is checked.
int TFrm_NacAfdrWerkn::choice() const { return RadioButton_AlleProjecten->isChecked() ? 1 : 0; }

void TFrm_NacAfdrWerkn::RzBitBtn_OkClick()
{
    // Equal dates pass, so a one-day period is accepted; begin 01-03 with end 28-02 is refused.
    if (RzDateTimePicker_Eind->date() < RzDateTimePicker_Begin->date()) {
        Dlg::warning(QStringLiteral("De einddatum ligt voor de begindatum."));
        RzDateTimePicker_Eind->setFocus();
        return;
    }
    accept();
}
