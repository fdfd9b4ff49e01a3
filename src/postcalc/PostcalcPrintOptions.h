#pragma once

#include <QString>

#include <array>

// What the post-calculation print window prints and how, with the rules between its options.
// The rules are user actions: a window calls them from its click handlers only, so setting an
// option in code never sets off another rule.
struct PostcalcPrintOptions {
    // Items of the radio group "Afdrukken"; item 3 is empty and never chosen.
    enum class Report { Nacalculatie = 0, Werknemers = 1, Periodeoverzicht = 2, Factuur = 4 };
    enum class Vat { Inclusief = 0, Exclusief = 1, Verlegd = 2, Geen = 3 };
    enum class Prices { Inkoop = 0, Verkoop = 1 };
    // Items of the check list "Bedragen afdrukken".
    enum Item { Aantallen, Regeltotalen, Groeptotalen, Begrotingstotaal, Nacalculatietotaal, InclusiefOpslagen };
    static constexpr int itemCount = 6;

    Report report = Report::Nacalculatie;
    Vat vat = Vat::Exclusief;
    Prices prices = Prices::Inkoop;
    std::array<bool, itemCount> checked{true, true, true, true, true, false};
    std::array<bool, itemCount> enabled{false, false, true, true, true, true};
    bool vatColumnEnabled = false;  // "BTW Kolom"
    bool optionsEnabled = true;     // check list, VAT treatment and price kind

    bool isChecked(Item item) const { return checked[item]; }
    bool isInvoice() const { return report == Report::Factuur; }
    bool isOverview() const { return report == Report::Werknemers || report == Report::Periodeoverzicht; }

    // The user checks or unchecks an item.
    void checkItem(Item item, bool on);
    // The user chooses "Inkoop" or "Verkoop".
    void choosePrices(Prices kind);
    // The user chooses a report kind. True when an invoice number is to be proposed.
    bool chooseReport(Report kind);

    // Reads "Aantallen,Groeptotalen,…" (names of the check list, case-insensitive) as the
    // checked items; false with error set on an unknown name.
    bool setCheckedItems(const QString &list, QString *error);
    static QString itemName(Item item);

    static QString vatName(Vat vat);  // "incl", "excl", "verlegd", "geen"
    static bool parseVat(const QString &text, Vat *vat);

private:
    void applyInvoiceSetUp();
};
