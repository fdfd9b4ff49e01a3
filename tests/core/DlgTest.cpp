#include "core/Dlg.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

TEST(Dlg, ScriptAnswersQuestionsAndRecordsTexts)
{
    ScriptedPresenter script;
    script.answer(Dlg::Answer::No);
    EXPECT_FALSE(Dlg::ask(QStringLiteral("Regel wissen?")));
    EXPECT_TRUE(Dlg::ask(QStringLiteral("Nog een keer?"))); // script empty: default Yes
    Dlg::warning(QStringLiteral("Let op"));
    ASSERT_EQ(script.messages().size(), 3);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Regel wissen?"));
    EXPECT_EQ(script.messages()[2].caption, QStringLiteral("Waarschuwing"));
    EXPECT_EQ(script.messages()[2].kind, Dlg::Kind::Warning);
}
