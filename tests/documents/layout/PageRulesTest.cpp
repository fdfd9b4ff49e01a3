// Margins, logo and body font of documents on the firm's stationery, and where their
// settings come from.
#include "LayoutTestSupport.h"

#include "database/TDm_DBFuncties.h"
#include "documents/layout/BodyFont.h"
#include "documents/layout/DocumentLogo.h"
#include "documents/layout/DocumentMargins.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace layout;
using namespace report;

namespace {

// Margins and sizes are compared in mm with this absolute tolerance.
constexpr double tolerance = 1e-6;

class PageRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A two-paragraph layout file: the "Briefhoofd" line and a [REGEL] marker.
        m_layoutFile = writeFile(m_dir.path(), QStringLiteral("offerte.rtf"), rtfLines({"Briefhoofd", "[REGEL]"}));
    }

    QTemporaryDir m_dir;
    QString m_layoutFile;
    ScriptedPresenter m_messages;
};

std::vector<const ImageItem *> imagesOn(const PageModel &model, int page)
{
    return model.page(page).itemsOf<ImageItem>();
}

} // namespace

TEST_F(PageRulesTest, EachMarginIsTheLargerOfBandAndSettingBottomFiveMoreBelow)
{
    // Each side is the larger of setting and unprintable band, and the bottom adds 5 mm to that:
    // the third case gives max(0, 6) + 5 = 11 and the fourth max(10, 12.7) + 5 = 17.7.
    const struct {
        QMarginsF settings;
        QMarginsF bands;
        QMarginsF expected;
    } cases[] = {
        {{5, 5, 5, 10}, {6.35, 6.35, 6.35, 0}, {6.35, 6.35, 6.35, 15}},
        {{20, 12, 15, 10}, {6.35, 4.2, 6.35, 4.2}, {20, 12, 15, 15}},
        {{0, 0, 0, 0}, {3, 4, 5, 6}, {3, 4, 5, 11}},
        {{10, 10, 10, 10}, {0, 0, 0, 12.7}, {10, 10, 10, 17.7}},
    };
    for (const auto &c : cases) {
        const QMarginsF margins = DocumentMargins::compute(c.settings, c.bands);
        EXPECT_NEAR(margins.left(), c.expected.left(), tolerance);
        EXPECT_NEAR(margins.top(), c.expected.top(), tolerance);
        EXPECT_NEAR(margins.right(), c.expected.right(), tolerance);
        EXPECT_NEAR(margins.bottom(), c.expected.bottom(), tolerance);
    }
}

TEST_F(PageRulesTest, BodyLinesStartAtTheComputedLeftMargin)
{
    // With a 6.35 mm band, a left setting of 5 is raised to 6.35 while 20 stays 20.
    for (const auto &[setting, expected] : {std::pair{5.0, 6.35}, std::pair{20.0, 20.0}}) {
        LayoutSettings settings = quoteSettings(m_layoutFile);
        settings.margins = QMarginsF(setting, 10, 10, 10);
        DocumentLayout documentLayout(settings);
        documentLayout.setReader(quickReader());
        ASSERT_TRUE(documentLayout.prepare());
        const PageModel model = runWithLayout(
            documentLayout, [](ReportEngine &r) { r.println(QStringLiteral("Eerste regel")); },
            QMarginsF(6.35, 4.2, 6.35, 4.2));
        EXPECT_NEAR(model.setup().margins.left(), expected, tolerance);
        // The bottom setting 10 beats the 4.2 band and gets 5 more, giving 15.
        EXPECT_NEAR(model.setup().margins.bottom(), 15, tolerance);
        const TextItem *line = nullptr;
        for (const TextItem *item : model.page(0).itemsOf<TextItem>())
            line = item->text == u"Eerste regel" ? item : line;
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->origin.x(), expected, tolerance);
        // The letterhead runs between the same margins.
        const auto rich = model.page(0).itemsOf<RichTextItem>();
        ASSERT_FALSE(rich.empty());
        EXPECT_NEAR(rich.front()->rect.left(), expected, tolerance);
        // A4 is 210 mm wide, so the letterhead's right edge sits at 210 minus the right setting of
        // 10.
        EXPECT_NEAR(rich.front()->rect.right(), 210 - 10, tolerance);
    }
}

TEST_F(PageRulesTest, LogoSizeFollowsFromTheOtherSideAndThePictureProportions)
{
    // With one side 0, the other follows from the pixel ratio: 60 wide on 400 by 200 pixels gives
    // 60 * 200 / 400 = 30 high; both sides 0 or a zero-sized picture give an empty size.
    const struct {
        int width;
        int height;
        QSize pixels;
        QSizeF expected;
    } cases[] = {
        {60, 0, {400, 200}, {60, 30}},
        {0, 20, {400, 200}, {40, 20}},
        {50, 25, {400, 200}, {50, 25}},
        {0, 0, {400, 200}, {}},
        {60, 0, {0, 0}, {}},
    };
    for (const auto &c : cases) {
        const QSizeF size = DocumentLogo::size(c.width, c.height, c.pixels);
        EXPECT_NEAR(size.width(), c.expected.width(), tolerance) << c.width << "x" << c.height;
        EXPECT_NEAR(size.height(), c.expected.height(), tolerance) << c.width << "x" << c.height;
    }
}

TEST_F(PageRulesTest, LogoOnPageOneAndOnFollowingPagesOnlyWhenAskedFor)
{
    const QString picture = writePicture(m_dir.path(), QStringLiteral("logo.png"), 400, 200);
    for (const bool following : {false, true}) {
        LayoutSettings settings = quoteSettings(m_layoutFile);
        // Left 5 and top 3 lie inside the 6.35 and 4.2 bands, so the logo is pushed to the bands;
        // width 60 gives height 30 from the 400 by 200 picture.
        settings.logo = LogoSettings{picture, 5, 3, 60, 0};
        settings.logoOnFollowingPages = following;
        DocumentLayout documentLayout(settings);
        documentLayout.setReader(quickReader());
        ASSERT_TRUE(documentLayout.prepare());
        // 80 lines make at least two pages, so page 2 shows whether the logo repeats.
        const PageModel model = runWithLayout(documentLayout, amountLines(documentLayout, 80, 1),
                                              QMarginsF(6.35, 4.2, 6.35, 4.2));
        ASSERT_GE(model.pageCount(), 2);
        const auto first = imagesOn(model, 0);
        ASSERT_EQ(first.size(), 1u);
        // Left and top are the larger of setting and band.
        EXPECT_NEAR(first.front()->rect.left(), 6.35, tolerance);
        EXPECT_NEAR(first.front()->rect.top(), 4.2, tolerance);
        EXPECT_NEAR(first.front()->rect.width(), 60, tolerance);
        EXPECT_NEAR(first.front()->rect.height(), 30, tolerance);
        EXPECT_EQ(imagesOn(model, 1).size(), following ? 1u : 0u);
    }
}

TEST_F(PageRulesTest, LogoThatCannotBePrintedIsLeftOutQuietly)
{
    const QString empty = writeFile(m_dir.path(), QStringLiteral("leeg.bmp"), {});
    const QString garbage = writeFile(m_dir.path(), QStringLiteral("kapot.bmp"), "BM this is no picture");
    const QString good = writePicture(m_dir.path(), QStringLiteral("logo.bmp"), 400, 200);
    // Each failing case takes away one thing the logo needs: a file name, an existing file,
    // content, a readable picture, the checked box, or a width or height; the first case shows the
    // good file does print.
    const struct {
        QString file;
        bool boxChecked;
        int width;
        int height;
        bool printed;
    } cases[] = {
        {good, true, 60, 0, true},
        {QString(), true, 60, 0, false},
        {QDir(m_dir.path()).filePath(QStringLiteral("weg.bmp")), true, 60, 0, false},
        {empty, true, 60, 0, false},
        {garbage, true, 0, 20, false},
        {good, false, 60, 0, false},
        {good, true, 0, 0, false},
    };
    for (const auto &c : cases) {
        LayoutSettings settings = quoteSettings(m_layoutFile);
        settings.logo = LogoSettings{c.file, 0, 0, c.width, c.height};
        DocumentLayout documentLayout(settings);
        documentLayout.setReader(quickReader());
        documentLayout.setLogoEnabled(c.boxChecked);
        // prepare still succeeds without a printable logo.
        ASSERT_TRUE(documentLayout.prepare());
        const PageModel model = runWithLayout(documentLayout, amountLines(documentLayout, 1, 1));
        EXPECT_EQ(imagesOn(model, 0).size(), c.printed ? 1u : 0u) << c.file.toStdString();
    }
    // None of the failing logos leads to a message through the presenter.
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

TEST_F(PageRulesTest, BodyFontTakesNameWholePointsColourAndStyleBits)
{
    const struct {
        BodyFontSettings settings;
        // The size is cut to whole points (11.8 becomes 11, 9.2 becomes 9), an empty name becomes
        // Arial, style bits 1, 2, 4 and 8 set the four flags in order, and red sits in the
        // colour's low byte, so 0x0000FF is red; a negative colour gives black.
        ReportFont expected;
    } cases[] = {
        {{"Arial", 10, 0, 0}, {"Arial", 10, false, false, false, false, Qt::black}},
        {{"Times New Roman", 11.8, 0x0000FF, 1}, {"Times New Roman", 11, true, false, false, false, QColor(255, 0, 0)}},
        {{"Arial", 9.2, 0xFF0000, 2 | 4}, {"Arial", 9, false, true, true, false, QColor(0, 0, 255)}},
        {{"", 12, 0x00FF00, 8}, {"Arial", 12, false, false, false, true, QColor(0, 255, 0)}},
        {{"Arial", 10, -2147483640, 15}, {"Arial", 10, true, true, true, true, Qt::black}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BodyFont::font(c.settings), c.expected) << c.settings.name.toStdString() << " " << c.settings.size;
    // The reverse mapping: red 0x12, green 0x34, blue 0x56 become 0x563412.
    EXPECT_EQ(BodyFont::settingFromColour(QColor(0x12, 0x34, 0x56)), 0x563412);
}

TEST_F(PageRulesTest, SettingsOfEachKindComeFromTheirOwnFields)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    Administration administration(data.path());
    TDm_System &system = administration.system;
    // The test needs a settings record in the system data of the fresh administration.
    ASSERT_TRUE(system.hasSettingsRecord());

    const struct {
        DocumentKind kind;
        const char *prefix; // of the logo fields
        const char *layout;
        const char *footer;
        const char *font;
        const char *fontPrefix;
        const char *sizeField;
        const char *marginPrefix;
    } kinds[] = {
        {DocumentKind::Quote, "", "OfferteLayout", "OfferteVoet", "OfferteFont", "Off", "OffFontGrootte", ""},
        {DocumentKind::Invoice, "F", "FactuurLayout", "FactuurVoet", "FactuurFont", "Fac", "FacFontGrootte", "F"},
        {DocumentKind::PostCalculation, "N", "NacalcLayout", "NacalcVoet", "NacalcFont", "Nac", "NacfontGrootte", "N"},
    };
    // Every numeric field gets its own value from this counter, so reading a field of the wrong
    // kind or side shows up as a wrong number.
    int distinct = 1;
    Table &record = system.wwTable_System;
    record.edit();
    // Relative file names are resolved against this DataPath.
    record.setValue(QStringLiteral("DataPath"), QStringLiteral("/srv/lay-outs"));
    record.setValue(QStringLiteral("LogoVolgVel"), true);
    record.setValue(QStringLiteral("BTWNrKlant"), true);
    record.setValue(QStringLiteral("Bedrijf"), QStringLiteral("De Linde"));
    record.setValue(QStringLiteral("Plaats"), QStringLiteral("Amersfoort"));
    // Read back as the payment term in days.
    record.setValue(QStringLiteral("Conditie"), 14);
    for (const auto &k : kinds) {
        const QString p = QLatin1String(k.prefix);
        const QString m = QLatin1String(k.marginPrefix);
        for (const char *field : {"LogoLinks", "LogoTop", "LogoBreedte", "LogoHoogte"})
            record.setValue(p + QLatin1String(field), distinct++);
        for (const char *field : {"MargeLinks", "MargeTop", "MargeRechts", "MargeBottom"})
            record.setValue(m + QLatin1String(field), distinct++);
        record.setValue(p + QStringLiteral("LogoNaam"), QString(p + QStringLiteral("logo.bmp")));
        // A relative name with a backslash is expected back as
        // "/srv/lay-outs/../OfferteLayout.rtf", while the absolute footer path is kept as written.
        record.setValue(QLatin1String(k.layout), QStringLiteral("..\\%1.rtf").arg(QLatin1String(k.layout)));
        record.setValue(QLatin1String(k.footer), QStringLiteral("/vast/%1.rtf").arg(QLatin1String(k.footer)));
        record.setValue(QLatin1String(k.font), QLatin1String(k.font));
        record.setValue(QLatin1String(k.sizeField), distinct++);
        record.setValue(QLatin1String(k.fontPrefix) + QStringLiteral("FontKleur"), distinct++);
        // Modulo 16 keeps the style within its four bits.
        record.setValue(QLatin1String(k.fontPrefix) + QStringLiteral("FontStyle"), distinct++ % 16);
    }
    // The edited record is posted before any settings are read from it.
    record.post();

    // The read loop walks kinds and fields in the same order as the writes, so the counter
    // restarts at 1 to produce the same values.
    distinct = 1;
    for (const auto &k : kinds) {
        const LayoutSettings s = LayoutSettings::read(system, k.kind);
        SCOPED_TRACE(k.layout);
        EXPECT_EQ(s.logo.left, distinct++);
        EXPECT_EQ(s.logo.top, distinct++);
        EXPECT_EQ(s.logo.width, distinct++);
        EXPECT_EQ(s.logo.height, distinct++);
        // The four margin fields were written left, top, right, bottom, matching the argument
        // order of QMarginsF.
        EXPECT_EQ(s.margins, QMarginsF(distinct, distinct + 1, distinct + 2, distinct + 3));
        distinct += 4;
        EXPECT_EQ(s.logo.fileName, QStringLiteral("/srv/lay-outs/%1logo.bmp").arg(QLatin1String(k.prefix)));
        EXPECT_EQ(s.layoutFile, QStringLiteral("/srv/lay-outs/../%1.rtf").arg(QLatin1String(k.layout)));
        EXPECT_EQ(s.footerFile, QStringLiteral("/vast/%1.rtf").arg(QLatin1String(k.footer)));
        EXPECT_EQ(s.font.name, QLatin1String(k.font));
        EXPECT_EQ(s.font.size, distinct++);
        EXPECT_EQ(s.font.colour, distinct++);
        EXPECT_EQ(s.font.style, distinct++ % 16);
        // These flags and firm fields were written once, so every kind must read the same values.
        EXPECT_TRUE(s.logoOnFollowingPages);
        EXPECT_TRUE(s.printCustomerVatNumber);
        EXPECT_EQ(s.firmName, QStringLiteral("De Linde"));
        EXPECT_EQ(s.firmPlace, QStringLiteral("Amersfoort"));
        EXPECT_EQ(s.paymentTermDays, 14);
    }
}

TEST_F(PageRulesTest, EmptyFileNamesStayEmptyInsteadOfNamingTheDataFolder)
{
    const auto setting = [](const QString &field) -> QVariant {
        return field == u"DataPath" ? QVariant(QStringLiteral("/srv/lay-outs")) : QVariant();
    };
    // This overload takes a field lookup and a resolver instead of the system record; the lookup
    // here knows only DataPath.
    const LayoutSettings s = LayoutSettings::read(
        DocumentKind::Quote, setting, [](const QString &name) { return TDm_System::ResolveFileName(name, QStringLiteral("/srv/lay-outs")); });
    // Empty names must not be resolved to the data folder; each stays empty.
    EXPECT_TRUE(s.layoutFile.isEmpty());
    EXPECT_TRUE(s.footerFile.isEmpty());
    EXPECT_TRUE(s.logo.fileName.isEmpty());
    // A new record's font: Arial 10.
    EXPECT_EQ(s.font.name, QStringLiteral("Arial"));
    EXPECT_EQ(s.font.size, 10);
}
