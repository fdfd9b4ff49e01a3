#include "InvoicePrintFixture.h"

#include "frame/UserSettings.h"
#include "frame/data/DbTreeView.h"
#include "invoicing/InvoiceReports.h"
#include "invoicing/window/TForm_FactAfdruk.h"
#include "invoicing/window/TForm_Factuur.h"
#include "settings/TDm_System.h"
#include "support/ScriptedPresenter.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using Answer = Dlg::Answer;

class FactAfdrukWindowTest : public InvoicePrintFixture {
protected:
    void SetUp() override
    {
        InvoicePrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        userSettings = std::make_unique<UserSettings>(dataFile(QStringLiteral("Pendrako.ini")));
        bakker = addCustomer(QStringLiteral("Bakker"), QStringLiteral("1042"));
        addLine(2, 50, 0, QStringLiteral("Snoeien"));
        addLine(1, 25.5, 10, QStringLiteral("Afvoer"));
    }

    std::unique_ptr<TForm_FactAfdruk> open(int page)
    {
        showCustomer(bakker);
        auto window = std::make_unique<TForm_FactAfdruk>(*factuur, page);
        window->setUserSettings(userSettings.get());
        showActive(*window);
        return window;
    }

    // "PDF opslaan" into the data folder, then the booking question answered.
    void saveAsPdf(TForm_FactAfdruk &window, const QString &name, Answer booking)
    {
        presenter.answer(booking);
        const ScopedModalHandler modal([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(dataFile(name));
            QMetaObject::invokeMethod(files, "accept");
            return int(QDialog::Accepted);
        });
        window.Action_PdfOpslaan->trigger();
    }

    int overviewRows()
    {
        factuur->wwTable_OverzchtHulp.refresh();
        return factuur->wwTable_OverzchtHulp.recordCount();
    }

    std::unique_ptr<UserSettings> userSettings;
    qint64 bakker = 0;
    ScriptedPresenter presenter;
};

TEST_F(FactAfdrukWindowTest, ProposesTheNextNumberOfTheChosenKind)
{
    auto window = open(0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Facturen/Pakbonnen afdrukken"));
    EXPECT_EQ(window->RzEdit_FactNummer->text(), QStringLiteral("2026011"));
    EXPECT_EQ(window->copies(), 2);
    QTest::mouseClick(window->RadioButton_Pakbon, Qt::LeftButton);
    EXPECT_EQ(window->RzEdit_FactNummer->text(), QStringLiteral("8"));
    EXPECT_TRUE(window->RzCheckBox_Handtekening->isEnabled());
    window->RadioButton_Factuur->setFocus();
    QTest::keyClick(window->RadioButton_Factuur, Qt::Key_Space);
    EXPECT_EQ(window->RzEdit_FactNummer->text(), QStringLiteral("2026011"));
    renderForReview(*window, QStringLiteral("FactAfdruk_Factuur"));
}

TEST_F(FactAfdrukWindowTest, SavedInvoiceIsBookedOnlyAfterYes)
{
    auto window = open(0);
    saveAsPdf(*window, QStringLiteral("nee.pdf"), Answer::No);
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("nee.pdf"))));
    EXPECT_EQ(presenter.lastText(), QStringLiteral("Factuur akkoord en regels wegboeken?"));
    EXPECT_EQ(overviewRows(), 0);

    saveAsPdf(*window, QStringLiteral("ja.pdf"), Answer::Yes);
    ASSERT_EQ(overviewRows(), 1);
    EXPECT_EQ(overviewValue(QStringLiteral("2026011"), QStringLiteral("Totaal")).toDouble(), 148.77);  // 122.95 × 1.21
    EXPECT_EQ(system->setting(QStringLiteral("FactuurNr")).toInt(), 2026011);
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(FactAfdrukWindowTest, ANumberInUseIsRefusedBeforePrinting)
{
    addInvoice(bakker, QStringLiteral("2026011"), 10);
    auto window = open(0);
    window->Action_Print->trigger();
    EXPECT_EQ(presenter.lastText(), QStringLiteral("Dit nummer bestaat al!"));
    window->RzEdit_FactNummer->clear();
    window->Action_Print->trigger();
    EXPECT_EQ(presenter.lastText(), QStringLiteral("Vul een nummer in."));
    EXPECT_EQ(overviewRows(), 1);
}

TEST_F(FactAfdrukWindowTest, CopyTakesNumberAndDateOfTheHistoryLine)
{
    InvoiceDocument document(*dbf, *system);
    InvoicePrintOptions options;
    options.number = QStringLiteral("2026011");
    options.date = QDate(2026, 12, 1);
    ASSERT_TRUE(document.build(bakker, options));
    InvoiceBooking(*dbf, *system).book(document.booking());
    factuur->setLinesView(TDm_Factuur::LinesView::History);
    auto window = open(1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kopiefactuur"));
    EXPECT_EQ(window->RzEdit_FactNummer->text(), QStringLiteral("2026011"));
    EXPECT_EQ(window->DateTimePicker->date(), QDate(2026, 12, 1));
    EXPECT_FALSE(window->RzEdit_FactNummer->isEnabled());
    EXPECT_FALSE(window->RadioButton_Pakbon->isEnabled());
    const std::optional<report::PageModel> model = window->layoutDocument();
    ASSERT_TRUE(model);
    EXPECT_TRUE(hasText(*model, QStringLiteral("Snoeien")));
    saveAsPdf(*window, QStringLiteral("kopie.pdf"), Answer::Yes);
    EXPECT_EQ(overviewRows(), 1);
}

TEST_F(FactAfdrukWindowTest, ReminderIsBookedAfterYesAndTheListBooksNothing)
{
    addInvoice(bakker, QStringLiteral("2026001"), 121, 0, today.addDays(-30));
    auto window = open(2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Overzicht openstaande facturen afdrukken"));
    EXPECT_FALSE(window->CheckBox_Adres->isEnabled());
    window->Aanmaning->setCurrentIndex(2);
    saveAsPdf(*window, QStringLiteral("herinnering.pdf"), Answer::Yes);
    EXPECT_EQ(overviewValue(QStringLiteral("2026001"), QStringLiteral("Aanmaning")).toInt(), 2);
    renderForReview(*window, QStringLiteral("FactAfdruk_Openstaand"));

    EXPECT_EQ(window->result(), QDialog::Accepted);

    window = open(2);
    QTest::mouseClick(window->RadioButton_Alles, Qt::LeftButton, {}, QPoint(8, window->RadioButton_Alles->height() / 2));
    EXPECT_TRUE(window->CheckBox_Adres->isEnabled());
    EXPECT_FALSE(window->Aanmaning->isEnabled());
    presenter.clear();
    saveAsPdf(*window, QStringLiteral("lijst.pdf"), Answer::Yes);
    EXPECT_TRUE(presenter.messages().isEmpty());
}

TEST_F(FactAfdrukWindowTest, VatPageProposesThePreviousMonth)
{
    auto window = open(4);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("BTW-overzicht afdrukken"));
    const auto [from, to] = InvoiceReports::previousMonth(QDate::currentDate());
    EXPECT_EQ(window->RzDateTimePicker_Van->date(), from);
    EXPECT_EQ(window->RzDateTimePicker_Tot->date(), to);
    window->RzDateTimePicker_Tot->setDate(from.addDays(-1));
    EXPECT_FALSE(window->layoutDocument());
    EXPECT_EQ(presenter.lastText(), QStringLiteral("De einddatum ligt voor de begindatum."));
    renderForReview(*window, QStringLiteral("FactAfdruk_Btw"));
}

} // namespace

namespace {

TEST_F(FactAfdrukWindowTest, CtrlPInTheInvoicingWindowOpensThePrintWindowOfItsPage)
{
    factuur->refreshCustomers();
    TForm_Factuur invoicing(*dbf, *system);
    invoicing.setUserSettings(userSettings.get());
    showActive(invoicing);
    const QAbstractItemModel *tree = invoicing.fcDBTreeView->model();
    for (int row = 0; row < tree->rowCount(); ++row) {
        if (tree->index(row, 0).data().toString() == QStringLiteral("Bakker"))
            invoicing.fcDBTreeView->setCurrentIndex(tree->index(row, 0));
    }
    ASSERT_TRUE(invoicing.Action_Afdrukken->isEnabled());
    QString caption;
    {
        const ScopedModalHandler modal([&](QDialog *dialog) {
            caption = dialog->windowTitle();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(&invoicing, Qt::Key_P, Qt::ControlModifier);
    }
    EXPECT_EQ(caption, QStringLiteral("Facturen/Pakbonnen afdrukken"));
}

} // namespace

namespace {

TEST_F(FactAfdrukWindowTest, TextButtonsOpenTheEditorAndShiftedVatWithoutNumberIsWarned)
{
    auto window = open(0);
    QString field;
    window->editText = [&](TForm_FactAfdruk &, const QString &name) { field = name; };
    QTest::mouseClick(window->RzBitBtn_Slot, Qt::LeftButton);
    EXPECT_EQ(field, QStringLiteral("SlotTekst"));
    window->RzEdit_FactNummer->setFocus();
    QTest::keyClick(window->RzEdit_FactNummer, Qt::Key_Return);  // Enter never opens the editor
    EXPECT_EQ(field, QStringLiteral("SlotTekst"));

    window->RzRadioGroup_Btw->button(int(VatTreatment::Shifted))->setChecked(true);
    saveAsPdf(*window, QStringLiteral("verlegd.pdf"), Answer::No);
    ASSERT_GE(presenter.messages().size(), 2);
    EXPECT_TRUE(presenter.messages().at(presenter.messages().size() - 2).text.contains(QStringLiteral("geen BTW-nummer")));
    EXPECT_EQ(overviewRows(), 0);
}

} // namespace

namespace {

TEST_F(FactAfdrukWindowTest, APreviewAsksNothingAndBooksNothing)
{
    auto window = open(0);
    QString shown;
    {
        const ScopedModalHandler modal([&](QDialog *dialog) {
            shown = dialog->metaObject()->className();
            return int(QDialog::Rejected);
        });
        window->Action_Preview->trigger();
    }
    EXPECT_EQ(shown, QStringLiteral("PreviewWindow"));
    EXPECT_TRUE(presenter.messages().isEmpty());
    EXPECT_EQ(overviewRows(), 0);
    EXPECT_EQ(system->setting(QStringLiteral("FactuurNr")).toInt(), 2026010);
}

} // namespace
