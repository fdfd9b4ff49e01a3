/*
 * Drives TForm_Pricat through the steps of its one main button: Openen, then Groepen, Verwerken
 * and finally Sluiten. The tests use the dbf, system and messages objects from PricatFixture. The
 * file dialog is replaced by the chooseFile lambda, and modal dialogs are answered by a
 * ScopedModalHandler. Message answers are queued on messages before the click that asks the
 * question.
 */
#include "PricatFixture.h"

#include "frame/ShowModal.h"
#include "frame/data/DbGrid.h"
#include "registers/pricat/window/TForm_Pricat.h"
#include "registers/pricat/window/TFrm_Cross.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The window keeps the cross table in the all-users folder: here a folder of the test's own.
class PricatWindowTest : public PricatFixture {
protected:
    // The base SetUp runs first, then the variable is pointed at the temporary folder. TearDown
    // restores the saved value before the base teardown, so later tests see the original
    // environment.
    void SetUp() override
    {
        PricatFixture::SetUp();
        m_previousProfile = qgetenv("ALLUSERSPROFILE");
        qputenv("ALLUSERSPROFILE", m_profile.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("ALLUSERSPROFILE", m_previousProfile);
        PricatFixture::TearDown();
    }

    QTemporaryDir m_profile;
    QByteArray m_previousProfile;
};

TEST_F(PricatWindowTest, ButtonWalksFromOpenToClose)
{
    TForm_Pricat form(*dbf, *system);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inlezen Pricat"));
    EXPECT_EQ(form.BtnMain->text(), QStringLiteral("Openen"));
    EXPECT_EQ(form.BtnMain->toolTip(), QStringLiteral("Prijslijst openen"));
    form.show();
    // The form is shown so its layout is applied; the status label must be wide enough for the
    // longest progress text without clipping it.
    EXPECT_GE(form.LabelStatus->width(), form.fontMetrics().horizontalAdvance(QStringLiteral("Bezig met inlezen....")));
    form.hide();

    // An empty path stands for a cancelled dialog, so the button must stay on the open step.
    form.chooseFile = [] { return QString(); };
    form.BtnMain->click();
    EXPECT_EQ(form.BtnMain->text(), QStringLiteral("Openen"));

    form.chooseFile = [] { return fixture(QStringLiteral("insbou_plants.xml")); };
    form.BtnMain->click();
    ASSERT_EQ(form.BtnMain->text(), QStringLiteral("Groepen")) << messages.lastText().toStdString();
    EXPECT_TRUE(form.BtnMain->isEnabled());

    int crossRows = -1;
    {
        // Accepts whatever dialog opens and records the grid rows of the cross dialog. The handler
        // only lives inside this block, so later clicks no longer get an automatic answer from it.
        ScopedModalHandler modal([&](QDialog *dialog) {
            auto *cross = qobject_cast<TFrm_Cross *>(dialog);
            EXPECT_NE(cross, nullptr);
            if (cross) {
                EXPECT_EQ(cross->windowTitle(), QStringLiteral("Groepen toewijzen"));
                crossRows = cross->wwDBGrid1->model()->rowCount();
            }
            return int(QDialog::Accepted);
        });
        form.BtnMain->click();
    }
    EXPECT_EQ(crossRows, 2);
    ASSERT_EQ(form.BtnMain->text(), QStringLiteral("Verwerken"));

    // With the checkbox set and Yes queued, processing must report the supplier GLN and the 4 read
    // lines first. It must then report 3 additions, finish on Sluiten and store the expected long
    // description.
    form.CheckBox_Kleine->setChecked(true);
    messages.clear();
    messages.answer(Dlg::Answer::Yes);
    form.BtnMain->click();
    ASSERT_GE(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("GLN: 8712345000004")));
    EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("Aantal regels: 4")));
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("Toegevoegd: 3")));
    EXPECT_EQ(form.LabelStatus->text(), QStringLiteral("Klaar!"));
    EXPECT_EQ(form.BtnMain->text(), QStringLiteral("Sluiten"));
    EXPECT_EQ(article(QStringLiteral("TAX-60"), QStringLiteral("OmschrijvingLang")).toString(), QStringLiteral("taxus baccata 60-80 cm"));
}

TEST_F(PricatWindowTest, NoAnswerToTheQuestionProcessesNothing)
{
    TForm_Pricat form(*dbf, *system);
    form.chooseFile = [] { return fixture(QStringLiteral("gs1_paving.xml")); };
    form.BtnMain->click();
    // This handler stays active for the rest of the test, and the No answer is queued just before
    // the processing click. Refusing leaves the button on Verwerken and adds no article.
    ScopedModalHandler modal([](QDialog *) { return int(QDialog::Accepted); });
    form.BtnMain->click();
    messages.answer(Dlg::Answer::No);
    form.BtnMain->click();
    EXPECT_EQ(form.BtnMain->text(), QStringLiteral("Verwerken"));
    EXPECT_EQ(articleCount(), 0);
}

TEST_F(PricatWindowTest, WrongFileKeepsTheOpenStep)
{
    // A file with no XML must give the wrong-file message and leave the button enabled on Openen,
    // so another file can be chosen.
    const QString wrong = writeCatalogue(QStringLiteral("wrong.xml"), "geen prijslijst");
    TForm_Pricat form(*dbf, *system);
    form.chooseFile = [wrong] { return wrong; };
    form.BtnMain->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("Dit is waarschijnlijk een onjuist PRICAT bestand!"));
    EXPECT_EQ(form.BtnMain->text(), QStringLiteral("Openen"));
    EXPECT_TRUE(form.BtnMain->isEnabled());
}

} // namespace
