/*
 * Maps the print window's enums to lower-case command-line names and display captions, and parses
 * such names back to enums. Every lookup indexes a string table directly by the enum's integer
 * value, so each table must keep the order of its enum in the header. Parsing compares names
 * without regard to case and reports an unknown name as nullopt; parseAmounts also writes a
 * message listing the accepted names through its error argument.
 */
#include "estimating/print/EstimatePrintOptions.h"

namespace {

// Indexed by AmountItem, so these seven names and the captions below must follow the enum order;
// parseAmounts matches input against this table.
const std::array<const char *, amountItemCount> amountNames{"aantallen",        "regeltotalen",      "groeptotalen", "locatietotalen",
                                                            "begrotingstotaal", "inclusiefopslagen", "stuksprijzen"};
const std::array<const char *, amountItemCount> amountCaptions{"Aantallen",        "Regeltotalen",       "Groeptotalen", "Locatietotalen",
                                                               "Begrotingstotaal", "Inclusief opslagen", "Stuksprijzen"};
// Indexed by EstimateDocument; documentFromName turns a table position back into the enum.
const std::array<const char *, 5> documentNames{"begroting", "offerte", "opmeetstaat", "detailstaat", "factuur"};
const std::array<const char *, 5> documentCaptions{"Begroting", "Offerte", "Opmeetstaat", "Detailstaat", "Factuur"};
// Indexed by VatChoice: incl, excl, verlegd, geen match Inclusief, Exclusief, Verlegd, Geen.
const std::array<const char *, 4> vatNames{"incl", "excl", "verlegd", "geen"};

} // namespace

std::array<bool, amountItemCount> EstimatePrintOptions::defaultAmounts(EstimateDocument document)
{
    // Quotes and invoices also switch on "inclusief opslagen" (index 5); stuksprijzen (index 6)
    // starts off for every document.
    if (document == EstimateDocument::Offerte || document == EstimateDocument::Factuur)
        return {true, true, true, true, true, true, false};
    return {true, true, true, true, true, false, false};
}

QString EstimatePrintOptions::amountName(AmountItem item) { return QLatin1String(amountNames[std::size_t(item)]); }

QString EstimatePrintOptions::amountCaption(AmountItem item) { return QLatin1String(amountCaptions[std::size_t(item)]); }

std::optional<std::array<bool, amountItemCount>> EstimatePrintOptions::parseAmounts(const QString &list, QString *error)
{
    // Starts all false, so only named items are on; an empty list, or one of only commas, yields
    // all off with no error.
    std::array<bool, amountItemCount> result{};
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Trimming and lower-casing let " Regeltotalen " match "regeltotalen"; naming an item
        // twice just sets the same flag again.
        const QString name = part.trimmed().toLower();
        const auto found = std::find_if(amountNames.begin(), amountNames.end(), [&](const char *n) { return name == QLatin1String(n); });
        if (found == amountNames.end()) {
            QStringList known;
            for (const char *n : amountNames)
                known << QLatin1String(n);
            *error = QStringLiteral("Onbekend bedrag \"%1\"; mogelijk zijn: %2.").arg(part.trimmed(), known.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        // The distance from the start of amountNames is the AmountItem value, e.g. "groeptotalen"
        // at position 2 sets Groeptotalen.
        result[std::size_t(found - amountNames.begin())] = true;
    }
    return result;
}

QString EstimatePrintOptions::documentCaption(EstimateDocument document)
{
    return QLatin1String(documentCaptions[std::size_t(document)]);
}

QString EstimatePrintOptions::documentName(EstimateDocument document) { return QLatin1String(documentNames[std::size_t(document)]); }

std::optional<EstimateDocument> EstimatePrintOptions::documentFromName(const QString &name)
{
    for (std::size_t i = 0; i < documentNames.size(); ++i) {
        // Case-insensitive, so "OFFERTE" and "offerte" both give EstimateDocument(1), Offerte.
        if (name.compare(QLatin1String(documentNames[i]), Qt::CaseInsensitive) == 0)
            return EstimateDocument(i);
    }
    return std::nullopt;
}

QString EstimatePrintOptions::vatName(VatChoice vat) { return QLatin1String(vatNames[std::size_t(vat)]); }

std::optional<VatChoice> EstimatePrintOptions::vatFromName(const QString &name)
{
    for (std::size_t i = 0; i < vatNames.size(); ++i) {
        if (name.compare(QLatin1String(vatNames[i]), Qt::CaseInsensitive) == 0)
            return VatChoice(i);
    }
    return std::nullopt;
}
