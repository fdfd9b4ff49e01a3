#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The documents of the estimate print window, in the order of its radio group.
enum class EstimateDocument { Begroting, Offerte, Opmeetstaat, Detailstaat, Factuur };

// How VAT is printed, in the order of the radio group "Btw (Afdruk)".
enum class VatChoice { Inclusief, Exclusief, Verlegd, Geen };

// The three states of "Verkort": the full quote, the short quote (groups with totals) and the
// price list (lines with unit prices, no totals).
enum class QuoteForm { Full, Short, PriceList };

// The items of the check list "Bedragen afdrukken".
enum class AmountItem { Aantallen, Regeltotalen, Groeptotalen, Locatietotalen, Begrotingstotaal, InclusiefOpslagen, Stuksprijzen };
inline constexpr int amountItemCount = 7;

// Everything the estimate print window asks before it prints or exports.
struct EstimatePrintOptions {
    EstimateDocument document = EstimateDocument::Begroting;
    VatChoice vat = VatChoice::Exclusief;
    QuoteForm form = QuoteForm::Full;
    std::array<bool, amountItemCount> amounts{true, true, true, true, true, false, false};
    bool logo = false;
    bool afbreken = true;  // a description may be split over two pages
    QDate date = QDate::currentDate();
    bool aanpassen = false;  // bring the contract sum to desiredSum
    double desiredSum = 0;
    bool desiredInclVat = false;
    bool werkbegroting = false;  // the work sheet instead of the estimate worksheet
    int hoursPercent = 0;        // hours raised (or lowered) on the work sheet
    QString invoiceNumber;

    bool amount(AmountItem item) const { return amounts[std::size_t(item)]; }
    void setAmount(AmountItem item, bool on) { amounts[std::size_t(item)] = on; }
    bool isQuote() const { return document == EstimateDocument::Offerte || document == EstimateDocument::Factuur; }
    bool isInvoice() const { return document == EstimateDocument::Factuur; }
    // The form actually printed: an invoice is always the full form.
    QuoteForm quoteForm() const { return isInvoice() ? QuoteForm::Full : form; }
    // Surcharges are always in the prices of a quote or invoice.
    bool surchargesInPrices() const { return isQuote() || amount(AmountItem::InclusiefOpslagen); }
    bool stuksprijzen() const { return amount(AmountItem::Stuksprijzen) && amount(AmountItem::Aantallen); }

    // The check list as the window sets it when the document is chosen.
    static std::array<bool, amountItemCount> defaultAmounts(EstimateDocument document);
    // Lower-case names of the check list items for the command line: "regeltotalen".
    static QString amountName(AmountItem item);
    static QString amountCaption(AmountItem item);
    // The items named in a comma-separated list; nullopt (and error set) on an unknown name.
    static std::optional<std::array<bool, amountItemCount>> parseAmounts(const QString &list, QString *error);

    static QString documentCaption(EstimateDocument document);  // "Offerte"
    static QString documentName(EstimateDocument document);     // "offerte"
    static std::optional<EstimateDocument> documentFromName(const QString &name);
    static QString vatName(VatChoice vat);  // "incl"
    static std::optional<VatChoice> vatFromName(const QString &name);
};
