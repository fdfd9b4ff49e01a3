// The print window base, the preview and "PDF opslaan", on the offscreen platform.
#include "documents/layout/window/PageView.h"
#include "documents/layout/window/PdfSaver.h"
#include "documents/layout/window/PreviewWindow.h"
#include "documents/layout/window/TAfdrukForm.h"
#include "documents/report/ReportEngine.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace report;

namespace {

// Builds a model of the given number of pages, each with one 40-point line "Blad n".
PageModel pagesOf(const PageSetup &setup, int pages)
{
    ReportEngine engine(setup);
    return engine.run([pages](ReportEngine &r) {
        for (int i = 1; i <= pages; ++i) {
            if (i > 1)
                r.newPage();
            r.setFontSize(40);
            r.println(QStringLiteral("Blad %1").arg(i));
        }
    });
}

// A print window with one choice: how many pages the document has (0: nothing to print).
class SampleWindow : public TAfdrukForm {
public:
    SampleWindow()
    {
        setObjectName(QStringLiteral("SampleWindow"));
        // A derived window cannot change the base's texts for good.
        Action_Print->setText(QStringLiteral("Iets anders"));
        RzSpinEdit_AantalAfdruk->setToolTip(QString());
        // The toolbar test expects one tab, so this added tab is the only one.
        PageControl->addTab(new QWidget, QStringLiteral("Keuzes"));
    }

    // Setting 0 makes layoutDocument return nullopt, which stands for a document with nothing to
    // print.
    int pages = 3;
    bool mayPrint = true;
    // Counts the layouts, so a test can see how many runs an action caused.
    int runs = 0;

    using TAfdrukForm::pageSetup;

protected:
    std::optional<PageModel> layoutDocument() override
    {
        ++runs;
        if (pages == 0)
            return std::nullopt;
        // The run starts from the base window's page setup and then sets its own margins.
        PageSetup setup = pageSetup();
        setup.margins = QMarginsF(20, 20, 20, 20);
        return pagesOf(setup, pages);
    }
    // Controls whether the preview offers its own print action.
    bool previewMayPrint() const override { return mayPrint; }
};

class PrintWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The settings file is placed in the temporary folder and given to the window before any
        // test body runs.
        m_settings = std::make_unique<UserSettings>(path(QStringLiteral("Pendrako.ini")));
        m_window.setUserSettings(m_settings.get());
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Answers every modal dialog: each one raises the counter, a non-file dialog is rejected, and
    // a file dialog selects the file and is accepted, returning the dialog's own result.
    static ScopedModalHandler chooseFile(const QString &file, int *shown)
    {
        return ScopedModalHandler([=](QDialog *dialog) {
            ++*shown;
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(file);
            // accept is invoked as a slot, so the dialog records Accepted as its result, as if the
            // user had confirmed.
            QMetaObject::invokeMethod(files, "accept");
            return files->result();
        });
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        // An unreadable file gives an empty array, so the header checks fail instead of stopping
        // the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<UserSettings> m_settings;
    ScriptedPresenter m_messages;
    SampleWindow m_window;
};

} // namespace

TEST_F(PrintWindowTest, ToolbarHoldsCopiesPrintPreviewPdfPrinterSetupAndClose)
{
    // The window is shown because the widgets of a hidden window never report themselves visible.
    m_window.show();
    QStringList order;
    for (QAction *action : m_window.toolBar()->actions()) {
        QWidget *widget = m_window.toolBar()->widgetForAction(action);
        // Spacers and hidden widgets are skipped, so only the visible controls are listed in
        // toolbar order.
        if (!widget || !widget->isVisible() || widget->objectName() == u"ToolbarSpacer")
            continue;
        order << widget->objectName();
    }
    EXPECT_EQ(order, (QStringList{"RzSpinEdit_AantalAfdruk", "BtnPrint", "BtnPreview", "BtnPdfOpslaan",
                                  "BtnPrintSetup", "BtnExit"}));

    const struct {
        QAction *action;
        const char *caption;
        const char *hint;
    } actions[] = {
        {m_window.Action_Print, "Afdrukken", "Afdrukken op printer/fax"},
        {m_window.Action_Preview, "Schermvoorbeeld", "Afdrukvoorbeeld op scherm"},
        {m_window.Action_PrintSetup, "Printerinstellingen", "Printerinstellingen"},
        {m_window.Action_PdfOpslaan, "PDF opslaan", "Document opslaan als PDF-bestand"},
    };
    for (const auto &a : actions) {
        // These texts are the base window's own, although SampleWindow changed the print caption
        // and the copies tooltip.
        EXPECT_EQ(a.action->text(), QLatin1String(a.caption));
        EXPECT_EQ(a.action->toolTip(), QLatin1String(a.hint));
    }
    QSpinBox *copies = m_window.RzSpinEdit_AantalAfdruk;
    EXPECT_EQ(copies->toolTip(), QStringLiteral("Selecteer het aantal afdrukken"));
    EXPECT_EQ(copies->minimum(), 1);
    EXPECT_EQ(copies->maximum(), 9999);
    EXPECT_EQ(copies->singleStep(), 1);
    EXPECT_EQ(copies->value(), 1);
    EXPECT_EQ(m_window.PageControl->count(), 1);
}

TEST_F(PrintWindowTest, RunsStartPortraitWithTheCopiesAndJobTitle)
{
    m_window.RzSpinEdit_AantalAfdruk->setValue(3);
    m_window.printer().setPageOrientation(QPageLayout::Landscape);
    // The setup takes the copies from the spin box and the job title "Afdrukken", and starts
    // portrait even though the printer was set to landscape.
    const PageSetup setup = m_window.pageSetup();
    EXPECT_EQ(setup.copies, 3);
    EXPECT_EQ(setup.jobTitle, QStringLiteral("Afdrukken"));
    EXPECT_EQ(setup.orientation, QPageLayout::Portrait);
}

TEST_F(PrintWindowTest, PrintSendsTheDocumentToThePrinter)
{
    const QString file = path(QStringLiteral("printer.pdf"));
    // With an output file name set, printing writes a PDF, which the "%PDF-" header below
    // confirms.
    m_window.printer().setOutputFileName(file);
    m_window.show();
    m_window.Action_Print->trigger();
    EXPECT_EQ(m_window.runs, 1);
    EXPECT_TRUE(read(file).startsWith("%PDF-"));
    EXPECT_TRUE(m_messages.messages().isEmpty());

    // Nothing to print: no run reaches the printer.
    QFile::remove(file);
    // With no pages, layoutDocument returns nothing and no file is written.
    m_window.pages = 0;
    m_window.Action_Print->trigger();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PrintWindowTest, PreviewShowsThePagesAndPrintsOnlyWhenAllowed)
{
    m_window.printer().setOutputFileName(path(QStringLiteral("uit preview.pdf")));
    // Each pass sets mayPrint and then checks that the preview shows or hides its print action to
    // match.
    for (const bool allowed : {true, false}) {
        m_window.mayPrint = allowed;
        int shown = 0;
        // The handler takes the preview dialog when it opens, checks it and closes it, returning
        // its result as the modal outcome.
        const ScopedModalHandler modal([&](QDialog *dialog) {
            auto *preview = qobject_cast<PreviewWindow *>(dialog);
            EXPECT_NE(preview, nullptr);
            if (!preview)
                return int(QDialog::Rejected);
            ++shown;
            preview->show();
            EXPECT_EQ(preview->model().pageCount(), 3);
            EXPECT_EQ(preview->Action_Print->isVisible(), allowed);
            if (allowed) {
                // Printing from the preview writes to the same output file as the window's
                // printer.
                preview->Action_Print->trigger();
                EXPECT_TRUE(read(path(QStringLiteral("uit preview.pdf"))).startsWith("%PDF-"));
            }
            preview->close();
            return preview->result();
        });
        m_window.Action_Preview->trigger();
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(PrintWindowTest, PreviewPagesThroughAndZooms)
{
    PageSetup setup;
    setup.jobTitle = QStringLiteral("Offerte 2026-014");
    PreviewWindow preview(pagesOf(setup, 3), &m_window);
    preview.resize(800, 600);
    preview.show();
    // The preview is made the active window so that the key click below reaches it.
    QApplication::setActiveWindow(&preview);
    // The title joins "Afdrukvoorbeeld - " with the job title.
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Afdrukvoorbeeld - Offerte 2026-014"));

    // State gives the current page counted from 1, followed by the names of the navigation actions
    // that are enabled.
    const auto state = [&] {
        return QStringList{QString::number(preview.currentPage() + 1),
                           preview.Action_FirstPage->isEnabled() ? "eerste" : "-",
                           preview.Action_PriorPage->isEnabled() ? "vorige" : "-",
                           preview.Action_NextPage->isEnabled() ? "volgende" : "-",
                           preview.Action_LastPage->isEnabled() ? "laatste" : "-"}
            .join(u' ');
    };
    EXPECT_EQ(state(), QStringLiteral("1 - - volgende laatste"));
    preview.Action_NextPage->trigger();
    EXPECT_EQ(state(), QStringLiteral("2 eerste vorige volgende laatste"));
    // PageDown moves one page like NextPage; on the last page, next and last are disabled.
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(state(), QStringLiteral("3 eerste vorige - -"));
    preview.Action_FirstPage->trigger();
    EXPECT_EQ(preview.currentPage(), 0);
    // The spin box counts from 1, so 3 selects page index 2.
    preview.SpinEdit_Page->setValue(3);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(preview.hintPanel()->text().left(15), QStringLiteral("Pagina 3 van 3,"));

    // Page width: the paper fills the width of the view; then the listed factors and steps.
    const double fitted = preview.zoom();
    EXPECT_GT(fitted, 0.1);
    preview.ComboBox_Zoom->setCurrentIndex(preview.ComboBox_Zoom->findText(QStringLiteral("100%")));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would be.
    emit preview.ComboBox_Zoom->activated(preview.ComboBox_Zoom->currentIndex());
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.0);
    preview.Action_ZoomIn->trigger();
    // From 100%, one step in gives 1.25, and two steps out return to 1.0 and then 0.8.
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    preview.Action_ZoomOut->trigger();
    preview.Action_ZoomOut->trigger();
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.8);
    preview.setZoomMode(PreviewWindow::ZoomMode::WholePage);
    EXPECT_LT(preview.zoom(), fitted); // a whole A4 page is limited by the height
    preview.close();
}

TEST_F(PrintWindowTest, PageViewPaintsThePage)
{
    PageSetup setup;
    const PageModel model = pagesOf(setup, 1);
    PageView view;
    view.setModel(&model);
    // At zoom 0.5, with the size hint, the view has room for the whole page plus its border.
    view.setZoom(0.5);
    view.resize(view.sizeHint());
    const QImage image = view.grab().toImage();
    // The paper is white and the text on it dark.
    const QPoint paper(PageView::border + 2, PageView::border + 2);
    EXPECT_EQ(image.pixelColor(paper), QColor(Qt::white));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    }
    EXPECT_GT(dark, 50);
}

TEST_F(PrintWindowTest, PdfOpslaanWritesTheDocumentWhereTheUserChose)
{
    const QString file = path(QStringLiteral("offerte.pdf"));
    int shown = 0;
    {
        // The handler lives only inside this block, so it cannot answer the dialogs of the later
        // steps.
        const ScopedModalHandler modal = chooseFile(file, &shown);
        m_window.Action_PdfOpslaan->trigger();
    }
    EXPECT_EQ(shown, 1);
    const QByteArray written = read(file);
    EXPECT_TRUE(written.startsWith("%PDF-"));
    // The hint panel confirms the save with a text starting "Opgeslagen als ".
    EXPECT_TRUE(m_window.hintPanel()->text().startsWith(QStringLiteral("Opgeslagen als ")));
    // Exactly one PDF, hidden files included, so nothing besides the chosen file stays in the
    // folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".pdf")).size(), 1);

    // An existing file is replaced only on Yes.
    QFile::remove(file);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("oude inhoud");
    old.close();
    // The presenter answers No to the overwrite question, so the old content must stay.
    m_messages.answer(Dlg::Answer::No);
    {
        const ScopedModalHandler modal = chooseFile(file, &shown);
        m_window.Action_PdfOpslaan->trigger();
    }
    EXPECT_EQ(read(file), QByteArray("oude inhoud"));
    EXPECT_TRUE(m_messages.lastText().contains(QStringLiteral("bestaat al")));
    m_messages.answer(Dlg::Answer::Yes);
    {
        const ScopedModalHandler modal = chooseFile(file, &shown);
        m_window.Action_PdfOpslaan->trigger();
    }
    EXPECT_TRUE(read(file).startsWith("%PDF-"));

    // Cancelled: nothing written, nothing said.
    m_messages.clear();
    // Every dialog is rejected, so the save stops at the file choice without a message.
    const ScopedModalHandler cancel([](QDialog *) { return int(QDialog::Rejected); });
    m_window.Action_PdfOpslaan->trigger();
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

TEST_F(PrintWindowTest, PdfThatCannotBeWrittenIsReportedAndNothingIsLeftBehind)
{
    // The folder went away after it was chosen.
    const QString file = path(QStringLiteral("weg/offerte.pdf"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("weg")));
    // The handler chooses a file and then removes its folder before returning Accepted, so writing
    // fails after the choice was made.
    const ScopedModalHandler modal([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        files->selectFile(file);
        QDir(path(QStringLiteral("weg"))).removeRecursively();
        return int(QDialog::Accepted);
    });
    m_window.Action_PdfOpslaan->trigger();
    // The failure gives exactly one warning, and it names the file with native separators.
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.messages().front().caption, QStringLiteral("Waarschuwing"));
    EXPECT_TRUE(m_messages.lastText().contains(QDir::toNativeSeparators(file)));

    // A target that cannot take the file (a folder of that name) keeps what it was.
    QDir(m_dir.path()).mkdir(QStringLiteral("map.pdf"));
    PageSetup setup;
    // A folder of the target name makes write return false; the folder stays and no file with that
    // name is left beside it.
    EXPECT_FALSE(PdfSaver::write(pagesOf(setup, 1), path(QStringLiteral("map.pdf"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("map.pdf"))).isDir());
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("map.pdf")).isEmpty());
}

TEST_F(PrintWindowTest, SuggestedPdfNameComesFromTheJobTitle)
{
    // suggestedName adds ".pdf" to the job title and turns "/", ":" and "\" into "_"; an empty
    // title gives "Afdruk.pdf".
    EXPECT_EQ(PdfSaver::suggestedName(QStringLiteral("2026021410 Offerte 2026-014 Van Dijk")),
              QStringLiteral("2026021410 Offerte 2026-014 Van Dijk.pdf"));
    EXPECT_EQ(PdfSaver::suggestedName(QStringLiteral("Factuur 12/2026: A\\B")), QStringLiteral("Factuur 12_2026_ A_B.pdf"));
    EXPECT_EQ(PdfSaver::suggestedName(QString()), QStringLiteral("Afdruk.pdf"));
    EXPECT_EQ(PdfSaver::suggestedName(QStringLiteral("..")), QStringLiteral("Afdruk...pdf"));
}

// The print dialog opened by printer setup has the window's own printer and the title
// "Printerinstellingen"; the handler rejects it, so nothing is changed.
TEST_F(PrintWindowTest, PrinterSetupOpensThePrintDialogOfTheWindowsPrinter)
{
    QString title;
    QPrinter *printer = nullptr;
    const ScopedModalHandler modal([&](QDialog *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        EXPECT_NE(print, nullptr);
        if (print) {
            title = print->windowTitle();
            printer = print->printer();
        }
        return int(QDialog::Rejected);
    });
    m_window.Action_PrintSetup->trigger();
    EXPECT_EQ(title, QStringLiteral("Printerinstellingen"));
    EXPECT_EQ(printer, &m_window.printer());
}
