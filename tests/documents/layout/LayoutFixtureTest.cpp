// A quote on stationery made with a word processor, printed to PDF. The layouts in
// tests/fixtures/layout were written by LibreOffice from the .fodt files beside them
// (soffice --headless --convert-to rtf offerte.fodt).
#include "LayoutTestSupport.h"

#include "core/Formats.h"
#include "documents/layout/MemoText.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/PageOutput.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace layout;
using namespace report;

namespace {

// Resolves a name inside the layout folder of the fixtures directory, whose root comes from the
// WENDOLIN_FIXTURES build definition.
QString fixture(const QString &name)
{
    return QDir(QStringLiteral(WENDOLIN_FIXTURES "/layout")).filePath(name);
}

PlaceholderValues sampleCustomer()
{
    PlaceholderValues values;
    // The braces and backslash are RTF control characters; the test expects them literally on page
    // 1 and in the header of each following page.
    values.name = QStringLiteral("Tuinen {Van Dijk} \\ Zn");
    values.contact = QStringLiteral("mevrouw Van Dijk");
    values.address = QStringLiteral("Dorpsstraat 1");
    values.postcode = QStringLiteral("3512 AB");
    values.place = QStringLiteral("Utrecht");
    values.countryCode = QStringLiteral("NL");
    values.debtorNumber = QStringLiteral("D1001");
    values.vatNumber = QStringLiteral("NL001234567B01");
    values.projectNumber = QStringLiteral("2026-014");
    values.description = QStringLiteral("Aanleg achtertuin");
    values.date = QDate(2026, 2, 14);
    return values;
}

// The body of a quote: 120 work lines with their line totals, a total and the closing text.
ReportEngine::Callback quoteBody(DocumentLayout &documentLayout)
{
    // The lambda holds the layout by reference, so the layout must outlive the engine run that
    // calls it.
    return [&documentLayout](ReportEngine &r) {
        const double w = r.printableWidth();
        documentLayout.applyBodyFont(r);
        r.clearTabs();
        // The five stops take 10, 5, 60, 12 and 13 percent of the printable width, 100 percent in
        // all, one for each tab-separated field of a work line.
        r.addTab(0.10 * w, TextAlign::Right);
        r.addTab(0.05 * w, TextAlign::Left, 5);
        r.addTab(0.60 * w, TextAlign::Left);
        r.addTab(0.12 * w, TextAlign::Right);
        r.addTab(0.13 * w, TextAlign::Right);
        double total = 0;
        for (int i = 1; i <= 120; ++i) {
            // The quantity i % 7 + 1 cycles through 1 to 7, so for i = 1 the line reads quantity 2
            // and amount 75.00 at 37.50 a unit.
            const double amount = 37.5 * (i % 7 + 1);
            r.println(QStringLiteral("\t%1\tm2\tBestrating gebakken klinkers, vak %2\t37,50\t%3")
                          .arg(i % 7 + 1)
                          .arg(i)
                          .arg(TransportAmount::amountText(amount)));
            // Each amount goes into the transport as well as into the local total, so page breaks
            // carry running sums while the total line shows the full sum.
            documentLayout.transport().add(amount);
            total += amount;
        }
        r.newLine();
        PrintOperations::OnderStreep(r, QStringLiteral("\t\t\t\t"));
        r.setBold(true);
        r.println(QStringLiteral("\t\t\tTotaal excl. BTW\t\t") + TransportAmount::amountText(total));
        r.setBold(false);
        // The test relies on this mark for the last page having no "Transporteren" line.
        documentLayout.transport().setTotalsPrinted(true);
        documentLayout.printClosingText(
            r, MemoText::toBuffer(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Met vriendelijke "
                                                 "groet,\\par\\par {\\b Hoveniersbedrijf De Linde}\\par}")));
    };
}

} // namespace

TEST(LayoutFixtureTest, QuoteOnWordProcessorStationeryPrintsToPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedPresenter messages;
    // The footer fixture supplies the conditions text and the page numbering checked on every page
    // below.
    LayoutSettings settings = quoteSettings(fixture(QStringLiteral("offerte.rtf")), fixture(QStringLiteral("offertevoet.rtf")));
    settings.printCustomerVatNumber = true;
    // 300 by 100 pixels with width 40 and height 0 gives a logo of about 40 by 13.3 mm at 160, 30;
    // the test expects it on page 1 and on no later page.
    settings.logo = LogoSettings{writePicture(dir.path(), QStringLiteral("logo.bmp"), 300, 100), 160, 30, 40, 0};
    DocumentLayout documentLayout(settings, sampleCustomer());
    documentLayout.setOpeningText(MemoText::toBuffer(QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Geachte [CONTACT],\\par Hierbij bieden wij u aan:\\par}")));
    // When prepare fails, the last message shown through the presenter is printed with the
    // failure.
    ASSERT_TRUE(documentLayout.prepare()) << messages.lastText().toStdString();

    PageSetup base;
    base.jobTitle = QStringLiteral("2026021410 Offerte 2026-014");
    // 4.2 mm unprintable on each side; the layout's page setup combines these bands with its own
    // margins.
    base.unprintable = QMarginsF(4.2, 4.2, 4.2, 4.2);
    ReportEngine engine(documentLayout.pageSetup(base));
    documentLayout.install(engine);
    const PageModel model = engine.run(quoteBody(documentLayout));
    // 120 body lines need at least three pages, so the transport carries over at least twice.
    ASSERT_GE(model.pageCount(), 3);
    const int pages = model.pageCount();

    // Page 1: letterhead with the customer, the opening text, the logo.
    const QString first = pageTexts(model, 0).join(u'\n');
    for (const QString &expected :
         {QStringLiteral("Hoveniersbedrijf De Linde"), QStringLiteral("Tuinen {Van Dijk} \\ Zn"),
          QStringLiteral("t.a.v. mevrouw Van Dijk"), QStringLiteral("NEDERLAND"),
          QStringLiteral("Amersfoort, 14 februari 2026"), QStringLiteral("Offerte 2026-014 – Aanleg achtertuin"),
          QStringLiteral("Uw BTW-nr: NL001234567B01"), QStringLiteral("Pagina 1 van %1").arg(pages),
          QStringLiteral("Geachte mevrouw Van Dijk,"), QStringLiteral("Hierbij bieden wij u aan:")})
        EXPECT_TRUE(first.contains(expected)) << expected.toStdString() << "\n" << first.toStdString();
    EXPECT_EQ(model.page(0).itemsOf<ImageItem>().size(), 1u);

    // Amount read from the previous page's "Transporteren" line; each following page must show
    // "Transport" with that same amount.
    double carried = 0;
    for (int page = 0; page < pages; ++page) {
        const QString texts = pageTexts(model, page).join(u'\n');
        SCOPED_TRACE(page + 1);
        // Every placeholder is filled, every marker gone.
        EXPECT_FALSE(texts.contains(u'[')) << texts.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Op al onze offertes zijn de algemene voorwaarden van toepassing. "
                                                  "Pagina %1 van %2").arg(page + 1).arg(pages)));
        if (page > 0) {
            EXPECT_TRUE(texts.contains(QStringLiteral("Hoveniersbedrijf De Linde – vervolgblad")));
            EXPECT_TRUE(texts.contains(QStringLiteral("Offerte 2026-014 aan Tuinen {Van Dijk} \\ Zn, pagina %1 van %2")
                                           .arg(page + 1).arg(pages)));
            EXPECT_TRUE(texts.contains(QStringLiteral("Transport ") + TransportAmount::amountText(carried)));
            EXPECT_TRUE(model.page(page).itemsOf<ImageItem>().empty());
        }
        for (const QString &text : pageTexts(model, page)) {
            if (text.startsWith(QStringLiteral("Transporteren ")))
                carried = Formats::parseAmount(text.mid(14)).value_or(-1);
        }
    }
    const QString last = pageTexts(model, pages - 1).join(u'\n');
    EXPECT_TRUE(last.contains(QStringLiteral("Met vriendelijke groet,")));
    EXPECT_FALSE(last.contains(QStringLiteral("Transporteren")));

    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("offerte.pdf"));
    ASSERT_TRUE(PageOutput::writePdf(model, pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // A PDF starts with "%PDF-"; the size check rules out a near-empty file for three or more
    // pages.
    EXPECT_GT(file.size(), 10000);
}
