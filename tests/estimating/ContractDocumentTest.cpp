/*
 * Tests for turning an estimating project into a contract document: spelling amounts out in Dutch
 * words, rounding the contract sums to cents, writing Dutch dates, and filling the placeholders of
 * an RTF template. A record built by startRecord from the quote sums feeds placeholders, which
 * fill writes into a QTextDocument. That document is then either laid out into a PageModel or
 * written to a file. The demo tests also run the "contract" command line and check that its sums
 * and words match the totals the quote print shows for the same project.
 */
#include "DemoAdministration.h"

#include "core/Money.h"
#include "core/OutputFile.h"
#include "documents/report/Page.h"
#include "documents/report/PageItem.h"
#include "documents/report/PageModel.h"
#include "documents/rtf/Rtf.h"
#include "estimating/ContractDocument.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/print/EstimatePrint.h"
#include "estimating/print/QuoteContract.h"
#include "support/Administration.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdlib>
#include <optional>

namespace {

// The cases pin down the exact spacing. A number ending on a group word keeps a double space
// before "euro" (250000 gives "vijftigduizend  euro"), and amounts under one euro start with a
// bare space. Cents are rounded, so 1113.205 gives 21 cents, and negative amounts get a "min"
// prefix.
TEST(AmountInWordsTest, writesTheSumAsTheContractsDo)
{
    const struct {
        double amount;
        const char *words;
    } cases[] = {
        {1234.56, "eenduizend tweehonderd vierendertig euro 56 ect"},
        {250000.00, "tweehonderd vijftigduizend  euro 00 ect"},
        {1100000.00, "eenmiljoen eenhonderd duizend  euro 00 ect"},
        {0.40, " euro 40 ect"},
        {1000, "eenduizend  euro 00 ect"},
        {18, "achttien euro 00 ect"},
        {22, "tweeentwintig euro 00 ect"},
        {83, "drieentachtig euro 00 ect"},
        {100, "eenhonderd  euro 00 ect"},
        {1000000, "eenmiljoen  euro 00 ect"},
        {0.01, " euro 01 ect"},
        {0, " euro 00 ect"},
        {1113.205, "eenduizend eenhonderd dertien euro 21 ect"},
        {-1234.56, "min eenduizend tweehonderd vierendertig euro 56 ect"},
        {99999999.99, "negenennegentigmiljoen negenhonderd negenennegentigduizend negenhonderd negenennegentig euro 99 ect"},
        {123000000, "eenhonderd drieentwintigmiljoen  euro 00 ect"},
    };
    // Streaming the amount names the failing case in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(ContractDocument::amountInWords(c.amount), QString::fromUtf8(c.words)) << c.amount;
    // For an amount this large only the cents suffix is checked.
    EXPECT_TRUE(ContractDocument::amountInWords(1e300).endsWith(" euro 00 ect"));
}

TEST(ContractSumsTest, adjustedSumAddsUpInCents)
{
    // The expected figures satisfy 920.00 × 1.21 = 1113.20, and btw comes out as the difference
    // 1113.20 − 920.00 = 193.20.
    const ContractDocument::Sums adjusted = ContractDocument::contractSums(1000, 210, 200, 42, true, 0.9);
    EXPECT_DOUBLE_EQ(adjusted.exclBtw, 920.00);
    EXPECT_DOUBLE_EQ(adjusted.totaal, 1113.20);
    EXPECT_DOUBLE_EQ(adjusted.btw, 193.20);
    // 1000.004 + 210.004 = 1210.008 rounds to a totaal of 1210.01. The btw is 1210.01 − 1000.00 =
    // 210.01 and not 210.004 rounded to 210.00, so the three printed figures add up.
    const ContractDocument::Sums plain = ContractDocument::contractSums(1000.004, 210.004, 0, 0, false, 0.5);
    EXPECT_DOUBLE_EQ(plain.exclBtw, 1000.00);
    EXPECT_DOUBLE_EQ(plain.totaal, 1210.01);
    EXPECT_DOUBLE_EQ(plain.btw, 210.01);  // exclBtw + btw = totaal on paper
    // The expected strings use a decimal comma, always two decimals, no thousands separator and a
    // leading minus.
    EXPECT_EQ(ContractDocument::amountText(1113.2), "1113,20");
    EXPECT_EQ(ContractDocument::amountText(-5), "-5,00");
}

TEST(ContractRecordTest, dateIsDutchWhateverTheLocale)
{
    const QByteArray lang = qgetenv("LANG");
    // Under the C locale a correct Dutch month name has to come from the code itself, not from the
    // default locale.
    QLocale::setDefault(QLocale::c());
    const ContractDocument::Record record = ContractDocument::startRecord({}, "A. Bakker", QDate(2026, 3, 5));
    EXPECT_EQ(record.datum, "5 maart 2026");
    // Empty sums still yield the words for zero.
    EXPECT_EQ(record.zegge, " euro 00 ect");
    // The Dutch default is set again so the tests that follow run under it.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
}

class ContractTemplateTest : public ::testing::Test {
protected:
    // Writes the given RTF bytes as OPDRACHT.RTF in the temporary directory and returns its path.
    // It uses EXPECT because gtest's ASSERT macros only work in functions returning void.
    QString templateFile(const QByteArray &rtf)
    {
        const QString path = m_dir.filePath("OPDRACHT.RTF");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        return path;
    }
    // Each test gets its own fixture, so every test starts with a fresh, empty directory.
    QTemporaryDir m_dir;
};

TEST_F(ContractTemplateTest, placeholdersAreFilledAsTextAlsoWhenSplitOverGroups)
{
    // "[OFF" and "ERTENR]" sit in different groups, bold and italic, so fill must match a
    // placeholder across group boundaries. [ONBEKEND] has no value and must stay as literal text.
    const QString path = templateFile("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Offerte {\\b [OFF}{\\i ERTENR]}\\par "
                                      "Naam: [NAAM]\\par Werk: [OMSCHRIJVING]\\par [ONBEKEND] [TOTAAL]\\par}");
    // The NAAM value holds RTF control words and another placeholder. The expected text shows both
    // end up as literal characters and are not substituted again.
    const ContractDocument::Placeholders values{
        {"[OFFERTENR]", "2024/7"},
        {"[NAAM]", "Bakker {\\b vet} \\par [TOTAAL]"},
        {"[OMSCHRIJVING]", "Eerste regel\nTweede regel"},
        {"[TOTAAL]", "1113,20"},
    };
    QTextDocument document;
    QString problem;
    ASSERT_TRUE(ContractDocument::fill(path, values, &document, &problem)) << problem.toStdString();
    EXPECT_EQ(documentToPlainText(&document), "Offerte 2024/7\nNaam: Bakker {\\b vet} \\par [TOTAAL]\nWerk: Eerste regel\n"
                                              "Tweede regel\n[ONBEKEND] 1113,20");
    // Five blocks: the Offerte line, the Naam line, the two lines of the description, and the
    // [ONBEKEND] line.
    EXPECT_EQ(document.blockCount(), 5);  // the memo's lines are paragraphs of their own

    // Written as RTF and read back, the braces and backslashes are still text.
    const QString saved = m_dir.filePath("uit.rtf");
    // The round trip only passes if the writer escapes braces and backslashes in the text.
    ASSERT_TRUE(ContractDocument::write(document, saved, ContractDocument::Format::Rtf, &problem)) << problem.toStdString();
    QTextDocument reread;
    ASSERT_TRUE(loadRtfFile(saved, &reread));
    EXPECT_TRUE(documentToPlainText(&reread).contains("Bakker {\\b vet} \\par [TOTAAL]"));
}

TEST_F(ContractTemplateTest, missingTemplateNamesItsFullPath)
{
    QTextDocument document;
    QString problem;
    const QString path = m_dir.filePath("AVA2013.RTF");
    EXPECT_FALSE(ContractDocument::fill(path, {}, &document, &problem));
    // The message uses native separators for the full path, followed by " niet gevonden".
    EXPECT_EQ(problem, QDir::toNativeSeparators(path) + " niet gevonden");
}

// The fixture supplies the demo administration directory through path(), plus cli() and isPdf().
class ContractDemoTest : public DemoAdministrationTest {};

TEST_F(ContractDemoTest, demoProjectContractReadsRight)
{
    const QString rtf = QDir(path()).filePath("OPDRACHT.RTF");
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Opdracht [OFFERTENR] aan [NAAM] te [PLAATS]\\par "
               "Aanneemsom [EXCLUSIEF] BTW [BTW] totaal [TOTAAL]\\par Zegge: [ZEGGE]\\par Werk: [WERK], [WADRES]\\par}");
    file.close();

    Administration administration(path());
    TDm_Begroten module(administration.dbf, administration.system);
    // All the demo tests work on project 1002.
    ASSERT_TRUE(module.goToProjectNumber("1002"));
    QString problem;
    // Calculation runs without adjustment, with the same arguments as the sums call below.
    ASSERT_TRUE(ContractDocument::calculate(module, false, 0, false, &problem));
    ContractDocument::presetProject(module);
    const ContractDocument::Record record =
        ContractDocument::startRecord(QuoteContract::sums(module, false, 0, false), "A. Bakker");
    // btw follows as 13149.66 − 10867.49 = 2282.17, the figure expected further down.
    EXPECT_DOUBLE_EQ(record.sums.exclBtw, 10867.49);  // as the quote prints it
    EXPECT_DOUBLE_EQ(record.sums.totaal, 13149.66);
    QTextDocument document;
    ASSERT_TRUE(ContractDocument::fill(rtf, ContractDocument::placeholders(module, record), &document, &problem));
    // Drops any unposted changes on the project table before the command line opens the same
    // administration.
    module.wwTable_Project.cancel();
    const report::PageModel model = ContractDocument::layout(document, "Opdracht");
    ASSERT_EQ(model.pageCount(), 1);
    QStringList words;
    // Lines are joined and simplified so that line wrapping in the layout cannot split the
    // expected phrases.
    for (const report::RichTextItem *item : model.page(0).itemsOf<report::RichTextItem>())
        words << item->lines;
    const QString text = words.join(' ').simplified();
    EXPECT_TRUE(text.contains("Opdracht 1002 aan A. Bakker")) << text.toStdString();
    EXPECT_TRUE(text.contains("Aanneemsom 10867,49 BTW 2282,17 totaal 13149,66")) << text.toStdString();
    EXPECT_TRUE(text.contains("Zegge: dertienduizend eenhonderd negenenveertig euro 66 ect")) << text.toStdString();

    const CliRun pdf = cli({"contract", "1002", rtf, "--to", "pdf", path("opdracht.pdf")});
    ASSERT_EQ(pdf.code, 0) << pdf.err.toStdString();
    EXPECT_TRUE(isPdf(path("opdracht.pdf")));
    // A missing template makes the command exit with 1 and print the same message as fill, plus a
    // newline, on stderr.
    const CliRun missing = cli({"contract", "1002", path("GEEN.RTF"), "--to", "txt", path("x.txt")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, QDir::toNativeSeparators(path("GEEN.RTF")) + " niet gevonden\n");
}

// The contract states the sums of the quote of the same project, to the cent, also adjusted.
TEST_F(ContractDemoTest, contractSumsAreThePrintedQuoteTotals)
{
    const QString rtf = path("OPDRACHT.RTF");
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Aanneemsom [EXCLUSIEF] BTW [BTW] totaal [TOTAAL]\\par Zegge: [ZEGGE]\\par}");
    file.close();

    struct Case {
        const char *name;
        bool adjust;
        double desired;
        bool desiredInclVat;
    };
    const Case cases[] = {
        {"as calculated", false, 0, false},
        {"desired sum excl. VAT", true, 12345.67, false},
        {"desired sum incl. VAT", true, 14000.01, true},
    };
    // The inner block destroys the Administration and module before the command line opens the
    // same directory.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ContractDocument::Sums> sums;
        QStringList printed;
        {
            Administration administration(path());
            TDm_Begroten module(administration.dbf, administration.system);
            ASSERT_TRUE(module.goToProjectNumber("1002"));
            // The quote as the print window makes it.
            EstimatePrintOptions options;
            // These options build the quote exactly as the print window would, using each case's
            // adjustment settings.
            options.document = EstimateDocument::Offerte;
            options.amounts = EstimatePrintOptions::defaultAmounts(EstimateDocument::Offerte);
            options.vat = VatChoice::Exclusief;
            options.aanpassen = c.adjust;
            options.desiredSum = c.desired;
            options.desiredInclVat = c.desiredInclVat;
            EstimatePrint quote(module, options);
            const std::optional<report::PageModel> pages = quote.build();
            ASSERT_TRUE(pages);
            // Every TextItem on every page is collected in order, so a label can be looked up with
            // its value as the next item.
            for (int page = 0; page < pages->pageCount(); ++page)
                for (const report::TextItem *item : pages->page(page).itemsOf<report::TextItem>())
                    printed << item->text;
            // The contract sums are computed with the same adjustment arguments as the print.
            sums = QuoteContract::sums(module, c.adjust, c.desired, c.desiredInclVat);
            // The sum the command line adjusts to.
            module.wwTable_Project.edit();
            module.wwTable_Project.setValue("Aanneemsom", c.desired);
            module.wwTable_Project.post();
        }
        // The amount printed after a label of the totals block.
        const auto after = [&printed](const char *label) {
            const qsizetype at = printed.lastIndexOf(QString::fromUtf8(label));
            return at < 0 || at + 1 >= printed.size() ? QString() : printed[at + 1];
        };
        const QString excl = after("Totaal excl. BTW"), incl = after("Totaal incl. BTW");
        ASSERT_FALSE(excl.isEmpty()) << printed.join('|').toStdString();
        EXPECT_EQ(Money::format(sums->exclBtw), excl);
        EXPECT_EQ(Money::format(sums->totaal), incl);
        // btw must always be the cent-rounded difference, whatever the case.
        EXPECT_DOUBLE_EQ(sums->btw, Money::round(sums->totaal - sums->exclBtw));
        // A desired sum excluding VAT is the printed total to the cent; including VAT the quote
        // prints the VAT of its rounded net, which may miss the desired sum by a cent.
        if (c.adjust && !c.desiredInclVat)
            EXPECT_EQ(Money::format(sums->exclBtw), Money::format(c.desired));
        if (c.desiredInclVat)
            EXPECT_NEAR(sums->totaal, c.desired, 0.015);

        QStringList arguments{"contract", "1002", rtf, "--to", "txt", path("contract.txt")};
        // The command line flags mirror each case's adjust and incl-VAT settings.
        if (c.adjust)
            arguments << "--adjust";
        if (c.desiredInclVat)
            arguments << "--incl-btw";
        const CliRun run = cli(arguments);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        QFile written(path("contract.txt"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll()).simplified();
        const QString amounts = QStringLiteral("Aanneemsom %1 BTW %2 totaal %3")
                                    .arg(ContractDocument::amountText(sums->exclBtw), ContractDocument::amountText(sums->btw),
                                         ContractDocument::amountText(sums->totaal));
        EXPECT_TRUE(text.contains(amounts)) << text.toStdString() << " / " << amounts.toStdString();
        // Words such as "duizend  euro" contain double spaces that simplified() collapses in the
        // file text, so the expected words are simplified too.
        EXPECT_TRUE(text.contains(QString("Zegge: " + ContractDocument::amountInWords(sums->totaal)).simplified())) << text.toStdString();
        // Standard output must report the total in the Money::format form.
        EXPECT_TRUE(run.out.contains(Money::format(sums->totaal))) << run.out.toStdString();
    }
}

} // namespace
