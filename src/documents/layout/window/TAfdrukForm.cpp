#include "documents/layout/window/TAfdrukForm.h"

#include "core/Dlg.h"
#include "documents/layout/window/PdfSaver.h"
#include "documents/layout/window/PreviewWindow.h"
#include "documents/report/window/PrinterOutput.h"
#include "frame/ShowModal.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString jobTitle = QStringLiteral("Afdrukken");

void setCaption(QAction *action, const QString &caption, const QString &hint)
{
    action->setText(caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
}

} // namespace

TAfdrukForm::TAfdrukForm(QWidget *parent)
    : TBasisForm(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TAfdrukForm"));
    setWindowTitle(jobTitle);
    m_printer->setPageOrientation(QPageLayout::Portrait);
    m_printer->setDocName(jobTitle);

    RzSpinEdit_AantalAfdruk = new QSpinBox(toolBar());
    RzSpinEdit_AantalAfdruk->setObjectName(QStringLiteral("RzSpinEdit_AantalAfdruk"));
    RzSpinEdit_AantalAfdruk->setRange(1, 9999);
    RzSpinEdit_AantalAfdruk->setSingleStep(1);
    RzSpinEdit_AantalAfdruk->setValue(1);
    toolBar()->insertWidget(toolBarSpacer(), RzSpinEdit_AantalAfdruk);

    const auto addAction = [this](const char *name, const QKeySequence &shortcut) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        toolBar()->insertAction(toolBarSpacer(), action);
        return action;
    };
    Action_Print = addAction("Action_Print", QKeySequence::Print);
    Action_Preview = addAction("Action_Preview", QKeySequence(Qt::CTRL | Qt::Key_F2));
    Action_PdfOpslaan = addAction("Action_PdfOpslaan", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Action_PrintSetup = addAction("Action_PrintSetup", QKeySequence());
    for (QAction *action : {Action_Print, Action_Preview, Action_PdfOpslaan, Action_PrintSetup}) {
        if (QWidget *button = toolBar()->widgetForAction(action))
            button->setObjectName(QStringLiteral("Btn") + action->objectName().mid(7));
    }
    setCaptionsAndHints();

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    clientLayout()->addWidget(PageControl);

    connect(Action_Print, &QAction::triggered, this, [this] { Action_PrintExecute(); });
    connect(Action_Preview, &QAction::triggered, this, [this] { Action_PreviewExecute(); });
    connect(Action_PdfOpslaan, &QAction::triggered, this, [this] { Action_PdfOpslaanExecute(); });
    connect(Action_PrintSetup, &QAction::triggered, this, [this] { Action_PrintSetupExecute(); });
}

TAfdrukForm::~TAfdrukForm() = default;

void TAfdrukForm::setCaptionsAndHints()
{
    const QString copiesHint = QStringLiteral("Selecteer het aantal afdrukken");
    RzSpinEdit_AantalAfdruk->setToolTip(copiesHint);
    RzSpinEdit_AantalAfdruk->setStatusTip(copiesHint);
    setCaption(Action_Print, QStringLiteral("Afdrukken"), QStringLiteral("Afdrukken op printer/fax"));
    setCaption(Action_Preview, QStringLiteral("Schermvoorbeeld"), QStringLiteral("Afdrukvoorbeeld op scherm"));
    setCaption(Action_PdfOpslaan, QStringLiteral("PDF opslaan"), QStringLiteral("Document opslaan als PDF-bestand"));
    setCaption(Action_PrintSetup, QStringLiteral("Printerinstellingen"), QStringLiteral("Printerinstellingen"));
}

void TAfdrukForm::showEvent(QShowEvent *event)
{
    // Set again on every show, so derived windows keep the same texts.
    setCaptionsAndHints();
    TBasisForm::showEvent(event);
}

int TAfdrukForm::copies() const
{
    return RzSpinEdit_AantalAfdruk->value();
}

report::PageSetup TAfdrukForm::pageSetup() const
{
    report::PageSetup setup = report::PrinterOutput::withPrinter(report::PageSetup(), *m_printer);
    setup.orientation = QPageLayout::Portrait;
    setup.copies = copies();
    setup.jobTitle = jobTitle;
    return setup;
}

std::optional<report::PageModel> TAfdrukForm::layoutDocument()
{
    return std::nullopt;
}

void TAfdrukForm::Action_PrintExecute()
{
    if (const std::optional<report::PageModel> model = layoutDocument())
        printDocument(*model);
}

void TAfdrukForm::Action_PreviewExecute()
{
    if (const std::optional<report::PageModel> model = layoutDocument())
        previewDocument(*model, previewMayPrint());
}

void TAfdrukForm::Action_PdfOpslaanExecute()
{
    if (const std::optional<report::PageModel> model = layoutDocument())
        saveDocumentAsPdf(*model);
}

void TAfdrukForm::Action_PrintSetupExecute()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("Printerinstellingen"));
    showModal(&dialog);
}

bool TAfdrukForm::printDocument(const report::PageModel &model)
{
    if (report::PrinterOutput::print(model, *m_printer))
        return true;
    Dlg::warning(QStringLiteral("Het document kan niet worden afgedrukt. Controleer de printer en de "
                                "printerinstellingen."));
    return false;
}

void TAfdrukForm::previewDocument(const report::PageModel &model, bool printAllowed)
{
    PreviewWindow preview(model, this);
    preview.setPrinter(m_printer.get(), printAllowed);
    showModal(&preview);
}

bool TAfdrukForm::saveDocumentAsPdf(const report::PageModel &model)
{
    QString path;
    if (!PdfSaver::save(model, this, &path))
        return false;
    hintPanel()->setText(QStringLiteral("Opgeslagen als %1").arg(QDir::toNativeSeparators(path)));
    return true;
}
