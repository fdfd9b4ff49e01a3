#include "estimating/DemoAdministration.h"

#include "estimating/ContractDocument.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/print/QuoteContract.h"
#include "estimating/window/TForm_AVA.h"
#include "frame/data/DbEdit.h"
#include "frame/data/TRtfEditor.h"
#include "support/Administration.h"
#include "support/ScriptedPresenter.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

class ContractWindowTest : public DemoAdministrationTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoAdministrationTest::SetUp());
        QDir(path()).mkdir("uit");
        QFile file(path("OPDRACHT.RTF"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Opdracht [OFFERTENR] van [DATUM] aan [NAAM]\\par "
                   "Gereed [KLAAR] of na [DAGEN] dagen\\par Zegge: [ZEGGE]\\par Aannemer: [AANNEMER]\\par}");
        file.close();
        administration = std::make_unique<Administration>(path());
        for (const auto &[field, value] : {std::pair{"DataPath", path()}, std::pair{"ExportPath", path("uit")}}) {
            administration->system.wwTable_System.edit();
            administration->system.wwTable_System.setValue(QLatin1String(field), value);
            administration->system.wwTable_System.post();
        }
        module = std::make_unique<TDm_Begroten>(administration->dbf, administration->system);
        ASSERT_TRUE(module->goToProjectNumber("1002"));
        QString problem;
        ASSERT_TRUE(ContractDocument::calculate(*module, false, 0, false, &problem));
    }

    void TearDown() override
    {
        module.reset();
        administration.reset();
    }

    static QStringList lineTexts(const QWidget &window)
    {
        QStringList texts;
        for (const QLineEdit *edit : window.findChildren<QLineEdit *>())
            texts << edit->text();
        return texts;
    }

    static QPushButton *button(const TForm_AVA &window, const QString &caption)
    {
        for (QPushButton *button : window.templateButtons) {
            if (button->text() == caption)
                return button;
        }
        return nullptr;
    }

    ScriptedPresenter presenter;
    std::unique_ptr<Administration> administration;
    std::unique_ptr<TDm_Begroten> module;
};

TEST_F(ContractWindowTest, showsTheContractSumAndFillsTheTemplateIntoTheEditor)
{
    TForm_AVA window(*module, QuoteContract::sums(*module, false, 0, false));
    showActive(window);
    renderForReview(window, "TForm_AVA");
    EXPECT_EQ(window.windowTitle(), "Formulieren");
    const QStringList texts = lineTexts(window);
    // The sums of the quote: "Totaal excl. BTW 10.867,49", "Totaal incl. BTW 13.149,66".
    for (const char *shown : {"1002", "A. Bakker", "10867,49", "2282,17", "13149,66",
                              "dertienduizend eenhonderd negenenveertig euro 66 ect"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    EXPECT_EQ(button(window, "Covo 2010")->toolTip(), "Start het afdrukken");

    // Only one of "Datum gereed" and the working days.
    window.RzDBEdit_Werkdagen->setFocus();
    QTest::keyClicks(window.RzDBEdit_Werkdagen, "20");
    window.RzDBEdit_Klaar->setFocus();
    QTest::keyClicks(window.RzDBEdit_Klaar, "1 mei 2027");
    window.RzDBEdit_Werkdagen->setFocus();
    EXPECT_TRUE(module->wwTable_Project.value("Werkdagen").isNull());
    EXPECT_EQ(window.RzDBEdit_Werkdagen->text(), "");
    QTest::keyClicks(window.RzDBEdit_Werkdagen, "25");
    window.RzDBEdit_Klaar->setFocus();
    EXPECT_EQ(window.RzDBEdit_Klaar->text(), "");
    EXPECT_EQ(module->wwTable_Project.value("Werkdagen").toInt(), 25);

    // Enter moves on to the next field; it never starts a document.
    bool opened = false;
    {
        const ScopedModalHandler none([&](QDialog *dialog) {
            opened = true;
            return dialog->result();
        });
        window.Edit_Aannemer->setFocus();
        QTest::keyClicks(window.Edit_Aannemer, "J. de Groot");
        QTest::keyClick(window.Edit_Aannemer, Qt::Key_Return);
    }
    EXPECT_FALSE(opened);
    EXPECT_NE(QApplication::focusWidget(), window.Edit_Aannemer);
    QString editorText;
    {
        const ScopedModalHandler editor = handleDialog([&](QDialog *dialog) {
            auto *rtf = qobject_cast<TRtfEditor *>(dialog);
            ASSERT_NE(rtf, nullptr);
            editorText = rtf->findChild<QTextEdit *>()->toPlainText();
            renderForReview(*dialog, "TForm_AVA_editor");
            dialog->reject();
        });
        EXPECT_TRUE(window.makeDocument(ContractDocument::templates().first()));
    }
    EXPECT_TRUE(editorText.contains("Opdracht 1002 van " + window.record().datum + " aan A. Bakker")) << editorText.toStdString();
    EXPECT_TRUE(editorText.contains("Gereed  of na 25 dagen"));
    EXPECT_TRUE(editorText.contains("Aannemer: J. de Groot"));
    EXPECT_EQ(window.lastDocument(), path("uit/1002 Opdracht.rtf"));
    EXPECT_FALSE(module->wwTable_Project.isEditing());  // posted before the document was made

    // A template that is not there.
    ASSERT_TRUE(QFile::remove(path("AVA2013.RTF")));
    button(window, "AVA 2013")->click();
    EXPECT_EQ(presenter.lastText(), QDir::toNativeSeparators(path("AVA2013.RTF")) + " niet gevonden");
    EXPECT_EQ(presenter.messages().last().caption, "Waarschuwing");
}

TEST_F(ContractWindowTest, openerBringsTheSumToTheDesiredAmount)
{
    double exclBtw = 0;
    QString zegge;
    {
        const ScopedModalHandler modal = handleDialog([&](QDialog *dialog) {
            auto *window = qobject_cast<TForm_AVA *>(dialog);
            ASSERT_NE(window, nullptr);
            exclBtw = window->record().sums.exclBtw;
            zegge = window->record().zegge;
            dialog->reject();
        });
        TForm_AVA::open(nullptr, *module, true, 12000, false);
    }
    EXPECT_DOUBLE_EQ(exclBtw, 12000.00);
    EXPECT_EQ(zegge, "veertienduizend vijfhonderd twintig euro 00 ect") << zegge.toStdString();  // 12000 + 21 % VAT
    module->wwTable_Project.cancel();
}

} // namespace
