#include "invoicing/window/TForm_Factuur.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FooterSum.h"
#include "frame/data/TableActions.h"
#include "frame/data/TreeIconDelegate.h"
#include "invoicing/AccountingExport.h"
#include "invoicing/TDm_Factuur.h"
#include "invoicing/UblExport.h"
#include "invoicing/window/TForm_FactAfdruk.h"
#include "invoicing/window/TForm_FactInv.h"
#include "registers/adres/AdresModuleRef.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/TDm_Adres.h"
#include "registers/adres/window/TForm_AdresInv.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "settings/TDm_System.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString moneyFormat = QStringLiteral("0.00;-0.00;#.##");
const QString percentageFormat = QStringLiteral("0.##;-0.##;#.##");
const QString moduleName = QStringLiteral("Facturering");

struct PageSetup {
    const char *caption;
    const char *hint;
    const char *windowCaption;
};

const PageSetup pages[] = {
    {"&Factuur", "Onderhanden facturen", "Facturen invoeren/wijzigen"},
    {"&Historie", "Verkoop historie", "Historie raadplegen"},
    {"&Openstaand", "Openstaande facturen", "Overzicht openstaande facturen"},
    {"&Betaald", "Betaalde facturen", "Overzicht betaalde facturen"},
    {"&Alles", "Alle facturen", "Overzicht alle facturen"},
    {"&Export", "Export", "Overzicht alle facturen"},
};

QList<GridColumn> lineColumns(const QString &quantityFormat)
{
    return {
        {"Aantal", 10, "Aantal", quantityFormat},
        {"Eh", 5, "Eh"},
        {"Omschrijving", 50, "Omschrijving"},
        {"Verkoop", 10, "Verkoop", moneyFormat},
        {"Totaal", 10, "Totaal", moneyFormat},
        {"Datum", 10, "Datum"},
        {"Inkoop", 10, "Inkoop", moneyFormat},
        {"Korting", 10, "Korting", percentageFormat},
        {"Toeslag", 10, "Toeslag", percentageFormat},
    };
}

QList<GridColumn> invoiceColumns(bool open)
{
    QList<GridColumn> columns = {
        {"FactNr", 10, "Factuurnr"},
        {"FactDatum", 10, "Fact.Datum"},
        {"BedrExcl", 10, "Exclusief", moneyFormat},
        {"BtwBedrag", 10, "Btw", moneyFormat},
        {"Totaal", 10, "Totaal", moneyFormat},
        {"Datum", 10, "Datum"},
        {"Betaald", 10, "Betaald", moneyFormat},
    };
    if (open)
        columns << GridColumn{"Open", 10, "Open", moneyFormat};
    columns << GridColumn{"DagBoekNaam", 10, "Dagboek"} << GridColumn{"OpenDagen", 10, "Dagen"};
    if (open)
        columns << GridColumn{"Aanmaning", 10, "Aanmaning"} << GridColumn{"Aanm_Datum", 10, "Datum"};
    return columns;
}


} // namespace

TForm_Factuur::TForm_Factuur(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent)
    : THoofdScherm(parent)
{
    m_factuur = TDm_Factuur::instance();
    if (!m_factuur) {
        m_ownFactuur = std::make_unique<TDm_Factuur>(databaseFunctions, system);
        m_factuur = m_ownFactuur.get();
    }
    build();
}

// Nothing may show the module's tables once it goes.
TForm_Factuur::~TForm_Factuur()
{
    fcDBTreeView->setLevels({});
    for (DataSource *source : m_sources)
        source->setTable(nullptr);
    wwDataSource_TreeView->setTable(nullptr);
}

void TForm_Factuur::build()
{
    setObjectName(QStringLiteral("Form_Factuur"));
    setWindowTitle(moduleName);
    m_plainIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogInfoView,
                                               QStyle::SP_MessageBoxWarning,    QStyle::SP_DialogApplyButton,
                                               QStyle::SP_FileDialogListView,   QStyle::SP_ArrowRight};
    for (int page = 0; page < 6; ++page)
        m_pageIcons[page] = style()->standardIcon(pictures[page]);

    wwDataSource_TreeView = new DataSource(this);
    wwDataSource_TreeView->setObjectName(QStringLiteral("wwDataSource_TreeView"));
    buildPages();
    buildActions();
    buildMenus();

    StatusPanel_Module = new QLabel(moduleName, statusBar());
    StatusPanel_Module->setObjectName(QStringLiteral("StatusPanel_Module"));
    statusBar()->addPermanentWidget(StatusPanel_Module);
    ProgressBar_Export = new QProgressBar(statusBar());
    ProgressBar_Export->setObjectName(QStringLiteral("ProgressBar_Export"));
    ProgressBar_Export->setMaximumWidth(200);
    ProgressBar_Export->hide();
    statusBar()->addPermanentWidget(ProgressBar_Export);

    search().settings().field = QStringLiteral("Omschrijving");
    fcDBTreeView->setItemDelegate(
        new TreeIconDelegate([this](const QModelIndex &index) {
            return customerHasRecords(index) ? m_pageIcons[std::max(0, page())] : m_plainIcon;
        }, fcDBTreeView));
    if (factuur().isReady()) {
        wwDataSource_TreeView->setTable(&factuur().wwTable_Klanten);
        fcDBTreeView->setLevels({{&factuur().wwTable_Klanten, QStringLiteral("AdresId"), QStringLiteral("Naam"), {}}});
        connect(wwDataSource_TreeView, &DataSource::currentChanged, this, [this] { customerChanged(); });
    }
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    resize(1100, 650);
}

DbGrid *TForm_Factuur::addPage(int page, const QString &caption, const QString &hint, DataSource *source)
{
    DbGrid *grid = nullptr;
    if (page == Factuur) {
        grid = wwDBGrid;
        PageControl->setTabText(0, caption);
    } else {
        auto *sheet = new QWidget(PageControl);
        sheet->setObjectName(QStringLiteral("TabSheet_%1").arg(page));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new DbGrid(sheet);
        layout->addWidget(grid);
        PageControl->addTab(sheet, caption);
        grid->setDataSource(source);
        attachGrid(grid);
    }
    PageControl->setTabToolTip(page, hint);
    grid->setFooterVisible(true);
    m_grids[page] = grid;
    m_sources[page] = source;
    return grid;
}

void TForm_Factuur::buildPages()
{
    PageControl->tabBar()->show();
    const bool ready = factuur().isReady();
    const auto source = [this, ready](const char *name, Table *table) {
        auto *dataSource = new DataSource(ready ? table : nullptr, this);
        dataSource->setObjectName(QLatin1String(name));
        return dataSource;
    };
    wwDataSource->setTable(ready ? &factuur().wwTable_Historie : nullptr);
    wwDataSource_Historie = source("wwDataSource_Historie", &factuur().wwTable_Historie);
    wwDataSource_Openstaand = source("wwDataSource_Openstaand", &factuur().wwTable_Overzicht);
    wwDataSource_Betaald = source("wwDataSource_Betaald", &factuur().wwTable_Overzicht);
    wwDataSource_Alles = source("wwDataSource_Alles", &factuur().wwTable_Overzicht);
    wwDataSource_Export = source("wwDataSource_Export", &factuur().wwTable_Overzicht);
    const DataSource *sources[] = {wwDataSource,       wwDataSource_Historie, wwDataSource_Openstaand,
                                   wwDataSource_Betaald, wwDataSource_Alles,   wwDataSource_Export};
    for (int page = 0; page < 6; ++page)
        addPage(page, QLatin1String(pages[page].caption), QLatin1String(pages[page].hint), const_cast<DataSource *>(sources[page]));
    wwDBGrid_Historie = m_grids[Historie];
    wwDBGrid_Openstaand = m_grids[Openstaand];
    wwDBGrid_Betaald = m_grids[Betaald];
    wwDBGrid_Alles = m_grids[Alles];
    wwDBGrid_Export = m_grids[Export];
    const char *names[] = {"wwDBGrid", "wwDBGrid_Historie", "wwDBGrid_Openstaand", "wwDBGrid_Betaald", "wwDBGrid_Alles",
                           "wwDBGrid_Export"};
    for (int page = 0; page < 6; ++page)
        m_grids[page]->setObjectName(QLatin1String(names[page]));

    const QString quantityFormat = factuur().system().quantityFormat();
    QList<GridColumn> lines = lineColumns(quantityFormat);
    lines << GridColumn{"BtwCode", 3, "BTW"} << GridColumn{"PakBonNr", 10, "Pakbonnr"}
          << GridColumn{"ArtikelNr", 15, "ArtikelNr"} << GridColumn{"VolgNr", 10, "Volgnr"};
    wwDBGrid->setColumns(lines);
    QList<GridColumn> history = {{"FactDatum", 10, "Fact.Datum"}, {"FactuurNr", 10, "Factuurnr"}};
    history << lineColumns(quantityFormat) << GridColumn{"ArtikelNr", 15, "ArtikelNr"} << GridColumn{"BtwCode", 3, "BTW"}
            << GridColumn{"PakBonNr", 10, "Pakbonnr"};
    wwDBGrid_Historie->setColumns(history);
    wwDBGrid_Openstaand->setColumns(invoiceColumns(true));
    wwDBGrid_Betaald->setColumns(invoiceColumns(false));
    wwDBGrid_Alles->setColumns(invoiceColumns(false));
    wwDBGrid_Export->setColumns({
        {"Export", 14, "Exporteren"},
        {"FactNr", 14, "Factuurnr", {}, true},
        {"FactDatum", 14, "Factuurdatum", {}, true},
        {"BedrExcl", 14, "Exclusief", moneyFormat, true},
        {"BtwBedrag", 14, "Btw", moneyFormat, true},
        {"Totaal", 14, "Totaal", moneyFormat, true},
    });
    for (int page = 0; page < Export; ++page)
        m_grids[page]->setReadOnly(true);

    // A line without a quantity stands out.
    wwDBGrid->setCellStyler([](const Table &table, int row, int column, CellStyle &style) {
        if (column == table.fieldIndex(QStringLiteral("Aantal")) && table.valueAt(row, column).isNull())
            style.background = Qt::red;
    });
    installFooters(Factuur);
    connect(wwDBGrid, &QAbstractItemView::doubleClicked, this, [this] { Action_Wijzigen->trigger(); });
    connect(wwDBGrid_Openstaand, &QAbstractItemView::doubleClicked, this, [this] { Action_Wijzigen->trigger(); });
}

// Footers sum over the table files with the customer's key bound; the lines and open pages
// show the open amount, the all page the invoiced total.
void TForm_Factuur::installFooters(int)
{
    const auto customerSum = [this](auto sum) {
        return [this, sum] { return factuur().isReady() ? FooterSum::format(sum(currentCustomer()), 2) : QString(); };
    };
    wwDBGrid->setFooter(QStringLiteral("Totaal"), customerSum([this](qint64 id) { return factuur().openLinesTotal(id); }));
    wwDBGrid_Openstaand->setFooter(QStringLiteral("Open"),
                                   customerSum([this](qint64 id) { return factuur().overviewSums(id).open(); }));
    wwDBGrid_Alles->setFooter(QStringLiteral("Totaal"),
                              customerSum([this](qint64 id) { return factuur().overviewSums(id).totaal; }));
}

void TForm_Factuur::buildActions()
{
    Action_Invoeren = makeAction(this, "Action_Invoeren", "Invoeren", "Regel(s) invoeren");
    Action_Invoeren->setShortcut(QKeySequence(Qt::Key_Insert));
    Action_Wijzigen = makeAction(this, "Action_Wijzigen", "Wijzigen", "Regel wijzigen");
    Action_Opnieuw = makeAction(this, "Action_Opnieuw", "Opnieuw", "Regels opnieuw factureren");
    Action_Afdrukken = makeAction(this, "Action_Afdrukken", "Afdrukken", "Afdrukken");
    Action_Afdrukken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Action_Export = makeAction(this, "Action_Export", "Export", "Exporteren van boekingen naar Tasmiro");
    Action_Export->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Action_EFactuur = makeAction(this, "Action_EFactuur", "E-factuur...", "Factuur opslaan als e-factuur (UBL)");
    Action_NieuwAdres = makeAction(this, "Action_NieuwAdres", "Invoeren", "Nieuw adres invoeren");
    Action_AdresWijzigen = makeAction(this, "Action_AdresWijzigen", "Wijzigen", "Adres wijzigen");
    for (QAction *action : {Action_Invoeren, Action_Afdrukken})
        addAction(action);

    connect(Action_Invoeren, &QAction::triggered, this, [this] { Action_InvoerenExecute(); });
    connect(Action_Wijzigen, &QAction::triggered, this, [this] { Action_WijzigenExecute(); });
    connect(Action_Opnieuw, &QAction::triggered, this, [this] { Action_OpnieuwExecute(); });
    connect(Action_EFactuur, &QAction::triggered, this, [this] { Action_EFactuurExecute(); });
    connect(Action_Afdrukken, &QAction::triggered, this, [this] { Action_AfdrukkenExecute(); });
    connect(Action_Export, &QAction::triggered, this, [this] { Action_ExportExecute(); });
    connect(Action_NieuwAdres, &QAction::triggered, this, [this] { openAddressDialog(true); });
    connect(Action_AdresWijzigen, &QAction::triggered, this, [this] { openAddressDialog(false); });

    describePrintButton(Action_Afdrukken);
    BtnExport = actionButton("BtnExport", Action_Export);
    insertBeforeFolderButton({BtnExport}, false);
    setNavigatorActions(Action_Invoeren, Action_Wissen, Action_Wijzigen);
}

void TForm_Factuur::buildMenus()
{
    QMenu *address = new QMenu(QStringLiteral("Adres"), Menu_Bestand);
    address->setObjectName(QStringLiteral("Menu_Adres"));
    address->addActions({Action_NieuwAdres, Action_AdresWijzigen});
    Menu_Bestand->insertMenu(Action_Close, address);
    Menu_Bestand->insertSeparator(Action_Close);
    Menu_Bestand->insertAction(Action_Close, Action_Afdrukken);
    Menu_Bestand->insertAction(Action_Close, Action_EFactuur);
    Menu_Bestand->insertSeparator(Action_Close);

    addPopupAction(PopupMenu_Tree, Action_Afdrukken);
    for (QAction *action : {Action_Invoeren, Action_Wijzigen, Action_Wissen, Action_Afdrukken})
        addPopupAction(PopupMenu_Grid, action);
    // The other pages' grids offer their page's entries.
    const QList<QList<QAction *>> entries = {
        {}, {Action_Wissen, Action_Opnieuw}, {Action_Afdrukken, Action_EFactuur}, {Action_Afdrukken, Action_EFactuur},
        {Action_Wissen, Action_Afdrukken, Action_EFactuur}, {},
    };
    for (int page = Historie; page <= Export; ++page) {
        if (entries[page].isEmpty())
            continue;
        auto *popup = new QMenu(m_grids[page]);
        popup->setObjectName(QStringLiteral("PopupMenu_Grid%1").arg(page));
        popup->addActions(entries[page]);
        popup->addSeparator();
        popup->addAction(Action_Close);
        m_grids[page]->setContextMenuPolicy(Qt::CustomContextMenu);
        DbGrid *grid = m_grids[page];
        connect(grid, &QWidget::customContextMenuRequested, popup,
                [popup, grid](const QPoint &at) { popup->popup(grid->viewport()->mapToGlobal(at)); });
    }
}

// ---- Showing and pages -------------------------------------------------------------

void TForm_Factuur::showEvent(QShowEvent *event)
{
    const bool firstShow = !m_shownOnce;
    m_shownOnce = true;
    THoofdScherm::showEvent(event);
    if (!firstShow)
        return;
    if (factuur().isReady())
        TableActions::run([this] { factuur().wwTable_Klanten.first(); });
    if (PageControl->currentIndex() != Factuur)
        PageControl->setCurrentIndex(Factuur);
    else
        PageControlChange();
}

void TForm_Factuur::PageControlChange()
{
    const int current = page();
    if (current < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Action_Export->setEnabled(false);
    ProgressBar_Export->hide();
    StatusPanel_Module->setText(moduleName);
    if (factuur().isReady()) {
        TableActions::run([&] {
            using Filter = TDm_Factuur::OverviewFilter;
            switch (current) {
            case Factuur: factuur().setLinesView(TDm_Factuur::LinesView::Open); break;
            case Historie: factuur().setLinesView(TDm_Factuur::LinesView::History); break;
            case Openstaand: factuur().setOverviewFilter(Filter::Open); break;
            case Betaald: factuur().setOverviewFilter(Filter::Paid); break;
            case Alles: factuur().setOverviewFilter(Filter::All); break;
            default: factuur().setOverviewFilter(Filter::NotExported); break;
            }
            factuur().setTreeSource(current <= Historie ? TDm_Factuur::TreeSource::Lines : TDm_Factuur::TreeSource::Overview);
        });
    }
    wwDBNavigator->setDataSource(m_sources[current]);
    setActionStates(current);
    if (current == Export) {
        ProgressBar_Export->show();
        Action_Export->setEnabled(true);
    }
    m_grids[current]->refreshFooters();
    fcDBTreeView->selectCurrent();
    fcDBTreeView->viewport()->update();
    // The page's caption; choosing another customer shows the customer's instead.
    setWindowTitle(QLatin1String(pages[current].windowCaption));
    QApplication::restoreOverrideCursor();
}

void TForm_Factuur::setActionStates(int current)
{
    struct States {
        bool invoeren, wijzigen, wissen, opnieuw, print;
    };
    const States states[] = {
        {true, true, true, false, true},   {false, false, true, true, true},  {false, true, true, false, true},
        {false, false, true, false, false}, {false, false, true, false, true},
    };
    Action_Opnieuw->setVisible(current == Historie);
    Action_EFactuur->setEnabled(current >= Openstaand && current <= Alles);
    if (current == Export)
        return;  // the export page leaves the other states as they were
    const States &state = states[current];
    Action_Invoeren->setEnabled(state.invoeren);
    Action_Wijzigen->setEnabled(state.wijzigen);
    Action_Wissen->setEnabled(state.wissen);
    m_printAllowed = state.print;
    updatePrintEnabled();
}

int TForm_Factuur::page() const
{
    return PageControl->currentIndex();
}

bool TForm_Factuur::customerHasRecords(const QModelIndex &index) const
{
    const QVariant id = index.data(Qt::UserRole);
    return factuur().isReady() && !id.isNull() && factuur().customerHasRecords(id.toLongLong());
}

qint64 TForm_Factuur::currentCustomer() const
{
    const Table &customers = factuur().wwTable_Klanten;
    return customers.isOpen() && !customers.isEmpty() ? customers.value(QStringLiteral("AdresId")).toLongLong() : 0;
}

void TForm_Factuur::updatePrintEnabled()
{
    const bool hasRecords = factuur().isReady() && !factuur().wwTable_Klanten.value(QStringLiteral("LK")).isNull();
    Action_Afdrukken->setEnabled(m_printAllowed && hasRecords);
    BtnPrint->setEnabled(Action_Afdrukken->isEnabled());
}

void TForm_Factuur::customerChanged()
{
    const Table &customers = factuur().wwTable_Klanten;
    if (customers.isOpen() && !customers.isEmpty()) {
        setWindowTitle(customers.value(QStringLiteral("Naam")).toString() + QStringLiteral(" - ")
                       + customers.value(QStringLiteral("Adres")).toString() + QStringLiteral(" - ")
                       + customers.value(QStringLiteral("Plaats")).toString());
    }
    updatePrintEnabled();
    if (page() >= 0)
        m_grids[page()]->refreshFooters();
}

void TForm_Factuur::refreshAfterDialog()
{
    if (!factuur().isReady())
        return;
    TableActions::run([this] {
        for (Table *table : {&factuur().wwTable_Historie, &factuur().wwTable_Overzicht, &factuur().wwTable_HistorHulp,
                             &factuur().wwTable_OverzchtHulp}) {
            const qint64 current = table->bookmark();
            table->refresh();
            if (current)
                table->gotoBookmark(current);
        }
        factuur().refreshCustomers();
    });
    fcDBTreeView->selectCurrent();
    fcDBTreeView->viewport()->update();
    updatePrintEnabled();
    if (page() == Factuur || page() == Openstaand)
        m_grids[page()]->refreshFooters();
}

DbGrid *TForm_Factuur::activeGrid() const
{
    return page() >= 0 ? m_grids[page()] : wwDBGrid;
}

// ---- Actions -------------------------------------------------------------------------

void TForm_Factuur::openLineDialog(int dialogPage, bool insert)
{
    TForm_FactInv dialog(factuur(), this);
    dialog.StartPagina = dialogPage;
    dialog.InsertOnShow = insert;
    if (dialogPage == TForm_FactInv::Betaling && !factuur().wwTable_Overzicht.isEmpty())
        dialog.SelectedInvoice = factuur().wwTable_Overzicht.value(QStringLiteral("OverzichtId")).toLongLong();
    showModal(&dialog);
    refreshAfterDialog();
}

void TForm_Factuur::Action_WijzigenExecute()
{
    if (!Action_Wijzigen->isEnabled() || !factuur().isReady() || factuur().wwTable_Klanten.isEmpty())
        return;
    if (page() == Openstaand) {
        openLineDialog(TForm_FactInv::Betaling, false);
        return;
    }
    if (page() == Factuur)
        openLineDialog(TForm_FactInv::Factuur, factuur().wwTable_Historie.isEmpty());
}

void TForm_Factuur::pickArticlesFromRegister()
{
    TForm_Artikel::openForCopy(factuur().databaseFunctions(), factuur().system(), this, true);
}

void TForm_Factuur::Action_InvoerenExecute()
{
    if (!Action_Invoeren->isEnabled() || !factuur().isReady())
        return;
    if (factuur().wwTable_Klanten.isEmpty()) {
        Dlg::warning(QStringLiteral("Kies eerst een klant."));
        return;
    }
    if (pickArticles)
        pickArticles(*this);
    else
        pickArticlesFromRegister();
    Table &buffer = factuur().system().dxCopy;
    if (buffer.isOpen()) {
        TableActions::run([&] { factuur().appendArticleLines(buffer); });
        buffer.close();
    }
    refreshAfterDialog();
}

void TForm_Factuur::Action_WissenExecute()
{
    DbGrid *grid = activeGrid();
    if (!Action_Wissen->isEnabled() || !grid->table() || !grid->table()->isOpen() || grid->table()->isEmpty())
        return;
    THoofdScherm::Action_WissenExecute();
    if (!deleteConfirmed())
        return;
    TableActions::run([grid] { grid->removeSelectedRows(); });
    grid->clearRowSelection();
    refreshAfterDialog();
}

void TForm_Factuur::Action_OpnieuwExecute()
{
    if (page() != Historie || !factuur().isReady() || factuur().wwTable_Historie.isEmpty())
        return;
    const Dlg::Answer answer = Dlg::show(
        {Dlg::Kind::Warning, Dlg::captionWarning,
         QStringLiteral("Hiermee brengt u de geselecteerde regels vanuit de historie terug naar \r\nde factuur en kunt u "
                        "deze dus opnieuw bewerken en/of afdrukken.\r\nU blijft echter zelf verantwoordelijk voor een "
                        "correcte nummering van \r\nde facturen en de overzichten op de betreffende tabbladen."),
         Dlg::Buttons::OkCancel, Dlg::Answer::Ok});
    if (answer != Dlg::Answer::Ok)
        return;
    const Table &lines = factuur().wwTable_Historie;
    QList<qint64> ids;
    for (int row : wwDBGrid_Historie->selectedRows())
        ids << lines.valueAt(row, lines.fieldIndex(QStringLiteral("HistorId"))).toLongLong();
    TableActions::run([&] { factuur().reopenLines(ids); });
    wwDBGrid_Historie->clearRowSelection();
    refreshAfterDialog();
}

void TForm_Factuur::BtnPrintClick()
{
    Action_Afdrukken->trigger();
}

void TForm_Factuur::Action_AfdrukkenExecute()
{
    if (!Action_Afdrukken->isEnabled())
        return;
    if (printHandler) {
        printHandler(*this, page());
    } else {
        TForm_FactAfdruk dialog(factuur(), page(), this);
        showModal(&dialog);
    }
    refreshAfterDialog();
}

// The invoices selected on the export page go to the bookkeeping file in a folder the user
// chooses; they leave the page once the file is written.
void TForm_Factuur::Action_ExportExecute()
{
    if (!Action_Export->isEnabled() || !factuur().isReady())
        return;
    QFileDialog dialog(this, QStringLiteral("Selecteer export map"), factuur().databaseFunctions().exportDirectory());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    TableActions::run([this] { factuur().wwTable_Overzicht.checkBrowseMode(); });
    ProgressBar_Export->setRange(0, 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AccountingExport::Result result = AccountingExport::run(factuur().databaseFunctions(), dialog.selectedFiles().constFirst());
    QApplication::restoreOverrideCursor();
    ProgressBar_Export->setRange(0, 1);
    ProgressBar_Export->setValue(result.ok ? 1 : 0);
    refreshAfterDialog();
    if (!result.ok) {
        Dlg::warning(result.error);
        return;
    }
    const AccountingExport::Summary &summary = result.summary;
    if (summary.file.isEmpty()) {
        Dlg::information(QStringLiteral("Er zijn geen facturen om te exporteren."));
        return;
    }
    QString text = QStringLiteral("%1 facturen geëxporteerd naar %2 (%3 regels).")
                       .arg(summary.invoices)
                       .arg(QDir::toNativeSeparators(summary.file))
                       .arg(summary.records);
    if (summary.invoicesWithoutRecords > 0)
        text += QStringLiteral("\n%1 facturen zonder BTW-specificatie zijn gemarkeerd zonder regels.").arg(summary.invoicesWithoutRecords);
    if (summary.skipped > 0)
        text += QStringLiteral("\n%1 facturen zijn overgeslagen: de klant bestaat niet meer.").arg(summary.skipped);
    Dlg::information(text);
}

void TForm_Factuur::Action_EFactuurExecute()
{
    if (!Action_EFactuur->isEnabled() || !factuur().isReady())
        return;
    const Table &overview = factuur().wwTable_Overzicht;
    if (overview.isEmpty()) {
        Dlg::information(QStringLiteral("Kies eerst een factuur."));
        return;
    }
    const QString factNr = overview.value(QStringLiteral("FactNr")).toString().trimmed();
    TDm_DBFuncties &dbf = factuur().databaseFunctions();
    QFileDialog dialog(this, QStringLiteral("E-factuur opslaan"),
                       QDir(dbf.exportDirectory()).filePath(UblExport::suggestedFileName(factNr)),
                       QStringLiteral("E-factuur (*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const UblExport::Result result =
        UblExport::write(dbf, factuur().system(), factNr, file, UblExport::printedPdf(dbf, factuur().system()));
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        Dlg::warning(result.error);
        return;
    }
    Dlg::information(QStringLiteral("E-factuur %1 opgeslagen in %2.").arg(factNr, QDir::toNativeSeparators(file)));
}

void TForm_Factuur::openAddressDialog(bool insert)
{
    if (!factuur().isReady())
        return;
    const qint64 customer = currentCustomer();
    if (!insert && customer == 0)
        return;
    {
        AdresModuleRef adres(factuur().databaseFunctions(), factuur().system());
        if (!adres->isReady())
            return;
        if (!insert && !adres->wwTable_Klanten.locate(QStringLiteral("AdresId"), {customer}))
            return;
        TForm_AdresInv dialog(adres.module(), this);
        dialog.StartPagina = AdresPage::Klanten;
        dialog.InsertOnShow = insert;
        showModal(&dialog);
    }
    TableActions::run([this] {
        factuur().wwTable_KlantHulp.refresh();
        factuur().refreshCustomers();
    });
    fcDBTreeView->selectCurrent();
}

// The file dialog starts in the customer's own folder.
void TForm_Factuur::BtnOpenClick()
{
    const QString folder = factuur().isReady() ? factuur().wwTable_Klanten.value(QStringLiteral("KlantMap")).toString() : QString();
    QFileDialog dialog(this, QStringLiteral("Openen"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (showModal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(dialog.selectedFiles().constFirst()));
}
