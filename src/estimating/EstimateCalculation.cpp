/*
 * Prices the work lines and project totals of an estimate: per-category surcharges, the shared
 * CAR, general-cost and risk/profit surcharges, the adjustment factor and VAT looked up through
 * the injected callbacks. BerekenRegel prices the four categories of a line through BerekenBedrag,
 * writes the printed unit prices back into the line and optionally adds the result to the running
 * totals. The contract sum is built separately: StartProjectTotalen zeroes the accumulators,
 * TelProjectBedragOp adds raw amounts, and BerekenAanpasFactor derives the factor from those sums.
 * The factor that results is only correct when the accumulation ran with AanpasFactor 1.
 */
#include "estimating/EstimateCalculation.h"

// A value outside the four enumerators falls through the switch and gets 0 %.
double Surcharges::percentage(Category category) const
{
    switch (category) {
    case Category::Loon: return Lonen;
    case Category::Materiaal: return Materiaal;
    case Category::Materieel: return Materieel;
    case Category::Derden: return Derden;
    }
    return 0;
}

bool Surcharges::appliesToProvisional(Category category) const
{
    switch (category) {
    case Category::Loon: return StelLoon;
    case Category::Materiaal: return StelMateriaal;
    case Category::Materieel: return StelMaterieel;
    case Category::Derden: return StelDerden;
    }
    return false;
}

EstimateCalculation::EstimateCalculation(VatRate vatRate, VatSink vatSink, MissingVat missingVat)
    : m_vatRate(std::move(vatRate)), m_vatSink(std::move(vatSink)), m_missingVat(std::move(missingVat))
{
}

double EstimateCalculation::vatPercentage(const QString &code) const
{
    // An empty code, or no lookup callback at all, counts as unknown; the line is then priced at 0
    // % and the code is reported when a MissingVat callback is set.
    const std::optional<double> rate = code.isEmpty() || !m_vatRate ? std::nullopt : m_vatRate(code);
    if (!rate) {
        // Never the rate of whatever code was looked up before.
        if (m_missingVat)
            m_missingVat(code);
        return 0;
    }
    return *rate;
}

// Non-provisional amounts get the factor and, only when surcharges are in the prices, every
// surcharge. Provisional amounts never get the factor but always get the surcharges whose Stel
// flag is on, whatever OpslagenInPrijzen says. Example: 100, not provisional, factor 1, surcharges
// in prices, category 10 %, general costs 5 %, others 0: 100 × 1.10 = 110, × 1.05 = 115.5.
double EstimateCalculation::PasOpslagenToe(double amount, bool provisional, double percentage, bool categoryProvisional) const
{
    double x = amount;
    if (!provisional) {
        x *= AanpasFactor;
        if (!OpslagenInPrijzen)
            return x;
    }
    if (!provisional || categoryProvisional)
        x = x * (100 + percentage) * 0.01;
    if (!provisional || surcharges.StelCar)
        x = x * (100 + surcharges.Car) * 0.01;
    if (!provisional || surcharges.StelAlgKosten)
        x = x * (100 + surcharges.AlgemeneKosten) * 0.01;
    if (!provisional || surcharges.StelRisicoWinst)
        x = x * (100 + surcharges.RisicoWinst) * 0.01;
    return x;
}

double EstimateCalculation::MetOpslag(Category category, bool provisional, double amount) const
{
    return PasOpslagenToe(amount, provisional, surcharges.percentage(category), surcharges.appliesToProvisional(category));
}

// The surcharges compound into one multiplier. The VAT sink always receives the amount with
// surcharges and factor, excluding VAT, even when the printed unit price leaves the surcharges
// out. Example: unit 10, quantity 3, factor 1, category 10 %, VAT 21 %, not provisional,
// surcharges not in prices, prices incl. VAT: the sink gets 33 and 6.93; the unit becomes 10 ×
// 1.21 = 12.1 and 36.3 is returned.
double EstimateCalculation::BerekenBedrag(double &unitAmount, bool provisional, const QString &vatCode, double percentage,
                                          double quantity, bool categoryProvisional)
{
    double unit = provisional ? unitAmount : unitAmount * AanpasFactor;
    double multiplier = 1;
    if (categoryProvisional || !provisional)
        multiplier *= percentage * 0.01 + 1;
    if (!provisional || surcharges.StelCar)
        multiplier *= surcharges.Car * 0.01 + 1;
    if (!provisional || surcharges.StelAlgKosten)
        multiplier *= surcharges.AlgemeneKosten * 0.01 + 1;
    if (!provisional || surcharges.StelRisicoWinst)
        multiplier *= surcharges.RisicoWinst * 0.01 + 1;
    const double vat = vatPercentage(vatCode);
    const double amount = quantity * unit * multiplier;
    if (m_vatSink)
        m_vatSink(vatCode, vat, amount, amount * vat / 100);
    // A provisional unit price always carries its surcharges, because its amount never receives
    // them separately in the breakdown.
    if (OpslagenInPrijzen || provisional)
        unit *= multiplier;
    if (PrijzenInclBtw)
        unit *= vat * 0.01 + 1;
    // The caller's unit amount is overwritten with the printed unit price.
    unitAmount = unit;
    return quantity * unit;
}

RegelTotalen EstimateCalculation::BerekenRegel(RegelInvoer &line, bool accumulate)
{
    RegelTotalen result;
    result.Aantal = 1;
    const bool provisional = line.StelPost;
    // The wage unit amount is always recomputed from norm × hourly rate, so any Loon passed in is
    // ignored.
    line.Loon = line.Norm * line.Uurloon;
    result.Uren = line.Aantal * line.Norm;
    result.Loon = BerekenBedrag(line.Loon, provisional, line.BtwLoon, surcharges.Lonen, line.Aantal, surcharges.StelLoon);
    result.Materiaal = BerekenBedrag(line.Materiaal, provisional, line.BtwMateriaal, surcharges.Materiaal, line.Aantal,
                                     surcharges.StelMateriaal);
    result.Materieel = BerekenBedrag(line.Materieel, provisional, line.BtwMaterieel, surcharges.Materieel, line.Aantal,
                                     surcharges.StelMaterieel);
    result.Derden = BerekenBedrag(line.Derden, provisional, line.BtwDerden, surcharges.Derden, line.Aantal, surcharges.StelDerden);
    // Built from the printed unit prices that BerekenBedrag wrote back, so it follows the same VAT
    // and surcharge display rules.
    line.TotaalPerEenheid = line.Loon + line.Materiaal + line.Materieel + line.Derden;
    line.StelpostPerEenheid = provisional ? line.TotaalPerEenheid : 0;
    result.Totaal = result.Loon + result.Materiaal + result.Materieel + result.Derden;
    result.IsStelpost = provisional;
    result.Stelpost = provisional ? result.Totaal : 0;
    result.IsGLoon = line.GLoon;
    result.GLoon = line.GLoon ? result.Loon : 0;
    // Group, location and estimate totals get every line; the provisional totals get only
    // provisional lines.
    if (accumulate) {
        TelTotalenOp(GroepTotalen, result);
        TelTotalenOp(LocatieTotalen, result);
        TelTotalenOp(BegrotingTotalen, result);
        if (provisional)
            TelTotalenOp(StelpostTotalen, result);
    }
    return result;
}

// With surcharges in the prices the breakdown is just the end total. Otherwise each category's
// base excludes its provisional part, and CAR, general costs and risk/profit compound on the
// running subtotal. Example: wage base 1000 at 10 % gives 1100; general costs 5 % gives 1155;
// risk/profit 10 % gives 115.5; with provisional sums of 200 the end total is 1470.5.
OpslagSpecificatie EstimateCalculation::Specificatie(const RegelTotalen &estimate, const RegelTotalen &provisional) const
{
    OpslagSpecificatie s;
    if (OpslagenInPrijzen) {
        s.Eindtotaal = estimate.Totaal;
        return s;
    }
    s.LoonBasis = estimate.Loon - provisional.Loon;
    s.LoonOpslag = surcharges.Lonen * 0.01 * s.LoonBasis;
    s.MateriaalBasis = estimate.Materiaal - provisional.Materiaal;
    s.MateriaalOpslag = surcharges.Materiaal * 0.01 * s.MateriaalBasis;
    s.MaterieelBasis = estimate.Materieel - provisional.Materieel;
    s.MaterieelOpslag = surcharges.Materieel * 0.01 * s.MaterieelBasis;
    s.DerdenBasis = estimate.Derden - provisional.Derden;
    s.DerdenOpslag = surcharges.Derden * 0.01 * s.DerdenBasis;
    s.Subtotaal = s.LoonBasis + s.LoonOpslag + s.MateriaalBasis + s.MateriaalOpslag + s.MaterieelBasis + s.MaterieelOpslag
                  + s.DerdenBasis + s.DerdenOpslag;
    s.Car = surcharges.Car * 0.01 * s.Subtotaal;
    s.NaCar = s.Subtotaal + s.Car;
    s.AlgemeneKosten = surcharges.AlgemeneKosten * 0.01 * s.NaCar;
    s.NaAlgemeneKosten = s.NaCar + s.AlgemeneKosten;
    s.RisicoWinst = surcharges.RisicoWinst * 0.01 * s.NaAlgemeneKosten;
    s.Stelposten = provisional.Totaal;
    s.Eindtotaal = s.NaAlgemeneKosten + provisional.Totaal + s.RisicoWinst;
    return s;
}

bool EstimateCalculation::BerekenAanpasFactor()
{
    // Reset first, so a disabled or impossible adjustment leaves factor 1.
    AanpasFactor = 1.0;
    if (!Aanpassen)
        return true;
    // Provisional sums are never scaled by the factor, so only the rest is adjusted. Example:
    // contract 10000, provisional 2000, desired 12000: (12000 − 2000) / 8000 = 1.25.
    const double provisional = GewenstInclBtw ? Stelposten + StelpostBtw : Stelposten;
    const double contract = GewenstInclBtw ? Aanneemsom + AanneemBtw : Aanneemsom;
    const double adjustable = contract - provisional;
    if (adjustable <= 0)
        return false;  // nothing but provisional sums: the desired sum cannot be reached
    AanpasFactor = (GewensteAanneemsom - provisional) / adjustable;
    return true;
}

void EstimateCalculation::StartProjectTotalen()
{
    Rekenbedrag = RekenBtw = Aanneemsom = AanneemBtw = Stelposten = StelpostBtw = 0;
}

void EstimateCalculation::TelProjectBedragOp(Category category, bool provisional, const QString &vatCode, double rawAmount)
{
    const double vat = vatPercentage(vatCode);
    // The cost total takes the raw amount, without surcharges or factor.
    Rekenbedrag += rawAmount;
    RekenBtw += rawAmount * vat / 100;
    // MetOpslag would return early without surcharges when they are not in the prices, so the flag
    // is forced on for this call and then restored.
    const bool shown = OpslagenInPrijzen;
    OpslagenInPrijzen = true;  // the contract sum always carries the surcharges
    const double withSurcharges = MetOpslag(category, provisional, rawAmount);
    OpslagenInPrijzen = shown;
    if (provisional) {
        Stelposten += withSurcharges;
        StelpostBtw += withSurcharges * vat / 100;
    }
    // Provisional amounts are added to the contract total as well as to Stelposten, which is what
    // BerekenAanpasFactor subtracts.
    Aanneemsom += withSurcharges;
    AanneemBtw += withSurcharges * vat / 100;
}
