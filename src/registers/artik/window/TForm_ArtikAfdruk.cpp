#include "registers/artik/window/TForm_ArtikAfdruk.h"

#include "frame/data/TableActions.h"
#include "registers/artik/ArticleGroupsDocument.h"
#include "registers/artik/ArticleListDocument.h"
#include "registers/artik/TDm_Artik.h"

#include <QCheckBox>
#include <QPrinter>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TForm_ArtikAfdruk::TForm_ArtikAfdruk(TDm_Artik &artik, const QString &firm, int page, QWidget *parent)
    : TAfdrukForm(parent), m_artik(artik), m_firm(firm), m_page(page == Groepen ? Groepen : Artikelen)
{
    setObjectName(QStringLiteral("Form_ArtikAfdruk"));
    setWindowTitle((m_page == Groepen ? QStringLiteral("Materiaalgroepen") : QStringLiteral("Materialen"))
                   + QStringLiteral(" afdrukken"));
    buildArticleOptions();
    if (m_page == Groepen)
        PageControl->hide();
}

void TForm_ArtikAfdruk::buildArticleOptions()
{
    auto *sheet = new QWidget(PageControl);
    sheet->setObjectName(QStringLiteral("TabSheet_Artikelen"));
    PageControl->addTab(sheet, QStringLiteral("Materialen"));
    RadioButton_Huidig = addChoice<QRadioButton>(sheet, "RadioButton_Huidig", QStringLiteral("Huidige groep"),
                                                 QStringLiteral("Drukt de materialen van de huidige groep af"), true);
    RadioButton_Alle = addChoice<QRadioButton>(sheet, "RadioButton_Alle", QStringLiteral("Alle groepen"),
                                               QStringLiteral("Drukt de materialen van alle groepen af"));
    CheckBox_NieuwePagina = addChoice<QCheckBox>(sheet, "CheckBox_NieuwePagina", QStringLiteral("Nieuwe pagina"),
                                                 QStringLiteral("Iedere groep op een nieuwe pagina beginnen"), true);
    CheckBox_Prijslijst = addChoice<QCheckBox>(sheet, "CheckBox_Prijslijst", QStringLiteral("Prijslijst"),
                                               QStringLiteral("Een prijslijst afdrukken"));
    CheckBox_InclBtw = addChoice<QCheckBox>(sheet, "CheckBox_InclBtw", QStringLiteral("Incl. BTW"),
                                            QStringLiteral("Prijzen inclusief BTW afdrukken"));

    auto *layout = new QVBoxLayout(sheet);
    for (QWidget *option : std::initializer_list<QWidget *>{RadioButton_Huidig, RadioButton_Alle, CheckBox_NieuwePagina,
                                                            CheckBox_Prijslijst, CheckBox_InclBtw})
        layout->addWidget(option);
    layout->addStretch(1);

    connect(CheckBox_Prijslijst, &QCheckBox::toggled, this, [this] { PrijslijstClick(); });
    PrijslijstClick();
}

// "Incl. BTW" only belongs to the price list.
void TForm_ArtikAfdruk::PrijslijstClick()
{
    const bool priceList = CheckBox_Prijslijst->isChecked();
    if (!priceList)
        CheckBox_InclBtw->setChecked(false);
    CheckBox_InclBtw->setEnabled(priceList);
}

QMarginsF TForm_ArtikAfdruk::unprintable()
{
    QPageLayout layout = printer().pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

std::optional<report::PageModel> TForm_ArtikAfdruk::layoutDocument()
{
    std::optional<report::PageModel> model;
    TableActions::run([&] {
        if (m_page == Groepen) {
            ArticleGroupsDocument::Options options;
            options.firm = m_firm;
            options.unprintable = unprintable();
            options.copies = copies();
            model = ArticleGroupsDocument(m_artik.wwTable_ArtGroep, options).build();
            return;
        }
        m_artik.wwTable_Artikel.checkBrowseMode();
        ArticleListDocument::Options options;
        options.allGroups = RadioButton_Alle->isChecked();
        options.newPagePerGroup = CheckBox_NieuwePagina->isChecked();
        options.priceList = CheckBox_Prijslijst->isChecked();
        options.inclVat = CheckBox_InclBtw->isChecked();
        options.firm = m_firm;
        options.unprintable = unprintable();
        options.copies = copies();
        model = ArticleListDocument(m_artik, options).build();
    });
    return model;
}
