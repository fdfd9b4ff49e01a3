#include "DataUiFixture.h"

#include "frame/data/DataSource.h"
#include "frame/data/DbNavigator.h"

#include <QAction>
#include <QToolButton>

namespace {

using Button = DbNavigator::Button;

class NavigatorTest : public DataUiFixture {
protected:
    void SetUp() override
    {
        DataUiFixture::SetUp();
        source.setTable(&articles);
        navigator.setDataSource(&source);
    }

    QList<Button> enabledButtons()
    {
        QList<Button> enabled;
        for (Button button : DbNavigator::allButtons()) {
            if (navigator.button(button)->isEnabled())
                enabled << button;
        }
        return enabled;
    }

    DataSource source;
    DbNavigator navigator;
};

} // namespace

TEST_F(NavigatorTest, ButtonsFollowTheTablesPositionAndState)
{
    const QList<Button> always = {Button::Filter, Button::Locate, Button::Search};
    EXPECT_EQ(enabledButtons(), (QList<Button>{Button::Insert, Button::Refresh} + always));

    addArticles();
    articles.first();
    const QList<Button> browseFirst = {Button::Next, Button::NextPage, Button::Last, Button::Insert, Button::Delete,
                                       Button::Edit, Button::Refresh, Button::SaveBookmark, Button::Filter,
                                       Button::RecordView, Button::Locate, Button::Search};
    EXPECT_EQ(enabledButtons(), browseFirst);

    articles.last();
    EXPECT_TRUE(navigator.button(Button::Prior)->isEnabled());
    EXPECT_FALSE(navigator.button(Button::Next)->isEnabled());

    articles.edit();
    const QList<Button> editing = {Button::First, Button::PriorPage, Button::Prior, Button::Next, Button::NextPage,
                                   Button::Last, Button::Post, Button::Cancel, Button::SaveBookmark,
                                   Button::Filter, Button::RecordView, Button::Locate, Button::Search};
    EXPECT_EQ(enabledButtons(), editing);
    articles.cancel();

    // A button that runs an action follows the action; a disabled navigator disables all.
    QAction insert;
    navigator.setButtonAction(Button::Insert, &insert);
    insert.setEnabled(false);
    EXPECT_FALSE(navigator.button(Button::Insert)->isEnabled());
    navigator.setEnabled(false);
    EXPECT_TRUE(enabledButtons().isEmpty());
}

TEST_F(NavigatorTest, ButtonsMoveEditAndAskBeforeDeleting)
{
    for (int i = 0; i < 25; ++i)
        addArticle(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("regel"), i, 0);
    articles.first();
    const auto code = [this] { return articles.value(QStringLiteral("Code")).toString(); };

    navigator.click(Button::NextPage);
    EXPECT_EQ(code(), "N10");
    navigator.click(Button::Next);
    EXPECT_EQ(code(), "N11");
    navigator.click(Button::SaveBookmark);
    navigator.click(Button::Last);
    EXPECT_EQ(code(), "N24");
    navigator.click(Button::PriorPage);
    EXPECT_EQ(code(), "N14");
    navigator.click(Button::RestoreBookmark);
    EXPECT_EQ(code(), "N11");

    navigator.click(Button::Edit);
    EXPECT_EQ(articles.state(), Table::State::Edit);
    articles.setValue(QStringLiteral("Omschrijving"), QStringLiteral("anders"));
    navigator.click(Button::Post);
    EXPECT_EQ(articles.state(), Table::State::Browse);
    EXPECT_EQ(articles.value(QStringLiteral("Omschrijving")).toString(), "anders");

    navigator.click(Button::Insert);
    EXPECT_EQ(articles.state(), Table::State::Insert);
    navigator.click(Button::Cancel);
    EXPECT_EQ(articles.recordCount(), 25);

    presenter.answer(Dlg::Answer::No);
    navigator.click(Button::Delete);
    EXPECT_EQ(presenter.lastText(), "Regel wissen?");
    EXPECT_EQ(articles.recordCount(), 25);
    presenter.answer(Dlg::Answer::Yes);
    navigator.click(Button::Delete);
    EXPECT_EQ(articles.recordCount(), 24);
    EXPECT_EQ(code(), "N12");
}

TEST_F(NavigatorTest, HintsAreDutchAndWindowsAskForTheirDialogs)
{
    EXPECT_EQ(navigator.hint(Button::First), "Ga naar de eerste regel");
    EXPECT_EQ(navigator.hint(Button::PriorPage), "Ga 10 regels terug");
    EXPECT_EQ(navigator.hint(Button::NextPage), "Ga 10 regels verder");
    EXPECT_EQ(navigator.hint(Button::Post), "Wijzigingen huidige regel opslaan");
    EXPECT_EQ(navigator.hint(Button::Cancel), "Wijzigingen ongedaan maken?");
    EXPECT_EQ(navigator.hint(Button::Filter), "Gegevens filteren");
    EXPECT_EQ(navigator.button(Button::Post)->statusTip(), "Wijzigingen huidige regel opslaan");

    QList<QString> asked;
    QObject::connect(&navigator, &DbNavigator::filterRequested, [&] { asked << "filter"; });
    QObject::connect(&navigator, &DbNavigator::locateRequested, [&] { asked << "locate"; });
    QObject::connect(&navigator, &DbNavigator::searchRequested, [&] { asked << "search"; });
    for (Button button : {Button::Filter, Button::Locate, Button::Search})
        navigator.click(button);
    EXPECT_EQ(asked, (QList<QString>{"filter", "locate", "search"}));

    navigator.setVisibleButtons({Button::First, Button::Last});
    EXPECT_EQ(navigator.visibleButtons(), (QList<Button>{Button::First, Button::Last}));
}
