#include "registers/adres/window/TForm_Adres.h"

#include "database/EngineError.h"
#include "frame/DesktopOpen.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FilterDialog.h"
#include "frame/data/TableActions.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/TDm_Adres.h"
#include "registers/adres/window/TForm_AdresAfdruk.h"
#include "registers/adres/window/TForm_AdresInv.h"
#include "registers/adres/window/TForm_EtiketAfdruk.h"
#include "settings/TDm_System.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The fields the filter dialog offers; a page shows those its table has.
const QStringList filterFields = {
    "Adres", "Bgg",    "BTWnr",  "Contactpersoon", "eMail",  "Faxnr",  "Kenmerk", "Landcode",
    "Mobiel", "Naam", "Plaats", "Postcode",       "Relnr", "Telnr", "Zoekcode",
};

QList<GridColumn> customerColumns()
{
    return {
        {"Zoekcode", 8, "Zoekcode"}, {"Relnr", 10, "Klantnr"}, {"Naam", 40, "Naam"},
        {"Contactpersoon", 25, "Contact"}, {"Adres", 25, "Adres"}, {"Postcode", 7, "Postc."},
        {"Plaats", 25, "Plaats"}, {"Telnr", 15, "Telefoon"}, {"Mobiel", 15, "Mobiel"},
        {"Faxnr", 15, "Fax"}, {"eMail", 50, "e-mail"}, {"WebSite", 50, "webadres"},
    };
}

// A column as the customer grid shows the same field.
GridColumn column(const QString &field)
{
    for (const GridColumn &c : customerColumns()) {
        if (c.field == field)
            return c;
    }
    return {field};
}

QList<GridColumn> employeeColumns()
{
    QList<GridColumn> columns;
    for (const char *field : {"Zoekcode", "Naam", "Adres", "Postcode", "Plaats", "Telnr"})
        columns << column(QLatin1String(field));
    columns << GridColumn{"Bgg", 15, "BGG"};
    for (const char *field : {"Mobiel", "Faxnr", "eMail"})
        columns << column(QLatin1String(field));
    columns << GridColumn{"Relnr", 5, "Rel.nr."};
    return columns;
}

QList<GridColumn> supplierColumns()
{
    QList<GridColumn> columns;
    for (const char *field : {"Zoekcode", "Naam", "Contactpersoon", "Adres", "Postcode", "Plaats", "Telnr"})
        columns << column(QLatin1String(field));
    columns << GridColumn{"Bgg", 15, "BGG"};
    for (const char *field : {"Mobiel", "Faxnr", "eMail"})
        columns << column(QLatin1String(field));
    columns << GridColumn{"Relnr", 5, "Rel.nr."} << GridColumn{"Groep", 15, "Groep"};
    return columns;
}

} // namespace

TForm_Adres::TForm_Adres(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent)
    : THoofdScherm(parent), m_adres(databaseFunctions, system)
{
    setObjectName(QStringLiteral("Form_Adres"));
    setWindowTitle(QStringLiteral("Adressen"));
    buildPages();
    buildActions();
    buildMenus();

    fcDBTreeView->setLevels({{&adres().dxMemData, QStringLiteral("Id"), QStringLiteral("Groep"), {}}});
    connect(&adres().dxMemData, &Table::currentChanged, this, &TForm_Adres::pageListChanged);
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (!m_changingPage && m_page >= 0)
            PageChange(page);
    });
    resize(900, 520);
}

// The module may go with this window: nothing may show its tables after that.
TForm_Adres::~TForm_Adres()
{
    fcDBTreeView->setLevels({});
    wwDataSource->setTable(nullptr);
    for (DataSource *source : m_sources)
        source->setTable(nullptr);
}

void TForm_Adres::buildPages()
{
    PageControl->tabBar()->show();
    PageControl->setTabPosition(QTabWidget::South);
    PageControl->setTabText(0, AdresPage::caption(AdresPage::Klanten));
    m_grids[AdresPage::Klanten] = wwDBGrid;
    for (int page = AdresPage::Werknemers; page <= AdresPage::Derden; ++page) {
        auto *sheet = new QWidget(PageControl);
        sheet->setObjectName(QStringLiteral("TabSheet_") + AdresPage::groupName(page));
        PageControl->addTab(sheet, AdresPage::groupName(page));
        auto *grid = new DbGrid(sheet);
        grid->setObjectName(QStringLiteral("wwDBGrid_") + AdresPage::groupName(page));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        m_grids[page] = grid;
    }
    for (int page = AdresPage::Klanten; page <= AdresPage::Derden; ++page) {
        m_sources[page] = new DataSource(&adres().pageTable(page), this);
        m_grids[page]->setDataSource(m_sources[page]);
        m_grids[page]->setToolTip(wwDBGrid->toolTip());
        m_grids[page]->setStatusTip(wwDBGrid->statusTip());
        if (page != AdresPage::Klanten)
            attachGrid(m_grids[page]);
        connect(m_grids[page], &QAbstractItemView::doubleClicked, this, [this] { Action_Wijzigen->trigger(); });
        // Addresses are changed in their dialog; a typed letter finds a row.
        m_grids[page]->setTypingStartsEdit(false);
    }
    // Default columns; a stored layout replaces them when the window is first shown.
    m_grids[AdresPage::Klanten]->setColumns(customerColumns());
    m_grids[AdresPage::Werknemers]->setColumns(employeeColumns());
    m_grids[AdresPage::Leveranciers]->setColumns(supplierColumns());
    m_grids[AdresPage::Derden]->setColumns(supplierColumns());
}

void TForm_Adres::buildActions()
{
    Action_Invoeren = makeAction(this, "Action_Invoeren", "Invoeren", "Adres invoeren");
    Action_Wijzigen = makeAction(this, "Action_Wijzigen", "Wijzigen");
    Action_Afdrukken = makeAction(this, "Action_Afdrukken", "Afdrukken", "Adressen afdrukken");
    Action_Etiket = makeAction(this, "Action_Etiket", "Etiket", "Adresetiketten afdrukken");
    Action_LevGrpInvoer = makeAction(this, "Action_LevGrpInvoer", "Invoeren", "Leveranciersgroep invoeren");
    Action_LevGrpWyzig = makeAction(this, "Action_LevGrpWyzig", "Wijzigen", "Leveranciersgroep wijzigen");
    Action_LevGrpWis = makeAction(this, "Action_LevGrpWis", "Wissen", "Leveranciersgroep wissen");
    Action_Wissen->setStatusTip(QString());
    Action_Wissen->setToolTip(QStringLiteral("Wissen"));

    connect(Action_Invoeren, &QAction::triggered, this, [this] { openInputDialog(m_page, true); });
    connect(Action_Wijzigen, &QAction::triggered, this, [this] { openInputDialog(m_page, false); });
    connect(Action_Afdrukken, &QAction::triggered, this, [this] { Action_AfdrukkenExecute(); });
    connect(Action_Etiket, &QAction::triggered, this, [this] { Action_EtiketExecute(); });
    connect(Action_LevGrpInvoer, &QAction::triggered, this,
            [this] { openInputDialog(AdresPage::LeveranciersGroepen, true); });
    connect(Action_LevGrpWyzig, &QAction::triggered, this,
            [this] { openInputDialog(AdresPage::LeveranciersGroepen, false); });
    connect(Action_LevGrpWis, &QAction::triggered, this, [this] { adres().deleteSupplierGroup(); });

    // Toolbar: print, search, labels, customer folder, the navigator, close.
    describePrintButton(Action_Afdrukken);
    BtnEtiket = actionButton("BtnEtiket", Action_Etiket);
    BtnEtiket->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    insertBeforeFolderButton({BtnEtiket}, false);
    setNavigatorActions(Action_Invoeren, Action_Wissen, Action_Wijzigen);
}

void TForm_Adres::buildMenus()
{
    Menu_Bestand->insertActions(Action_Close, {Action_Invoeren, Action_Wijzigen, Action_Wissen, Action_Afdrukken});
    Menu_Bestand->insertSeparator(Action_Close);
    Menu_LevGroep = new QMenu(QStringLiteral("Lev. Groep"), Menu_Bestand);
    Menu_LevGroep->setObjectName(QStringLiteral("Menu_LevGroep"));
    Menu_LevGroep->addActions({Action_LevGrpInvoer, Action_LevGrpWyzig, Action_LevGrpWis});
    Menu_Bestand->insertMenu(Action_Close, Menu_LevGroep);
    Menu_Bestand->insertSeparator(Action_Close);

    // The tree's menu keeps the closing "Sluiten" of the base; the grids' menu has none.
    for (QAction *action : {Action_Zoeken, static_cast<QAction *>(nullptr), Action_Invoeren, Action_Wijzigen,
                            Action_Wissen, static_cast<QAction *>(nullptr), Action_Afdrukken}) {
        if (action) {
            addPopupAction(PopupMenu_Tree, action);
        } else {
            auto *separator = new QAction(PopupMenu_Tree);
            separator->setSeparator(true);
            addPopupAction(PopupMenu_Tree, separator);
        }
    }
    PopupMenu_Grid->clear();
    PopupMenu_Grid->addAction(Action_Zoeken);
    PopupMenu_Grid->addSeparator();
    PopupMenu_Grid->addActions({Action_Invoeren, Action_Wijzigen, Action_Wissen});
    PopupMenu_Grid->addSeparator();
    PopupMenu_Grid->addAction(Action_Afdrukken);
    for (int page = AdresPage::Werknemers; page <= AdresPage::Derden; ++page) {
        DbGrid *grid = m_grids[page];
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, PopupMenu_Grid,
                [this, grid](const QPoint &at) { PopupMenu_Grid->popup(grid->mapToGlobal(at)); });
    }
}

void TForm_Adres::showEvent(QShowEvent *event)
{
    const bool firstShow = m_page < 0;
    THoofdScherm::showEvent(event);
    if (firstShow && adres().isReady())
        PageChange(AdresPage::Klanten);
}

void TForm_Adres::showPage(int page)
{
    if (adres().isReady() && AdresPage::isAddressPage(page))
        PageChange(page);
}

void TForm_Adres::PageChange(int page)
{
    if (m_changingPage)
        return;
    m_changingPage = true;
    m_page = page;
    PageControl->setCurrentIndex(page);
    Table &table = adres().pageTable(page);
    wwDataSource->setTable(&table);
    search().setTable(&table);
    search().settings().field = QStringLiteral("Naam");
    search().forget();
    BtnOpen->setEnabled(page == AdresPage::Klanten);
    Table &pages = adres().dxMemData;
    if (pages.row() != page)
        pages.moveTo(page);
    fcDBTreeView->selectCurrent();
    m_changingPage = false;
}

void TForm_Adres::pageListChanged()
{
    const int page = adres().dxMemData.row();
    if (!m_changingPage && m_page >= 0 && page != m_page && AdresPage::isAddressPage(page))
        PageChange(page);
}

void TForm_Adres::openInputDialog(int page, bool insert)
{
    if (!adres().isReady() || page < 0)
        return;
    TForm_AdresInv dialog(adres(), this);
    dialog.StartPagina = page;
    dialog.InsertOnShow = insert;
    showModal(&dialog);
}

void TForm_Adres::Action_WissenExecute()
{
    if (m_page >= 0)
        adres().deleteAddress(m_page);
}

void TForm_Adres::BtnPrintClick()
{
    Action_Afdrukken->trigger();
}

void TForm_Adres::Action_AfdrukkenExecute()
{
    if (m_page < 0)
        return;
    TForm_AdresAfdruk print(adres(), adres().system().setting(QStringLiteral("Bedrijf")).toString(), m_page, this);
    showModal(&print);
}

void TForm_Adres::Action_EtiketExecute()
{
    if (m_page < 0)
        return;
    TForm_EtiketAfdruk print(adres(), m_page, this);
    showModal(&print);
}

// "Open klantmap": a file from the current customer's folder, opened by the desktop.
void TForm_Adres::BtnOpenClick()
{
    if (m_page != AdresPage::Klanten || adres().wwTable_Klanten.isEmpty())
        return;
    QFileDialog dialog(this, QStringLiteral("Openen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(adres().wwTable_Klanten.value(QStringLiteral("KlantMap")).toString());
    if (showModal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        DesktopOpen::address(QUrl::fromLocalFile(dialog.selectedFiles().constFirst()), QStringLiteral("dit bestand"));
}

void TForm_Adres::showFilterDialog()
{
    if (m_page < 0)
        return;
    Table &table = adres().pageTable(m_page);
    FilterDialog dialog(table, filter(), this);
    QString firstField;
    for (int row = 0; row < dialog.fieldList()->count(); ++row) {
        QListWidgetItem *item = dialog.fieldList()->item(row);
        const bool offered = filterFields.contains(item->text(), Qt::CaseInsensitive);
        item->setHidden(!offered);
        if (offered && firstField.isEmpty())
            firstField = item->text();
    }
    dialog.selectField(firstField);
    const QString before = table.filter();
    const bool wasFiltered = table.filtered();
    showModal(&dialog);
    if (table.filter() == before && table.filtered() == wasFiltered)
        return;
    // The dialog sets the user's criteria alone; the supplier pages add their relation code.
    const QString criteria = table.filtered() ? table.filter() : QString();
    TableActions::run([&] { adres().setPageFilter(m_page, criteria); });
    updateFilterPanel();
}

// The supplier pages always filter on their relation code; only the user's criteria count.
bool TForm_Adres::isFilterActive() const
{
    return m_page >= 0 && adres().hasUserFilter(m_page);
}

QStringList TForm_Adres::searchFields() const
{
    QStringList fields;
    if (m_page >= 0) {
        for (const GridColumn &column : m_grids[m_page]->columns())
            fields << column.field;
    }
    return fields;
}
