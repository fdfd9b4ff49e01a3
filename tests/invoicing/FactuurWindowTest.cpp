#include "InvoiceFixture.h"

#include "database/TableId.h"
#include "frame/UserSettings.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbTreeView.h"
#include "invoicing/window/TForm_FactInv.h"
#include "invoicing/window/TForm_Factuur.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"
#include "support/CliRun.h"
#include "support/ScriptedPresenter.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

namespace {

using Answer = Dlg::Answer;

class FactuurWindowTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        if (HasFatalFailure())
            return;
        userSettings = std::make_unique<UserSettings>(dataFile(QStringLiteral("Pendrako.ini")));
        bakker = addCustomer(QStringLiteral("Bakker"));
        addLine(2, 50, 0, QStringLiteral("Snoeien"));
        addLine(1, 25.5, 10, QStringLiteral("Afvoer"));
        jansen = addCustomer(QStringLiteral("Jansen"));
        addInvoice(jansen, QStringLiteral("2026001"), 121.00);
        addInvoice(jansen, QStringLiteral("2026002"), 60.50, 60.50, QDate(2026, 11, 1), QDate(2026, 11, 10));
        visser = addCustomer(QStringLiteral("Visser"));
    }

    void TearDown() override
    {
        window.reset();
        InvoiceFixture::TearDown();
    }

    TForm_Factuur &openWindow()
    {
        window = std::make_unique<TForm_Factuur>(*dbf, *system);
        window->setUserSettings(userSettings.get());
        showActive(*window);
        return *window;
    }

    void chooseCustomer(const QString &name)
    {
        const QAbstractItemModel *model = window->fcDBTreeView->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() == name) {
                window->fcDBTreeView->setCurrentIndex(index);
                return;
            }
        }
        ADD_FAILURE() << "no customer " << name.toStdString();
    }

    double invoicePaid(const QString &factNr)
    {
        Table overview;
        dbf->OpenTable(overview, TableId::InvoiceOverview);
        return overview.lookup(QStringLiteral("FactNr"), {factNr}, QStringLiteral("Betaald")).toDouble();
    }

    ScriptedPresenter presenter;
    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<TForm_Factuur> window;
    qint64 bakker = 0;
    qint64 jansen = 0;
    qint64 visser = 0;
};

TEST_F(FactuurWindowTest, PagesSetCaptionFilterAndActionsAndKeepTheCustomer)
{
    TForm_Factuur &form = openWindow();
    QStringList tabs;
    for (int i = 0; i < form.PageControl->count(); ++i)
        tabs << form.PageControl->tabText(i);
    EXPECT_EQ(tabs, QStringList({"&Factuur", "&Historie", "&Openstaand", "&Betaald", "&Alles", "&Export"}));
    chooseCustomer(QStringLiteral("Jansen"));

    struct Expect {
        const char *caption;
        bool invoeren, wijzigen, opnieuw, export_;
        int rows;
    };
    const Expect expected[] = {
        {"Facturen invoeren/wijzigen", true, true, false, false, 0},
        {"Historie raadplegen", false, false, true, false, 0},
        {"Overzicht openstaande facturen", false, true, false, false, 1},
        {"Overzicht betaalde facturen", false, false, false, false, 1},
        {"Overzicht alle facturen", false, false, false, false, 2},
        {"Overzicht alle facturen", false, false, false, true, 2},
    };
    for (int page : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(page);
        form.PageControl->setCurrentIndex(page);
        EXPECT_EQ(form.windowTitle(), QLatin1String(expected[page].caption));
        EXPECT_EQ(form.Action_Invoeren->isEnabled(), expected[page].invoeren);
        EXPECT_EQ(form.Action_Wijzigen->isEnabled(), expected[page].wijzigen);
        EXPECT_EQ(form.Action_Opnieuw->isVisible(), expected[page].opnieuw);
        EXPECT_EQ(form.Action_Export->isEnabled(), expected[page].export_);
        EXPECT_EQ(form.grid(page)->model()->rowCount(), expected[page].rows);
        EXPECT_EQ(factuur->wwTable_Klanten.value(QStringLiteral("AdresId")).toLongLong(), jansen);
    }
    form.PageControl->setCurrentIndex(TForm_Factuur::Openstaand);
    EXPECT_EQ(form.wwDBGrid_Openstaand->footerText(QStringLiteral("Open")), QStringLiteral("121,00"));
}

TEST_F(FactuurWindowTest, OnlyACustomerWithRecordsCanBePrinted)
{
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Bakker"));
    EXPECT_TRUE(form.Action_Afdrukken->isEnabled());
    EXPECT_EQ(form.wwDBGrid->footerText(QStringLiteral("Totaal")), QStringLiteral("122,95"));
    chooseCustomer(QStringLiteral("Visser"));
    EXPECT_FALSE(form.Action_Afdrukken->isEnabled());
    EXPECT_FALSE(form.customerHasRecords(form.fcDBTreeView->currentIndex()));
    form.PageControl->setCurrentIndex(TForm_Factuur::Betaald);
    chooseCustomer(QStringLiteral("Jansen"));
    EXPECT_FALSE(form.Action_Afdrukken->isEnabled());  // the paid page prints nothing
}

TEST_F(FactuurWindowTest, InsertAppendsThePickedArticles)
{
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Visser"));
    form.pickArticles = [this](TForm_Factuur &) {
        Table articles;
        dbf->OpenTable(articles, TableId::Articles);
        FieldDefs fields;
        for (FieldDef field : articles.fieldDefs()) {
            if (field.type == FieldType::AutoInc)
                field.type = FieldType::Integer;
            fields.push_back(field);
        }
        Table &buffer = system->dxCopy;
        buffer.createInMemory(fields);
        for (int i = 1; i <= 3; ++i) {
            buffer.append();
            buffer.setValue(QStringLiteral("AutoId"), i);
            buffer.setValue(QStringLiteral("OmschrijvingLang"), QStringLiteral("Plant %1").arg(i));
            buffer.setValue(QStringLiteral("Verkoop"), 2.5);
            buffer.setValue(QStringLiteral("Tydelyk"), double(i));
            buffer.post();
        }
    };
    QApplication::setActiveWindow(&form);
    form.wwDBGrid->setFocus();
    QTest::keyClick(&form, Qt::Key_Insert);
    EXPECT_EQ(form.wwDBGrid->model()->rowCount(), 3);
    EXPECT_EQ(form.wwDBGrid->footerText(QStringLiteral("Totaal")), QStringLiteral("15,00"));
    EXPECT_FALSE(system->dxCopy.isOpen());
    EXPECT_TRUE(form.Action_Afdrukken->isEnabled());
}

TEST_F(FactuurWindowTest, LineDialogTakesWorkTimeAndTypedPrice)
{
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Visser"));
    const auto modal = handleDialog([&](QDialog *dialog) {
        auto *input = qobject_cast<TForm_FactInv *>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(factuur->wwTable_Historie.isEditing());  // no lines yet: a new one
        input->TimeEdit_Van->setFocus();
        input->TimeEdit_Van->setTime(QTime(7, 30));
        input->TimeEdit_Tot->setFocus();
        input->TimeEdit_Tot->setTime(QTime(16, 15));
        auto *price = qobject_cast<DbNumberEdit *>(input->fieldControl(TForm_FactInv::Factuur, QStringLiteral("Verkoop")));
        price->setFocus();  // leaving "Tot" fills the work time
        QTest::keyClicks(price, QStringLiteral("40"));
        input->Action_Post->trigger();
    });
    form.Action_Wijzigen->trigger();
    Table &lines = factuur->wwTable_Historie;
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.value(QStringLiteral("Aantal")).toDouble(), 8.75);
    EXPECT_EQ(lines.value(QStringLiteral("Eenheid")).toLongLong(), hour);
    EXPECT_EQ(lines.value(QStringLiteral("Totaal")).toDouble(), 350.0);
    EXPECT_EQ(form.wwDBGrid->footerText(QStringLiteral("Totaal")), QStringLiteral("350,00"));
}

TEST_F(FactuurWindowTest, TotBeforeVanChangesNothing)
{
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Bakker"));
    const auto modal = handleDialog([&](QDialog *dialog) {
        auto *input = qobject_cast<TForm_FactInv *>(dialog);
        input->TimeEdit_Van->setFocus();
        input->TimeEdit_Van->setTime(QTime(16, 0));
        input->TimeEdit_Tot->setFocus();
        input->TimeEdit_Tot->setTime(QTime(8, 0));
        input->fieldControl(TForm_FactInv::Factuur, QStringLiteral("Korting"))->setFocus();
        EXPECT_FALSE(factuur->wwTable_Historie.isEditing());
        input->Action_Close->trigger();
    });
    form.Action_Wijzigen->trigger();
    ASSERT_FALSE(presenter.messages().isEmpty());
    EXPECT_TRUE(presenter.messages().first().text.contains(QStringLiteral("ligt voor de tijd")));
    EXPECT_EQ(factuur->wwTable_Historie.value(QStringLiteral("Aantal")).toDouble(), 2.0);
}

TEST_F(FactuurWindowTest, PaymentsAreCheckedAndBookedWhenTheDialogCloses)
{
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Jansen"));
    form.PageControl->setCurrentIndex(TForm_Factuur::Openstaand);
    presenter.answer(Answer::Ok);   // "U dient een bedrag in te voeren"
    presenter.answer(Answer::Yes);  // "Wilt u deze boekingen verwerken?"
    const auto modal = handleDialog([&](QDialog *dialog) {
        auto *input = qobject_cast<TForm_FactInv *>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->wwDBLookupCombo_Factuurnr->currentText(), QStringLiteral("2026001"));
        auto *amount = qobject_cast<DbNumberEdit *>(input->fieldControl(TForm_FactInv::Betaling, QStringLiteral("Betaling")));
        amount->setFocus();  // leaving the number box proposes the open amount
        ASSERT_TRUE(input->dxMemData_Betaling.isEditing());
        EXPECT_EQ(input->dxMemData_Betaling.value(QStringLiteral("Betaling")).toDouble(), 121.0);
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("0"));
        input->Action_Post->trigger();  // refused: no amount
        EXPECT_TRUE(input->dxMemData_Betaling.isEditing());
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("100"));
        input->Action_Post->trigger();
        EXPECT_FALSE(input->dxMemData_Betaling.isEditing());
        EXPECT_EQ(input->dxMemData_Betaling.value(QStringLiteral("Nieuwopen")).toDouble(), 21.0);
        // A second payment on the same invoice proposes the amount open before the first.
        input->wwDBLookupCombo_Factuurnr->setFocus();
        input->wwDBLookupCombo_Factuurnr->setEditText(QStringLiteral("2026001"));
        amount->setFocus();
        EXPECT_EQ(input->dxMemData_Betaling.value(QStringLiteral("Betaling")).toDouble(), 121.0);
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("21"));
        input->Action_Post->trigger();
        EXPECT_EQ(input->wwDBGrid_Betaling->footerText(QStringLiteral("Factuurnr")), QStringLiteral("2"));
        EXPECT_EQ(invoicePaid(QStringLiteral("2026001")), 0.0);  // nothing booked before closing
        input->Action_Close->trigger();
    });
    form.Action_Wijzigen->trigger();
    ASSERT_GE(presenter.messages().size(), 2);
    EXPECT_EQ(presenter.messages()[0].text, QStringLiteral("U dient een bedrag in te voeren"));
    EXPECT_EQ(presenter.messages()[0].caption, QStringLiteral("Invoer verplicht"));
    EXPECT_EQ(presenter.messages().last().text, QStringLiteral("Wilt u deze boekingen verwerken?"));
    EXPECT_EQ(invoicePaid(QStringLiteral("2026001")), 121.0);
    EXPECT_EQ(form.wwDBGrid_Openstaand->model()->rowCount(), 0);
}

TEST_F(FactuurWindowTest, ClosingThePaymentDialogWithNoBooksNothing)
{
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Jansen"));
    form.PageControl->setCurrentIndex(TForm_Factuur::Openstaand);
    presenter.answer(Answer::No);
    const auto modal = handleDialog([&](QDialog *dialog) {
        auto *input = qobject_cast<TForm_FactInv *>(dialog);
        input->fieldControl(TForm_FactInv::Betaling, QStringLiteral("Betaaldatum"))->setFocus();
        input->Action_Post->trigger();
        input->Action_Close->trigger();
    });
    form.Action_Wijzigen->trigger();
    EXPECT_EQ(invoicePaid(QStringLiteral("2026001")), 0.0);
}

TEST_F(FactuurWindowTest, OpnieuwBringsSelectedHistoryLinesBack)
{
    Table direct;
    dbf->OpenTable(direct, TableId::InvoiceLines);
    for (direct.first(); !direct.eof(); direct.next()) {
        direct.edit();
        direct.setValue(QStringLiteral("Status"), 2);
        direct.post();
    }
    factuur->wwTable_Historie.refresh();
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Bakker"));
    EXPECT_EQ(form.wwDBGrid->model()->rowCount(), 0);
    form.PageControl->setCurrentIndex(TForm_Factuur::Historie);
    ASSERT_EQ(form.wwDBGrid_Historie->model()->rowCount(), 2);
    presenter.answer(Answer::Cancel);
    form.Action_Opnieuw->trigger();
    EXPECT_EQ(form.wwDBGrid_Historie->model()->rowCount(), 2);
    presenter.answer(Answer::Ok);
    form.Action_Opnieuw->trigger();
    EXPECT_EQ(form.wwDBGrid_Historie->model()->rowCount(), 1);
    form.PageControl->setCurrentIndex(TForm_Factuur::Factuur);
    EXPECT_EQ(form.wwDBGrid->model()->rowCount(), 1);
}

TEST_F(FactuurWindowTest, ExportWritesTheSelectedInvoicesAndEmptiesThePage)
{
    Table &overview = factuur->wwTable_OverzchtHulp;
    for (overview.first(); !overview.eof(); overview.next()) {
        overview.edit();
        overview.setValue(QStringLiteral("Export"), true);
        overview.setValue(QStringLiteral("BtwSpec"), QStringLiteral("H\r21\r100\r21\r"));
        overview.post();
    }
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Jansen"));
    form.PageControl->setCurrentIndex(TForm_Factuur::Export);
    ASSERT_EQ(form.wwDBGrid_Export->model()->rowCount(), 2);
    QTemporaryDir folder;
    const auto modal = handleDialog([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), QStringLiteral("Selecteer export map"));
        files->setDirectory(folder.path());
        dialog->accept();
    });
    form.Action_Export->trigger();
    ASSERT_FALSE(presenter.messages().isEmpty());
    EXPECT_TRUE(presenter.lastText().startsWith(QStringLiteral("2 facturen geëxporteerd"))) << presenter.lastText().toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1) << presenter.lastText().toStdString();
    EXPECT_EQ(form.wwDBGrid_Export->model()->rowCount(), 0);
}

TEST_F(FactuurWindowTest, EInvoiceOfTheChosenInvoiceSaysWhatIsMissing)
{
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Jansen"));
    for (int page : {TForm_Factuur::Factuur, TForm_Factuur::Historie, TForm_Factuur::Export})
        EXPECT_FALSE((form.PageControl->setCurrentIndex(page), form.Action_EFactuur->isEnabled())) << page;
    form.PageControl->setCurrentIndex(TForm_Factuur::Alles);
    ASSERT_TRUE(form.Action_EFactuur->isEnabled());
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("e.xml"));
    QString proposed;
    const auto modal = handleDialog([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), QStringLiteral("E-factuur opslaan"));
        proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
        files->selectFile(file);
        dialog->accept();
    });
    form.Action_EFactuur->trigger();
    EXPECT_EQ(proposed, QStringLiteral("Factuur_%1.xml").arg(factuur->wwTable_Overzicht.value(QStringLiteral("FactNr")).toString()));
    ASSERT_FALSE(presenter.messages().isEmpty());
    EXPECT_EQ(presenter.messages().last().caption, QStringLiteral("Waarschuwing"));
    EXPECT_EQ(presenter.lastText(),
              QStringLiteral("De e-factuur kan niet gemaakt worden: de naam van het bedrijf in de instellingen ontbreekt."))
        << presenter.lastText().toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FactuurWindowTest, RendersTheLinesPage)
{
    TForm_Factuur &form = openWindow();
    chooseCustomer(QStringLiteral("Bakker"));
    const QImage image = form.grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString snapshots = qEnvironmentVariable("WENDOLIN_SNAPSHOTS");
    if (!snapshots.isEmpty()) {
        for (int page : {TForm_Factuur::Factuur, TForm_Factuur::Openstaand}) {
            chooseCustomer(page == TForm_Factuur::Factuur ? QStringLiteral("Bakker") : QStringLiteral("Jansen"));
            form.PageControl->setCurrentIndex(page);
            form.grab().save(snapshots + QStringLiteral("/factuur%1.png").arg(page));
            const auto modal = handleDialog([&](QDialog *dialog) {
                dialog->grab().save(snapshots + QStringLiteral("/factinv%1.png").arg(page));
                dialog->reject();
            });
            form.Action_Wijzigen->trigger();
        }
    }
}

// Shows the window on the demo administration as pictures, for a look by eye; only when
// WENDOLIN_SNAPSHOTS names a folder.
TEST(FactuurWindowDemo, Snapshots)
{
    const QString snapshots = qEnvironmentVariable("WENDOLIN_SNAPSHOTS");
    if (snapshots.isEmpty())
        GTEST_SKIP() << "WENDOLIN_SNAPSHOTS not set";
    QTemporaryDir data;
    ASSERT_EQ(runCli({"--data", data.path(), "demo"}).code, 0);
    Administration administration(data.path());
    UserSettings settings(QDir(data.path()).filePath(QStringLiteral("Pendrako.ini")));
    TForm_Factuur form(administration.dbf, administration.system);
    form.setUserSettings(&settings);
    showActive(form);
    for (int page = 0; page < 6; ++page) {
        form.PageControl->setCurrentIndex(page);
        form.grab().save(snapshots + QStringLiteral("/demo%1.png").arg(page));
    }
}

} // namespace
