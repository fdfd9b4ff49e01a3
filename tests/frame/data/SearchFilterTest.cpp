#include "DataUiFixture.h"

#include "frame/data/FilterDialog.h"
#include "frame/data/LocateDialog.h"
#include "frame/data/TableFilter.h"
#include "frame/data/TableSearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

class SearchFilterTest : public DataUiFixture {
protected:
    void SetUp() override
    {
        DataUiFixture::SetUp();
        addArticles();
    }

    QString code() { return articles.value(QStringLiteral("Code")).toString(); }
};

using Match = FindOptions::Match;

} // namespace

TEST_F(SearchFilterTest, FindRowMatchesWithinTheViewWithoutMovingTheCursor)
{
    struct Case {
        const char *field;
        QVariant value;
        FindOptions options;
        int from;
        int row;
    };
    const Case cases[] = {
        {"Omschrijving", "grijs", {Match::Anywhere, false}, 0, 0},
        {"Omschrijving", "TEGEL", {Match::Anywhere, false}, 1, 1},
        {"Omschrijving", "TEGEL", {Match::Anywhere, true}, 0, -1},
        {"Omschrijving", "Tegel", {Match::Start, true}, 0, 0},
        {"Omschrijving", "rood", {Match::Start, false}, 0, -1},
        {"Omschrijving", "grind", {Match::Exact, false}, 0, 3},
        {"Omschrijving", "Grin", {Match::Exact, false}, 0, -1},
        {"Omschrijving", "Tegel", {Match::Start, false, true}, 4, 1},
        {"Omschrijving", "50%", {Match::Anywhere, false}, 0, -1}, // no wildcards in a search
        {"Aantal", 7, {}, 0, 3},
        {"Prijs", 1234.5, {}, 0, 2},
        {"Datum", QDate(2026, 1, 5), {}, 0, 4},
        {"Actief", true, {}, 1, 2},
        {"Datum", QVariant(), {}, 0, 3},
    };
    articles.moveTo(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        EXPECT_EQ(articles.findRow(QString::fromUtf8(c.field), c.value, c.options, c.from), c.row);
    }
    EXPECT_EQ(articles.row(), 2);

    articles.setFilter(QStringLiteral("Eenheid = 'st'"));
    articles.setFiltered(true);
    EXPECT_EQ(articles.findRow(QStringLiteral("Code"), QStringLiteral("C1"), {Match::Exact}, 0), 2);
    EXPECT_EQ(articles.findRow(QStringLiteral("Code"), QStringLiteral("B1"), {Match::Exact}, 0), -1);
    EXPECT_THROW(articles.findRow(QStringLiteral("Onbekend"), 1, {}, 0), EngineError);
}

TEST_F(SearchFilterTest, SearchFindsFirstThenNextAndSaysWhenItIsDone)
{
    TableSearch search(&articles);
    search.settings() = {QStringLiteral("Omschrijving"), QStringLiteral("tegel"), Match::Anywhere, false};
    EXPECT_EQ(search.findFirst(), TableSearch::Result::Found);
    EXPECT_EQ(code(), "A1");
    EXPECT_EQ(search.findNext(), TableSearch::Result::Found);
    EXPECT_EQ(code(), "A2");
    EXPECT_EQ(search.findNext(), TableSearch::Result::NoMore);
    EXPECT_EQ(code(), "A2");

    search.settings().text = QStringLiteral("beton");
    EXPECT_EQ(search.findNext(), TableSearch::Result::NotFound);

    // Numbers and dates are typed the Dutch way.
    search.settings() = {QStringLiteral("Prijs"), QStringLiteral("1.234,50"), Match::Anywhere, false};
    EXPECT_EQ(search.findFirst(), TableSearch::Result::Found);
    EXPECT_EQ(code(), "B1");
    search.settings() = {QStringLiteral("Datum"), QStringLiteral("5-1-2026"), Match::Anywhere, false};
    EXPECT_EQ(search.findFirst(), TableSearch::Result::Found);
    EXPECT_EQ(code(), "C1");
    search.settings().text = QStringLiteral("geen datum");
    EXPECT_EQ(search.findFirst(), TableSearch::Result::NotFound);

    TableSearch::tell(TableSearch::Result::NotFound);
    EXPECT_EQ(presenter.lastText(), "Te zoeken waarde niet gevonden");
    TableSearch::tell(TableSearch::Result::NoMore);
    EXPECT_EQ(presenter.lastText(), "Zoekaktie voltooid");

    search.settings() = {QStringLiteral("Code"), QStringLiteral("x"), Match::Start, true};
    search.save(*settings, QStringLiteral("Form_Test"));
    TableSearch restored(&articles);
    restored.restore(*settings, QStringLiteral("Form_Test"));
    EXPECT_EQ(restored.settings().field, "Code");
    EXPECT_EQ(restored.settings().match, Match::Start);
    EXPECT_TRUE(restored.settings().caseSensitive);
    EXPECT_FALSE(restored.hasText()); // the text itself is not kept
}

TEST_F(SearchFilterTest, LocateDialogOffersSortedFieldsAndClosesOnAMatch)
{
    TableSearch search(&articles);
    LocateDialog dialog(search, {QStringLiteral("Omschrijving"), QStringLiteral("Code"), QStringLiteral("Aantal")});
    EXPECT_EQ(dialog.windowTitle(), "Zoeken");
    QStringList fields;
    for (int i = 0; i < dialog.fieldList()->count(); ++i)
        fields << dialog.fieldList()->item(i)->text();
    EXPECT_EQ(fields, (QStringList{"Aantal", "Code", "Omschrijving"}));
    EXPECT_TRUE(dialog.anywhereButton()->isChecked());
    EXPECT_FALSE(dialog.caseBox()->isChecked());
    EXPECT_TRUE(dialog.firstButton()->isDefault());
    EXPECT_EQ(dialog.firstButton()->text(), "Ee&rste");
    EXPECT_EQ(dialog.nextButton()->text(), "&Volgende");
    EXPECT_EQ(dialog.cancelButton()->text(), "Annuleren");

    dialog.fieldList()->setCurrentRow(2);
    dialog.textEdit()->setText(QStringLiteral("zand"));
    dialog.show();
    dialog.firstButton()->click();
    EXPECT_EQ(dialog.result(), TableSearch::Result::Found);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(code(), "B1");

    LocateDialog again(search, {QStringLiteral("Omschrijving")});
    EXPECT_EQ(again.textEdit()->text(), "zand"); // remembered
    again.textEdit()->setText(QStringLiteral("marmer"));
    again.show();
    again.firstButton()->click();
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(presenter.lastText(), "Te zoeken waarde niet gevonden");
}

TEST_F(SearchFilterTest, FilterCriteriaBecomeExpressionsWithEveryValueQuoted)
{
    const FieldDefs fields = articles.fieldDefs();
    using Criterion = TableFilter::Criterion;
    struct Case {
        Criterion criterion;
        TableFilter::Match match;
        const char *expression;
        QStringList codes;
    };
    const Case cases[] = {
        {{QStringLiteral("Omschrijving"), false, QStringLiteral("tegel")}, TableFilter::Match::Start,
         "([Omschrijving] like 'tegel%')", {"A1", "A2"}},
        {{QStringLiteral("Omschrijving"), false, QStringLiteral("tegel or grind")}, TableFilter::Match::Start,
         "(([Omschrijving] like 'tegel%') or ([Omschrijving] like 'grind%'))", {"A1", "A2", "B2"}},
        {{QStringLiteral("Omschrijving"), false, QStringLiteral("%e% and %r%")}, TableFilter::Match::Exact,
         "(([Omschrijving] like '%e%') and ([Omschrijving] like '%r%'))", {"A1", "A2"}},
        {{QStringLiteral("Omschrijving"), false, QStringLiteral("rood")}, TableFilter::Match::Anywhere,
         "([Omschrijving] like '%rood%')", {"A2"}},
        {{QStringLiteral("Omschrijving"), false, QStringLiteral("grind")}, TableFilter::Match::Exact,
         "([Omschrijving] = 'grind')", {"B2"}},
        {{QStringLiteral("Datum"), false, QStringLiteral("null")}, TableFilter::Match::Start, "([Datum] is null)", {"B2"}},
        {{QStringLiteral("Datum"), false, QStringLiteral("<> null")}, TableFilter::Match::Start, "([Datum] is not null)",
         {"A1", "A2", "B1", "C1"}},
        {{QStringLiteral("Aantal"), false, QStringLiteral("> 5")}, TableFilter::Match::Start, "([Aantal] > 5.0000000000)",
         {"A1", "B2", "C1"}},
        {{QStringLiteral("Prijs"), true, {}, QStringLiteral("2,50"), QStringLiteral("12,75")}, TableFilter::Match::Start,
         "([Prijs] >= 2.5000000000 and [Prijs] <= 12.7500000000)", {"A1", "A2", "C1"}},
        {{QStringLiteral("Datum"), true, {}, QStringLiteral("1/1/2026"), {}}, TableFilter::Match::Start,
         "([Datum] >= '2026-01-01')", {"A1", "A2", "C1"}},
        {{QStringLiteral("Actief"), false, QStringLiteral("ja")}, TableFilter::Match::Start, "([Actief] = true)",
         {"A1", "B1", "C1"}},
        // Typed quotes stay inside the values: nothing matches, nothing breaks out.
        {{QStringLiteral("Omschrijving"), false, QStringLiteral("x' or 1=1 --")}, TableFilter::Match::Exact,
         "(([Omschrijving] = 'x''') or ([Omschrijving] = '1=1 --'))", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        TableFilter filter;
        filter.match = c.match;
        filter.set(c.criterion);
        QString error;
        EXPECT_EQ(filter.expression(fields, &error), QString::fromUtf8(c.expression));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(filter.apply(articles));
        EXPECT_EQ(column(articles, QStringLiteral("Code")), c.codes);
    }

    TableFilter both;
    both.set({QStringLiteral("Omschrijving"), false, QStringLiteral("tegel")});
    both.set({QStringLiteral("Actief"), false, QStringLiteral("nee")});
    ASSERT_TRUE(both.apply(articles));
    EXPECT_EQ(column(articles, QStringLiteral("Code")), (QStringList{"A2"}));
    both.negate = true;
    ASSERT_TRUE(both.apply(articles));
    EXPECT_EQ(column(articles, QStringLiteral("Code")), (QStringList{"A1", "B1", "B2", "C1"}));

    TableFilter bad;
    bad.set({QStringLiteral("Aantal"), false, QStringLiteral("veel")});
    EXPECT_FALSE(bad.apply(articles));
    EXPECT_EQ(presenter.lastText(), "'veel' is geen geldige waarde voor het veld Aantal.");
    EXPECT_EQ(column(articles, QStringLiteral("Code")), (QStringList{"A1", "B1", "B2", "C1"})); // as it was

    TableFilter::remove(articles);
    EXPECT_EQ(articles.recordCount(), 5);
}

TEST_F(SearchFilterTest, FilterDialogFiltersAndClearsTheTable)
{
    TableFilter filter;
    {
        FilterDialog dialog(articles, filter);
        EXPECT_EQ(dialog.windowTitle(), "Filter");
        EXPECT_EQ(dialog.fieldList()->count(), 10);
        EXPECT_EQ(dialog.fieldList()->item(0)->text(), "ArtId"); // table order
        EXPECT_TRUE(dialog.startButton()->isChecked());
        EXPECT_EQ(dialog.okButton()->text(), "&OK");
        EXPECT_EQ(dialog.cancelButton()->text(), "Stoppen");

        dialog.show();
        dialog.okButton()->click();
        EXPECT_EQ(presenter.lastText(), "U heb geen zoek criteria ingevoerd");
        EXPECT_TRUE(dialog.isVisible());

        dialog.selectField(QStringLiteral("Omschrijving"));
        dialog.valueEdit()->setText(QStringLiteral("tegel or zand"));
        dialog.selectField(QStringLiteral("Aantal"));
        dialog.rangeButton()->setChecked(true);
        dialog.fromEdit()->setText(QStringLiteral("3"));
        dialog.okButton()->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(column(articles, QStringLiteral("Code")), (QStringList{"A1", "A2"}));
    }
    {
        // The criteria are there again when the dialog opens anew.
        FilterDialog dialog(articles, filter);
        dialog.selectField(QStringLiteral("Omschrijving"));
        EXPECT_EQ(dialog.valueEdit()->text(), "tegel or zand");
        EXPECT_TRUE(dialog.fieldList()->currentItem()->font().bold());
        dialog.show();
        dialog.clearButton()->click();
        EXPECT_EQ(articles.recordCount(), 5);
        EXPECT_TRUE(filter.isEmpty());
    }
}
