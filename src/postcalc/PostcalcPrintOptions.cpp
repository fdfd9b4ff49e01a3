/*
 * Applies the post-calculation print window's option rules. Checking an item, choosing a price
 * kind or choosing a report kind changes the checked and enabled flags together. When the report
 * is an invoice, its set-up is applied again after each change, so its locked items keep their set
 * values. Items and VAT treatments are also read and written by their names.
 */
#include "postcalc/PostcalcPrintOptions.h"

#include <QStringList>

namespace {

// Indexed by Item, so the names must stay in the enum's order; setCheckedItems matches user text
// against them.
const std::array<const char *, PostcalcPrintOptions::itemCount> itemNames{
    "Aantallen", "Regeltotalen", "Groeptotalen", "Begrotingstotaal", "Nacalculatietotaal", "Inclusief opslagen"};
// Indexed by the Vat values 0 to 3; parseVat turns the position of a match back into a Vat.
const std::array<const char *, 4> vatNames{"incl", "excl", "verlegd", "geen"};

} // namespace

QString PostcalcPrintOptions::itemName(Item item) { return QLatin1String(itemNames[std::size_t(item)]); }

QString PostcalcPrintOptions::vatName(Vat vat) { return QLatin1String(vatNames[std::size_t(vat)]); }

// The whole text must match, and only case is ignored; when nothing matches, *vat is left as it
// was.
bool PostcalcPrintOptions::parseVat(const QString &text, Vat *vat)
{
    for (std::size_t i = 0; i < vatNames.size(); ++i) {
        if (text.compare(QLatin1String(vatNames[i]), Qt::CaseInsensitive) == 0) {
            *vat = Vat(int(i));
            return true;
        }
    }
    return false;
}

void PostcalcPrintOptions::checkItem(Item item, bool on)
{
    // A disabled item or a disabled check list ignores the click completely.
    if (!enabled[item] || !optionsEnabled)
        return;
    checked[item] = on;
    if (!on)
        return;
    // The estimate total and "including surcharges" exclude each other, and checking the latter
    // also forces cost prices. Unchecking an item has no side effects.
    if (item == Begrotingstotaal)
        checked[InclusiefOpslagen] = false;
    if (item == InclusiefOpslagen) {
        checked[Begrotingstotaal] = false;
        prices = Prices::Inkoop;
    }
    // The invoice keeps its own set-up whatever was clicked.
    if (isInvoice())
        applyInvoiceSetUp();
}

void PostcalcPrintOptions::choosePrices(Prices kind)
{
    if (!optionsEnabled)
        return;
    prices = kind;
    // Cost prices check "including surcharges"; selling prices uncheck it.
    checked[InclusiefOpslagen] = kind == Prices::Inkoop;
    if (isInvoice())
        applyInvoiceSetUp();
}

bool PostcalcPrintOptions::chooseReport(Report kind)
{
    report = kind;
    vatColumnEnabled = false;
    // Both overview kinds lock the whole options group; their enabled flags are left unchanged.
    optionsEnabled = !isOverview();
    switch (kind) {
    case Report::Nacalculatie:
        enabled.fill(true);
        // Quantities are forced on, and both quantities and line totals are locked; line totals
        // keep their checked state.
        checked[Aantallen] = true;
        enabled[Aantallen] = false;
        enabled[Regeltotalen] = false;
        return false;
    case Report::Factuur:
        enabled.fill(true);
        applyInvoiceSetUp();
        return true;
    case Report::Werknemers:
    case Report::Periodeoverzicht:
        break;
    }
    return false;
}

void PostcalcPrintOptions::applyInvoiceSetUp()
{
    checked[InclusiefOpslagen] = prices == Prices::Inkoop;
    enabled[InclusiefOpslagen] = false;
    enabled[Begrotingstotaal] = false;
    checked[Begrotingstotaal] = true;
    vatColumnEnabled = true;
}

bool PostcalcPrintOptions::setCheckedItems(const QString &list, QString *error)
{
    // Starts from all unchecked, so names left out end unchecked and an empty list unchecks
    // everything. Enabled flags and the click rules are not applied here. On an error, checked is
    // left unchanged.
    std::array<bool, itemCount> result{};
    const QStringList names = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        bool found = false;
        for (int i = 0; i < itemCount; ++i) {
            if (name.trimmed().compare(itemName(Item(i)), Qt::CaseInsensitive) == 0) {
                result[std::size_t(i)] = true;
                found = true;
            }
        }
        if (!found) {
            QStringList known;
            for (int i = 0; i < itemCount; ++i)
                known << itemName(Item(i));
            *error = QStringLiteral("Onbekende keuze \"%1\"; kies uit: %2.").arg(name.trimmed(), known.join(QStringLiteral(", ")));
            return false;
        }
    }
    checked = result;
    return true;
}
