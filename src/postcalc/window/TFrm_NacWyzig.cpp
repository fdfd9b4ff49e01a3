#include "postcalc/window/TFrm_NacWyzig.h"

#include "core/Formats.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/TDm_Nacalc.h"
#include "postcalc/window/BoundControl.h"
#include "postcalc/window/LookupStack.h"
#include "settings/TDm_System.h"

#include <QFormLayout>
#include <QLabel>

namespace {

const QString moneyFormat = QStringLiteral("0.00;-0.00;#.##");

} // namespace

TFrm_NacWyzig::TFrm_NacWyzig(TDm_Nacalc &module, QWidget *parent) : TInvoerForm(parent), m_module(module)
{
    setObjectName(QStringLiteral("Frm_NacWyzig"));
    setWindowTitle(QStringLiteral("Nacalculatie wijzigen"));
    using Button = DbNavigator::Button;
    wwDBNavigator->setVisibleButtons(
        {Button::First, Button::Prior, Button::Next, Button::Last, Button::Edit, Button::Post, Button::Cancel, Button::Refresh});

    TDm_System &system = module.system();
    auto *form = new QFormLayout(TabSheet_Invoer);
    Edit_Aantal = boundControl<DbNumberEdit>(TabSheet_Invoer, wwDataSource, "Aantal", "Edit_Aantal", "Vul het aantal in");
    Edit_Aantal->setDisplayFormat(module.quantityFormat());
    form->addRow(QStringLiteral("Aantal"), Edit_Aantal);
    Combo_Eenheid = boundControl<DbLookupCombo>(TabSheet_Invoer, wwDataSource, "Eenheid", "Combo_Eenheid", "Selecteer hier de eenheid");
    Combo_Eenheid->setLookup(&system.wwTable_Eh, QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    form->addRow(QStringLiteral("Eenheid"), Combo_Eenheid);
    Edit_Omschrijving = boundControl<DbEdit>(TabSheet_Invoer, wwDataSource, "Omschrijving", "Edit_Omschrijving", "Vul de omschrijving in");
    form->addRow(QStringLiteral("Omschrijving"), Edit_Omschrijving);
    Edit_Inkoop = boundControl<DbNumberEdit>(TabSheet_Invoer, wwDataSource, "Inkoop", "Edit_Inkoop", "Vul het inkoopbedrag in");
    Edit_Inkoop->setDisplayFormat(moneyFormat);
    form->addRow(QStringLiteral("Inkoop"), Edit_Inkoop);
    Edit_Verkoop = boundControl<DbNumberEdit>(TabSheet_Invoer, wwDataSource, "Verkoop", "Edit_Verkoop", "Vul het verkoopbedrag in");
    Edit_Verkoop->setDisplayFormat(moneyFormat);
    form->addRow(QStringLiteral("Verkoop"), Edit_Verkoop);
    Combo_Btw = boundControl<DbLookupCombo>(TabSheet_Invoer, wwDataSource, "BTWCode", "Combo_Btw", "Selecteer de BTW");
    Combo_Btw->setLookup(&system.wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Btw"));
    form->addRow(QStringLiteral("BTW"), Combo_Btw);
    Stack_Uitvoerende = new LookupStack(wwDataSource, QStringLiteral("Uitvoerende"), QStringLiteral("Combo_Uitvoerende"),
                                        QStringLiteral("Kies een werknemer, leverancier of derde"), TabSheet_Invoer);
    for (Table *performers : {&module.wwTable_Werkn, &module.wwTable_Lever, &module.wwTable_Derden})
        Stack_Uitvoerende->addLookup(performers, QStringLiteral("AdresId"), QStringLiteral("Naam"));
    form->addRow(QStringLiteral("Uitvoerende"), Stack_Uitvoerende);
    Edit_Datum = boundControl<DbDateEdit>(TabSheet_Invoer, wwDataSource, "Datum", "Edit_Datum", "Datum van het werk of de levering");
    form->addRow(QStringLiteral("Datum"), Edit_Datum);
    Label_TotaalInk = new QLabel(TabSheet_Invoer);
    Label_TotaalInk->setObjectName(QStringLiteral("Label_TotaalInk"));
    Label_TotaalVerk = new QLabel(TabSheet_Invoer);
    Label_TotaalVerk->setObjectName(QStringLiteral("Label_TotaalVerk"));
    form->addRow(QStringLiteral("Totaal inkoop"), Label_TotaalInk);
    form->addRow(QStringLiteral("Totaal verkoop"), Label_TotaalVerk);

    wwDataSource->setTable(&module.wwTable_Nacalc);
    connect(wwDataSource, &DataSource::currentChanged, this, [this] { recordChanged(); });
    connect(wwDataSource, &DataSource::fieldChanged, this, [this] { showTotals(); });
    recordChanged();
    resize(520, 380);
}

DbLookupCombo *TFrm_NacWyzig::performerCombo() const { return Stack_Uitvoerende->combo(); }

TFrm_NacWyzig::~TFrm_NacWyzig()
{
    wwDataSource->setTable(nullptr);
}

void TFrm_NacWyzig::showEvent(QShowEvent *event)
{
    TInvoerForm::showEvent(event);
    Edit_Aantal->setFocus();
}

// Employees for labour, suppliers for material and equipment, subcontractors for the rest.
void TFrm_NacWyzig::recordChanged()
{
    const Table &line = m_module.wwTable_Nacalc;
    const int kind = line.isOpen() && !line.isEmpty() ? line.value(QStringLiteral("RelatieCode")).toInt() : 0;
    if (PostcalcKind::isValid(kind))
        Stack_Uitvoerende->showLookup(int(PostcalcKind::info(kind).performers));
    showTotals();
}

void TFrm_NacWyzig::showTotals()
{
    const Table &line = m_module.wwTable_Nacalc;
    const bool any = line.isOpen() && !line.isEmpty();
    const double quantity = any ? line.value(QStringLiteral("Aantal")).toDouble() : 0;
    Label_TotaalInk->setText(Formats::formatNumber(quantity * (any ? line.value(QStringLiteral("Inkoop")).toDouble() : 0), 2));
    Label_TotaalVerk->setText(Formats::formatNumber(quantity * (any ? line.value(QStringLiteral("Verkoop")).toDouble() : 0), 2));
}
