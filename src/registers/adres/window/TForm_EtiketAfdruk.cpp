#include "registers/adres/window/TForm_EtiketAfdruk.h"

#include "core/Dlg.h"
#include "documents/layout/window/PreviewWindow.h"
#include "frame/ShowModal.h"
#include "registers/adres/LabelDocument.h"
#include "registers/adres/LabelSheet.h"
#include "registers/adres/TDm_Adres.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QSpinBox *spinBox(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

} // namespace

TForm_EtiketAfdruk::TForm_EtiketAfdruk(TDm_Adres &adres, int page, QWidget *parent)
    : TAfdrukForm(parent), m_adres(adres), m_page(page)
{
    setObjectName(QStringLiteral("Form_EtiketAfdruk"));
    setWindowTitle(QStringLiteral("Etiketten afdrukken"));
    // Labels take their number from the records; the copies and the page area are not used.
    for (QAction *action : toolBar()->actions()) {
        if (toolBar()->widgetForAction(action) == RzSpinEdit_AantalAfdruk)
            action->setVisible(false);
    }
    PageControl->hide();

    GroupBox_Etiket = new QGroupBox(QStringLiteral(" Etiket instellingen "), this);
    auto *sheetBox = new QGroupBox(QStringLiteral(" Vel indeling (op A4) "), GroupBox_Etiket);
    SpinEdit_Rijen = spinBox(sheetBox, "SpinEdit_Rijen", LabelSheet::minRows, LabelSheet::maxRows, LabelSheet::minRows);
    SpinEdit_Kolommen =
        spinBox(sheetBox, "SpinEdit_Kolommen", LabelSheet::minColumns, LabelSheet::maxColumns, LabelSheet::minColumns);
    auto *sheetForm = new QFormLayout(sheetBox);
    sheetForm->addRow(QStringLiteral("Rijen (vertikaal)"), SpinEdit_Rijen);
    sheetForm->addRow(QStringLiteral("Kolommen"), SpinEdit_Kolommen);

    auto *marginBox = new QGroupBox(QStringLiteral(" Marge (op A4) "), GroupBox_Etiket);
    SpinEdit_MargeBoven = spinBox(marginBox, "SpinEdit_MargeBoven", 0, 0, 0);
    SpinEdit_MargeLinks = spinBox(marginBox, "SpinEdit_MargeLinks", 0, LabelSheet::maxHorizontalMargin(), 0);
    for (QSpinBox *margin : {SpinEdit_MargeBoven, SpinEdit_MargeLinks})
        margin->setSuffix(QStringLiteral(" mm"));
    auto *marginForm = new QFormLayout(marginBox);
    marginForm->addRow(QStringLiteral("Boven/onder"), SpinEdit_MargeBoven);
    marginForm->addRow(QStringLiteral("Links/rechts"), SpinEdit_MargeLinks);

    auto *layout = new QVBoxLayout(GroupBox_Etiket);
    layout->addWidget(sheetBox);
    layout->addWidget(marginBox);
    clientLayout()->addWidget(GroupBox_Etiket);

    connect(SpinEdit_Rijen, &QSpinBox::valueChanged, this, &TForm_EtiketAfdruk::limitMargins);
    limitMargins();
}

// More rows leave less room per label: the top/bottom margin may then be smaller.
void TForm_EtiketAfdruk::limitMargins()
{
    SpinEdit_MargeBoven->setMaximum(LabelSheet::maxVerticalMargin(SpinEdit_Rijen->value()));
}

LabelSheet TForm_EtiketAfdruk::sheet() const
{
    return LabelSheet(SpinEdit_Rijen->value(), SpinEdit_Kolommen->value(), SpinEdit_MargeBoven->value(),
                      SpinEdit_MargeLinks->value());
}

std::optional<report::PageModel> TForm_EtiketAfdruk::layoutDocument()
{
    const LabelSheet labels = sheet();
    if (const QString problem = labels.problem(); !problem.isEmpty()) {
        Dlg::warning(problem);
        return std::nullopt;
    }
    return LabelDocument(m_adres.pageTable(m_page), labels).build();
}

void TForm_EtiketAfdruk::Action_PreviewExecute()
{
    const std::optional<report::PageModel> model = layoutDocument();
    if (!model)
        return;
    PreviewWindow preview(*model, this);
    preview.setWindowTitle(QStringLiteral("Etiketten preview"));
    preview.setPrinter(&printer(), previewMayPrint());
    showModal(&preview);
}
