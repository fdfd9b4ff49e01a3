/*
 * Tests the worksheet and work-sheet forms of Begroting, the Opmeetstaat and Detailstaat
 * statements, and EstimateCsvExport on the fixture project. addMeasurement and addDetail write
 * measurement and detail rows straight into their tables, tied to a line by its WerkId, which
 * lineId finds by description. csvLines runs an EstimatePrint for its sheet, exports it, checks
 * the UTF-8 byte-order mark, and splits the rest into CRLF-separated lines.
 */
#include "EstimatePrintFixture.h"

#include "estimating/print/EstimateCsvExport.h"
#include "estimating/print/EstimatePrint.h"
#include "estimating/print/EstimateStatements.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class EstimateSheetsTest : public EstimatePrintFixture {
protected:
    EstimatePrintOptions options(EstimateDocument document)
    {
        EstimatePrintOptions o;
        o.document = document;
        o.amounts = EstimatePrintOptions::defaultAmounts(document);
        o.date = QDate(2026, 3, 2);
        return o;
    }

    // Totaal is stored as aantal × lengte × breedte, for example 2 × 2,5 × 2 = 10.
    void addMeasurement(qint64 werkId, double aantal, double lengte, double breedte)
    {
        Table rows;
        dbf->OpenTable(rows, TableId::Measurements);
        rows.append();
        rows.setValue(QStringLiteral("ProWerkId"), werkId);
        rows.setValue(QStringLiteral("ProjectId"), projectId);
        rows.setValue(QStringLiteral("Aantal"), aantal);
        rows.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Vak"));
        rows.setValue(QStringLiteral("Lengte"), lengte);
        rows.setValue(QStringLiteral("Breedte"), breedte);
        rows.setValue(QStringLiteral("Totaal"), aantal * lengte * breedte);
        rows.post();
    }

    // Totaal is stored as aantal × bedrag, and the unit is always m2.
    void addDetail(qint64 werkId, double aantal, double bedrag)
    {
        Table rows;
        dbf->OpenTable(rows, TableId::LineDetails);
        rows.append();
        rows.setValue(QStringLiteral("ProWerkId"), werkId);
        rows.setValue(QStringLiteral("ProjectId"), projectId);
        rows.setValue(QStringLiteral("Artikelnr"), QStringLiteral("KL-01"));
        rows.setValue(QStringLiteral("Aantal"), aantal);
        rows.setValue(QStringLiteral("Eenheid"), m2);
        rows.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Klinker"));
        rows.setValue(QStringLiteral("Bedrag"), bedrag);
        rows.setValue(QStringLiteral("Totaal"), aantal * bedrag);
        rows.post();
    }

    qint64 lineId(const QString &text)
    {
        Table lines;
        dbf->OpenTable(lines, TableId::WorkLines);
        // Looks up the first row with this description; the descriptions in the fixture are
        // unique.
        return lines.lookup(QStringLiteral("Omschrijving"), {text}, QStringLiteral("WerkId")).toLongLong();
    }

    QStringList csvLines(const EstimatePrintOptions &o)
    {
        EstimatePrint run(*module, o);
        EstimateCsvExport csv(*module, run.sheet(), o);
        QByteArray bytes = csv.contents();
        // Compares the first three bytes with the UTF-8 byte-order mark, which mid(3) then strips.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        // SkipEmptyParts drops the empty piece after the final CRLF.
        return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(EstimateSheetsTest, TheWorksheetShowsUnitPricesHoursAndTheSurchargeBreakdown)
{
    const qint64 klinkers = lineId(QStringLiteral("Klinkers leggen"));
    addMeasurement(klinkers, 1, 4, 5);
    addDetail(klinkers, 1, 12.345);
    EstimatePrint run(*module, options(EstimateDocument::Begroting));
    const report::PageModel model = *run.build();
    // The worksheet prints landscape, while the work sheet below prints portrait.
    EXPECT_EQ(model.setup().orientation, QPageLayout::Landscape);
    const QStringList printed = texts(model);
    // Without surcharges in the prices material is at cost: 20 × 12,345 = 246,90, the line 566,90.
    for (const char *text : {"*#", "0,400", "16,00", "12,35", "8,00", "320,00", "246,90", "566,90", "Exclusief opslagen", "Materiaal",
                             "Opslag materiaal", "10,00 %", "32,19", "Stelposten", "150,00", "Subtotaal", "Totaal incl. BTW"})
        EXPECT_TRUE(printed.contains(QLatin1String(text))) << text;
    // OpslagLonen is 0 in the fixture, so no labour-surcharge row prints.
    EXPECT_FALSE(printed.contains(QStringLiteral("Verlet & Reiskost")));  // no labour surcharge
}

TEST_F(EstimateSheetsTest, TheWorkSheetRaisesTheHours)
{
    EstimatePrintOptions o = options(EstimateDocument::Begroting);
    o.werkbegroting = true;
    o.hoursPercent = 10;
    EstimatePrint run(*module, o);
    const report::PageModel model = *run.build();
    EXPECT_EQ(model.setup().orientation, QPageLayout::Portrait);
    // Hours: 10 × 0,5 = 5 and 20 × 0,4 = 8, each raised by 10 % to 5,50 and 8,80, for a total of
    // 14,30.
    const QStringList printed = texts(model);
    // 5 and 8 hours plus 10 %, 13 hours in all.
    for (const char *text : {"5,50", "8,80", "Totaal uren", "14,30", "Werknemer:"})
        EXPECT_TRUE(printed.contains(QLatin1String(text))) << text;
    // The work sheet prints no line amounts.
    EXPECT_FALSE(printed.contains(QStringLiteral("591,59")));
}

TEST_F(EstimateSheetsTest, StatementsPrintOnlyLinesWithRows)
{
    const qint64 klinkers = lineId(QStringLiteral("Klinkers leggen"));
    addMeasurement(klinkers, 2, 2.5, 2);
    addMeasurement(klinkers, 1, 10, 1.5);
    addDetail(lineId(QStringLiteral("Zand aanvoeren")), 1.5, 20);
    // Lines without measurement rows are left out of the Opmeetstaat.
    EstimatePrint measurement(*module, options(EstimateDocument::Opmeetstaat));
    const QStringList rows = texts(*measurement.build());
    EXPECT_TRUE(rows.contains(QStringLiteral("Klinkers leggen")));
    EXPECT_FALSE(rows.contains(QStringLiteral("Grond afgraven")));
    // The stored totals are 2 × 2,5 × 2 = 10 and 1 × 10 × 1,5 = 15.
    EXPECT_TRUE(rows.contains(QStringLiteral("25,000")));  // 10 + 15 with three decimals

    EstimatePrint detail(*module, options(EstimateDocument::Detailstaat));
    const QStringList details = texts(*detail.build());
    // 1,5 per m3 × 3 m3 = 4,50 at 20,00: 90,00 for the line.
    for (const char *text : {"Zand aanvoeren", "KL-01", "4,50", "20,00", "90,00"})
        EXPECT_TRUE(details.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(details.contains(QStringLiteral("Klinkers leggen")));
}

TEST_F(EstimateSheetsTest, TheCsvOfAQuoteAddsVatOnlyToAmountsWithoutIt)
{
    EstimatePrintOptions o = options(EstimateDocument::Offerte);
    QStringList lines = csvLines(o);
    EXPECT_EQ(lines.value(0), QStringLiteral("\"A. Bakker\""));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Project:\",\"P-1\",\"Tuin Bakker\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"10\",\"Grondwerk\"")));
    // CSV amounts have no thousands separator, as "1024,09" below shows.
    EXPECT_TRUE(lines.contains(QStringLiteral("\"20\",\"m2\",\"Klinkers leggen\",\"591,59\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"\",\"\",\"Subtotaal groep\",\"741,59\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"\",\"\",\"Subtotaal\",\"1024,09\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"BTW 21 %\",\"197,73\"")));
    EXPECT_EQ(lines.last(), QStringLiteral("\"Totaal incl. BTW\",\"\",\"\",\"1229,25\""));

    // Under Inclusief the subtotal already includes VAT, so no separate line for the total
    // including VAT is written.
    o.vat = VatChoice::Inclusief;
    lines = csvLines(o);
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Totaal incl. BTW")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"\",\"\",\"Subtotaal\",\"1229,25\"")));
}

TEST_F(EstimateSheetsTest, TheCsvOfTheEstimateHasItsHeadingsAndBreakdown)
{
    const QStringList lines = csvLines(options(EstimateDocument::Begroting));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Aantal\",\"Eenheid\",\"Omschrijving\",\"Norm\",\"Loon\",\"Materiaal\",\"Materieel\","
                                              "\"Onderaann\",\"Uren\",\"Loon\",\"Materiaal\",\"Materieel\",\"Onderaann\",\"Stelpost\",\"Totaal\"")));
    // In the estimate CSV, numbers print without fixed decimals ("150", "0"), and a provisional
    // line shows "Ja".
    EXPECT_TRUE(lines.contains(QStringLiteral("\"1\",\"\",\"Stelpost verlichting\",\"0\",\"0\",\"0\",\"0\",\"150\",\"0\",\"0\",\"0\",\"0\","
                                              "\"150\",\"Ja\",\"150\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Opslag materiaal\",\"10\",\"%\",\"32,19\"")));
}

TEST_F(EstimateSheetsTest, QuotesInTextsAreDoubled)
{
    Table &lines = module->wwTable_ProWerk;
    // Positions the module on group 20 through its composite-key lookup, so that locate finds the
    // line in the ProWerk view.
    ASSERT_TRUE(module->goToProjectGroup(module->TbProGrpHlp.lookup(QStringLiteral("ProjectId;GroepNr"), {projectId, 20},
                                                                     QStringLiteral("ProGrpId")).toLongLong()));
    ASSERT_TRUE(lines.locate(QStringLiteral("Omschrijving"), {QStringLiteral("Klinkers leggen")}));
    lines.edit();
    lines.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Klinkers \"Waal\", rood"));
    lines.post();
    const QStringList csv = csvLines(options(EstimateDocument::Offerte));
    // Each quote inside a text is doubled, and the whole field stays quoted.
    EXPECT_TRUE(csv.contains(QStringLiteral("\"20\",\"m2\",\"Klinkers \"\"Waal\"\", rood\",\"591,59\"")));
}

TEST_F(EstimateSheetsTest, ExportFileNamesStayInTheirFolder)
{
    const EstimatePrintOptions o = options(EstimateDocument::Offerte);
    struct Case {
        const char *customer;
        const char *project;
        const char *expected;
    };
    // The expected names show the replacements: path and reserved characters become '-', "CON"
    // gets a leading '-', and an empty customer and project give "Project".
    const Case cases[] = {
        {"Bakker/Zn", "P-1", "Bakker-Zn P-1 Offerte.csv"},
        {"..\\..\\etc", "x", "-.-etc x Offerte.csv"},
        {"A:B*C?\"D<E>F|G", "1", "A-B-C--D-E-F-G 1 Offerte.csv"},
        {"CON", "", "-CON Offerte.csv"},
        {"", "", "Project Offerte.csv"},
    };
    for (const Case &c : cases) {
        const QString path = EstimateCsvExport::fileName(QStringLiteral("/uit"), QLatin1String(c.customer), QLatin1String(c.project), o);
        EXPECT_EQ(path, QStringLiteral("/uit/") + QLatin1String(c.expected)) << c.customer;
        // mid(5) skips the "/uit/" prefix, so no separator may remain in the name itself.
        EXPECT_FALSE(path.mid(5).contains(QLatin1Char('/'))) << c.customer;
    }
}

TEST_F(EstimateSheetsTest, AFailedExportLeavesNoFile)
{
    QTemporaryDir dir;
    const EstimatePrintOptions o = options(EstimateDocument::Offerte);
    EstimatePrint run(*module, o);
    EstimateCsvExport csv(*module, run.sheet(), o);
    QString problem;
    // The parent folders do not exist, so the write must fail, report a problem text and leave no
    // file behind.
    const QString target = dir.filePath(QStringLiteral("ontbreekt/map/uit.csv"));
    EXPECT_FALSE(csv.write(target, &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
