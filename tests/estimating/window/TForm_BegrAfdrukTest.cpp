// The estimate print window on the demo administration: its choices and their rules, the
// contract sum box, printing an invoice with its booking, and the saved choices.
#include "cli/CommandLine.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/window/TForm_BegrAfdruk.h"
#include "frame/UserSettings.h"
#include "support/Administration.h"
#include "support/CliRun.h"
#include "support/ScriptedPresenter.h"
#include "support/WindowTesting.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class BegrAfdrukTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        demo = new QTemporaryDir;
        const CliRun run = runCli({"--data", demo->path(), "demo"});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete demo;
        demo = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        for (const QString &name : QDir(demo->path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(demo->path()).filePath(name), m_data.filePath(name)));
        administration = std::make_unique<Administration>(m_data.path());
        // The layouts are named relative to DataPath, which points at the demo's own folder.
        administration->system.wwTable_System.edit();
        administration->system.wwTable_System.setValue(QStringLiteral("DataPath"), m_data.path());
        administration->system.wwTable_System.post();
        module = std::make_unique<TDm_Begroten>(administration->dbf, administration->system);
        ASSERT_TRUE(module->goToProjectNumber(QStringLiteral("1004")));
        settings = std::make_unique<UserSettings>(m_data.filePath(QStringLiteral("Pendrako.ini")));
    }

    void TearDown() override
    {
        window.reset();
        module.reset();
        administration.reset();
    }

    TForm_BegrAfdruk &open()
    {
        window = std::make_unique<TForm_BegrAfdruk>(*module, QStringLiteral("Groen & Grond"));
        window->setUserSettings(settings.get());
        window->resize(900, 620);
        showActive(*window);
        return *window;
    }

    static bool enabled(const TForm_BegrAfdruk &form, AmountItem item)
    {
        return form.JvxCheckListBox->item(int(item))->flags().testFlag(Qt::ItemIsEnabled);
    }
    static bool checked(const TForm_BegrAfdruk &form, AmountItem item)
    {
        return form.JvxCheckListBox->item(int(item))->checkState() == Qt::Checked;
    }
    static void choose(TForm_BegrAfdruk &form, EstimateDocument document)
    {
        QAbstractButton *button = form.RzRadioGroup_Afdruk->button(int(document));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        ASSERT_TRUE(button->isChecked());
    }

    int overviewRows()
    {
        Table overview;
        administration->dbf.OpenTable(overview, TableId::InvoiceOverview);
        return overview.recordCount();
    }

    static QTemporaryDir *demo;
    QTemporaryDir m_data;
    std::unique_ptr<Administration> administration;
    std::unique_ptr<TDm_Begroten> module;
    std::unique_ptr<UserSettings> settings;
    std::unique_ptr<TForm_BegrAfdruk> window;
    ScriptedPresenter messages;
};

QTemporaryDir *BegrAfdrukTest::demo = nullptr;

TEST_F(BegrAfdrukTest, EachDocumentSetsTheAmountsItMayPrint)
{
    TForm_BegrAfdruk &form = open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Begroting/offerte afdrukken"));
    EXPECT_TRUE(form.RzRadioGroup_Afdruk->button(0)->isChecked());
    EXPECT_TRUE(form.RzRadioGroup_Btw->button(int(VatChoice::Exclusief))->isChecked());
    EXPECT_TRUE(checked(form, AmountItem::Aantallen));
    EXPECT_FALSE(enabled(form, AmountItem::Aantallen));
    EXPECT_FALSE(enabled(form, AmountItem::Regeltotalen));
    EXPECT_EQ(enabled(form, AmountItem::Locatietotalen), module->projectLocatie());
    EXPECT_TRUE(form.GroupBox_Werkbegroting->isEnabled());
    EXPECT_FALSE(form.Label_Rekenbedrag->text().isEmpty());
    EXPECT_FALSE(form.RzNumericEdit_GewenstTotaal->text().isEmpty());
    EXPECT_FALSE(form.RzCheckBox_GewenstTotaal->isEnabled());

    choose(form, EstimateDocument::Offerte);
    EXPECT_TRUE(checked(form, AmountItem::InclusiefOpslagen));
    EXPECT_FALSE(enabled(form, AmountItem::InclusiefOpslagen));
    EXPECT_TRUE(enabled(form, AmountItem::Regeltotalen));
    EXPECT_FALSE(form.GroupBox_Werkbegroting->isEnabled());

    // Unit prices go with quantities.
    form.JvxCheckListBox->item(int(AmountItem::Stuksprijzen))->setCheckState(Qt::Checked);
    form.JvxCheckListBox->item(int(AmountItem::Aantallen))->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(enabled(form, AmountItem::Stuksprijzen));
    EXPECT_FALSE(checked(form, AmountItem::Stuksprijzen));

    choose(form, EstimateDocument::Opmeetstaat);
    for (int i = 0; i < amountItemCount; ++i)
        EXPECT_FALSE(enabled(form, AmountItem(i))) << i;

    choose(form, EstimateDocument::Factuur);
    EXPECT_TRUE(form.RzEdit_FactNummer->isEnabled());
    const int last = administration->system.setting(QStringLiteral("FactuurNr")).toInt();
    EXPECT_EQ(form.RzEdit_FactNummer->text(), QString::number(last + 1));
    renderForReview(form, QStringLiteral("begrafdruk-factuur"));
}

TEST_F(BegrAfdrukTest, TheContractSumBoxRefusesWhatIsNoAmount)
{
    TForm_BegrAfdruk &form = open();
    const QString shown = form.RzNumericEdit_GewenstTotaal->text();
    form.RzNumericEdit_GewenstTotaal->setFocus();
    form.RzNumericEdit_GewenstTotaal->selectAll();
    QTest::keyClicks(form.RzNumericEdit_GewenstTotaal, QStringLiteral("veel"));
    QTest::keyClick(form.RzNumericEdit_GewenstTotaal, Qt::Key_Tab);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Ongeldige invoer"));
    EXPECT_EQ(form.RzNumericEdit_GewenstTotaal->text(), shown);
    EXPECT_FALSE(form.RzCheckBox_GewenstTotaal->isEnabled());

    form.RzNumericEdit_GewenstTotaal->setFocus();
    form.RzNumericEdit_GewenstTotaal->selectAll();
    QTest::keyClicks(form.RzNumericEdit_GewenstTotaal, QStringLiteral("25000"));
    QTest::keyClick(form.RzNumericEdit_GewenstTotaal, Qt::Key_Tab);
    EXPECT_TRUE(form.RzCheckBox_GewenstTotaal->isEnabled());
    form.RzCheckBox_GewenstTotaal->setChecked(true);
    const EstimatePrintOptions options = form.options();
    EXPECT_TRUE(options.aanpassen);
    EXPECT_DOUBLE_EQ(options.desiredSum, 25000.0);

    // Showing the sums with VAT takes the adjustment off.
    QTest::mouseClick(form.RzCheckBox_InclBtw, Qt::LeftButton);
    EXPECT_FALSE(form.RzCheckBox_GewenstTotaal->isChecked());
    EXPECT_NE(form.RzNumericEdit_GewenstTotaal->text(), shown);
}

TEST_F(BegrAfdrukTest, APrintedInvoiceIsBookedAfterYes)
{
    TForm_BegrAfdruk &form = open();
    choose(form, EstimateDocument::Factuur);
    form.RzEdit_FactNummer->setText(QStringLiteral("9000201"));
    form.printer().setOutputFormat(QPrinter::PdfFormat);
    form.printer().setOutputFileName(m_data.filePath(QStringLiteral("factuur.pdf")));

    messages.answer(Dlg::Answer::No);
    form.Action_Print->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("Factuur akkoord en regels wegboeken?"));
    EXPECT_TRUE(QFile::exists(m_data.filePath(QStringLiteral("factuur.pdf"))));
    const int before = overviewRows();

    messages.answer(Dlg::Answer::Yes);
    form.Action_Print->trigger();
    EXPECT_EQ(overviewRows(), before + 1);
    EXPECT_EQ(administration->system.setting(QStringLiteral("FactuurNr")).toInt(), 9000201);
    EXPECT_FALSE(form.isVisible());  // the window closes after booking

    // The same number again is refused before printing.
    TForm_BegrAfdruk &again = open();
    choose(again, EstimateDocument::Factuur);
    again.RzEdit_FactNummer->setText(QStringLiteral("9000201"));
    messages.clear();
    again.Action_Print->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("Dit nummer bestaat al!"));
    EXPECT_EQ(overviewRows(), before + 1);
}

TEST_F(BegrAfdrukTest, APrintWithAnAdjustedSumIsShownWhenTheWindowOpensAgain)
{
    {
        TForm_BegrAfdruk &form = open();
        choose(form, EstimateDocument::Offerte);
        QTest::mouseClick(form.RzCheckBox_Logo, Qt::LeftButton);
        form.RzNumericEdit_GewenstTotaal->setFocus();
        form.RzNumericEdit_GewenstTotaal->selectAll();
        QTest::keyClicks(form.RzNumericEdit_GewenstTotaal, QStringLiteral("30000"));
        QTest::keyClick(form.RzNumericEdit_GewenstTotaal, Qt::Key_Tab);
        form.RzCheckBox_GewenstTotaal->setChecked(true);
        form.printer().setOutputFormat(QPrinter::PdfFormat);
        form.printer().setOutputFileName(m_data.filePath(QStringLiteral("offerte.pdf")));
        form.Action_Print->trigger();
        form.close();
        window.reset();
    }
    TForm_BegrAfdruk &reopened = open();
    EXPECT_EQ(reopened.statusBar()->currentMessage(), QStringLiteral("Afgerond bedrag vorige afdruk € 30000,00 excl. BTW"));
    // The saved choices come back.
    EXPECT_TRUE(reopened.RzRadioGroup_Afdruk->button(int(EstimateDocument::Offerte))->isChecked());
    EXPECT_TRUE(reopened.RzCheckBox_Logo->isChecked());
    renderForReview(reopened, QStringLiteral("begrafdruk-offerte"));
}

} // namespace

#include "estimating/window/TForm_Begroting.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/TreeModel.h"

namespace {

TEST_F(BegrAfdrukTest, TheEstimatingWindowOpensItForItsProject)
{
    TForm_Begroting estimating(administration->dbf, administration->system);
    estimating.setUserSettings(settings.get());
    showActive(estimating);
    TDm_Begroten &estimate = estimating.begroten();
    ASSERT_TRUE(estimate.goToProjectNumber(QStringLiteral("1003")));
    const QModelIndex node = estimating.fcDBTreeView->treeModel()->find(
        {estimate.wwTable_Klanten.value(QStringLiteral("AdresId")), estimate.wwTable_Project.value(QStringLiteral("ProjectId"))});
    ASSERT_TRUE(node.isValid());
    estimating.fcDBTreeView->expand(node.parent());
    estimating.fcDBTreeView->setCurrentIndex(node);
    ASSERT_TRUE(estimating.Action_Afdrukken->isEnabled());
    bool opened = false;
    auto handler = handleDialog([&](QDialog *dialog) {
        auto *print = qobject_cast<TForm_BegrAfdruk *>(dialog);
        ASSERT_NE(print, nullptr);
        opened = true;
        EXPECT_EQ(print->windowTitle(), QStringLiteral("Begroting/offerte afdrukken"));
        EXPECT_FALSE(print->Label_Rekenbedrag->text().isEmpty());
        // The contract documents are not there yet without a handler.
        print->Action_Formulieren->trigger();
        EXPECT_EQ(messages.lastText(), QStringLiteral("Deze functie is nog niet beschikbaar."));
        dialog->reject();
    });
    estimating.Action_Afdrukken->trigger();
    EXPECT_TRUE(opened);
}

} // namespace

namespace {

TEST_F(BegrAfdrukTest, ByKeyboardAQuoteIsChosenAndExported)
{
    administration->system.wwTable_System.edit();
    administration->system.wwTable_System.setValue(QStringLiteral("ExportPath"), m_data.path());
    administration->system.wwTable_System.post();
    TForm_BegrAfdruk &form = open();
    QAbstractButton *begroting = form.RzRadioGroup_Afdruk->button(0);
    begroting->setFocus();
    QTest::keyClick(begroting, Qt::Key_Down);
    EXPECT_TRUE(form.RzRadioGroup_Afdruk->button(int(EstimateDocument::Offerte))->isChecked());
    EXPECT_FALSE(enabled(form, AmountItem::InclusiefOpslagen));  // the rules ran

    // "Stuksprijzen" checked with the space bar in the list.
    form.JvxCheckListBox->setFocus();
    form.JvxCheckListBox->setCurrentRow(int(AmountItem::Stuksprijzen));
    QTest::keyClick(form.JvxCheckListBox, Qt::Key_Space);
    EXPECT_TRUE(checked(form, AmountItem::Stuksprijzen));

    form.Action_Export->trigger();
    const QString file = QDir(m_data.path()).filePath(QStringLiteral("VvE De Lindenhof 1004 Offerte.csv"));
    EXPECT_TRUE(QFile::exists(file)) << messages.lastText().toStdString();
    EXPECT_EQ(messages.lastText(), QStringLiteral("Project geëporteerd naar ") + QDir::toNativeSeparators(file));
}

} // namespace
