/*
 * Checks the arithmetic of EstimateCalculation: how surcharges compound, line totals and unit
 * prices, the VAT breakdown, the adjustment factor toward a desired contract sum, the project
 * accumulators and the surcharge specification. The fixture gives the calculation three callbacks:
 * a VAT rate lookup over a fixed table, a sink that adds amount and VAT per code into breakdown,
 * and a sink that collects unknown codes in missing. It also sets surcharges of 10, 5, 8 and 6 %.
 * Each test changes calc's flags, calls its methods and compares the results with numbers worked
 * out by hand.
 */
#include "estimating/EstimateCalculation.h"
#include "support/QtPrinters.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Running sums per VAT code, filled by the breakdown callback; both start at zero, so
// breakdown[code] on a new code adds to nothing.
struct VatRow {
    double amount = 0;
    double vat = 0;
};

// A calculation with VAT codes H 21 %, L 9 %, N 0 % and a breakdown per code.
class EstimateCalculationTest : public ::testing::Test {
protected:
    // The callbacks are passed in this order: rate lookup, breakdown sink, unknown-code sink. The
    // last two capture this and write to breakdown and missing, which are declared before calc and
    // so already exist when calc is built.
    EstimateCalculationTest()
        : calc([](const QString &code) -> std::optional<double> {
                   // Any code outside this table, the empty code included, gives nullopt, which
                   // the unknown-code test relies on.
                   static const QHash<QString, double> rates = {{"H", 21}, {"L", 9}, {"N", 0}};
                   const auto it = rates.constFind(code);
                   return it == rates.cend() ? std::nullopt : std::optional<double>(*it);
               },
               [this](const QString &code, double, double amount, double vat) {
                   breakdown[code].amount += amount;
                   breakdown[code].vat += vat;
               },
               [this](const QString &code) { missing << code; })
    {
        // Labour carries all four surcharges in turn, which gives the factor compounded below; the
        // Materiaal and Derden surcharges stay at their defaults unless a test sets them.
        calc.surcharges.Lonen = 10;
        calc.surcharges.Car = 5;
        calc.surcharges.AlgemeneKosten = 8;
        calc.surcharges.RisicoWinst = 6;
    }

    // Every VAT code is set to H, so all amounts land under H in breakdown unless a test overrides
    // one code.
    static RegelInvoer line(double aantal, double norm, double uurloon, double materiaal, double derden, bool stelpost = false)
    {
        RegelInvoer input;
        input.Aantal = aantal;
        input.Norm = norm;
        input.Uurloon = uurloon;
        input.Materiaal = materiaal;
        input.Derden = derden;
        input.StelPost = stelpost;
        input.BtwLoon = input.BtwMateriaal = input.BtwMaterieel = input.BtwDerden = QStringLiteral("H");
        return input;
    }

    QHash<QString, VatRow> breakdown;
    QStringList missing;
    EstimateCalculation calc;
};

// 1.10 × 1.05 = 1.155, × 1.08 = 1.2474, × 1.06 = 1.322244: the factor on non-provisional labour
// when all four surcharges apply.
constexpr double compounded = 1.10 * 1.05 * 1.08 * 1.06;

} // namespace

TEST_F(EstimateCalculationTest, SurchargesCompoundAndSkipProvisionalSums)
{
    // With surcharges shown in prices, an ordinary amount of 100 becomes 132.2244, while a
    // provisional amount stays 100 as long as no Stel flag is set.
    calc.OpslagenInPrijzen = true;
    EXPECT_NEAR(calc.LoonMetOpslag(false, 100), 100 * compounded, 1e-9);
    EXPECT_DOUBLE_EQ(calc.LoonMetOpslag(true, 100), 100);
    // The two Stel flags add only the wages and Car surcharges to provisional labour: 100 × 1.155
    // = 115.5.
    calc.surcharges.StelLoon = true;
    calc.surcharges.StelCar = true;
    EXPECT_NEAR(calc.LoonMetOpslag(true, 100), 100 * 1.10 * 1.05, 1e-9);
    // With surcharges hidden, the factor 0.5 scales only ordinary labour (100 becomes 50);
    // provisional labour keeps its 115.5.
    calc.OpslagenInPrijzen = false;
    calc.AanpasFactor = 0.5;
    EXPECT_DOUBLE_EQ(calc.LoonMetOpslag(false, 100), 50);  // factor, but no surcharges shown
    EXPECT_NEAR(calc.LoonMetOpslag(true, 100), 100 * 1.10 * 1.05, 1e-9);  // never the factor
}

TEST_F(EstimateCalculationTest, LineTotalsAndUnitPrices)
{
    // Loon 40, Norm 0,5, Materiaal 10, Derden 5, Aantal 4: without surcharges 4 × (20 + 10 + 5) = 140.
    calc.surcharges = {};
    RegelInvoer input = line(4, 0.5, 40, 10, 5);
    const RegelTotalen result = calc.BerekenRegel(input, true);
    EXPECT_DOUBLE_EQ(result.Totaal, 140);
    EXPECT_DOUBLE_EQ(result.Uren, 2);
    EXPECT_DOUBLE_EQ(result.Loon, 80);
    EXPECT_DOUBLE_EQ(input.Loon, 20);
    EXPECT_DOUBLE_EQ(input.TotaalPerEenheid, 35);
    EXPECT_DOUBLE_EQ(input.StelpostPerEenheid, 0);
    EXPECT_DOUBLE_EQ(calc.BegrotingTotalen.Totaal, 140);
    EXPECT_DOUBLE_EQ(calc.StelpostTotalen.Totaal, 0);

    // A provisional material line of 100 adds to the estimate (140 + 100 = 240), to the
    // provisional totals and to the group totals alike. BegrotingTotalen.Aantal ends at 2 after
    // two lines, although the quantities were 4 and 1.
    RegelInvoer provisional = line(1, 0, 0, 100, 0, true);
    provisional.GLoon = true;
    const RegelTotalen second = calc.BerekenRegel(provisional, true);
    EXPECT_DOUBLE_EQ(second.Stelpost, 100);
    EXPECT_TRUE(second.IsStelpost);
    EXPECT_DOUBLE_EQ(provisional.StelpostPerEenheid, 100);
    EXPECT_DOUBLE_EQ(calc.BegrotingTotalen.Aantal, 2);
    EXPECT_DOUBLE_EQ(calc.BegrotingTotalen.Totaal, 240);
    EXPECT_DOUBLE_EQ(calc.StelpostTotalen.Totaal, 100);
    EXPECT_DOUBLE_EQ(calc.GroepTotalen.Totaal, 240);
}

TEST_F(EstimateCalculationTest, PricesShowSurchargesAndVatOnlyWhenAsked)
{
    // Unit labour is norm 1 × wage 100, multiplied by compounded when surcharges show and by 1.21
    // (code H) with VAT; Aantal 2 doubles the line total.
    const struct { bool surchargesShown; bool inclVat; double expectedUnit; } cases[] = {
        {false, false, 100},
        {true, false, 100 * compounded},
        {false, true, 100 * 1.21},
        {true, true, 100 * compounded * 1.21},
    };
    for (const auto &c : cases) {
        calc.OpslagenInPrijzen = c.surchargesShown;
        calc.PrijzenInclBtw = c.inclVat;
        RegelInvoer input = line(2, 1, 100, 0, 0);
        const RegelTotalen result = calc.BerekenRegel(input, false);
        EXPECT_NEAR(input.Loon, c.expectedUnit, 1e-9) << c.surchargesShown << c.inclVat;
        EXPECT_NEAR(result.Loon, 2 * c.expectedUnit, 1e-9);
    }
}

TEST_F(EstimateCalculationTest, VatBreakdownAlwaysHoldsTheSurcharges)
{
    // Prices hide the surcharges here, yet the breakdown still receives the surcharged amounts.
    calc.OpslagenInPrijzen = false;
    RegelInvoer input = line(1, 1, 100, 50, 0);
    input.BtwMateriaal = QStringLiteral("L");
    calc.BerekenRegel(input, false);
    EXPECT_NEAR(breakdown["H"].amount, 100 * compounded, 1e-9);
    EXPECT_NEAR(breakdown["H"].vat, 100 * compounded * 0.21, 1e-9);
    // Material under L misses the 10 % wages surcharge and has no material surcharge: 50 × 1.05 ×
    // 1.08 × 1.06 = 60.102.
    EXPECT_NEAR(breakdown["L"].amount, 50 * 1.05 * 1.08 * 1.06, 1e-9);
    EXPECT_DOUBLE_EQ(input.Loon, 100);  // the printed price itself stays without surcharges
}

TEST_F(EstimateCalculationTest, UnknownVatCodeCountsAsZeroAndIsReported)
{
    // The first line looks up code H, so the later check proves that an unknown code X gets rate 0
    // and not the rate found before.
    RegelInvoer known = line(1, 0, 0, 100, 0);
    known.BtwMateriaal = QStringLiteral("H");
    calc.BerekenRegel(known, false);
    RegelInvoer unknown = line(1, 0, 0, 100, 0);
    unknown.BtwMateriaal = QStringLiteral("X");
    // The emptied labour code is reported too, even though this line has no labour (norm 0).
    unknown.BtwLoon = QString();
    calc.PrijzenInclBtw = true;
    calc.BerekenRegel(unknown, false);
    EXPECT_NEAR(breakdown["X"].vat, 0, 1e-12);  // not the 21 % read before
    EXPECT_TRUE(missing.contains("X"));
    EXPECT_TRUE(missing.contains(QString()));
}

TEST_F(EstimateCalculationTest, AdjustmentFactorReachesTheDesiredSum)
{
    calc.surcharges = {};
    // The factor is (desired − provisional) / (contract − provisional) = (900 − 200) / (1000 −
    // 200) = 0.875, because provisional sums are never scaled.
    calc.Aanneemsom = 1000;
    calc.Stelposten = 200;
    calc.Aanpassen = true;
    calc.GewensteAanneemsom = 900;
    EXPECT_TRUE(calc.BerekenAanpasFactor());
    EXPECT_DOUBLE_EQ(calc.AanpasFactor, 0.875);

    // With VAT the provisional part is 200 + 42 = 242, giving (1100 − 242) / (1210 − 242) = 858 /
    // 968.
    calc.AanneemBtw = 210;
    calc.StelpostBtw = 42;
    calc.GewenstInclBtw = true;
    calc.GewensteAanneemsom = 1100;
    EXPECT_TRUE(calc.BerekenAanpasFactor());
    EXPECT_NEAR(calc.AanpasFactor, (1100.0 - 242) / (1210.0 - 242), 1e-12);

    // When the contract sum is nothing but provisional sums, the denominator is zero: the call
    // fails and the factor falls back to 1.
    calc.Aanneemsom = calc.Stelposten = 200;  // nothing but provisional sums
    calc.AanneemBtw = calc.StelpostBtw = 42;
    EXPECT_FALSE(calc.BerekenAanpasFactor());
    EXPECT_DOUBLE_EQ(calc.AanpasFactor, 1.0);

    // With adjusting switched off, the call succeeds and the factor is 1.
    calc.Aanpassen = false;
    EXPECT_TRUE(calc.BerekenAanpasFactor());
    EXPECT_DOUBLE_EQ(calc.AanpasFactor, 1.0);
}

TEST_F(EstimateCalculationTest, ProjectAccumulatorsAndTheFactorAgree)
{
    // Two lines: labour 100 (H) and a provisional material sum of 50 (L).
    const auto accumulate = [&] {
        // StartProjectTotalen resets the accumulators, so each call of accumulate begins from
        // zero.
        calc.StartProjectTotalen();
        calc.TelProjectBedragOp(Category::Loon, false, QStringLiteral("H"), 100);
        calc.TelProjectBedragOp(Category::Materiaal, true, QStringLiteral("L"), 50);
    };
    accumulate();
    EXPECT_DOUBLE_EQ(calc.Rekenbedrag, 150);
    // VAT on the raw amounts: 21 % of 100 plus 9 % of 50 = 25.5.
    EXPECT_NEAR(calc.RekenBtw, 21 + 4.5, 1e-9);
    // The provisional 50 enters the contract sum without surcharges.
    EXPECT_NEAR(calc.Aanneemsom, 100 * compounded + 50, 1e-9);
    EXPECT_DOUBLE_EQ(calc.Stelposten, 50);
    EXPECT_NEAR(calc.StelpostBtw, 4.5, 1e-9);
    // The accumulation changes OpslagenInPrijzen while it runs and must restore it afterwards.
    EXPECT_FALSE(calc.OpslagenInPrijzen);  // restored

    calc.Aanpassen = true;
    calc.GewensteAanneemsom = 200;
    // The factor comes from the last accumulation: 150 / 132.2244. Accumulating again gives
    // 132.2244 × factor + 50 = 200.
    ASSERT_TRUE(calc.BerekenAanpasFactor());
    accumulate();
    EXPECT_NEAR(calc.Aanneemsom, 200, 1e-9);  // the adjusted contract sum is the desired one
}

TEST_F(EstimateCalculationTest, SurchargeBreakdownOfASmallProject)
{
    // Labour 1000 of which 200 provisional, material 500, subcontract 300.
    RegelTotalen estimate;
    estimate.Loon = 1000;
    estimate.Materiaal = 500;
    estimate.Derden = 300;
    estimate.Totaal = 1800;
    RegelTotalen provisional;
    provisional.Loon = 200;
    provisional.Totaal = 200;
    calc.surcharges.Materiaal = 15;
    calc.surcharges.Derden = 5;

    // Labour basis 1000 − 200 = 800, +10 % = 80; material +15 % = 75; subcontract +5 % = 15;
    // subtotal 1770; Car 5 % = 88.5; general costs 8 % of 1858.5 = 148.68; risk and profit 6 % of
    // 2007.18 = 120.4308; the provisional 200 is then added without surcharges.
    const OpslagSpecificatie s = calc.Specificatie(estimate, provisional);
    EXPECT_DOUBLE_EQ(s.LoonBasis, 800);
    EXPECT_DOUBLE_EQ(s.LoonOpslag, 80);
    EXPECT_DOUBLE_EQ(s.MateriaalOpslag, 75);
    EXPECT_DOUBLE_EQ(s.DerdenOpslag, 15);
    EXPECT_DOUBLE_EQ(s.Subtotaal, 800 + 80 + 500 + 75 + 300 + 15);  // 1770
    EXPECT_DOUBLE_EQ(s.Car, 88.5);
    EXPECT_DOUBLE_EQ(s.NaCar, 1858.5);
    EXPECT_DOUBLE_EQ(s.AlgemeneKosten, 148.68);
    EXPECT_NEAR(s.NaAlgemeneKosten, 2007.18, 1e-9);
    EXPECT_NEAR(s.RisicoWinst, 120.4308, 1e-9);
    EXPECT_DOUBLE_EQ(s.Stelposten, 200);
    EXPECT_NEAR(s.Eindtotaal, 2007.18 + 200 + 120.4308, 1e-9);

    // When prices already hold the surcharges, no surcharge is added again and the end total is
    // the estimate's own 1800.
    calc.OpslagenInPrijzen = true;
    const OpslagSpecificatie shown = calc.Specificatie(estimate, provisional);
    EXPECT_DOUBLE_EQ(shown.Eindtotaal, 1800);
    EXPECT_DOUBLE_EQ(shown.LoonOpslag, 0);
}

TEST(RegelTotalen, AddingKeepsFlagsAndRecomputesTheTotal)
{
    RegelTotalen totals;
    totals.IsStelpost = true;
    RegelTotalen line;
    line.Aantal = 1;
    line.Loon = 10;
    line.Derden = 5;
    // Totaal is recomputed from the parts, so each addition counts 10 + 5 = 15 and the sum is 30.
    line.Totaal = 999;  // ignored: the sum is recomputed
    line.IsGLoon = true;
    line.GLoon = 10;
    // Adding keeps the accumulator's IsStelpost and does not take over the line's IsGLoon, while
    // amounts such as GLoon are summed.
    TelTotalenOp(totals, line);
    TelTotalenOp(totals, line);
    EXPECT_DOUBLE_EQ(totals.Aantal, 2);
    EXPECT_DOUBLE_EQ(totals.Totaal, 30);
    EXPECT_DOUBLE_EQ(totals.GLoon, 20);
    EXPECT_TRUE(totals.IsStelpost);
    EXPECT_FALSE(totals.IsGLoon);
    // After clearing, the totals equal a default-constructed RegelTotalen, flags included.
    WisTotalen(totals);
    EXPECT_EQ(totals, RegelTotalen());
}
