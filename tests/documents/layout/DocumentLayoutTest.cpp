// The stationery around a document: page layouts per page, opening text, page numbers,
// transport, footer and closing text, and reading the layout files.
#include "LayoutTestSupport.h"

#include "documents/layout/LayoutFileName.h"
#include "documents/layout/LayoutMarkers.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/RichTextBuffer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

using namespace layout;
using namespace report;

namespace {

class DocumentLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString write(const QString &name, const QStringList &lines)
    {
        return writeFile(m_dir.path(), name, rtfLines(lines));
    }

    DocumentLayout prepared(const LayoutSettings &settings)
    {
        DocumentLayout documentLayout(settings);
        documentLayout.setReader(quickReader());
        EXPECT_TRUE(documentLayout.prepare());
        return documentLayout;
    }

    QTemporaryDir m_dir;
    ScriptedPresenter m_messages;
};

bool anyPageContains(const PageModel &model, const QString &part)
{
    for (int i = 0; i < model.pageCount(); ++i) {
        if (pageTexts(model, i).join(u'|').contains(part))
            return true;
    }
    return false;
}

} // namespace

TEST_F(DocumentLayoutTest, FollowingPagesTakeTheVolgLayoutWhenItExists)
{
    const QString first = write(QStringLiteral("offerte.rtf"), {"Briefpapier blad [PAGINA]", "[REGEL]"});
    for (const bool withVariant : {true, false}) {
        QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("offertevolg.rtf")));
        if (withVariant)
            write(QStringLiteral("offertevolg.rtf"), {"Vervolgblad [PAGINA]", "[REGEL]"});
        DocumentLayout documentLayout = prepared(quoteSettings(first));
        const PageModel model = runWithLayout(documentLayout, [](ReportEngine &r) {
            for (int page = 0; page < 3; ++page) {
                if (page > 0)
                    r.newPage();
                r.println(QStringLiteral("Inhoud"));
            }
        });
        ASSERT_EQ(model.pageCount(), 3);
        EXPECT_TRUE(pageHasText(model, 0, QStringLiteral("Briefpapier blad 1")));
        for (int page : {1, 2}) {
            const QString expected = withVariant ? QStringLiteral("Vervolgblad %1") : QStringLiteral("Briefpapier blad %1");
            EXPECT_TRUE(pageHasText(model, page, expected.arg(page + 1))) << pageTexts(model, page).join(u'|').toStdString();
        }
    }
}

TEST_F(DocumentLayoutTest, VariantNamesReplaceTheRtfOfTheFileName)
{
    const struct {
        const char *path;
        const char *expected;
    } cases[] = {
        {"/data/offerte.rtf", "/data/offertevolg.rtf"},
        {"/data/OFFERTE.RTF", "/data/OFFERTEvolg.rtf"},
        {"/data/brieven.rtf/offerte.rtf", "/data/brieven.rtf/offertevolg.rtf"},
        {"/data/brieven.rtf/offerte.doc", ""},
        {"offerte.rtf.bak", "offertevolg.rtf.bak"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayoutFileName::followingPages(QLatin1String(c.path)), QLatin1String(c.expected)) << c.path;
    EXPECT_EQ(LayoutFileName::variant(QStringLiteral("/data/Offerte.Rtf"), QStringLiteral("fact.rtf")),
              QStringLiteral("/data/Offertefact.rtf"));
}

TEST_F(DocumentLayoutTest, OpeningTextOnlyOnPageOneWhereAanhefStands)
{
    const QString file = write(QStringLiteral("offerte.rtf"),
                               {"Kop", "[AANHEF]", "Na de aanhef", "[REGEL]", "Weggeknipt", "[SLOT]"});
    DocumentLayout documentLayout = prepared(quoteSettings(file));
    documentLayout.setOpeningText(RichTextBuffer::fromPlainText(QStringLiteral("Geachte heer [CONTACT],")));
    PlaceholderValues values;
    values.contact = QStringLiteral("Jansen");
    documentLayout.setValues(values);
    const PageModel model = runWithLayout(documentLayout, [](ReportEngine &r) {
        r.println(QStringLiteral("Eerste regel"));
        r.newPage();
        r.println(QStringLiteral("Tweede blad"));
    });
    ASSERT_EQ(model.pageCount(), 2);
    const auto letterheadOf = [&](int page) { return model.page(page).itemsOf<RichTextItem>().front()->lines; };
    EXPECT_EQ(letterheadOf(0), (QStringList{"Kop", "Geachte heer Jansen,", "Na de aanhef"}));
    EXPECT_EQ(letterheadOf(1), (QStringList{"Kop", "", "Na de aanhef"}));
    EXPECT_FALSE(anyPageContains(model, QStringLiteral("[AANHEF]")));
    EXPECT_FALSE(anyPageContains(model, QStringLiteral("Weggeknipt")));
    // The lines start where the cut layout ends, on the line "[REGEL]" stood on.
    const RichTextItem *letterhead = model.page(0).itemsOf<RichTextItem>().front();
    EXPECT_NEAR(topOf(model, 0, QStringLiteral("Eerste regel")), letterhead->rect.bottom(), 0.01);
}

TEST_F(DocumentLayoutTest, WithoutAanhefTheLayoutIsCutAtRegelAndNoOpeningText)
{
    const QString file = write(QStringLiteral("offerte.rtf"), {"Kop", "[REGEL]", "Weggeknipt"});
    DocumentLayout documentLayout = prepared(quoteSettings(file));
    documentLayout.setOpeningText(RichTextBuffer::fromPlainText(QStringLiteral("Geachte heer,")));
    const PageModel model = runWithLayout(documentLayout, amountLines(documentLayout, 1, 0));
    EXPECT_EQ(model.page(0).itemsOf<RichTextItem>().front()->lines, QStringList{"Kop"});
    EXPECT_FALSE(anyPageContains(model, QStringLiteral("Geachte")));
    EXPECT_FALSE(anyPageContains(model, QStringLiteral("Weggeknipt")));
}

TEST_F(DocumentLayoutTest, PageNumbersCountAllPagesOnEveryPage)
{
    const QString file = write(QStringLiteral("offerte.rtf"), {"Pagina [PAGINA] van [TOTAAL]", "[REGEL]"});
    const QString footer = write(QStringLiteral("voet.rtf"), {"Blad [PAGINA]/[TOTAAL]"});
    DocumentLayout documentLayout = prepared(quoteSettings(file, footer));
    const PrintOperations operations(QStringLiteral("De Linde"), QDateTime(QDate(2026, 2, 14), QTime(10, 12, 5)));
    PageSetup setup;
    ReportEngine engine(documentLayout.pageSetup(setup));
    documentLayout.install(engine);
    // A document that prints the standard footer line too, right below the footer layout.
    engine.setPageFooter([&](ReportEngine &r) {
        documentLayout.printPageFooter(r);
        operations.FooterTekst(r);
    }, 12);
    const PageModel model = engine.run(amountLines(documentLayout, 150, 1));
    ASSERT_EQ(model.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QString n = QString::number(page + 1);
        EXPECT_TRUE(pageHasText(model, page, QStringLiteral("Pagina %1 van 3").arg(n)));
        EXPECT_TRUE(pageHasText(model, page, QStringLiteral("Blad %1/3").arg(n)));
        EXPECT_TRUE(pageHasText(model, page, QStringLiteral("Pagina: %1 van 3").arg(n)));
    }
}

TEST_F(DocumentLayoutTest, TransportIsCarriedFromPageToPage)
{
    const QString file = write(QStringLiteral("offerte.rtf"), {"Kop [TRANSPORT]", "[REGEL]"});
    const QString footer = write(QStringLiteral("voet.rtf"), {"Voet [TRANSPORT]"});
    DocumentLayout documentLayout = prepared(quoteSettings(file, footer));
    // Per page: the amounts of the lines printed on it.
    std::vector<double> perPage;
    const PageModel model = runWithLayout(documentLayout, [&](ReportEngine &r) {
        documentLayout.applyBodyFont(r);
        for (int i = 1; i <= 130; ++i) {
            r.println(QStringLiteral("Regel %1").arg(i));
            const double amount = 100.25 + i;
            documentLayout.transport().add(amount);
            if (perPage.size() < static_cast<std::size_t>(r.pageNumber()))
                perPage.resize(r.pageNumber());
            perPage[r.pageNumber() - 1] += amount;
        }
        documentLayout.transport().setTotalsPrinted(true);
        r.println(QStringLiteral("Totaal"));
    });
    ASSERT_EQ(model.pageCount(), 3);
    ASSERT_EQ(perPage.size(), 3u);
    double carried = 0;
    for (int page = 0; page < 3; ++page) {
        const QString header = page == 0 ? QStringLiteral("Kop")
                                         : QStringLiteral("Kop Transport ") + TransportAmount::amountText(carried);
        EXPECT_TRUE(pageHasText(model, page, header)) << pageTexts(model, page).join(u'|').toStdString();
        carried += perPage[page];
        // The last page holds the totals: nothing is carried any more.
        const QString footerText = page == 2 ? QStringLiteral("Voet")
                                             : QStringLiteral("Voet Transporteren ") + TransportAmount::amountText(carried);
        EXPECT_TRUE(pageHasText(model, page, footerText)) << pageTexts(model, page).join(u'|').toStdString();
    }
}

TEST_F(DocumentLayoutTest, TransportTextsOfHeaderAndFooter)
{
    TransportAmount transport;
    transport.add(1000.004);
    transport.add(234.495);
    EXPECT_DOUBLE_EQ(transport.amount(), 1234.50); // the amounts as printed, to the cent
    EXPECT_EQ(transport.headerText(1), QString());
    EXPECT_EQ(transport.headerText(2), QStringLiteral("Transport 1.234,50"));
    EXPECT_EQ(transport.footerText(), QStringLiteral("Transporteren 1.234,50"));
    transport.setTotalsPrinted(true);
    EXPECT_EQ(transport.headerText(3), QString());
    EXPECT_EQ(transport.footerText(), QString());
    transport.reset();
    EXPECT_EQ(transport.footerText(), QStringLiteral("Transporteren ")); // an amount of 0 prints empty
    transport.setPrintsLineTotals(false);
    transport.add(5);
    EXPECT_EQ(transport.headerText(2), QString());
    EXPECT_EQ(transport.footerText(), QString());
}

TEST_F(DocumentLayoutTest, NoTransportWithoutLineTotals)
{
    const QString file = write(QStringLiteral("offerte.rtf"), {"Kop [TRANSPORT]", "[REGEL]"});
    const QString footer = write(QStringLiteral("voet.rtf"), {"Voet [TRANSPORT]"});
    DocumentLayout documentLayout = prepared(quoteSettings(file, footer));
    documentLayout.transport().setPrintsLineTotals(false);
    const PageModel model = runWithLayout(documentLayout, amountLines(documentLayout, 130, 12.5));
    ASSERT_EQ(model.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        EXPECT_TRUE(pageHasText(model, page, QStringLiteral("Kop")));
        EXPECT_TRUE(pageHasText(model, page, QStringLiteral("Voet")));
    }
}

TEST_F(DocumentLayoutTest, FooterBandIsAsHighAsTheFooterLayout)
{
    const QString file = write(QStringLiteral("offerte.rtf"), {"Kop", "[REGEL]"});
    const QString footer = write(QStringLiteral("voet.rtf"), {"Voet 1", "Voet 2", "Voet 3"});
    DocumentLayout documentLayout = prepared(quoteSettings(file, footer));
    const PageModel model = runWithLayout(documentLayout, amountLines(documentLayout, 100, 1));
    ASSERT_GE(model.pageCount(), 2);
    const RichTextItem *foot = model.page(0).itemsOf<RichTextItem>().back();
    EXPECT_EQ(foot->lines, (QStringList{"Voet 1", "Voet 2", "Voet 3"}));
    EXPECT_NEAR(foot->rect.bottom(), 297 - 20, 0.01); // bottom margin 15 + 5
    for (const TextItem *line : model.page(0).itemsOf<TextItem>())
        EXPECT_LE(line->box.bottom(), foot->rect.top() + 1e-6);
}

TEST_F(DocumentLayoutTest, GapCountsTextLinesFromRegelToSlot)
{
    const struct {
        QString text;
        int gap;
    } cases[] = {
        {QStringLiteral("Kop\n[REGEL]\n\n\n[SLOT]"), 3},
        {QStringLiteral("[REGEL]\n[SLOT]"), 1},
        {QStringLiteral("[REGEL] [SLOT]"), 0},
        {QStringLiteral("[REGEL]\u2028\u2028[SLOT]"), 2},
        {QStringLiteral("Kop\n[REGEL]\n\n"), 0},
        {QStringLiteral("[SLOT]\n\n[REGEL]"), 0},
        {QStringLiteral("Kop"), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayoutMarkers::gap(RichTextBuffer::fromPlainText(c.text)), c.gap) << c.text.toStdString();
}

TEST_F(DocumentLayoutTest, ClosingTextMovesDownGapMinusOneLinesAndNeverUp)
{
    const struct {
        QStringList layout;
        int linesDown;
    } cases[] = {
        {{"Kop", "[REGEL]", "", "", "[SLOT]"}, 2},
        {{"Kop", "[REGEL]", "[SLOT]"}, 0},
        {{"Kop", "[REGEL]"}, 0}, // no marker: gap 0 must not move up over the totals
    };
    for (const auto &c : cases) {
        const QString file = write(QStringLiteral("offerte.rtf"), c.layout);
        DocumentLayout documentLayout = prepared(quoteSettings(file));
        double totalsBottom = 0;
        double lineHeight = 0;
        const PageModel model = runWithLayout(documentLayout, [&](ReportEngine &r) {
            documentLayout.applyBodyFont(r);
            r.println(QStringLiteral("Totaal 1.250,00"));
            totalsBottom = r.lineTop();
            lineHeight = r.lineHeight();
            documentLayout.printClosingText(r, RichTextBuffer::fromPlainText(QStringLiteral("Met vriendelijke groet")));
        });
        ASSERT_EQ(model.pageCount(), 1);
        EXPECT_NEAR(topOf(model, 0, QStringLiteral("Met vriendelijke groet")), totalsBottom + c.linesDown * lineHeight,
                    1e-6)
            << c.layout.join(u'/').toStdString();
    }
}

TEST_F(DocumentLayoutTest, ClosingTextThatDoesNotFitStartsANewPage)
{
    const QString file = write(QStringLiteral("offerte.rtf"), {"Kop", "[REGEL]", "", "", "", "[SLOT]"});
    DocumentLayout documentLayout = prepared(quoteSettings(file));
    int linesLeftBefore = -1;
    const PageModel model = runWithLayout(documentLayout, [&](ReportEngine &r) {
        documentLayout.applyBodyFont(r);
        while (r.linesLeft() > 4)
            r.println(QStringLiteral("Regel"));
        linesLeftBefore = r.linesLeft();
        documentLayout.printClosingText(
            r, RichTextBuffer::fromPlainText(QStringLiteral("Met vriendelijke groet,\nDe Linde")));
    });
    // Two lines of text and a gap of 4 need 6 lines, 4 are left.
    EXPECT_EQ(linesLeftBefore, 4);
    ASSERT_EQ(model.pageCount(), 2);
    EXPECT_TRUE(pageHasText(model, 1, QStringLiteral("Met vriendelijke groet,")));
    EXPECT_NEAR(topOf(model, 1, QStringLiteral("Met vriendelijke groet,")), model.page(1).itemsOf<RichTextItem>().front()->rect.bottom(),
                1e-6);
}

TEST_F(DocumentLayoutTest, MissingLayoutIsReportedAndNothingIsPrinted)
{
    for (const QString &name : {QString(), QDir(m_dir.path()).filePath(QStringLiteral("weg.rtf"))}) {
        DocumentLayout documentLayout(quoteSettings(name));
        documentLayout.setReader(quickReader());
        m_messages.clear();
        EXPECT_FALSE(documentLayout.prepare());
        ASSERT_EQ(m_messages.messages().size(), 1);
        EXPECT_EQ(m_messages.messages().front().caption, QStringLiteral("Waarschuwing"));
        EXPECT_EQ(m_messages.lastText(), QStringLiteral("Lay-outbestand niet aanwezig!"));
    }
    // A missing footer is simply left out.
    const QString file = write(QStringLiteral("offerte.rtf"), {"Kop", "[REGEL]"});
    LayoutSettings settings = quoteSettings(file, QDir(m_dir.path()).filePath(QStringLiteral("geenvoet.rtf")));
    DocumentLayout documentLayout(settings);
    documentLayout.setReader(quickReader());
    m_messages.clear();
    EXPECT_TRUE(documentLayout.prepare());
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

TEST_F(DocumentLayoutTest, UnreadableFileIsRetriedThenNamedInAWarning)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("bezet.rtf"));
    QStringList log;
    LayoutFileReader reader = quickReader();
    reader.setLog([&](const QString &line) { log << line; });
    EXPECT_FALSE(reader.read(path).has_value());
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.messages().front().caption, QStringLiteral("Waarschuwing"));
    EXPECT_EQ(m_messages.messages().front().kind, Dlg::Kind::Warning);
    EXPECT_TRUE(m_messages.lastText().contains(QDir::toNativeSeparators(path)));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().startsWith(QStringLiteral("Retrycount: ")));
    EXPECT_GE(log.front().mid(12).toInt(), 1);
}

TEST_F(DocumentLayoutTest, FileThatBecomesReadableDuringTheRetriesIsRead)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("later.rtf"));
    LayoutFileReader reader(LayoutFileReader::Retry{std::chrono::milliseconds(5), std::chrono::milliseconds(10000)});
    QStringList log;
    reader.setLog([&](const QString &line) { log << line; });
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        QFile file(path + QStringLiteral(".tmp"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(rtfLines({"Eindelijk"}));
            file.close();
            file.rename(path);
        }
    });
    const std::optional<RichTextBuffer> buffer = reader.read(path);
    writer.join();
    ASSERT_TRUE(buffer.has_value());
    EXPECT_EQ(buffer->plainText().trimmed(), QStringLiteral("Eindelijk"));
    EXPECT_TRUE(m_messages.messages().isEmpty());
    ASSERT_EQ(log.size(), 1);
}

// A layout made in a word processor may carry its page header and footer: the header prints
// above the layout on every page, the footer in the page-footer band when no footer file is
// set; a footer file of its own wins.
TEST_F(DocumentLayoutTest, HeaderAndFooterOfTheLayoutFilePrint)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20"
                           "{\\header\\pard Kop van het briefpapier\\par}"
                           "{\\footer\\pard Voet blad [PAGINA] van [TOTAAL]\\par}"
                           "\\pard Briefpapier\\par\\pard [REGEL]\\par}";
    const QString file = writeFile(m_dir.path(), QStringLiteral("offerte.rtf"), rtf);
    const QString footerFile = write(QStringLiteral("voet.rtf"), {"Eigen voet"});
    for (const bool ownFooter : {false, true}) {
        DocumentLayout documentLayout = prepared(quoteSettings(file, ownFooter ? footerFile : QString()));
        const PageModel model = runWithLayout(documentLayout, [](ReportEngine &r) {
            r.println(QStringLiteral("Inhoud"));
            r.newPage();
            r.println(QStringLiteral("Inhoud"));
        });
        ASSERT_EQ(model.pageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            const double header = topOf(model, page, QStringLiteral("Kop van het briefpapier"));
            const double letterhead = topOf(model, page, QStringLiteral("Briefpapier"));
            const double body = topOf(model, page, QStringLiteral("Inhoud"));
            EXPECT_GE(header, 0) << page;
            EXPECT_GT(letterhead, header) << page;
            EXPECT_GT(body, letterhead) << page;
            const QString footer = ownFooter ? QStringLiteral("Eigen voet")
                                             : QStringLiteral("Voet blad %1 van 2").arg(page + 1);
            EXPECT_TRUE(pageHasText(model, page, footer)) << pageTexts(model, page).join(u'|').toStdString();
            EXPECT_GT(topOf(model, page, footer), 250) << page;
        }
    }
}
