#include "PostcalcFixture.h"

#include "postcalc/PostcalcKinds.h"
#include "postcalc/PostcalcOverview.h"
#include "support/PageText.h"

#include <QStringList>

namespace {

// Every text item of the document, page after page.
QStringList texts(const report::PageModel &model)
{
    QStringList result;
    for (const report::Page &page : model.pages()) {
        for (const report::TextItem *item : page.itemsOf<report::TextItem>())
            result << item->text;
        for (const report::RichTextItem *item : page.itemsOf<report::RichTextItem>())
            result << item->lines;
    }
    return result;
}

bool contains(const QStringList &texts, const QString &text)
{
    return texts.contains(text);
}

TEST(PostcalcOverviewPeriodTest, defaultPeriodIsTheLastWorkingWeekThatEnded)
{
    // 2026-03-02 is a Monday.
    const struct {
        QDate today;
        QDate begin;
    } cases[] = {
        {QDate(2026, 3, 9), QDate(2026, 3, 2)},   // Monday: the Monday a week back
        {QDate(2026, 3, 10), QDate(2026, 3, 2)},  // Tuesday
        {QDate(2026, 3, 11), QDate(2026, 3, 2)},  // Wednesday
        {QDate(2026, 3, 12), QDate(2026, 3, 2)},  // Thursday
        {QDate(2026, 3, 13), QDate(2026, 3, 2)},  // Friday
        {QDate(2026, 3, 14), QDate(2026, 3, 9)},  // Saturday: the Monday of that week
        {QDate(2026, 3, 15), QDate(2026, 3, 9)},  // Sunday: the Monday six days back
    };
    for (const auto &c : cases) {
        const PostcalcOverview::Period period = PostcalcOverview::defaultPeriod(c.today);
        EXPECT_EQ(period.begin, c.begin) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(period.end, c.begin.addDays(4));
    }
}

class PostcalcOverviewTest : public PostcalcFixture {
protected:
    // In the week of 2 March 2026 on 2026-01: Jan 8 h and 7,5 h, Piet 4 h, material 3 × 20 and
    // a subcontractor 1 × 500; before it Jan 2 h; after it Jan 6 h; on 2026-03 Piet 5 h.
    void SetUp() override
    {
        PostcalcFixture::SetUp();
        if (HasFatalFailure())
            return;
        const auto on = [&](EntryRow r, QDate date, const char *text) {
            r.Datum = date;
            r.Omschrijving = QLatin1String(text);
            return r;
        };
        EntryRow other = on(row(8, PostcalcKind::Arbeid, data.piet, 5, 30), QDate(2026, 3, 3), "Vijver graven");
        other.ProjectId = data.noStatus;
        ASSERT_TRUE(module->bookBatch({
            on(row(1, PostcalcKind::Arbeid, data.jan, 8, 35), QDate(2026, 3, 2), "Spitten"),
            on(row(2, PostcalcKind::Arbeid, data.jan, 7.5, 35), QDate(2026, 3, 3), "Planten"),
            on(row(3, PostcalcKind::Arbeid, data.piet, 4, 30), QDate(2026, 3, 3), "Bestraten"),
            on(row(4, PostcalcKind::Materiaal, data.groenhandel, 3, 20), QDate(2026, 3, 4), "Potgrond"),
            on(row(5, PostcalcKind::Derden, data.grondwerk, 1, 500), QDate(2026, 3, 6), "Grond afvoeren"),
            on(row(6, PostcalcKind::Arbeid, data.jan, 2, 35), QDate(2026, 2, 27), "Uitzetten"),
            on(row(7, PostcalcKind::Arbeid, data.jan, 6, 35), QDate(2026, 3, 9), "Later"),
            other,
        }).ok());
        Table projects;
        dbf->OpenTable(projects, TableId::Projects);
        ASSERT_TRUE(projects.locate(QStringLiteral("ProjectId"), {data.open}));
        projects.edit();
        projects.setValue(QStringLiteral("NacOpslagLonen"), 10.0);
        projects.setValue(QStringLiteral("NacOpslagMateriaal"), 25.0);
        projects.post();
        module->TbProjHlp.refresh();
    }

    const PostcalcOverview::Period week{QDate(2026, 3, 2), QDate(2026, 3, 6)};
};

TEST_F(PostcalcOverviewTest, manDaysRegisterListsTheLabourOfTheProjectInThePeriod)
{
    PostcalcOverview overview(*module, PostcalcOverview::Kind::ManDays, week, data.open);
    const QStringList printed = texts(overview.build());
    EXPECT_DOUBLE_EQ(overview.totals().hours, 19.5);
    EXPECT_TRUE(contains(printed, QStringLiteral("M A N D A G E N R E G I S T E R")));
    EXPECT_TRUE(contains(printed, QStringLiteral("van 02 mrt 2026 tot en met 06 mrt 2026")));
    EXPECT_TRUE(contains(printed, QStringLiteral("Jan Hovenier")));  // no number: no empty brackets
    EXPECT_TRUE(contains(printed, QStringLiteral("15,50")));  // Jan's total
    EXPECT_TRUE(contains(printed, QStringLiteral("4,00")));   // Piet's total
    EXPECT_TRUE(contains(printed, QStringLiteral("Spitten")));
    EXPECT_FALSE(contains(printed, QStringLiteral("Potgrond")));   // material
    EXPECT_FALSE(contains(printed, QStringLiteral("Uitzetten")));  // before the period
    EXPECT_FALSE(contains(printed, QStringLiteral("Later")));      // after it
    EXPECT_FALSE(contains(printed, QStringLiteral("Vijver graven")));  // another project
    EXPECT_TRUE(printed.join(QLatin1Char(' ')).contains(QStringLiteral("verschuldigde premies en belastingen")));
    EXPECT_TRUE(contains(printed, QStringLiteral("Voor akkoord uitvoerder:")));
}

TEST_F(PostcalcOverviewTest, hoursOverviewCoversAllProjects)
{
    PostcalcOverview overview(*module, PostcalcOverview::Kind::AllHours, week);
    const QStringList printed = texts(overview.build());
    EXPECT_DOUBLE_EQ(overview.totals().hours, 24.5);
    EXPECT_TRUE(contains(printed, QStringLiteral("Vijver graven")));
    EXPECT_TRUE(contains(printed, QStringLiteral("BAKKER")));
    EXPECT_TRUE(contains(printed, QStringLiteral("9,00")));  // Piet: 4 + 5
    EXPECT_FALSE(contains(printed, QStringLiteral("Potgrond")));
}

TEST_F(PostcalcOverviewTest, periodOverviewPricesWithTheSurchargesAndAddsUp)
{
    PostcalcOverview overview(*module, PostcalcOverview::Kind::PeriodOverview, week, data.open);
    const report::PageModel model = overview.build();
    const QStringList printed = texts(model);
    const PostcalcOverview::Totals &totals = overview.totals();
    // Labour (8 + 7,5) × 35 × 1,10 + 4 × 30 × 1,10 = 596,75 + 132 = 728,75.
    EXPECT_DOUBLE_EQ(totals.hours, 19.5);
    EXPECT_NEAR(totals.perKind[0], 728.75, 1e-9);
    EXPECT_NEAR(totals.perKind[1], 75.0, 1e-9);  // 3 × 20 × 1,25
    EXPECT_NEAR(totals.perKind[2], 500.0, 1e-9);
    EXPECT_NEAR(totals.perKind[3], 0.0, 1e-9);
    EXPECT_NEAR(totals.earlierPeriods, 77.0, 1e-9);  // 2 × 35 × 1,10
    EXPECT_TRUE(contains(printed, QStringLiteral("38,50")));   // price per hour of Jan with 10 %
    EXPECT_TRUE(contains(printed, QStringLiteral("308,00")));  // 8 × 38,50
    EXPECT_TRUE(contains(printed, QStringLiteral("1303,75")));  // this period
    EXPECT_TRUE(contains(printed, QStringLiteral("1380,75")));  // up to and including it
    EXPECT_TRUE(contains(printed, QStringLiteral("Totaal t/m deze periode")));
    EXPECT_TRUE(contains(printed, QStringLiteral("Urenoverzicht")));
    EXPECT_TRUE(contains(printed, QStringLiteral("Uitbestedingsoverzicht")));
    EXPECT_FALSE(contains(printed, QStringLiteral("Later")));
    EXPECT_TRUE(contains(printed, QStringLiteral("Pagina: 1 van %1").arg(model.pageCount())));
    // A second run prints the same, never twice as much.
    overview.build();
    EXPECT_NEAR(overview.totals().perKind[0], 728.75, 1e-9);
}

} // namespace
