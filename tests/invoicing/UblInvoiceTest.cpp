/*
 * Tests the export of booked invoices as UBL electronic invoices. The first tests call the pure
 * helpers directly: unit, country, VAT-number, IBAN and zero-rate mappings, decimal text, and
 * Ubl::complete, which derives the breakdown and totals from rounded lines. The demo tests share
 * one temporary administration that is filled once by the CLI "demo" command. They run
 * UblExport::write or build on its invoices, compare a Summary of the result, and pass the written
 * XML through UblCheck's schema and rule checks. The UblFixture tests book their own invoices
 * through InvoiceBooking and then export them, to cover refusals, categories, line texts, credits,
 * amount mismatches and PDF embedding.
 */
#include "UblCheck.h"

#include "core/Money.h"
#include "database/TableId.h"
#include "invoicing/InvoiceBooking.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/UblExport.h"
#include "invoicing/UblInvoice.h"
#include "invoicing/UblWriter.h"
#include "support/Administration.h"
#include "support/CliRun.h"
#include "InvoiceFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// An unreadable or missing file reads as an empty array, so a file the export refused to write
// fails the content checks instead of crashing the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside this void helper returns only from the helper. The calling test keeps running
// after a failed open, and the write is skipped.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Joins the check messages one per line, for the failure output of gtest.
std::string joined(const QStringList &list) { return list.join(QLatin1Char('\n')).toStdString(); }

// What the tests read back from the XML: the categories of the breakdown and three totals.
struct Summary {
    // One entry per breakdown row: category code, rate, taxable amount and VAT. The two amounts
    // always have two decimals, and the rate uses the default digits of UblWriter::decimal.
    QStringList breakdown;  // "S 21 2184.53 458.75"
    QString taxInclusive;
    QString prepaid;
    QString payable;
};

// Returns the text of the first cbc element with the given name that holds only text. Attributes
// are skipped by [^>]*. If no such element exists, the result is an empty string.
QString between(const QByteArray &xml, const QString &element)
{
    // Both %1 placeholders take the element name, so the closing tag has to match the opening one.
    static const QString pattern = QStringLiteral("<cbc:%1[^>]*>([^<]*)</cbc:%1>");
    const QRegularExpressionMatch match = QRegularExpression(pattern.arg(element)).match(QString::fromUtf8(xml));
    return match.hasMatch() ? match.captured(1) : QString();
}

// Formats the in-memory invoice, not the XML, into the strings that the tests compare. The order
// of the breakdown rows is kept as it is.
Summary summarise(const Ubl::Invoice &invoice)
{
    Summary summary;
    for (const Ubl::VatSubtotal &row : invoice.breakdown)
        summary.breakdown << QStringLiteral("%1 %2 %3 %4")
                                 .arg(Ubl::categoryCode(row.category), UblWriter::decimal(row.percent),
                                      UblWriter::decimal(row.taxable, 2, 2), UblWriter::decimal(row.tax, 2, 2));
    summary.taxInclusive = UblWriter::decimal(invoice.totals.taxInclusive, 2, 2);
    summary.prepaid = UblWriter::decimal(invoice.totals.prepaid, 2, 2);
    summary.payable = UblWriter::decimal(invoice.totals.payable, 2, 2);
    return summary;
}

// Starts with "%PDF-", so tests can check that the embedded attachment decodes back to exactly
// these bytes.
const QByteArray fakePdf = QByteArrayLiteral("%PDF-1.4\n% a booked invoice\n%%EOF\n");

// The renderer always succeeds with fakePdf and never sets the problem text. When asked is
// non-null, each requested invoice number is appended to it, so the list must outlive every use of
// the renderer.
UblExport::PdfRenderer pdfRenderer(QStringList *asked = nullptr)
{
    return [asked](const QString &factNr, QString *) -> std::optional<QByteArray> {
        if (asked)
            *asked << factNr;
        return fakePdf;
    };
}

// ---- Codes -----------------------------------------------------------------------

TEST(UblCodes, UnitsMapToRecommendation20)
{
    // Each case gives a unit abbreviation, its description and the expected code. The description
    // can decide the code ("x" with "vierkante meter" gives MTK), and both unknown and empty units
    // fall back to C62.
    const struct {
        const char *abbreviation;
        const char *description;
        const char *code;
    } cases[] = {
        {"m1", "strekkende meter", "MTR"}, {"m2", "", "MTK"}, {"M3", "", "MTQ"}, {"st", "stuks", "H87"},
        {"uur", "uur", "HUR"},             {"dag", "", "DAY"}, {"kg", "", "KGM"}, {"ton", "", "TNE"},
        {"ltr", "", "LTR"},                {"zak", "", "XBG"}, {"pal", "", "XPX"}, {"km", "", "KMT"},
        {"pst", "post", "LS"},             {"x", "vierkante meter", "MTK"},        {"m²", "", "MTK"},
        {"bak", "bakken", "C62"},          {"", "", "C62"},
    };
    // The abbreviation is streamed into the failure message so the failing case can be found. The
    // empty case prints nothing there.
    for (const auto &c : cases)
        EXPECT_EQ(Ubl::unitCode(QString::fromUtf8(c.abbreviation), QString::fromUtf8(c.description)), QLatin1String(c.code))
            << c.abbreviation;
}

TEST(UblCodes, CountriesAsThePrintedInvoiceReadsThem)
{
    // The printed codes include single letters ("B", "D", "A") and nonstandard pairs ("IR" gives
    // IE, "IS" gives IL). An empty code means NL, case and trailing spaces are ignored, "NLD"
    // reduces to NL, and unknown codes give an empty result.
    const struct {
        const char *landcode;
        const char *iso;
    } cases[] = {
        {"", "NL"},   {"NL", "NL"}, {"nl ", "NL"}, {"B", "BE"},  {"BE", "BE"}, {"D", "DE"}, {"DK", "DK"},
        {"IR", "IE"}, {"IS", "IL"}, {"GB", "GB"},  {"A", "AT"},  {"FR", "FR"}, {"PL", "PL"}, {"G", ""},
        {"XQ", ""},   {"12", ""},   {"NLD", "NL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ubl::countryCode(QLatin1String(c.landcode)), QLatin1String(c.iso)) << c.landcode;
}

TEST(UblCodes, VatNumbersIbansAndZeroRates)
{
    // Spaces and dots are removed, the text is upper-cased and the country prefix is added when it
    // is missing. Greece gets the prefix EL, and an empty number stays empty.
    EXPECT_EQ(Ubl::vatIdentifier(QStringLiteral("nl 8123.45.678.B01"), QStringLiteral("NL")), QStringLiteral("NL812345678B01"));
    EXPECT_EQ(Ubl::vatIdentifier(QStringLiteral("812345678B01"), QStringLiteral("NL")), QStringLiteral("NL812345678B01"));
    EXPECT_EQ(Ubl::vatIdentifier(QStringLiteral("094014298"), QStringLiteral("GR")), QStringLiteral("EL094014298"));
    EXPECT_EQ(Ubl::vatIdentifier(QString(), QStringLiteral("NL")), QString());
    // Only countries with a known VAT address scheme give a value. For "US" the scheme is empty.
    EXPECT_EQ(Ubl::vatAddressScheme(QStringLiteral("NL")), QStringLiteral("9944"));
    EXPECT_EQ(Ubl::vatAddressScheme(QStringLiteral("BE")), QStringLiteral("9925"));
    EXPECT_EQ(Ubl::vatAddressScheme(QStringLiteral("US")), QString());

    // Lowercase letters and spaces are accepted. The checksum rejects a single changed digit, and
    // both a missing country prefix and a non-alphanumeric character are rejected.
    EXPECT_TRUE(Ubl::validIban(QStringLiteral("NL21RABO0315678902")));
    EXPECT_TRUE(Ubl::validIban(QStringLiteral("nl21 rabo 0315 6789 02")));
    EXPECT_FALSE(Ubl::validIban(QStringLiteral("NL21RABO0315678903")));  // one digit off
    EXPECT_FALSE(Ubl::validIban(QStringLiteral("0315678902")));
    EXPECT_FALSE(Ubl::validIban(QStringLiteral("NL21RABO03156789#2")));

    using Ubl::VatCategory;
    // The category of a zero-rate code follows its description. Any description not recognised,
    // including an empty one, counts as zero-rated.
    EXPECT_EQ(Ubl::zeroRateCategory(QStringLiteral("Verlegd")), VatCategory::ReverseCharge);
    EXPECT_EQ(Ubl::zeroRateCategory(QStringLiteral("Vrijgest.")), VatCategory::Exempt);
    EXPECT_EQ(Ubl::zeroRateCategory(QStringLiteral("Geen btw")), VatCategory::NotSubject);
    EXPECT_EQ(Ubl::zeroRateCategory(QStringLiteral("Nul")), VatCategory::ZeroRated);
    EXPECT_EQ(Ubl::zeroRateCategory(QString()), VatCategory::ZeroRated);
}

TEST(UblCodes, DecimalTexts)
{
    // The cases show that the second argument is the fewest decimals and the third the most. 48.5
    // is padded to "48.50", 8.75 keeps only the digits it has, and negative zero or a tiny
    // negative that rounds to zero prints without a minus sign.
    EXPECT_EQ(UblWriter::decimal(52.0125, 2, 4), QStringLiteral("52.0125"));
    EXPECT_EQ(UblWriter::decimal(48.5, 2, 4), QStringLiteral("48.50"));
    EXPECT_EQ(UblWriter::decimal(8.75, 0, 10), QStringLiteral("8.75"));
    EXPECT_EQ(UblWriter::decimal(24, 0, 10), QStringLiteral("24"));
    EXPECT_EQ(UblWriter::decimal(-0.0, 2, 2), QStringLiteral("0.00"));
    EXPECT_EQ(UblWriter::decimal(-0.000001, 0, 2), QStringLiteral("0"));
    EXPECT_EQ(UblWriter::decimal(-2, 0, 10), QStringLiteral("-2"));
}

// ---- Sums ------------------------------------------------------------------------

Ubl::Line line(double quantity, double price, Ubl::VatCategory category, double percent)
{
    // The amount comes from Ubl::lineAmount, so these hand-made lines are rounded the same way as
    // exported ones.
    Ubl::Line l;
    l.name = QStringLiteral("Regel");
    l.quantity = quantity;
    l.price = price;
    l.amount = Ubl::lineAmount(quantity, price);
    l.category = category;
    l.percent = percent;
    return l;
}

TEST(UblSums, BreakdownAndTotalsFollowFromTheRoundedLines)
{
    using Ubl::VatCategory;
    // Ubl::complete groups lines by category and rate. S 21 is 52.47 + 0.05 − 10.00 = 42.52, with
    // VAT 8.9292 → 8.93. S 9 has VAT 312.40 × 0.09 = 28.116 → 28.12. AE is 8 × 12.50 = 100.00.
    Ubl::Invoice invoice;
    invoice.lines = {
        line(3, 17.4913, VatCategory::Standard, 21),  // 52.4739 → 52.47
        line(1, 312.40, VatCategory::Standard, 9),
        line(1, 0.05, VatCategory::Standard, 21),
        line(8, 12.50, VatCategory::ReverseCharge, 0),
        line(-2, 5.00, VatCategory::Standard, 21),  // a credit line
        line(2.5, 0.125, VatCategory::ZeroRated, 0),   // 0.3125 → 0.31
    };
    // The prepaid amount is set before complete, which takes it off the tax-inclusive total:
    // 492.28 − 100.00 = 392.28 payable.
    invoice.totals.prepaid = 100;
    Ubl::complete(invoice);
    const Summary summary = summarise(invoice);
    // The rows come in the order of the first line of each category and rate. The credit line has
    // no row of its own; it lowers S 21.
    EXPECT_EQ(summary.breakdown, QStringList({"S 21 42.52 8.93", "S 9 312.40 28.12", "AE 0 100.00 0.00", "Z 0 0.31 0.00"}));
    // The line total is 42.52 + 312.40 + 100.00 + 0.31 = 455.23. The VAT total 8.93 + 28.12 =
    // 37.05 is added to it for the tax-inclusive amount.
    EXPECT_EQ(UblWriter::decimal(invoice.totals.lineExtension, 2, 2), QStringLiteral("455.23"));
    EXPECT_EQ(UblWriter::decimal(invoice.totals.tax, 2, 2), QStringLiteral("37.05"));
    EXPECT_EQ(summary.taxInclusive, QStringLiteral("492.28"));
    EXPECT_EQ(summary.payable, QStringLiteral("392.28"));

    // A VAT amount of exactly half a cent goes up: 0.50 at 21 % is 0.105.
    Ubl::Invoice half;
    // A single line keeps the half-cent case apart from the rounding of any other line.
    half.lines = {line(1, 0.50, VatCategory::Standard, 21)};
    Ubl::complete(half);
    EXPECT_EQ(UblWriter::decimal(half.totals.tax, 2, 2), QStringLiteral("0.11"));
}

// ---- The demo invoices -------------------------------------------------------------

class UblDemoTest : public ::testing::Test {
protected:
    // Runs once for all UblDemoTest tests. It creates the shared data directory, fills it with the
    // CLI demo command, writes a minimal RTF layout with placeholder fields and points the
    // FactuurLayout setting at that layout so invoice PDFs can be printed.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // A nonzero exit code stops the setup, and the message shows the CLI's error output.
        const CliRun demo = runCli({"--data", s_dir->path(), "demo"});
        ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
        // The layout the invoice PDF is printed on.
        const QString layout = path(QStringLiteral("factuur.rtf"));
        writeFile(layout, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 [NAAM]\\par Factuur [FACTUURNR]\\par [REGEL]\\par}");
        const CliRun set = cli({"settings", "FactuurLayout=" + layout});
        ASSERT_EQ(set.code, 0) << set.err.toStdString();
    }
    // QTemporaryDir removes its directory when deleted. Resetting the pointer makes a later use of
    // it a plain null.
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // Places a file name inside the shared data directory.
    static QString path(const QString &name) { return QDir(s_dir->path()).filePath(name); }
    // Prepends the data option so every command acts on the shared demo administration.
    static CliRun cli(const QStringList &arguments) { return runCli(QStringList{"--data", s_dir->path()} + arguments); }

    // Shared by all tests of the suite, so a setting one test changes is seen by the tests after
    // it.
    static QTemporaryDir *s_dir;
};

QTemporaryDir *UblDemoTest::s_dir = nullptr;

TEST_F(UblDemoTest, DemoInvoicesValidateAndAddUp)
{
    // Expected breakdown and totals per demo invoice. For 2026002: 2184.53 × 0.21 = 458.7513 →
    // 458.75 and 312.40 × 0.09 = 28.116 → 28.12. Together that is 2983.80, of which half (1491.90)
    // has been paid.
    const struct {
        const char *number;
        QStringList breakdown;
        const char *taxInclusive;
        const char *prepaid;
        const char *payable;
    } cases[] = {
        // standard rate, fully paid
        {"2026001", {"S 21 1700.00 357.00"}, "2057.00", "2057.00", "0.00"},
        // standard and reduced rate, a discount of 5 % (42 × 52.0125 = 2184.525), half paid
        {"2026002", {"S 21 2184.53 458.75", "S 9 312.40 28.12"}, "2983.80", "1491.90", "1491.90"},
        {"2026004", {"S 21 1261.15 264.84"}, "1525.99", "1525.99", "0.00"},
        {"2026005", {"S 21 1067.00 224.07", "S 9 294.00 26.46"}, "1611.53", "0.00", "1611.53"},
        // reverse charge: printed with "BTW Verlegd" for a customer with a VAT number
        {"2025087", {"AE 0 4002.00 0.00"}, "4002.00", "4002.00", "0.00"},
        // no VAT: printed with "Geen BTW" for a customer without one
        {"2025088", {"O 0 312.00 0.00"}, "312.00", "312.00", "0.00"},
    };
    // Opens the demo administration for its database and system settings.
    Administration administration(s_dir->path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const QString number = QLatin1String(c.number);
        // The file gets the export's own suggested name, inside the shared directory.
        const QString file = path(UblExport::suggestedFileName(number));
        QStringList asked;
        const UblExport::Result result =
            UblExport::write(administration.dbf, administration.system, number, file, pdfRenderer(&asked));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // The renderer must be asked exactly once, for this invoice's own number.
        EXPECT_EQ(asked, QStringList{number});
        const Summary summary = summarise(result.invoice);
        EXPECT_EQ(summary.breakdown, c.breakdown);
        EXPECT_EQ(summary.taxInclusive, QLatin1String(c.taxInclusive));
        EXPECT_EQ(summary.prepaid, QLatin1String(c.prepaid));
        EXPECT_EQ(summary.payable, QLatin1String(c.payable));

        const QByteArray xml = readFile(file);
        // The second call to the check only runs when the expectation fails, to build the message.
        EXPECT_TRUE(UblCheck::schemaErrors(xml).isEmpty()) << joined(UblCheck::schemaErrors(xml));
        EXPECT_TRUE(UblCheck::ruleErrors(xml).isEmpty()) << joined(UblCheck::ruleErrors(xml));
        // The total written in the XML must match the one in the returned invoice.
        EXPECT_EQ(between(xml, QStringLiteral("TaxInclusiveAmount")), QLatin1String(c.taxInclusive));
        // The attachment is base64 in the XML. Decoding it must give back the renderer's bytes
        // unchanged.
        EXPECT_EQ(QByteArray::fromBase64(between(xml, QStringLiteral("EmbeddedDocumentBinaryObject")).toLatin1()), fakePdf);
    }
}

TEST_F(UblDemoTest, InvoiceFieldsComeFromTheBookingTheFirmAndTheCustomer)
{
    Administration administration(s_dir->path());
    // build assembles the invoice without writing a file or rendering a PDF.
    const UblExport::Result result = UblExport::build(administration.dbf, administration.system, QStringLiteral("2026002"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const Ubl::Invoice &invoice = result.invoice;
    EXPECT_EQ(invoice.issueDate, QDate(2026, 8, 10));
    // 10 August plus 30 days is 9 September.
    EXPECT_EQ(invoice.dueDate, QDate(2026, 9, 9));  // 30 days
    EXPECT_EQ(invoice.seller.name, QStringLiteral("Groen & Grond Hoveniers B.V."));
    EXPECT_EQ(invoice.seller.vatId, QStringLiteral("NL812345678B01"));
    EXPECT_EQ(invoice.seller.legalId, QStringLiteral("30123456"));
    EXPECT_EQ(invoice.seller.endpointScheme, QStringLiteral("0106"));
    EXPECT_EQ(invoice.iban, QStringLiteral("NL21RABO0315678902"));
    EXPECT_EQ(invoice.buyer.name, QStringLiteral("C. Visser"));
    EXPECT_EQ(invoice.buyer.address.street, QStringLiteral("Eemnesserweg 57"));
    EXPECT_EQ(invoice.buyer.address.postalZone, QStringLiteral("3743 AB"));
    EXPECT_EQ(invoice.buyer.address.country, QStringLiteral("NL"));
    // This customer's electronic address is the e-mail address, with scheme EM.
    EXPECT_EQ(invoice.buyer.endpointId, QStringLiteral("c.visser@planet.nl"));
    EXPECT_EQ(invoice.buyer.endpointScheme, QStringLiteral("EM"));
    ASSERT_EQ(invoice.lines.size(), 2);
    const Ubl::Line &paving = invoice.lines[0];
    EXPECT_EQ(paving.name, QStringLiteral("Bestraten oprit"));
    EXPECT_EQ(paving.quantity, 42);
    EXPECT_EQ(paving.unitCode, QStringLiteral("MTK"));
    // 54.75 less 5 % is 52.0125. The amount 42 × 52.0125 = 2184.525 rounds to 2184.53.
    EXPECT_DOUBLE_EQ(paving.price, 52.0125);  // 54.75 less 5 %
    EXPECT_DOUBLE_EQ(paving.amount, 2184.53);
    EXPECT_EQ(paving.date, QDate(2026, 8, 3));
    // The abbreviation "pst" maps to LS, as in the unit table.
    EXPECT_EQ(invoice.lines[1].unitCode, QStringLiteral("LS"));  // "pst"

    const UblExport::Result shifted = UblExport::build(administration.dbf, administration.system, QStringLiteral("2025087"));
    ASSERT_TRUE(shifted.ok) << shifted.error.toStdString();
    EXPECT_EQ(shifted.invoice.buyer.vatId, QStringLiteral("NL857362190B01"));
    // A buyer with a Dutch VAT number gets scheme 9944, the value vatAddressScheme gives for NL.
    EXPECT_EQ(shifted.invoice.buyer.endpointScheme, QStringLiteral("9944"));
    EXPECT_EQ(shifted.invoice.lines[1].unitCode, QStringLiteral("HUR"));
    const UblExport::Result noVat = UblExport::build(administration.dbf, administration.system, QStringLiteral("2025088"));
    ASSERT_TRUE(noVat.ok) << noVat.error.toStdString();
    // For this invoice the seller's VAT number is left out too, not only the buyer's.
    EXPECT_TRUE(noVat.invoice.seller.vatId.isEmpty());  // not subject to VAT: no VAT numbers at all
}

TEST_F(UblDemoTest, CommandLine)
{
    const QString file = path(QStringLiteral("2026005.xml"));
    const CliRun written = cli({"export", "ubl", "2026005", file});
    ASSERT_EQ(written.code, 0) << written.err.toStdString();
    // The summary prints amounts in Dutch style, with a dot for thousands and a comma for
    // decimals.
    EXPECT_TRUE(written.out.startsWith(QStringLiteral("E-factuur 2026005: 2 regels, totaal 1.611,53, te betalen 1.611,53")))
        << written.out.toStdString();
    const QByteArray xml = readFile(file);
    EXPECT_TRUE(UblCheck::schemaErrors(xml).isEmpty()) << joined(UblCheck::schemaErrors(xml));
    EXPECT_TRUE(UblCheck::ruleErrors(xml).isEmpty()) << joined(UblCheck::ruleErrors(xml));
    // The invoice as its copy prints it, on the demo firm's layout.
    EXPECT_TRUE(QByteArray::fromBase64(between(xml, QStringLiteral("EmbeddedDocumentBinaryObject")).toLatin1()).startsWith("%PDF-"));

    // A customer without VAT number and without e-mail has no electronic address.
    const QString refusedFile = path(QStringLiteral("2026003.xml"));
    // Refusal exits with code 1 and leaves no file behind.
    const CliRun refused = cli({"export", "ubl", "2026003", refusedFile});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("het btw-nummer of e-mailadres van klant R. Mulder"))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(refusedFile));

    // Without its layout the invoice cannot be printed to attach.
    const CliRun set = cli({"settings", "FactuurLayout=" + path(QStringLiteral("weg.rtf"))});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    const CliRun noLayout = cli({"export", "ubl", "2026005", path(QStringLiteral("x.xml"))});
    EXPECT_EQ(noLayout.code, 1);
    EXPECT_TRUE(noLayout.err.contains(QStringLiteral("Lay-outbestand niet aanwezig!"))) << noLayout.err.toStdString();
    EXPECT_TRUE(noLayout.err.contains(QStringLiteral("De pdf van factuur 2026005 kan niet gemaakt worden"))) << noLayout.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.xml"))));
    // Restores the layout, because later tests in the suite share this directory.
    ASSERT_EQ(cli({"settings", "FactuurLayout=" + path(QStringLiteral("factuur.rtf"))}).code, 0);

    const CliRun unknown = cli({"export", "ubl", "1999001", path(QStringLiteral("x.xml"))});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("Factuur 1999001 staat niet in het factuuroverzicht."))) << unknown.err.toStdString();
    // A missing file argument exits with code 2, apart from the code 1 used for refusals.
    EXPECT_EQ(cli({"export", "ubl", "2026005"}).code, 2);

    // The table export stays as it was.
    const QString tables = path(QStringLiteral("csv"));
    QDir().mkpath(tables);
    // The table export with a directory and a table number must still write files.
    const CliRun csv = cli({"export", tables, "23"});
    EXPECT_EQ(csv.code, 0) << csv.err.toStdString();
    EXPECT_FALSE(QDir(tables).entryList(QDir::Files).isEmpty());
}

// ---- Booked invoices of a small administration ---------------------------------------

class UblFixture : public InvoiceFixture {
protected:
    // The base SetUp runs first. Its ASSERTs only return from it, so HasFatalFailure stops this
    // setup from building on a broken fixture.
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Adds four zero-rate codes whose descriptions zeroRateCategory maps to reverse charge,
        // zero-rated, exempt and (for "Geen") not subject to VAT.
        system->wwTable_Btw.appendRecord({QStringLiteral("V"), QStringLiteral("Verlegd"), 0.0, 0});
        system->wwTable_Btw.appendRecord({QStringLiteral("N"), QStringLiteral("Nul"), 0.0, 0});
        system->wwTable_Btw.appendRecord({QStringLiteral("X"), QStringLiteral("Vrijgest."), 0.0, 0});
        system->wwTable_Btw.appendRecord({QStringLiteral("G"), QStringLiteral("Geen"), 0.0, 0});
        // Sets every firm field that the refusal test blanks one at a time.
        for (const auto &[field, value] : firm())
            setSetting(field, value);
        // Keeps the id of the customer that every booked invoice uses.
        klant = addCustomer(QStringLiteral("Bouwbedrijf Stam B.V."), QStringLiteral("1050"));
        for (const auto &[field, value] : customerFields())
            setCustomer(field, value);
    }

    static QList<std::pair<QString, QVariant>> firm()
    {
        return {{"Bedrijf", "Hoveniers Test B.V."}, {"Adres", "Dorpsstraat 1"},     {"Postcode", "1234 AB"},
                {"Plaats", "Ergens"},              {"KvKNummer", "12345678"},       {"BTWNummer", "NL001234567B01"},
                {"BankRek", "NL21RABO0315678902"},  {"Conditie", 14}};
    }
    // Gives the customer both a VAT number and an e-mail address, so either one can serve as the
    // electronic address.
    static QList<std::pair<QString, QVariant>> customerFields()
    {
        return {{"Adres", "Havenweg 3"}, {"Postcode", "4321 BA"}, {"Plaats", "Elders"},
                {"eMail", "factuur@stam.nl"}, {"BTWnr", "NL002345678B01"}};
    }

    // Finds the fixture's customer by AdresId and posts one changed field. A failed locate returns
    // only from this helper.
    void setCustomer(const QString &field, const QVariant &value)
    {
        Table &customers = factuur->wwTable_Klanten;
        ASSERT_TRUE(customers.locate(QStringLiteral("AdresId"), {klant}));
        customers.edit();
        customers.setValue(field, value);
        customers.post();
    }

    // One entered line: quantity, price, VAT code and korting. korting is taken off as a
    // percentage: 19.99 less 12.5 % is 17.49125.
    struct Typed {
        double aantal;
        double verkoop;
        const char *vat;
        double korting = 0;
    };

    // Enters the lines and books them as one invoice with their VAT breakdown rounded as the
    // print does (empty when withoutVat).
    void book(const QString &number, const QList<Typed> &typed, bool withoutVat = false)
    {
        // The customer has to be shown before its lines can be entered.
        ASSERT_TRUE(showCustomer(klant));
        InvoiceBooking::Booking booking;
        booking.klantId = klant;
        booking.number = number;
        booking.date = QDate(2026, 12, 1);
        QList<InvoiceRules::VatRow> rows;
        // Each line is posted to the history table and its id collected for the booking. Totaal is
        // read back after the post, and its rounded value is added to the row of its VAT code,
        // with rows kept in first-seen order.
        for (const Typed &t : typed) {
            Table &lines = factuur->wwTable_Historie;
            lines.append();
            lines.setValue(QStringLiteral("KlantId"), klant);
            lines.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Werk"));
            lines.setValue(QStringLiteral("Aantal"), t.aantal);
            lines.setValue(QStringLiteral("Eenheid"), hour);
            lines.setValue(QStringLiteral("Verkoop"), t.verkoop);
            lines.setValue(QStringLiteral("Korting"), t.korting);
            lines.setValue(QStringLiteral("BtwCode"), QLatin1String(t.vat));
            lines.post();
            booking.lineIds << lines.value(QStringLiteral("HistorId")).toLongLong();
            const double amount = Money::round(lines.value(QStringLiteral("Totaal")).toDouble());
            auto row = std::find_if(rows.begin(), rows.end(), [&](const InvoiceRules::VatRow &r) { return r.code == QLatin1String(t.vat); });
            if (row == rows.end())
                rows << InvoiceRules::VatRow{QLatin1String(t.vat), *system->vatPercentage(QLatin1String(t.vat)), amount, 0};
            else
                row->amount += amount;
        }
        // An invoice booked without VAT records only its net sum and no VAT rows.
        if (withoutVat) {
            for (const InvoiceRules::VatRow &row : rows)
                booking.netWithoutVat += row.amount;
        } else {
            // The VAT per row is rounded as the printed invoice does it, so the booked amounts
            // match what the export recomputes.
            booking.vat = InvoiceBooking::rounded(rows);
        }
        InvoiceBooking(*dbf, *system).book(booking);
    }

    // Builds with the fake renderer, so nothing is written and the PDF step always succeeds.
    UblExport::Result build(const QString &number) { return UblExport::build(*dbf, *system, number, pdfRenderer()); }

    // Builds, writes and checks the file against the schema and the rules.
    UblExport::Result exportChecked(const QString &number)
    {
        // Every call writes to the same out.xml. The checks are EXPECTs, so the result is returned
        // even when they fail, and a rule failure also prints the whole XML.
        const QString file = dataFile(QStringLiteral("out.xml"));
        const UblExport::Result result = UblExport::write(*dbf, *system, number, file, pdfRenderer());
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        const QByteArray xml = readFile(file);
        EXPECT_TRUE(UblCheck::schemaErrors(xml).isEmpty()) << joined(UblCheck::schemaErrors(xml));
        EXPECT_TRUE(UblCheck::ruleErrors(xml).isEmpty()) << joined(UblCheck::ruleErrors(xml)) << "\n" << xml.toStdString();
        return result;
    }

    // Changes one field of a booked overview row directly, to make the booking disagree with its
    // lines.
    void setOverview(const QString &number, const QString &field, const QVariant &value)
    {
        Table overview;
        ASSERT_TRUE(dbf->OpenTable(overview, TableId::InvoiceOverview));
        ASSERT_TRUE(overview.locate(QStringLiteral("FactNr"), {number}));
        overview.edit();
        overview.setValue(field, value);
        overview.post();
    }

    // Customer id set in SetUp. It is 0 until then.
    qint64 klant = 0;
};

TEST_F(UblFixture, RefusesWhatTheStandardRequiresAndWritesNothing)
{
    // Invoice 1 has standard-rate VAT. Invoice 2 is reverse charge, which makes the customer's VAT
    // number required.
    book(QStringLiteral("1"), {{2, 50.00, "H"}});
    book(QStringLiteral("2"), {{3, 40.00, "V"}});  // reverse charge by its VAT code
    const struct {
        bool customer;  // else the settings
        const char *field;
        QVariant value;
        const char *number;
        const char *message;
    } cases[] = {
        {false, "Bedrijf", "", "1", "de naam van het bedrijf in de instellingen ontbreekt"},
        {false, "Adres", "", "1", "het adres van het bedrijf in de instellingen ontbreekt"},
        {false, "Postcode", "", "1", "de postcode van het bedrijf in de instellingen ontbreekt"},
        {false, "Plaats", "", "1", "de plaats van het bedrijf in de instellingen ontbreekt"},
        {false, "KvKNummer", "", "1", "het KvK-nummer van het bedrijf in de instellingen ontbreekt"},
        {false, "BTWNummer", "", "1", "het btw-nummer van het bedrijf in de instellingen ontbreekt"},
        {false, "BankRek", "", "1", "het IBAN-nummer (bankrekening) van het bedrijf in de instellingen ontbreekt"},
        {false, "BankRek", "NL21RABO0315678903", "1", "het IBAN-nummer NL21RABO0315678903 in de instellingen klopt niet"},
        {true, "Adres", "", "1", "het adres van klant Bouwbedrijf Stam B.V. ontbreekt"},
        {true, "Postcode", "", "1", "de postcode van klant Bouwbedrijf Stam B.V. ontbreekt"},
        {true, "Plaats", "", "1", "de plaats van klant Bouwbedrijf Stam B.V. ontbreekt"},
        {true, "Landcode", "XQ", "1", "de landcode \"XQ\" van klant Bouwbedrijf Stam B.V. is onbekend"},
        {true, "BTWnr", "", "2", "het btw-nummer van klant Bouwbedrijf Stam B.V. (verplicht bij verlegde btw) ontbreekt"},
    };
    const QString file = dataFile(QStringLiteral("refused.xml"));
    // The file holds "old" beforehand, so an unchanged content proves that a refused export writes
    // nothing.
    writeFile(file, "old");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QLatin1String(c.field);
        // Each case saves the field's old value and restores it afterwards, so only one field is
        // broken at a time.
        QVariant before;
        if (c.customer) {
            before = factuur->wwTable_Klanten.value(field);
            setCustomer(field, c.value);
        } else {
            before = system->setting(field);
            setSetting(field, c.value);
        }
        const UblExport::Result result = UblExport::write(*dbf, *system, QLatin1String(c.number), file, pdfRenderer());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.message))) << result.error.toStdString();
        EXPECT_EQ(readFile(file), "old");
        if (c.customer)
            setCustomer(field, before);
        else
            setSetting(field, before);
    }
    // With every field restored, the invoice builds again.
    EXPECT_TRUE(build(QStringLiteral("1")).ok);

    // Without VAT number the electronic address is the e-mail address; without both there is none.
    setCustomer(QStringLiteral("BTWnr"), QString());
    // Without a VAT number the buyer's address falls back to the e-mail address.
    EXPECT_EQ(build(QStringLiteral("1")).invoice.buyer.endpointScheme, QStringLiteral("EM"));
    setCustomer(QStringLiteral("eMail"), QString());
    const UblExport::Result none = build(QStringLiteral("1"));
    EXPECT_TRUE(none.error.contains(QStringLiteral("het btw-nummer of e-mailadres van klant Bouwbedrijf Stam B.V. "
                                                   "(het elektronisch adres van de koper) ontbreekt")))
        << none.error.toStdString();
}

TEST_F(UblFixture, CategoriesFollowTheVatCodes)
{
    // H: 2 × 50 = 100 with VAT 21.00. L: 19.99 less 12.5 % = 17.49125 → 17.49 with VAT 1.5741 →
    // 1.57. N, X and V become Z, E and AE. Rows keep the order of the lines.
    book(QStringLiteral("10"), {{2, 50.00, "H"}, {1, 19.99, "L", 12.5}, {4, 7.50, "N"}, {1, 80.00, "X"}, {5, 20.00, "V"}});
    const UblExport::Result result = exportChecked(QStringLiteral("10"));
    EXPECT_EQ(summarise(result.invoice).breakdown,
              QStringList({"S 21 100.00 21.00", "S 9 17.49 1.57", "Z 0 30.00 0.00", "E 0 80.00 0.00", "AE 0 100.00 0.00"}));

    // A code meaning "no VAT" cannot stand beside codes with VAT.
    book(QStringLiteral("11"), {{1, 10.00, "H"}, {1, 10.00, "G"}});
    EXPECT_TRUE(build(QStringLiteral("11")).error.contains(QStringLiteral("regels zonder btw naast regels met btw")));
    book(QStringLiteral("12"), {{1, 10.00, "G"}});
    EXPECT_EQ(summarise(exportChecked(QStringLiteral("12")).invoice).breakdown, QStringList({"O 0 10.00 0.00"}));
}

TEST_F(UblFixture, LineTextsBecomeNameAndDescription)
{
    book(QStringLiteral("60"), {{1, 10.00, "H"}, {1, 20.00, "H"}});
    Table lines;
    ASSERT_TRUE(dbf->OpenTable(lines, TableId::InvoiceLines));
    // Rewrites the booked lines of invoice 60 in the order the table returns them. The first gets
    // a multi-line text with a control character, the second no text but an article number.
    lines.setRecordFilter(QStringLiteral("FactuurNr = ?"), {QStringLiteral("60")});
    const QStringList texts = {QStringLiteral("Beuk\r\nFagus sylvatica 125-150\x01 cm"), QString()};
    int i = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        lines.edit();
        lines.setValue(QStringLiteral("Omschrijving"), texts[i]);
        lines.setValue(QStringLiteral("ArtikelNr"), i ? QStringLiteral("A-17") : QString());
        lines.post();
        ++i;
    }
    const UblExport::Result result = exportChecked(QStringLiteral("60"));
    ASSERT_EQ(result.invoice.lines.size(), 2);
    // The name is the text's first line, and the description is the whole text.
    EXPECT_EQ(result.invoice.lines[0].name, QStringLiteral("Beuk"));
    EXPECT_EQ(result.invoice.lines[0].description, texts[0]);
    EXPECT_EQ(result.invoice.lines[1].name, QStringLiteral("A-17"));  // no text: the article number
    // The control character is left out of the written XML.
    EXPECT_TRUE(UblWriter::toXml(result.invoice).contains("Fagus sylvatica 125-150 cm"));
}

TEST_F(UblFixture, CreditLinesKeepThePriceNotNegative)
{
    // The lines are 75 − 25 − 15 = 35 net, with VAT 7.35. The negative price becomes a positive
    // price with quantity −1.
    book(QStringLiteral("20"), {{3, 25.00, "H"}, {-1, 25.00, "H"}, {1, -15.00, "H"}});
    const UblExport::Result result = exportChecked(QStringLiteral("20"));
    ASSERT_EQ(result.invoice.lines.size(), 3);
    EXPECT_EQ(result.invoice.lines[1].quantity, -1);
    EXPECT_EQ(result.invoice.lines[2].quantity, -1);
    EXPECT_EQ(result.invoice.lines[2].price, 15.00);
    EXPECT_EQ(summarise(result.invoice).breakdown, QStringList({"S 21 35.00 7.35"}));
}

TEST_F(UblFixture, AmountsMustMatchTheBooking)
{
    // 3 × 17.49125 = 52.47375 → 52.47, with VAT 52.47 × 0.21 = 11.0187 → 11.02.
    book(QStringLiteral("30"), {{3, 19.99, "H", 12.5}});  // 52.4739: 52.47 + 11.02
    exportChecked(QStringLiteral("30"));
    // Only the VAT amount changes. The booked total still reads 63,49, so the check compares the
    // VAT on its own, not just the totals.
    setOverview(QStringLiteral("30"), QStringLiteral("BtwBedrag"), 11.03);
    const UblExport::Result result = build(QStringLiteral("30"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("De regels van factuur 30 komen niet overeen met de geboekte bedragen: "
                                                     "52,47 + 11,02 btw = 63,49 tegenover geboekt 52,47 + 11,03 btw = 63,49")))
        << result.error.toStdString();
}

TEST_F(UblFixture, InvoiceBookedWithoutLinesGetsOneLinePerRate)
{
    // As an invoice printed from an estimate books: the overview row only.
    InvoiceBooking::Booking booking;
    booking.klantId = klant;
    booking.number = QStringLiteral("40");
    booking.date = QDate(2026, 12, 2);
    // 1000 × 21 % = 210.00 and 250 × 9 % = 22.50. Each rate becomes one line named after the
    // invoice and its rate.
    booking.vat = InvoiceBooking::rounded({{QStringLiteral("H"), 21, 1000.00, 0}, {QStringLiteral("L"), 9, 250.00, 0}});
    InvoiceBooking(*dbf, *system).book(booking);
    const UblExport::Result result = exportChecked(QStringLiteral("40"));
    ASSERT_EQ(result.invoice.lines.size(), 2);
    EXPECT_EQ(result.invoice.lines[0].name, QStringLiteral("Factuur 40, 21% btw"));
    EXPECT_EQ(summarise(result.invoice).breakdown, QStringList({"S 21 1000.00 210.00", "S 9 250.00 22.50"}));
}

TEST_F(UblFixture, NumbersThatDoNotNameOneInvoice)
{
    // An empty number and an unknown number get different messages.
    EXPECT_EQ(build(QString()).error, QStringLiteral("Geef het nummer van een geboekte factuur."));
    EXPECT_EQ(build(QStringLiteral("77")).error, QStringLiteral("Factuur 77 staat niet in het factuuroverzicht."));
    // Two overview rows with the same number make the number ambiguous, so the export refuses it.
    addInvoice(klant, QStringLiteral("78"), 121.00);
    addInvoice(klant, QStringLiteral("78"), 242.00);
    EXPECT_TRUE(build(QStringLiteral("78")).error.startsWith(QStringLiteral("Het factuurnummer 78 komt 2 keer voor")));
}

TEST_F(UblFixture, PdfIsEmbeddedAndAFailingPdfWritesNothing)
{
    book(QStringLiteral("50"), {{1, 100.00, "H"}});
    const QString file = dataFile(QStringLiteral("50.xml"));
    ASSERT_TRUE(UblExport::write(*dbf, *system, QStringLiteral("50"), file, pdfRenderer()).ok);
    const QByteArray xml = readFile(file);
    // The attachment carries the PDF mime code and a file name made from the invoice number.
    EXPECT_TRUE(xml.contains("mimeCode=\"application/pdf\" filename=\"Factuur_50.pdf\"")) << xml.toStdString();

    // The file is removed first, so its absence afterwards shows that the failing export wrote
    // nothing.
    QFile::remove(file);
    // The renderer writes its reason through the second argument. The export's error repeats that
    // reason after its own text.
    const UblExport::PdfRenderer failing = [](const QString &, QString *problem) -> std::optional<QByteArray> {
        *problem = QStringLiteral("Lay-outbestand niet aanwezig!");
        return std::nullopt;
    };
    const UblExport::Result result = UblExport::write(*dbf, *system, QStringLiteral("50"), file, failing);
    EXPECT_EQ(result.error, QStringLiteral("De pdf van factuur 50 kan niet gemaakt worden: Lay-outbestand niet aanwezig!"));
    EXPECT_FALSE(QFile::exists(file));

    // Without a renderer the invoice goes without attachment.
    ASSERT_TRUE(UblExport::write(*dbf, *system, QStringLiteral("50"), file).ok);
    EXPECT_FALSE(readFile(file).contains("AdditionalDocumentReference"));
    EXPECT_TRUE(UblCheck::schemaErrors(readFile(file)).isEmpty());
}

} // namespace
