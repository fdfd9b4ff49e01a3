#include "registers/artik/window/TForm_PrysWyzig.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "registers/artik/PriceChangeOptions.h"
#include "registers/artik/TDm_Artik.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

QDoubleSpinBox *percentageEdit(QWidget *parent, const QString &hint)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setDecimals(2);
    edit->setRange(-100, 10000);
    edit->setValue(0);
    setHint(edit, hint);
    return edit;
}

} // namespace

TForm_PrysWyzig::TForm_PrysWyzig(TDm_Artik &module, QWidget *parent) : TBasisForm(parent), m_module(module)
{
    setWindowTitle(QStringLiteral("Prijzen wijzigen"));
    setObjectName(QStringLiteral("TForm_PrysWyzig"));

    CheckListBox1 = new QListWidget(this);
    for (const QString &caption : {QStringLiteral("Alle groepen"), QStringLiteral("Inkoopprijs"),
                                   QStringLiteral("Verkoopprijs"), QStringLiteral("Verkoopprijs automatisch")}) {
        auto *item = new QListWidgetItem(caption, CheckListBox1);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    setHint(CheckListBox1, QStringLiteral("Kies de gewenste opties"));
    setChecked(Inkoopprijs, true);

    EditInkoop = percentageEdit(this, QStringLiteral("Vul hier de wijziging voor de inkoopprijs in"));
    EditVerkoop = percentageEdit(this, QStringLiteral("Vul hier de wijziging voor de verkoopprijs in"));
    DateEdit1 = new QDateEdit(QDate::currentDate(), this);
    DateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setHint(DateEdit1, QStringLiteral("Kies de datum waarop de prijswijziging ingaat"));
    ProgressBar1 = new QProgressBar(this);
    setHint(ProgressBar1, QStringLiteral("percentage uitgevoerd"));
    BtnStart = new QPushButton(QStringLiteral("Start"), this);
    setHint(BtnStart, QStringLiteral("Start prijswijzigen"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Inkoopprijs %"), EditInkoop);
    form->addRow(QStringLiteral("Verkoopprijs %"), EditVerkoop);
    form->addRow(QStringLiteral("Datum ingang prijswijziging"), DateEdit1);
    clientLayout()->addWidget(CheckListBox1);
    clientLayout()->addLayout(form);
    clientLayout()->addWidget(ProgressBar1);
    clientLayout()->addWidget(BtnStart);

    connect(EditInkoop, &QDoubleSpinBox::valueChanged, EditVerkoop, &QDoubleSpinBox::setValue);
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { updateAutomaticOption(); });
    connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
    updateAutomaticOption();
}

bool TForm_PrysWyzig::isChecked(Option option) const
{
    return CheckListBox1->item(option)->checkState() == Qt::Checked;
}

void TForm_PrysWyzig::setChecked(Option option, bool checked)
{
    CheckListBox1->item(option)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// "Verkoopprijs automatisch" only while "Verkoopprijs" is off; it is unchecked when disabled.
void TForm_PrysWyzig::updateAutomaticOption()
{
    QListWidgetItem *automatic = CheckListBox1->item(VerkoopprijsAutomatisch);
    const bool enabled = !isChecked(Verkoopprijs);
    const QSignalBlocker blocker(CheckListBox1);
    automatic->setFlags(enabled ? (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled) : Qt::ItemIsUserCheckable);
    if (!enabled)
        automatic->setCheckState(Qt::Unchecked);
}

PriceChangeOptions TForm_PrysWyzig::options() const
{
    PriceChangeOptions options;
    options.allGroups = isChecked(AlleGroepen);
    options.purchase = isChecked(Inkoopprijs);
    options.sales = isChecked(Verkoopprijs);
    options.automaticSales = isChecked(VerkoopprijsAutomatisch);
    options.purchasePercentage = EditInkoop->value();
    options.salesPercentage = EditVerkoop->value();
    options.effectiveDate = DateEdit1->date();
    return options;
}

bool TForm_PrysWyzig::BtnStartClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgressBar1->setValue(0);
    bool done = false;
    try {
        const int changed = m_module.changePrices(options());
        ProgressBar1->setRange(0, std::max(changed, 1));
        ProgressBar1->setValue(std::max(changed, 1));
        done = true;
    } catch (const EngineError &error) {
        QApplication::restoreOverrideCursor();
        Dlg::error(error.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    return done;
}
