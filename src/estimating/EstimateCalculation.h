#pragma once

#include "estimating/RegelTotalen.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

// The cost categories of a work line, each with its own surcharge.
enum class Category { Loon, Materiaal, Materieel, Derden };

// Surcharge percentages of a project and which of them also apply to provisional sums.
struct Surcharges {
    double Lonen = 0, Materiaal = 0, Materieel = 0, Derden = 0;
    double Car = 0, AlgemeneKosten = 0, RisicoWinst = 0;
    bool StelLoon = false, StelMateriaal = false, StelMaterieel = false, StelDerden = false;
    bool StelCar = false, StelAlgKosten = false, StelRisicoWinst = false;

    double percentage(Category category) const;
    bool appliesToProvisional(Category category) const;
};

// One work line as the calculation reads it; the unit amounts come back as printed prices.
struct RegelInvoer {
    double Aantal = 0;
    double Norm = 0;
    double Uurloon = 0;
    double Loon = 0;        // unit amounts, in and out
    double Materiaal = 0;
    double Materieel = 0;
    double Derden = 0;
    double TotaalPerEenheid = 0;   // out
    double StelpostPerEenheid = 0; // out
    bool StelPost = false;
    QString BtwLoon, BtwMateriaal, BtwMaterieel, BtwDerden;
    bool GLoon = false;
};

// The sixteen amounts of the surcharge breakdown, in print order.
struct OpslagSpecificatie {
    double LoonBasis = 0, LoonOpslag = 0, MateriaalBasis = 0, MateriaalOpslag = 0;
    double MaterieelBasis = 0, MaterieelOpslag = 0, DerdenBasis = 0, DerdenOpslag = 0;
    double Subtotaal = 0, Car = 0, NaCar = 0, AlgemeneKosten = 0, NaAlgemeneKosten = 0;
    double RisicoWinst = 0, Stelposten = 0, Eindtotaal = 0;
};

// The pricing of an estimate: surcharges, provisional sums, the factor that brings the contract
// sum to a desired amount, line and running totals, and the project accumulators.
class EstimateCalculation {
public:
    // VAT percentage of a code; nullopt when the code is unknown.
    using VatRate = std::function<std::optional<double>(const QString &code)>;
    // Receives every priced amount for the VAT breakdown: code, percentage, amount, VAT.
    using VatSink = std::function<void(const QString &code, double percentage, double amount, double vat)>;
    // Told about a line that is calculated with 0 % because its VAT code is empty or unknown.
    using MissingVat = std::function<void(const QString &code)>;

    explicit EstimateCalculation(VatRate vatRate = {}, VatSink vatSink = {}, MissingVat missingVat = {});

    Surcharges surcharges;
    bool OpslagenInPrijzen = false;   // surcharges shown in the prices
    bool PrijzenInclBtw = false;      // prices shown including VAT
    bool Aanpassen = false;           // bring the contract sum to the desired sum
    double GewensteAanneemsom = 0;
    bool GewenstInclBtw = false;
    double AanpasFactor = 1.0;

    // Accumulated by the project totals.
    double Rekenbedrag = 0, RekenBtw = 0;      // cost total without surcharges, excl. VAT
    double Aanneemsom = 0, AanneemBtw = 0;     // contract total with surcharges and factor
    double Stelposten = 0, StelpostBtw = 0;    // provisional sums

    RegelTotalen StelpostTotalen, GroepTotalen, LocatieTotalen, BegrotingTotalen;

    double PasOpslagenToe(double amount, bool provisional, double percentage, bool categoryProvisional) const;
    double MetOpslag(Category category, bool provisional, double amount) const;
    double LoonMetOpslag(bool provisional, double amount) const { return MetOpslag(Category::Loon, provisional, amount); }
    double MateriaalMetOpslag(bool provisional, double amount) const { return MetOpslag(Category::Materiaal, provisional, amount); }
    double MaterieelMetOpslag(bool provisional, double amount) const { return MetOpslag(Category::Materieel, provisional, amount); }
    double DerdenMetOpslag(bool provisional, double amount) const { return MetOpslag(Category::Derden, provisional, amount); }

    double BerekenBedrag(double &unitAmount, bool provisional, const QString &vatCode, double percentage,
                         double quantity, bool categoryProvisional);
    RegelTotalen BerekenRegel(RegelInvoer &line, bool accumulate);
    OpslagSpecificatie Specificatie(const RegelTotalen &estimate, const RegelTotalen &provisional) const;

    // Sets the factor; false (factor 1) when the desired sum cannot be reached because nothing
    // but provisional sums is left to adjust.
    bool BerekenAanpasFactor();

    // Project accumulation: zero the six accumulators, then add one raw category amount.
    void StartProjectTotalen();
    void TelProjectBedragOp(Category category, bool provisional, const QString &vatCode, double rawAmount);

    double vatPercentage(const QString &code) const;  // 0 and reported when unknown

private:
    VatRate m_vatRate;
    VatSink m_vatSink;
    MissingVat m_missingVat;
};
