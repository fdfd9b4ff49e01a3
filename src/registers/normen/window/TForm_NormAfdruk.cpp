#include "registers/normen/window/TForm_NormAfdruk.h"

#include "frame/data/DbGrid.h"
#include "frame/data/TableActions.h"
#include "registers/normen/NormListDocument.h"
#include "registers/normen/NumberListDocument.h"
#include "registers/normen/TDm_Normen.h"
#include "registers/normen/window/NormPage.h"

#include <QCheckBox>
#include <QPrinter>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The fields of the norm list's columns, in print order.
const QStringList printedFields = {
    QStringLiteral("Werknummer"), QStringLiteral("Omschrijving"), QStringLiteral("Eh"),
    QStringLiteral("Norm_1"),     QStringLiteral("Materiaal"),    QStringLiteral("Materieel"),
    QStringLiteral("Derden"),     QStringLiteral("Norm_2"),       QStringLiteral("Norm_3"),
    QStringLiteral("Norm_4"),     QStringLiteral("Norm_5"),
};

} // namespace

TForm_NormAfdruk::TForm_NormAfdruk(TDm_Normen &normen, const QString &firm, int page, const DbGrid *normGrid,
                                   QWidget *parent)
    : TAfdrukForm(parent), m_normen(normen), m_firm(firm),
      m_page(std::clamp(page, int(NormPage::Normen), int(NormPage::Locaties))), m_normGrid(normGrid)
{
    setObjectName(QStringLiteral("Form_NormAfdruk"));
    setWindowTitle(NormPage::caption(m_page) + QStringLiteral(" afdrukken"));
    if (m_page == NormPage::Normen) {
        printer().setPageOrientation(QPageLayout::Landscape);
        buildNormChoices();
    } else {
        printer().setPageOrientation(QPageLayout::Portrait);
        PageControl->hide();
    }
}

void TForm_NormAfdruk::buildNormChoices()
{
    auto *sheet = new QWidget(PageControl);
    sheet->setObjectName(QStringLiteral("TabSheet_Normen"));
    PageControl->addTab(sheet, NormPage::caption(NormPage::Normen));
    auto *layout = new QVBoxLayout(sheet);

    RadioButton_HuidigeGroep =
        addChoice<QRadioButton>(sheet, "RadioButton_HuidigeGroep", QStringLiteral("Huidige groep"),
                                QStringLiteral("Drukt alle werkomschrijvingen van de huidge groep af"), true);
    RadioButton_AlleGroepen = addChoice<QRadioButton>(sheet, "RadioButton_AlleGroepen", QStringLiteral("Alle groepen"),
                                                      QStringLiteral("Drukt alle werkomschrijvingen van alle groepen af."));
    CheckBox_NieuwePagina = addChoice<QCheckBox>(sheet, "CheckBox_NieuwePagina", QStringLiteral("Nieuwe pagina"),
                                                 QStringLiteral("Iedere groep op nieuwe pagina beginnen."), true);
    CheckBox_Details = addChoice<QCheckBox>(sheet, "CheckBox_Details", QStringLiteral("Details"),
                                            QStringLiteral("Materiaal specificatie afdrukken"));
    for (QWidget *choice : {static_cast<QWidget *>(RadioButton_HuidigeGroep), static_cast<QWidget *>(RadioButton_AlleGroepen),
                            static_cast<QWidget *>(CheckBox_NieuwePagina), static_cast<QWidget *>(CheckBox_Details)})
        layout->addWidget(choice);
    layout->addStretch(1);
}

QStringList TForm_NormAfdruk::columnTitles() const
{
    const QStringList defaults = NormListDocument::defaultColumnTitles();
    QStringList titles;
    for (int i = 0; i < printedFields.size(); ++i) {
        const int column = m_normGrid ? m_normGrid->columnForField(printedFields[i]) : -1;
        titles << (column >= 0 ? m_normGrid->columnTitle(column) : defaults.value(i));
    }
    return titles;
}

QMarginsF TForm_NormAfdruk::unprintable(QPageLayout::Orientation orientation)
{
    QPageLayout layout = printer().pageLayout();
    layout.setOrientation(orientation);
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

std::optional<report::PageModel> TForm_NormAfdruk::layoutDocument()
{
    std::optional<report::PageModel> model;
    if (m_page == NormPage::Normen) {
        NormListDocument::Options options;
        options.allGroups = RadioButton_AlleGroepen->isChecked();
        options.newPagePerGroup = CheckBox_NieuwePagina->isChecked();
        options.details = CheckBox_Details->isChecked();
        options.columnTitles = columnTitles();
        options.firm = m_firm;
        options.unprintable = unprintable(QPageLayout::Landscape);
        options.copies = copies();
        TableActions::run([&] { model = NormListDocument(m_normen, options).build(); });
        return model;
    }
    NumberListDocument::Options options;
    options.firm = m_firm;
    options.unprintable = unprintable(QPageLayout::Portrait);
    options.copies = copies();
    const auto subject = m_page == NormPage::Groepen ? NumberListDocument::Subject::Groepen
                                                     : NumberListDocument::Subject::Locaties;
    TableActions::run([&] { model = NumberListDocument(m_normen, subject, options).build(); });
    return model;
}
