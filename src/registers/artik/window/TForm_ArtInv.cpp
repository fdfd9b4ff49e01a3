#include "registers/artik/window/TForm_ArtInv.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "core/NumberFormats.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbCheckBox.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbLookupDialog.h"
#include "frame/data/DbMemo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/FieldLink.h"
#include "frame/data/FieldRows.h"
#include "frame/data/TableActions.h"
#include "registers/artik/TDm_Artik.h"
#include "settings/TDm_System.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString percentageFormat = QStringLiteral("#.##;-#.##;#.##");

// The article dialog's rows: numbers with a unit, lookups into other tables, pick lists and the
// long date.
class ArticleRows : public FieldRows {
public:
    using FieldRows::FieldRows;

    // A number with a unit ("%") behind it.
    DbNumberEdit *numberWithUnit(const QString &label, const QString &field, const QString &format, const QString &unit,
                                 const QString &hint)
    {
        auto *row = new QWidget(page());
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        DbNumberEdit *edit = makeNumberEdit(field, format, hint);
        edit->setParent(row);
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
        layout->addWidget(edit);
        layout->addWidget(new QLabel(unit, row));
        layout->addStretch(1);
        form()->addRow(label, row);
        return edit;
    }

    // A drop-down list over another table; key is the stored field, name the key in the
    // dialog's list of controls.
    DbLookupCombo *combo(const QString &label, const QString &name, const QString &field, const QString &hint,
                         Table *list, const QString &keyField, const QString &displayField)
    {
        auto *combo = new DbLookupCombo(page());
        combo->setObjectName(QStringLiteral("RzDBLookupCombo_") + name);
        combo->bind(source(), field);
        combo->setLookup(list, keyField, displayField);
        setHint(combo, hint);
        remember(name, combo);
        form()->addRow(label, combo);
        return combo;
    }

    // A pick list whose own field is the stored text; text not in the list is kept.
    DbLookupCombo *pickList(const QString &label, const QString &field, const QString &hint, Table &list,
                            const QString &listField)
    {
        DbLookupCombo *combo = this->combo(label, field, field, hint, &list, listField, listField);
        combo->setFreeText(true);
        return combo;
    }

    DbLookupDialog *lookupDialog(const QString &label, const QString &field, const QString &hint)
    {
        auto *lookup = bound(new DbLookupDialog(page()), QStringLiteral("wwDBLookupDlg_"), field, hint);
        form()->addRow(label, lookup);
        return lookup;
    }

    // The field shown as a long date ("13 december 2026"), not typed in.
    QLineEdit *longDate(const QString &label, const QString &field)
    {
        auto *text = new QLineEdit(page());
        text->setObjectName(QStringLiteral("RzDBDateTimeEdit_") + field);
        text->setReadOnly(true);
        text->setFocusPolicy(Qt::NoFocus);
        auto *link = new FieldLink(text);
        QObject::connect(link, &FieldLink::refresh, text,
                         [text, link] { text->setText(Formats::formatLongDate(link->value().toDate())); });
        link->bind(source(), field);
        remember(field, text);
        form()->addRow(label, text);
        return text;
    }
};

} // namespace

TForm_ArtInv::TForm_ArtInv(TDm_Artik &artik, QWidget *parent)
    : TInvoerForm(parent), m_artik(artik)
{
    setObjectName(QStringLiteral("Form_ArtInv"));

    PageControl_Artik = new QTabWidget(TabSheet_Invoer);
    PageControl_Artik->setObjectName(QStringLiteral("PageControl_Artik"));
    PageControl_Artik->tabBar()->hide();
    auto *layout = new QVBoxLayout(TabSheet_Invoer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl_Artik);

    m_sources[Materialen] = new DataSource(&m_artik.wwTable_Artikel, this);
    m_sources[Materialen]->setObjectName(QStringLiteral("wwDataSource_Artikel"));
    m_sources[Materiaalgroepen] = new DataSource(&m_artik.wwTable_ArtGroep, this);
    m_sources[Materiaalgroepen]->setObjectName(QStringLiteral("wwDataSource_ArtGroep"));
    m_settingsSource = new DataSource(&m_artik.system().wwTable_System, this);
    m_settingsSource->setObjectName(QStringLiteral("wwDataSource_System"));
    if (m_artik.isReady()) {
        m_artik.openGroupList(m_groupList);
        m_artik.openSupplierList(m_supplierList);
    }

    buildArticlePage();
    buildGroupPage();
    buildPickListPage();
    wwDBNavigator->setButtonAction(DbNavigator::Button::Delete, Action_Wissen);
}

// A settings record still in edit mode (the dialog was never closed through its rules) is
// not left behind in the shared settings module.
TForm_ArtInv::~TForm_ArtInv()
{
    Table &settings = m_artik.system().wwTable_System;
    if (settings.isEditing())
        TableActions::cancel(settings);
}

QString TForm_ArtInv::pageCaption(int page)
{
    switch (page) {
    case Materiaalgroepen:
        return QStringLiteral("Materiaalgroepen");
    case Tabellen:
        return QStringLiteral("Kleur, hoogte & bloeitijd");
    default:
        return QStringLiteral("Materialen");
    }
}

QWidget *TForm_ArtInv::addPage(int page)
{
    auto *sheet = new QWidget(PageControl_Artik);
    sheet->setObjectName(QStringLiteral("TabSheet_%1").arg(page));
    PageControl_Artik->addTab(sheet, pageCaption(page));
    return sheet;
}

void TForm_ArtInv::buildArticlePage()
{
    QWidget *sheet = addPage(Materialen);
    auto *columns = new QHBoxLayout(sheet);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    TDm_System &system = m_artik.system();

    ArticleRows rows(left, sheet, m_sources[Materialen], Materialen, m_fields);
    rows.edit(QStringLiteral("Artikelnummer"), QStringLiteral("Artikelnr"), QStringLiteral("Vul hier het artikelnummer in"));
    rows.memo(QStringLiteral("Omschrijving"), QStringLiteral("OmschrijvingLang"), QStringLiteral("Vul hier de omschrijving in"),
              4);
    rows.combo(QStringLiteral("Eenheid"), QStringLiteral("Eh"), QStringLiteral("Eenheid"),
               QStringLiteral("Kies hier de verkoopeenheid"), &system.wwTable_Eh, QStringLiteral("EenheidId"),
               QStringLiteral("EhAfkorting"));
    rows.number(QStringLiteral("Norm"), QStringLiteral("Tijdsduur"), NumberFormats::normFormat, QStringLiteral("Vul hier eventueel een norm in"));

    CheckBox_AutoVerkoop = new DbCheckBox(QStringLiteral("Verkoopprijs automatisch"), sheet);
    CheckBox_AutoVerkoop->setObjectName(QStringLiteral("RzDBCheckBox_AutoVerkoop"));
    CheckBox_AutoVerkoop->bind(m_settingsSource, QStringLiteral("AutoVerkoop"));
    FieldRows::setHint(CheckBox_AutoVerkoop, QStringLiteral("Automatisch verkoopprijs berekenen"));
    rows.remember(QStringLiteral("AutoVerkoop"), CheckBox_AutoVerkoop);
    left->addRow(QString(), CheckBox_AutoVerkoop);

    rows.number(QStringLiteral("Inkoop"), QStringLiteral("Inkoop"), NumberFormats::amountFormat, QStringLiteral("Vul hier de inkoopprijs in"));
    rows.number(QStringLiteral("Verkoop"), QStringLiteral("Verkoop"), NumberFormats::amountFormat, QStringLiteral("Vul hier de verkoopprijs in"));
    rows.number(QStringLiteral("Opslag"), QStringLiteral("Opslag"), percentageFormat);
    rows.combo(QStringLiteral("BTW"), QStringLiteral("Btw"), QStringLiteral("BtwCode"), QStringLiteral("Kies hier het BTW tarief"),
               &system.wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Btw"));
    rows.longDate(QStringLiteral("Datum laatste prijswijziging"), QStringLiteral("LaatstePrWijziging"));

    wwDBLookupDlg_Groep = rows.lookupDialog(QStringLiteral("Groep"), QStringLiteral("OpslagCode"),
                                            QStringLiteral("Kies hier de artikelgroep"));
    wwDBLookupDlg_Groep->setLookup(&m_groupList, QStringLiteral("Id"), QStringLiteral("Artikelgroep"));
    wwDBLookupDlg_Groep->setCaption(QStringLiteral("Zoeken"));
    wwDBLookupDlg_Groep->setColumns({{QStringLiteral("Artikelgroep"), 40, QStringLiteral("Artikelgroep")}});
    wwDBLookupDlg_Groep->setSearchField(QStringLiteral("Artikelgroep"));

    wwDBLookupDlg_Leverancier = rows.lookupDialog(QStringLiteral("Leverancier"), QStringLiteral("IdLeverancier"),
                                                  QStringLiteral("Kies hier de leverancier"));
    wwDBLookupDlg_Leverancier->setLookup(&m_supplierList, QStringLiteral("AdresId"), QStringLiteral("Naam"));
    wwDBLookupDlg_Leverancier->setCaption(QStringLiteral("Leverancier"));
    wwDBLookupDlg_Leverancier->setColumns({{QStringLiteral("Zoekcode"), 8, QStringLiteral("Zoekcode")},
                                           {QStringLiteral("Naam"), 40, QStringLiteral("Naam")},
                                           {QStringLiteral("Plaats"), 25, QStringLiteral("Plaats")},
                                           {QStringLiteral("AdresId"), 10, QStringLiteral("AdresId")}});
    wwDBLookupDlg_Leverancier->setSearchField(QStringLiteral("Zoekcode"));

    ArticleRows stock(right, sheet, m_sources[Materialen], Materialen, m_fields);
    stock.number(QStringLiteral("Minimum"), QStringLiteral("MinVoorraad"), NumberFormats::normFormat,
                 QStringLiteral("Vul hier de minimumvoorraad in"));
    stock.number(QStringLiteral("Voorraad"), QStringLiteral("Voorraad"), NumberFormats::normFormat, QStringLiteral("Vul hier de voorraad in"));
    stock.number(QStringLiteral("Aankoop"), QStringLiteral("Tydelyk"), NumberFormats::normFormat,
                 QStringLiteral("Vul hier de aangekochte hoeveelheid in"));
    stock.edit(QStringLiteral("Maat"), QStringLiteral("Maat"), QStringLiteral("Vul hier de aflevermaat in"));
    stock.edit(QStringLiteral("Soort"), QStringLiteral("Soort"), QStringLiteral("Vul hier de soort in "));
    stock.pickList(QStringLiteral("Kleur"), QStringLiteral("Kleur"), QStringLiteral("Vul hier de kleur in"), m_artik.wwTable_Kleur,
                   QStringLiteral("Kleur"));
    stock.pickList(QStringLiteral("Hoogte"), QStringLiteral("Hoogte"), QStringLiteral("Vul hier de hoogte in"),
                   m_artik.wwTable_Hoogte, QStringLiteral("Hoogte"));
    stock.pickList(QStringLiteral("Bloeitijd"), QStringLiteral("Bloei"), QStringLiteral("Vul hier de bloeitijd in"),
                   m_artik.wwTable_Bloei, QStringLiteral("Bloeitijd"));
}

void TForm_ArtInv::buildGroupPage()
{
    QWidget *sheet = addPage(Materiaalgroepen);
    auto *form = new QFormLayout(sheet);
    ArticleRows rows(form, sheet, m_sources[Materiaalgroepen], Materiaalgroepen, m_fields);
    rows.edit(QStringLiteral("Materiaalgroep"), QStringLiteral("Artikelgroep"),
              QStringLiteral("Naam materiaalgroep|Vul hier de naam van de materiaalgroep in"));
    rows.numberWithUnit(QStringLiteral("Winstopslag"), QStringLiteral("WinstPercentage"), percentageFormat,
                        QStringLiteral("%"), QStringLiteral("Vul hier het winstpercentage in"));
}

void TForm_ArtInv::buildPickListPage()
{
    QWidget *sheet = addPage(Tabellen);
    auto *layout = new QHBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    wwDBGrid_Kleur = addPickListGrid(sheet, m_artik.wwTable_Kleur, QStringLiteral("Kleur"), 10);
    wwDBGrid_Bloei = addPickListGrid(sheet, m_artik.wwTable_Bloei, QStringLiteral("Bloeitijd"), 20);
    wwDBGrid_Hoogte = addPickListGrid(sheet, m_artik.wwTable_Hoogte, QStringLiteral("Hoogte"), 15);
}

DbGrid *TForm_ArtInv::addPickListGrid(QWidget *sheet, Table &table, const QString &field, int width)
{
    auto *source = new DataSource(&table, this);
    source->setObjectName(QStringLiteral("wwDataSource_") + field);
    auto *grid = new DbGrid(sheet);
    grid->setObjectName(QStringLiteral("wwDBGrid_") + field);
    grid->setDataSource(source);
    grid->setColumns({{field, width, field}});
    grid->installEventFilter(this);
    sheet->layout()->addWidget(grid);
    m_fields.insert(FieldRows::fieldKey(Tabellen, field), grid);
    return grid;
}

QWidget *TForm_ArtInv::fieldControl(int page, const QString &field) const
{
    return m_fields.value(FieldRows::fieldKey(page, field));
}

// The page is chosen before the window is laid out, so the dialog takes that page's size.
void TForm_ArtInv::setVisible(bool visible)
{
    if (visible && !m_pageStarted) {
        m_pageStarted = true;
        startPage(std::clamp(StartPagina, int(Materialen), int(Tabellen)));
    }
    TInvoerForm::setVisible(visible);
}

void TForm_ArtInv::showEvent(QShowEvent *event)
{
    const bool firstShow = !m_shown;
    m_shown = true;
    TInvoerForm::showEvent(event);
    if (m_page == Materialen)
        fieldControl(m_page, QStringLiteral("Artikelnr"))->setFocus();
    else if (m_page == Materiaalgroepen)
        fieldControl(m_page, QStringLiteral("Artikelgroep"))->setFocus();
    else
        wwDBGrid_Kleur->setFocus();
    if (firstShow && InsertOnShow)
        startNewRecord(m_page);
}

// Shows only the start page and binds the navigator and the closing rules to its tables.
// The settings record edited through "Verkoopprijs automatisch" is stored or dropped
// together with the article, after it.
void TForm_ArtInv::startPage(int page)
{
    m_page = page;
    setWindowTitle(pageCaption(page) + QStringLiteral(" invoeren/wijzigen"));
    // The other pages leave the page control (their controls stay, hidden), so they do not
    // size the dialog either.
    QWidget *sheet = PageControl_Artik->widget(page);
    while (PageControl_Artik->count() > 0) {
        QWidget *removed = PageControl_Artik->widget(0);
        PageControl_Artik->removeTab(0);
        removed->hide();
    }
    PageControl_Artik->addTab(sheet, pageCaption(page));
    const QSize sizes[] = {{760, 480}, {460, 180}, {640, 400}};
    resize(sizes[page]);
    if (page != Tabellen) {
        wwDBNavigator->setDataSource(m_sources[page]);
        attachDataSource(m_sources[page]);
        if (page == Materialen)
            attachDataSource(m_settingsSource);
        return;
    }
    // The pick lists post and cancel on their own table; the dialog stays open.
    wwDBNavigator->setButtonAction(DbNavigator::Button::Post, nullptr);
    wwDBNavigator->setButtonAction(DbNavigator::Button::Cancel, nullptr);
    for (DbGrid *grid : {wwDBGrid_Kleur, wwDBGrid_Bloei, wwDBGrid_Hoogte}) {
        attachDataSource(grid->dataSource());
        Table *table = grid->table();
        if (table->isOpen())
            TableActions::run([table] { table->first(); });
    }
    followGrid(wwDBGrid_Kleur);
}

void TForm_ArtInv::startNewRecord(int page)
{
    if (page == Tabellen)
        return;
    Table *table = m_sources[page]->table();
    // The opener may have started the record already.
    if (table->isOpen() && !table->isEditing())
        TableActions::run([table] { table->append(); });
}

void TForm_ArtInv::followGrid(DbGrid *grid)
{
    wwDBNavigator->setDataSource(grid->dataSource());
}

bool TForm_ArtInv::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (DbGrid *grid : {wwDBGrid_Kleur, wwDBGrid_Bloei, wwDBGrid_Hoogte}) {
            if (watched == grid)
                followGrid(grid);
        }
    }
    return TInvoerForm::eventFilter(watched, event);
}

// A group goes with all its articles, so it is asked twice; other records once.
void TForm_ArtInv::Action_WissenExecute()
{
    DataSource *source = wwDBNavigator->dataSource();
    if (!source || !source->isActive() || source->table()->isEmpty())
        return;
    if (m_page == Materiaalgroepen) {
        if (Dlg::ask(withNames(QStringLiteral("Weet u zeker dat u deze groep met inhoud wilt verwijderen?"),
                               deletionCaptions()),
                     Dlg::captionWarning, Dlg::Answer::No, Dlg::Kind::Warning)
            && Dlg::ask(QStringLiteral("Dit kan niet ongedaan gemaakt worden weet u het zeker?"), Dlg::captionWarning,
                        Dlg::Answer::No, Dlg::Kind::Warning))
            TableActions::run([this] { m_artik.deleteGroup(); });
        return;
    }
    TInvoerForm::Action_WissenExecute();
    if (deleteConfirmed()) {
        Table *table = source->table();
        TableActions::run([table] { table->remove(); });
    }
}
