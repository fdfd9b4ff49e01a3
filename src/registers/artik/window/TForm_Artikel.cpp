#include "registers/artik/window/TForm_Artikel.h"

#include "core/Dlg.h"
#include "core/NumberFormats.h"
#include "database/EngineError.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FilterDialog.h"
#include "frame/data/LocateDialog.h"
#include "frame/data/TableActions.h"
#include "registers/artik/TDm_Artik.h"
#include "registers/artik/window/TForm_ArtInv.h"
#include "registers/artik/window/TForm_ArtikAfdruk.h"
#include "registers/artik/window/TForm_PrysWyzig.h"
#include "settings/TDm_System.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {


// The fields the filter dialog offers.
const QStringList filterFields = {
    "Artikelnr", "BtwPerc",    "EAN_Nummer",       "Inclusief", "Inkoop",  "LaatstePrWijziging",
    "Lever",     "MinVoorraad", "Omschrijving", "OmschrijvingLang", "Verkoop", "Voorraad",
};
const QString keyFilterField = QStringLiteral("Filter.Veld");
const QString keyFilterMatch = QStringLiteral("Filter.Overeenkomst");

QList<GridColumn> articleColumns()
{
    return {
        {"Artikelnr", 15, "ArtikelNr"},
        {"Eh", 5, "Eh", {}, true},
        {"OmschrijvingLang", 50, "Omschrijving"},
        {"Inkoop", 10, {}, NumberFormats::amountFormat},
        {"Verkoop", 10, {}, NumberFormats::amountFormat},
        {"LaatstePrWijziging", 10, "Gewijzigd"},
        {"Inclusief", 10, {}, NumberFormats::amountFormat, true},
        {"Voorraad", 10, {}, NumberFormats::normFormat},
        {"MinVoorraad", 10, "Min.Voor.", NumberFormats::normFormat},
        {"Lever", 20, "Leverancier", {}, true},
        {"BtwCode", 3, "BTW"},
        {"Tijdsduur", 10, "Tijd", NumberFormats::normFormat},
        {"EAN_Nummer", 13, "EAN-Nummer"},
        {"Maat", 15},
        {"Soort", 15},
        {"Bloei", 20, "Bloeitijd"},
        {"Kleur", 10},
        {"Hoogte", 15},
    };
}

// The buffer grid: only the quantity is typed.
QList<GridColumn> copyColumns()
{
    return {
        {"Tydelyk", 10, "Aantal", NumberFormats::normFormat},
        {"Eh", 5, "Eh", {}, true},
        {"OmschrijvingLang", 50, "Omschrijving", {}, true},
        {"Inkoop", 10, {}, NumberFormats::amountFormat, true},
        {"Verkoop", 10, {}, NumberFormats::amountFormat, true},
        {"Btw", 5, {}, {}, true},
        {"Artikelnr", 15, "ArtikelNr", {}, true},
    };
}

// Draws each group of the tree with the picture of a group with or without articles.
class GroupIconDelegate final : public QStyledItemDelegate {
public:
    GroupIconDelegate(std::function<QIcon(const QModelIndex &)> icon, QObject *parent)
        : QStyledItemDelegate(parent), m_icon(std::move(icon))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = m_icon(index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
    }

private:
    std::function<QIcon(const QModelIndex &)> m_icon;
};

} // namespace

TForm_Artikel::TForm_Artikel(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent)
    : THoofdScherm(parent), m_ownArtik(std::make_unique<TDm_Artik>(databaseFunctions, system)), m_artik(m_ownArtik.get())
{
    build();
}

TForm_Artikel::TForm_Artikel(TDm_Artik &artik, QWidget *parent)
    : THoofdScherm(parent), m_artik(&artik)
{
    build();
}

// The module may go with this window: nothing may show its tables after that. A window that
// goes without being closed hands nothing over.
TForm_Artikel::~TForm_Artikel()
{
    if (copyMode() && m_shownOnce && !m_copyFinished) {
        try {
            artik().closeCopyMode(TDm_Artik::CloseKind::Other, false);
        } catch (const EngineError &) {
            // An in-memory table empties without fail, and a destructor must not throw.
        }
    }
    fcDBTreeView->setLevels({});
    wwDataSource->setTable(nullptr);
    DataSource_Copy->setTable(nullptr);
}

int TForm_Artikel::openForCopy(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent,
                               bool stockDeduction)
{
    {
        TForm_Artikel window(databaseFunctions, system, parent);
        window.setCopyMode(stockDeduction);
        showModal(&window);
    }
    return system.dxCopy.isOpen() ? system.dxCopy.recordCount() : 0;
}

void TForm_Artikel::setCopyMode(bool stockDeduction)
{
    Action_Kopieer->setEnabled(true);
    m_stockDeduction = stockDeduction;
}

bool TForm_Artikel::copyMode() const
{
    return Action_Kopieer->isEnabled();
}

void TForm_Artikel::build()
{
    setObjectName(QStringLiteral("Form_Artikel"));
    setWindowTitle(QStringLiteral("Materialen"));
    m_filledGroupIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    m_emptyGroupIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    buildGrids();
    buildActions();
    buildMenus();

    search().settings().field = QStringLiteral("Artikelnr");
    search().settings().match = FindOptions::Match::Anywhere;
    filter().match = TableFilter::Match::Anywhere;

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { onFocusChanged(now); });
    if (artik().isReady()) {
        wwDataSource->setTable(&artik().wwTable_Artikel);
        fcDBTreeView->setLevels({{&artik().wwTable_ArtGroep, QStringLiteral("Id"), QStringLiteral("Artikelgroep"), {}}});
    }
    resize(1000, 600);
}

void TForm_Artikel::buildGrids()
{
    wwDBGrid->setColumns(articleColumns());
    connect(wwDBGrid, &QAbstractItemView::doubleClicked, this, [this] { Action_Wijzigen->trigger(); });
    // Articles are changed in their dialog; a typed letter finds a row.
    wwDBGrid->setTypingStartsEdit(false);
    fcDBTreeView->setItemDelegate(
        new GroupIconDelegate([this](const QModelIndex &index) { return groupIcon(index); }, fcDBTreeView));

    // The copy buffer below the articles, shown in copy mode only.
    Splitter_Copy = new QSplitter(Qt::Vertical, TabSheet_Grid);
    Splitter_Copy->setObjectName(QStringLiteral("Splitter_Copy"));
    TabSheet_Grid->layout()->removeWidget(wwDBGrid);
    Splitter_Copy->addWidget(wwDBGrid);
    wwDBGrid_Copy = new DbGrid(Splitter_Copy);
    wwDBGrid_Copy->setObjectName(QStringLiteral("wwDBGrid_Copy"));
    wwDBGrid_Copy->setToolTip(QStringLiteral("Gekopieerde regels"));
    wwDBGrid_Copy->setStatusTip(QStringLiteral("Gekopieerde regels"));
    DataSource_Copy = new DataSource(this);
    DataSource_Copy->setObjectName(QStringLiteral("DataSource_Copy"));
    wwDBGrid_Copy->setDataSource(DataSource_Copy);
    wwDBGrid_Copy->setColumns(copyColumns());
    Splitter_Copy->addWidget(wwDBGrid_Copy);
    Splitter_Copy->setStretchFactor(0, 3);
    Splitter_Copy->setStretchFactor(1, 1);
    TabSheet_Grid->layout()->addWidget(Splitter_Copy);
    wwDBGrid_Copy->hide();
    attachGrid(wwDBGrid_Copy);
    storeLayoutOf(Splitter_Copy);
}

void TForm_Artikel::buildActions()
{
    Action_Invoeren = makeAction(this, "Action_Invoeren", "Invoeren", "Materiaal(groep) invoeren");
    Action_Wijzigen = makeAction(this, "Action_Wijzigen", "Wijzigen", "Materiaal(groep) wijzigen");
    Action_GroepWis = makeAction(this, "Action_GroepWis", "Wissen", "Materiaal groep wissen");
    Action_Print = makeAction(this, "Action_Print", "Afdrukken", "Materiaal(groep) afdrukken");
    Action_Kopieer = makeAction(this, "Action_Kopieer", "Kopieer", "Kopieer de geselecteerde regels");
    Action_WyzigPrys = makeAction(this, "Action_WyzigPrys", "Prijzen", "Groepsgewijs prijzen wijzigen");
    Action_Tabellen = makeAction(this, "Action_Tabellen", "Tabellen", "Kleur, hoogte en bloeitijd tabellen");
    Action_Kopieer->setShortcut(QKeySequence(Qt::Key_F5));
    Action_Kopieer->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Action_Kopieer->setEnabled(false);
    addAction(Action_Kopieer);

    connect(Action_Invoeren, &QAction::triggered, this, [this] { openInputDialog(m_subject, true); });
    connect(Action_Wijzigen, &QAction::triggered, this, [this] { openInputDialog(m_subject, false); });
    connect(Action_GroepWis, &QAction::triggered, this, [this] { Action_GroepWisExecute(); });
    connect(Action_Print, &QAction::triggered, this, [this] { Action_PrintExecute(); });
    connect(Action_Kopieer, &QAction::triggered, this, [this] { Action_KopieerExecute(); });
    connect(Action_WyzigPrys, &QAction::triggered, this, [this] { Action_WyzigPrysExecute(); });
    connect(Action_Tabellen, &QAction::triggered, this, [this] { openInputDialog(TForm_ArtInv::Tabellen, false); });

    // Toolbar: print, search, copy, the navigator, close; no customer folder here.
    describePrintButton(Action_Print);
    BtnKopieer = actionButton("BtnKopieer", Action_Kopieer);
    insertBeforeFolderButton({BtnKopieer}, true);
    setNavigatorActions(Action_Invoeren, Action_Wissen, Action_Wijzigen);
}

void TForm_Artikel::buildMenus()
{
    Menu_Bestand->insertAction(Action_Close, Action_Zoeken);
    Menu_Bestand->insertSeparator(Action_Close);
    Menu_Bestand->insertActions(Action_Close, {Action_Invoeren, Action_Wijzigen, Action_Wissen, Action_Tabellen});
    Menu_Bestand->insertSeparator(Action_Close);
    Menu_Bestand->insertAction(Action_Close, Action_Print);
    Menu_Bestand->insertSeparator(Action_Close);

    for (QAction *action : {Action_Zoeken, separator(PopupMenu_Tree), Action_Invoeren, Action_Wijzigen, Action_GroepWis,
                            separator(PopupMenu_Tree), Action_Print})
        addPopupAction(PopupMenu_Tree, action);
    for (QAction *action : {Action_Zoeken, separator(PopupMenu_Grid), Action_Invoeren, Action_Wijzigen, Action_WyzigPrys,
                            separator(PopupMenu_Grid), Action_Print})
        addPopupAction(PopupMenu_Grid, action);
}

// ---- Showing and closing ---------------------------------------------------------

void TForm_Artikel::showEvent(QShowEvent *event)
{
    const bool firstShow = !m_shownOnce;
    m_shownOnce = true;
    // The buffer's grid is bound before the stored layouts are restored.
    if (firstShow && copyMode())
        startCopyMode();
    THoofdScherm::showEvent(event);
    if (firstShow && artik().isReady())
        fcDBTreeView->selectCurrent();
}

void TForm_Artikel::startCopyMode()
{
    if (!artik().isReady() || !TableActions::run([this] { artik().prepareCopyBuffer(); }))
        return;
    DataSource_Copy->setTable(&artik().system().dxCopy);
    wwDBGrid_Copy->show();
}

void TForm_Artikel::Action_CloseExecute()
{
    m_closingBySluiten = true;
    commitBufferEdit();
    close();
    m_closingBySluiten = false;
}

void TForm_Artikel::closeEvent(QCloseEvent *event)
{
    const bool bySluiten = m_closingBySluiten;
    THoofdScherm::closeEvent(event);
    if (event->isAccepted() && copyMode() && !m_copyFinished)
        finishCopyMode(bySluiten);
}

// "Sluiten" hands the buffer over (lowering the stock first in stock-deduction mode); any
// other close empties it. Should the stock not be lowered, nothing is handed over either.
void TForm_Artikel::finishCopyMode(bool bySluiten)
{
    m_copyFinished = true;
    if (!artik().isReady())
        return;
    using Kind = TDm_Artik::CloseKind;
    if (!TableActions::run([&] { artik().closeCopyMode(bySluiten ? Kind::Sluiten : Kind::Other, m_stockDeduction); }))
        TableActions::run([this] { artik().closeCopyMode(Kind::Other, false); });
}

// A quantity still in the buffer grid's editor is taken before the window closes.
void TForm_Artikel::commitBufferEdit()
{
    if (QWidget *editor = wwDBGrid_Copy->indexWidget(wwDBGrid_Copy->currentIndex())) {
        emit wwDBGrid_Copy->itemDelegate()->commitData(editor);
        emit wwDBGrid_Copy->itemDelegate()->closeEditor(editor);
    }
}

// ---- Subject, tree and images ------------------------------------------------------

void TForm_Artikel::onFocusChanged(QWidget *now)
{
    if (!now || now->window() != this)
        return;
    if (now == fcDBTreeView || fcDBTreeView->isAncestorOf(now))
        m_subject = Groepen;
    else if (PageControl->isAncestorOf(now))
        m_subject = Artikelen;
}

QIcon TForm_Artikel::groupIcon(const QModelIndex &index) const
{
    bool filled = false;
    const QVariant id = index.data(Qt::UserRole);
    if (artik().isReady() && !id.isNull()) {
        try {
            filled = artik().wwTable_ArtHulp.lookup(QStringLiteral("OpslagCode"), {id}, QStringLiteral("AutoId")).isValid();
        } catch (const EngineError &) {
            filled = false;  // painting must go on; the tables tell their own errors
        }
    }
    return filled ? m_filledGroupIcon : m_emptyGroupIcon;
}

void TForm_Artikel::groupsChanged()
{
    Table &groups = artik().wwTable_ArtGroep;
    Table &articles = artik().wwTable_Artikel;
    TableActions::run([&] {
        const qint64 group = groups.bookmark();
        const qint64 article = articles.bookmark();
        groups.refresh();
        groups.gotoBookmark(group);
        articles.refresh();
        articles.gotoBookmark(article);
    });
    fcDBTreeView->selectCurrent();
    fcDBTreeView->viewport()->update();
}

// ---- Actions -------------------------------------------------------------------------

void TForm_Artikel::openInputDialog(int page, bool insert)
{
    if (!artik().isReady())
        return;
    const Table &table = page == Groepen ? artik().wwTable_ArtGroep : artik().wwTable_Artikel;
    if (!insert && page != TForm_ArtInv::Tabellen && table.isEmpty())
        return;
    // An article belongs to a group: without one there is nothing to enter it in.
    if (insert && page == Artikelen && artik().wwTable_ArtGroep.isEmpty()) {
        Dlg::warning(QStringLiteral("Voer eerst een materiaalgroep in."));
        return;
    }
    {
        TForm_ArtInv dialog(artik(), this);
        dialog.StartPagina = page;
        dialog.InsertOnShow = insert;
        showModal(&dialog);
    }
    groupsChanged();
}

void TForm_Artikel::Action_WissenExecute()
{
    // The buffer grid's rows when it (or its cell editor) has the focus, else the articles.
    QWidget *focus = QApplication::focusWidget();
    DbGrid *grid = focus && (focus == wwDBGrid_Copy || wwDBGrid_Copy->isAncestorOf(focus)) ? wwDBGrid_Copy : wwDBGrid;
    if (!grid->table() || !grid->table()->isOpen() || grid->table()->isEmpty())
        return;
    THoofdScherm::Action_WissenExecute();
    if (!deleteConfirmed())
        return;
    grid->removeSelectedRows();
    if (grid == wwDBGrid)
        fcDBTreeView->viewport()->update();
}

void TForm_Artikel::Action_GroepWisExecute()
{
    if (!artik().isReady() || artik().wwTable_ArtGroep.isEmpty())
        return;
    const QString group = artik().wwTable_ArtGroep.value(QStringLiteral("Artikelgroep")).toString().simplified();
    if (!Dlg::ask(withNames(QStringLiteral("Weet u zeker dat u deze groep met inhoud wilt verwijderen?"), {group}),
                  Dlg::captionWarning, Dlg::Answer::No, Dlg::Kind::Warning)
        || !Dlg::ask(QStringLiteral("Dit kan niet ongedaan gemaakt worden weet u het zeker?"), Dlg::captionWarning,
                     Dlg::Answer::No, Dlg::Kind::Warning))
        return;
    TableActions::run([this] { artik().deleteGroup(); });
    fcDBTreeView->selectCurrent();
}

void TForm_Artikel::BtnPrintClick()
{
    Action_Print->trigger();
}

void TForm_Artikel::Action_PrintExecute()
{
    if (!artik().isReady())
        return;
    TForm_ArtikAfdruk print(artik(), artik().system().setting(QStringLiteral("Bedrijf")).toString(),
                            m_subject == Groepen ? TForm_ArtikAfdruk::Groepen : TForm_ArtikAfdruk::Artikelen, this);
    showModal(&print);
    fcDBTreeView->selectCurrent();
}

// Appends the selected articles to the buffer and clears the selection; repeated copies add up.
void TForm_Artikel::Action_KopieerExecute()
{
    if (!copyMode() || !artik().isReady() || !DataSource_Copy->isActive())
        return;
    if (!wwDataSource->updateRecord() || !TableActions::post(artik().wwTable_Artikel))
        return;
    const QList<int> rows = wwDBGrid->selectedRows();
    TableActions::run([&] { artik().copyRows(rows); });
    wwDBGrid->clearRowSelection();
}

void TForm_Artikel::Action_WyzigPrysExecute()
{
    if (!artik().isReady() || !TableActions::post(artik().wwTable_Artikel))
        return;
    TForm_PrysWyzig dialog(artik(), this);
    showModal(&dialog);
}

// ---- Searching and filtering ---------------------------------------------------------

Table &TForm_Artikel::searchTable()
{
    return m_subject == Groepen ? artik().wwTable_ArtHulp : artik().wwTable_Artikel;
}

// Only stored fields can be searched; the lookups of the grid (unit, supplier) cannot.
QStringList TForm_Artikel::searchFields() const
{
    QStringList fields;
    const Table &articles = artik().wwTable_Artikel;
    for (const GridColumn &column : wwDBGrid->columns()) {
        const int field = articles.fieldIndex(column.field);
        if (field >= 0 && field < articles.storedFieldCount())
            fields << column.field;
    }
    return fields;
}

void TForm_Artikel::Action_ZoekenExecute()
{
    if (!artik().isReady())
        return;
    Table &table = searchTable();
    search().setTable(&table);
    if (!search().hasText()) {
        showLocateDialog();
        return;
    }
    const TableSearch::Result result = search().findNext();
    if (result == TableSearch::Result::Found && &table == &artik().wwTable_ArtHulp)
        showFoundArticle();
    TableSearch::tell(result);
}

void TForm_Artikel::showLocateDialog()
{
    if (!artik().isReady())
        return;
    Table &table = searchTable();
    // The search over all articles sees what was entered since the last one.
    if (&table == &artik().wwTable_ArtHulp && !TableActions::run([&] { table.refresh(); }))
        return;
    search().setTable(&table);
    LocateDialog dialog(search(), searchFields(), this);
    showModal(&dialog);
    if (dialog.result() == TableSearch::Result::Found && &table == &artik().wwTable_ArtHulp)
        showFoundArticle();
}

// The article found among all articles: its group in the tree, then the article in the grid.
void TForm_Artikel::showFoundArticle()
{
    const qint64 autoId = artik().wwTable_ArtHulp.value(QStringLiteral("AutoId")).toLongLong();
    bool shown = false;
    if (!TableActions::run([&] { shown = artik().showArticle(autoId); }))
        return;
    if (!shown) {
        Dlg::information(QStringLiteral("Het gevonden artikel hoort niet bij een bestaande materiaalgroep."));
        return;
    }
    fcDBTreeView->selectCurrent();
}

void TForm_Artikel::showFilterDialog()
{
    if (!artik().isReady())
        return;
    FilterDialog dialog(artik().wwTable_Artikel, filter(), this);
    for (int row = 0; row < dialog.fieldList()->count(); ++row) {
        QListWidgetItem *item = dialog.fieldList()->item(row);
        item->setHidden(!filterFields.contains(item->text(), Qt::CaseInsensitive));
    }
    dialog.selectField(m_filterField);
    showModal(&dialog);
    updateFilterPanel();
    if (const QListWidgetItem *item = dialog.fieldList()->currentItem())
        m_filterField = item->text();
}

void TForm_Artikel::saveLayout(UserSettings &settings, const QString &section)
{
    THoofdScherm::saveLayout(settings, section);
    settings.writeString(section, keyFilterField, m_filterField);
    settings.writeInteger(section, keyFilterMatch, int(filter().match));
}

void TForm_Artikel::restoreLayout(const UserSettings &settings, const QString &section)
{
    THoofdScherm::restoreLayout(settings, section);
    m_filterField = settings.readString(section, keyFilterField, m_filterField);
    const int match = settings.readInteger(section, keyFilterMatch, int(filter().match));
    if (match >= int(TableFilter::Match::Start) && match <= int(TableFilter::Match::Anywhere))
        filter().match = TableFilter::Match(match);
}
