/*
 * Drives the postcalc print window TFrm_NacAfdruk by mouse, keyboard and scripted dialogs, on a
 * project that holds one labour row of 8 hours at 35. Each test gets a new window from openWindow.
 * Its printer writes a PDF into the data folder, and TearDown destroys the window before the base
 * fixture tears down. writeInvoiceLayout writes an RTF layout and sets FactuurNr to 41, so
 * choosing the invoice (report button 4) proposes 42; the invoice tests call it before that
 * choice. ScriptedPresenter records each message text and hands back scripted answers, and
 * handleDialog lets a test act inside the modal dialogs the window opens. A separate look test
 * saves screenshots of the demo administration.
 */
#include "PostcalcFixture.h"

#include "frame/UserSettings.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/window/TFrm_NacAfdrWerkn.h"
#include "postcalc/window/TFrm_NacAfdruk.h"
#include "support/Administration.h"
#include "support/CliRun.h"
#include "support/ScriptedPresenter.h"
#include "support/WindowTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Options = PostcalcPrintOptions;

class PostcalcPrintWindowTest : public PostcalcFixture {
protected:
    void SetUp() override
    {
        PostcalcFixture::SetUp();
        // Stops after a fatal failure in the base set-up, so no booking is tried on a fixture that
        // never came up.
        if (HasFatalFailure())
            return;
        // The window remembers its choices through these settings, and they outlive each window;
        // choicesAreRestoredWhenTheWindowOpensAgain relies on that.
        userSettings = std::make_unique<UserSettings>(dataFile(QStringLiteral("Pendrako.ini")));
        // ASSERT_TRUE ends SetUp, and with it the test, if the one labour row of 8 at 35 is
        // refused.
        ASSERT_TRUE(module->bookBatch({row(1, PostcalcKind::Arbeid, data.jan, 8, 35)}).ok());
        showProject(data.open);
    }

    void TearDown() override
    {
        // The window is built on *module, so it is destroyed before the base fixture's teardown
        // runs.
        window.reset();
        PostcalcFixture::TearDown();
    }

    TFrm_NacAfdruk &openWindow()
    {
        // Assigning a new window destroys any earlier one, as in the restore test, where the
        // second call replaces the closed first window.
        window = std::make_unique<TFrm_NacAfdruk>(*module);
        window->setUserSettings(userSettings.get());
        // PDF output into the data folder keeps printing away from any real printer;
        // badInvoiceNumbersStopBeforePrinting checks that this file was never written.
        window->printer().setOutputFormat(QPrinter::PdfFormat);
        window->printer().setOutputFileName(dataFile(QStringLiteral("afdruk.pdf")));
        showActive(*window);
        return *window;
    }

    // Writes a minimal RTF invoice layout with the [FACTUURNR] and [REGEL] placeholders and points
    // the settings record at it. DataPath lets the bare file name resolve in the data folder.
    // FactuurNr 41 is the last number used, so the window proposes 42 and a booking moves the
    // counter to 42.
    void writeInvoiceLayout()
    {
        QFile file(dataFile(QStringLiteral("factuur.rtf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Factuur [FACTUURNR]\\par\n[REGEL]\\par\n}");
        file.close();
        Table &settings = module->system().wwTable_System;
        settings.edit();
        settings.setValue(QStringLiteral("DataPath"), m_data.path());
        settings.setValue(QStringLiteral("FactuurLayout"), QStringLiteral("factuur.rtf"));
        settings.setValue(QStringLiteral("FactuurNr"), 41);
        settings.post();
    }

    static void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<TFrm_NacAfdruk> window;
    // Records each message the window shows, for lastText(), and returns the answer set with
    // answer().
    ScriptedPresenter messages;
};

TEST_F(PostcalcPrintWindowTest, startsAsTheReportAndTheInvoiceSetsItselfUp)
{
    TFrm_NacAfdruk &w = openWindow();
    // Report button 0 is the start choice.
    EXPECT_TRUE(w.reportButtons->button(0)->isChecked());
    EXPECT_TRUE(w.vatButtons->button(1)->isChecked());  // "Exclusief BTW"
    // Button 3 is the empty item and is disabled; the keyboard test relies on Down passing over
    // it.
    EXPECT_FALSE(w.reportButtons->button(3)->isEnabled());
    // On the report Aantallen is checked and locked, and InclusiefOpslagen starts off.
    EXPECT_EQ(w.RzCheckList->item(Options::Aantallen)->checkState(), Qt::Checked);
    EXPECT_FALSE(w.RzCheckList->item(Options::Aantallen)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(w.RzCheckList->item(Options::InclusiefOpslagen)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(w.RzCheckBox_BTWKolom->isEnabled());

    // The layout and counter must be in place before the invoice is chosen, because choosing it
    // fills in the proposed number 41 + 1 = 42.
    writeInvoiceLayout();
    click(w.reportButtons->button(4));
    EXPECT_EQ(w.RzEdit_FactNummer->text(), QStringLiteral("42"));
    EXPECT_TRUE(w.RzCheckBox_BTWKolom->isEnabled());
    EXPECT_EQ(w.RzCheckList->item(Options::InclusiefOpslagen)->checkState(), Qt::Checked);  // "Inkoop"
    // Under the invoice Begrotingstotaal is locked, so only the price choice moves
    // InclusiefOpslagen.
    EXPECT_FALSE(w.RzCheckList->item(Options::Begrotingstotaal)->flags() & Qt::ItemIsEnabled);
    click(w.priceButtons->button(1));
    EXPECT_EQ(w.RzCheckList->item(Options::InclusiefOpslagen)->checkState(), Qt::Unchecked);

    // A user clicks the check list: its rule fires, the invoice set-up stays.
    click(w.reportButtons->button(0));
    // Back on the report, price button 0 checks InclusiefOpslagen again. Checking Begrotingstotaal
    // then unchecks it, while unchecking Begrotingstotaal leaves it as it is.
    click(w.priceButtons->button(0));
    EXPECT_EQ(w.RzCheckList->item(Options::InclusiefOpslagen)->checkState(), Qt::Checked);
    w.RzCheckList->item(Options::Begrotingstotaal)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(w.RzCheckList->item(Options::InclusiefOpslagen)->checkState(), Qt::Checked);
    w.RzCheckList->item(Options::Begrotingstotaal)->setCheckState(Qt::Checked);
    EXPECT_EQ(w.RzCheckList->item(Options::InclusiefOpslagen)->checkState(), Qt::Unchecked);
    // The report still lays out a document after this round of clicks.
    EXPECT_TRUE(w.layoutDocument().has_value());
}

TEST_F(PostcalcPrintWindowTest, keyboardChoosesTheInvoiceAndTheCheckList)
{
    writeInvoiceLayout();
    TFrm_NacAfdruk &w = openWindow();
    QAbstractButton *first = w.reportButtons->button(0);
    // Keyboard focus starts on report button 0.
    first->setFocus();
    // Down chooses each item in turn: the overviews ask for their period (Escape keeps it),
    // the empty item is passed over.
    int periodDialogs = 0;
    {
        const auto handler = handleDialog([&](QDialog *dialog) {
            ++periodDialogs;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // From button 0, three Downs reach buttons 1 and 2, which each open the period dialog,
        // skip the disabled 3 and land on the invoice at 4, so two dialogs are counted.
        for (int i = 0; i < 3; ++i) {
            // Each dialog takes the activation, so the window is made active again before the next
            // key goes to its focused button.
            QApplication::setActiveWindow(&w);
            QTest::keyClick(w.focusWidget(), Qt::Key_Down);
        }
    }
    EXPECT_EQ(periodDialogs, 2);
    EXPECT_TRUE(w.reportButtons->button(4)->isChecked());
    EXPECT_EQ(w.options().report, Options::Report::Factuur);
    EXPECT_EQ(w.RzEdit_FactNummer->text(), QStringLiteral("42"));

    // Leaves the invoice by mouse; the checks below run on report 0.
    QTest::mouseClick(w.reportButtons->button(0), Qt::LeftButton);
    QApplication::setActiveWindow(&w);
    w.RzCheckList->setFocus();
    // Space acts on the current row, so the current row is set to InclusiefOpslagen first.
    w.RzCheckList->setCurrentRow(Options::InclusiefOpslagen);
    // Still checked from the invoice set-up: Space unchecks it, Space again checks it.
    EXPECT_TRUE(w.options().isChecked(Options::InclusiefOpslagen));
    QTest::keyClick(w.RzCheckList, Qt::Key_Space);
    EXPECT_FALSE(w.options().isChecked(Options::InclusiefOpslagen));
    EXPECT_TRUE(w.options().isChecked(Options::Begrotingstotaal));
    // Checking InclusiefOpslagen by key runs the same rule as by mouse and unchecks
    // Begrotingstotaal, in the options and in the list alike.
    QTest::keyClick(w.RzCheckList, Qt::Key_Space);
    EXPECT_TRUE(w.options().isChecked(Options::InclusiefOpslagen));
    EXPECT_FALSE(w.options().isChecked(Options::Begrotingstotaal));
    EXPECT_EQ(w.RzCheckList->item(Options::Begrotingstotaal)->checkState(), Qt::Unchecked);
}

TEST_F(PostcalcPrintWindowTest, employeesAskForThePeriodAndKeepIt)
{
    TFrm_NacAfdruk &w = openWindow();
    {
        const auto handler = handleDialog([](QDialog *dialog) {
            // ASSERT_NE inside the lambda returns only from the handler, not from the test.
            auto *period = qobject_cast<TFrm_NacAfdrWerkn *>(dialog);
            ASSERT_NE(period, nullptr);
            EXPECT_EQ(period->windowTitle(), QStringLiteral("Afdrukken werknemers overzicht"));
            // The period of 2 to 6 March 2026, accepted with Ok, is stored on the window and read
            // back through period().
            period->RzDateTimePicker_Begin->setDate(QDate(2026, 3, 2));
            period->RzDateTimePicker_Eind->setDate(QDate(2026, 3, 6));
            QTest::mouseClick(period->RadioButton_AlleProjecten, Qt::LeftButton);
            QTest::mouseClick(period->RzBitBtn_Ok, Qt::LeftButton);
        });
        click(w.reportButtons->button(1));
    }
    EXPECT_EQ(w.period().begin, QDate(2026, 3, 2));
    EXPECT_EQ(w.period().end, QDate(2026, 3, 6));
    // The test expects overview choice 1 after RadioButton_AlleProjecten is clicked.
    EXPECT_EQ(w.overviewChoice(), 1);
    // The employee overview disables the check list and the VAT group.
    EXPECT_FALSE(w.RzCheckList->isEnabled());
    EXPECT_FALSE(w.RzRadioGroup_Btw->isEnabled());
    EXPECT_TRUE(w.layoutDocument().has_value());

    // An end before the start is refused and the dialog stays.
    {
        const auto handler = handleDialog([&](QDialog *dialog) {
            auto *period = qobject_cast<TFrm_NacAfdrWerkn *>(dialog);
            // Sets the end to 1 March 2026; the message and the Rejected result show that Ok was
            // refused.
            period->RzDateTimePicker_Eind->setDate(QDate(2026, 3, 1));
            QTest::mouseClick(period->RzBitBtn_Ok, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), QStringLiteral("De einddatum ligt voor de begindatum."));
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
        });
        click(w.reportButtons->button(2));
    }
    // The stored end is still 6 March, so the refused period was not taken over.
    EXPECT_EQ(w.period().end, QDate(2026, 3, 6));
}

TEST_F(PostcalcPrintWindowTest, aPrintedInvoiceIsBookedOnlyWhenAccepted)
{
    writeInvoiceLayout();
    TFrm_NacAfdruk &w = openWindow();
    click(w.reportButtons->button(4));
    const int before = count(TableId::InvoiceOverview);

    // With No, the overview table and FactuurNr 41 stay unchanged. The question also defaults to
    // No.
    messages.answer(Dlg::Answer::No);
    w.Action_Print->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("Factuur akkoord en regels wegboeken?"));
    EXPECT_EQ(messages.messages().last().defaultAnswer, Dlg::Answer::No);
    EXPECT_EQ(count(TableId::InvoiceOverview), before);
    EXPECT_EQ(module->system().setting(QStringLiteral("FactuurNr")).toInt(), 41);

    // With Yes, one overview row is added, the counter moves to the printed 42 and the window is
    // hidden.
    messages.answer(Dlg::Answer::Yes);
    w.Action_Print->trigger();
    EXPECT_EQ(count(TableId::InvoiceOverview), before + 1);
    EXPECT_EQ(module->system().setting(QStringLiteral("FactuurNr")).toInt(), 42);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PostcalcPrintWindowTest, aPreviewOfTheInvoiceBooksNothingAndCannotPrint)
{
    writeInvoiceLayout();
    TFrm_NacAfdruk &w = openWindow();
    click(w.reportButtons->button(4));
    const int before = count(TableId::InvoiceOverview);
    QString caption;
    {
        const auto handler = handleDialog([&](QDialog *dialog) {
            // The dialog's object name is kept only to show that a dialog was shown.
            caption = dialog->objectName();
            dialog->reject();
        });
        w.Action_Preview->trigger();
    }
    EXPECT_FALSE(caption.isEmpty());
    // A preview asks no booking question, unlike Action_Print.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(count(TableId::InvoiceOverview), before);
}

TEST_F(PostcalcPrintWindowTest, choicesAreRestoredWhenTheWindowOpensAgain)
{
    writeInvoiceLayout();
    {
        TFrm_NacAfdruk &w = openWindow();
        click(w.reportButtons->button(4));
        click(w.vatButtons->button(2));
        click(w.priceButtons->button(1));
        w.RzSpinEdit_AantalAfdruk->setValue(3);
        w.RzCheckBox_Logo->setChecked(false);
        // Closes the first window; the second openWindow reads the same UserSettings and must show
        // the same choices.
        w.close();
    }
    TFrm_NacAfdruk &w = openWindow();
    EXPECT_EQ(w.options().report, Options::Report::Factuur);
    EXPECT_EQ(w.options().vat, Options::Vat::Verlegd);
    EXPECT_EQ(w.options().prices, Options::Prices::Verkoop);
    EXPECT_EQ(w.copies(), 3);
    EXPECT_FALSE(w.RzCheckBox_Logo->isChecked());
    // Nothing was booked, so 42 is proposed again.
    EXPECT_EQ(w.RzEdit_FactNummer->text(), QStringLiteral("42"));
    EXPECT_TRUE(w.RzCheckBox_BTWKolom->isEnabled());
}

TEST_F(PostcalcPrintWindowTest, badInvoiceNumbersStopBeforePrinting)
{
    writeInvoiceLayout();
    TFrm_NacAfdruk &w = openWindow();
    click(w.reportButtons->button(4));
    // An empty number and an all-blank number each stop the print with the same message.
    for (const QString &number : {QString(), QStringLiteral("   ")}) {
        w.RzEdit_FactNummer->setText(number);
        w.Action_Print->trigger();
        EXPECT_EQ(messages.lastText(), QStringLiteral("Vul een nummer in."));
    }
    // The PDF set up in openWindow was never written, so printing stopped before any output.
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("afdruk.pdf"))));
}

// Renders the window and the period dialog on the demo administration when WENDOLIN_PNG_DIR
// names a folder.
TEST(PostcalcPrintWindowLook, rendersOnTheDemoData)
{
    // Runs only when the variable names an output folder; otherwise the test is skipped.
    const QString folder = qEnvironmentVariable("WENDOLIN_PNG_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "WENDOLIN_PNG_DIR not set";
    QTemporaryDir data;
    // Builds the demo administration in a temporary folder with the command-line tool; exit code 0
    // is required.
    ASSERT_EQ(runCli({"--data", data.path(), "demo"}).code, 0);
    Administration administration(data.path());
    UserSettings settings(QDir(data.path()).filePath(QStringLiteral("Pendrako.ini")));
    TDm_Nacalc module(administration.dbf, administration.system);
    // Project 1002 must exist in the demo data.
    ASSERT_TRUE(module.goToProjectNumber(QStringLiteral("1002")));
    TFrm_NacAfdruk window(module);
    window.setUserSettings(&settings);
    showActive(window);
    // Pending events are handled so the grab shows the laid-out window.
    QApplication::processEvents();
    window.grab().save(QDir(folder).filePath(QStringLiteral("nacalculatie-afdrukken.png")));
    QTest::mouseClick(window.reportButtons->button(4), Qt::LeftButton);
    QApplication::processEvents();
    window.grab().save(QDir(folder).filePath(QStringLiteral("nacalculatie-afdrukken-factuur.png")));
    // Saves the period dialog that button 1 opens, then accepts it.
    const auto handler = handleDialog([&](QDialog *dialog) {
        QApplication::processEvents();
        dialog->grab().save(QDir(folder).filePath(QStringLiteral("nacalculatie-periode.png")));
        dialog->accept();
    });
    QTest::mouseClick(window.reportButtons->button(1), Qt::LeftButton);
}

} // namespace
