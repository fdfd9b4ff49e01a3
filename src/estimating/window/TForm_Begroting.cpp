#include "estimating/window/TForm_Begroting.h"
#include "estimating/window/TForm_BegrAfdruk.h"

#include "core/Dlg.h"
#include "core/NumberFormats.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "documents/rtf/Rtf.h"
#include "estimating/EstimateClipboard.h"
#include "estimating/EstimateFooters.h"
#include "estimating/EstimateInsertion.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/window/EstimatePictures.h"
#include "estimating/window/TForm_BegrInv.h"
#include "estimating/window/WindowControls.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FooterSum.h"
#include "frame/data/LocateDialog.h"
#include "frame/data/TableActions.h"
#include "frame/data/TreeModel.h"
#include "registers/adres/AdresModuleRef.h"
#include "registers/adres/TDm_Adres.h"
#include "registers/adres/window/TForm_AdresInv.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "registers/normen/window/TForm_Norm.h"
#include "settings/TDm_System.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

const QString notAvailableText = QStringLiteral("Deze functie is nog niet beschikbaar.");
const QString vatQuestion = QStringLiteral("Wijziging doorvoeren in bestaande regels?");

QList<GridColumn> lineColumns(const TDm_Begroten &module)
{
    const Table &lines = module.wwTable_ProWerk;
    const auto format = [&](const char *field) { return module.displayFormat(lines, QLatin1String(field)); };
    const QString amount = NumberFormats::amountFormat;
    return {
        {QStringLiteral("Det"), 3, QStringLiteral("D"), {}, true},
        {QStringLiteral("Opm"), 3, QStringLiteral("O"), {}, true},
        {QStringLiteral("Aantal"), 10, QStringLiteral("Aantal"), format("Aantal")},
        {QStringLiteral("Eh"), 5, QStringLiteral("Eh"), {}, true},
        {QStringLiteral("Omschrijving"), 50, QStringLiteral("Omschrijving")},
        {QStringLiteral("Norm"), 10, QStringLiteral("Norm"), format("Norm")},
        {QStringLiteral("Materiaal"), 10, QStringLiteral("Materiaal"), amount},
        {QStringLiteral("Materieel"), 10, QStringLiteral("Materieel"), amount},
        {QStringLiteral("Derden"), 10, QStringLiteral("Derden"), amount},
        {QStringLiteral("Totaal"), 10, QStringLiteral("Totaal"), amount, true},
        {QStringLiteral("Loon"), 10, QStringLiteral("Loon"), amount, true},
        {QStringLiteral("BtwLoon"), 3, QStringLiteral("Lo")},
        {QStringLiteral("BtwMateriaal"), 3, QStringLiteral("Ma")},
        {QStringLiteral("BtwMaterieel"), 3, QStringLiteral("Me")},
        {QStringLiteral("BtwDerden"), 3, QStringLiteral("De")},
        {QStringLiteral("Volgnummer"), 10, QStringLiteral("Volgnr")},
    };
}

// The work line grid: the D and O columns as pictures, a description that holds rich text
// as its plain text, everything else as the grid draws it.
class LineDelegate final : public QStyledItemDelegate {
public:
    LineDelegate(DbGrid *grid, std::function<QIcon(int)> picture)
        : QStyledItemDelegate(grid), m_grid(grid), m_picture(std::move(picture))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QList<GridColumn> &columns = m_grid->tableModel()->columns();
        if (index.column() < 0 || index.column() >= columns.size())
            return;
        const QString field = columns[index.column()].field;
        if (field == QLatin1String("Det") || field == QLatin1String("Opm")) {
            const int number = m_grid->tableModel()->fieldValue(index.row(), index.column()).toInt();
            option->text.clear();
            option->icon = number >= 0 ? m_picture(number) : QIcon();
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationAlignment = Qt::AlignCenter;
            option->decorationSize = QSize(12, 12);
        } else if (field == QLatin1String("Omschrijving") && looksLikeRtf(option->text)) {
            option->text = rtfToPlainText(option->text).simplified();
        }
    }

private:
    DbGrid *m_grid;
    std::function<QIcon(int)> m_picture;
};

// Keeps the window's busy cursor up while the estimating module works.
void busyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace

TForm_Begroting::TForm_Begroting(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent)
    : THoofdScherm(parent)
{
    setObjectName(QStringLiteral("Form_Begroting"));
    setWindowTitle(QStringLiteral("Voorcalculatie"));
    m_module = TDm_Begroten::instance();
    if (!m_module) {
        m_ownModule = std::make_unique<TDm_Begroten>(databaseFunctions, system);
        m_module = m_ownModule.get();
        m_module->busyIndicator = busyCursor;
    }
    for (int number = 0; number < EstimatePictures::nodeCount; ++number)
        m_pictures << EstimatePictures::node(number);

    DSProjct = new DataSource(this);
    DSProjct->setObjectName(QStringLiteral("DSProjct"));
    DS_Uurloon = new DataSource(this);
    DS_Uurloon->setObjectName(QStringLiteral("DS_Uurloon"));
    wwDataSource_TreeView = new DataSource(this);
    wwDataSource_TreeView->setObjectName(QStringLiteral("wwDataSource_TreeView"));

    buildGrid();
    buildActions();
    buildToolBar();
    buildMenus();
    buildProjectPage();

    auto *panel = new QLabel(QStringLiteral("Voorcalculatie"), statusBar());
    panel->setObjectName(QStringLiteral("StatusPanel_Module"));
    statusBar()->addPermanentWidget(panel);

    if (m_module->isReady()) {
        TDm_Begroten &module = *m_module;
        wwDataSource->setTable(&module.wwTable_ProWerk);
        DSProjct->setTable(&module.wwTable_Project);
        DS_Uurloon->setTable(&module.wwTable_Uurloon);
        wwDataSource_TreeView->setTable(&module.wwTable_Klanten);
        TableActions::run([&] { module.ZetLocatieModus(module.projectLocatie()); });
        setTreeLevels(module.locatieModus());
        connect(&module.wwTable_Project, &Table::currentChanged, this, [this] { updateProjectControls(); });
        connect(&module.wwTable_Project, &Table::fieldChanged, this, [this] { updateProjectControls(); });
        connect(&module.wwTable_ProWerk, &Table::stateChanged, this, [this] {
            if (!m_module->wwTable_ProWerk.isEditing()) {
                m_sumsValid = false;
                wwDBGrid->refreshFooters();
            }
        });
    }
    attachDataSource(DSProjct);
    attachDataSource(DS_Uurloon);
    connect(DSProjct, &DataSource::stateChanged, this, [this] { BtnOk->setEnabled(DSProjct->isEditing()); });
    connect(fcDBTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid() && !m_selecting)
            nodeSelected();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { onFocusArea(now); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { updateNavigator(); });
    Splitter->setSizes({300, 880});
    resize(1180, 720);
}

TForm_Begroting::~TForm_Begroting()
{
    disconnect(qApp, nullptr, this, nullptr);
    fcDBTreeView->setLevels({});
    for (DataSource *source : {wwDataSource, DSProjct, DS_Uurloon, wwDataSource_TreeView})
        source->setTable(nullptr);
    wwDBGrid_Uurloon->setDataSource(nullptr);
}

// ---- Building -----------------------------------------------------------------------------

void TForm_Begroting::buildGrid()
{
    wwDBGrid->setObjectName(QStringLiteral("wwDBGrid"));
    if (m_module->isReady())
        wwDBGrid->setColumns(lineColumns(*m_module));
    wwDBGrid->setReadOnly(true);
    wwDBGrid->setItemDelegate(new LineDelegate(wwDBGrid, [](int number) { return EstimatePictures::line(number); }));
    EstimateWindow::markEmptyQuantities(wwDBGrid);
    // One query per recomputation: the first footer cell of the pass reads the sums, the others
    // take them over.
    const auto footer = [this](const char *field, double (*value)(const EstimateFooters::GroupSums &)) {
        wwDBGrid->setFooter(QLatin1String(field), [this, field, value] {
            if (isFirstFooterField(QLatin1String(field)))
                m_sumsValid = false;
            return FooterSum::format(value(footerSums()), 2);
        });
    };
    footer("Norm", [](const EstimateFooters::GroupSums &sums) { return sums.uren; });
    footer("Materiaal", [](const EstimateFooters::GroupSums &sums) { return sums.materiaal; });
    footer("Materieel", [](const EstimateFooters::GroupSums &sums) { return sums.materieel; });
    footer("Derden", [](const EstimateFooters::GroupSums &sums) { return sums.derden; });
    footer("Loon", [](const EstimateFooters::GroupSums &sums) { return sums.loon; });
    footer("Totaal", [](const EstimateFooters::GroupSums &sums) { return sums.totaal(); });
    connect(wwDBGrid, &QAbstractItemView::doubleClicked, this, [this] { Action_WerkWyzigen->trigger(); });
}

bool TForm_Begroting::isFirstFooterField(const QString &field) const
{
    static const QStringList footerFields{QStringLiteral("Norm"),   QStringLiteral("Materiaal"), QStringLiteral("Materieel"),
                                          QStringLiteral("Derden"), QStringLiteral("Loon"),      QStringLiteral("Totaal")};
    for (const GridColumn &column : wwDBGrid->tableModel()->columns()) {
        if (footerFields.contains(column.field, Qt::CaseInsensitive))
            return column.field.compare(field, Qt::CaseInsensitive) == 0;
    }
    return false;
}

EstimateFooters::GroupSums TForm_Begroting::footerSums() const
{
    if (m_level < 2 || !m_module->isReady())
        return {};
    if (!m_sumsValid) {
        try {
            m_sums = EstimateFooters::groupSums(*m_module);
        } catch (const EngineError &) {
            m_sums = {};  // the grid keeps painting; the tables report their own errors
        }
        m_sumsValid = true;
    }
    return m_sums;
}

void TForm_Begroting::buildActions()
{
    Action_AdresInvoer = makeAction(this, "Action_AdresInvoer", "Invoeren", "Nieuw adres invoeren");
    Action_AdresWyzigen = makeAction(this, "Action_AdresWyzigen", "Wijzigen", "Adres wijzigen");
    Action_ProjectInvoeren = makeAction(this, "Action_ProjectInvoeren", "Invoeren", "Nieuw project invoeren");
    Action_ProjectWissen = makeAction(this, "Action_ProjectWissen", "Wissen", "Project wissen");
    Action_ProjectKopie = makeAction(this, "Action_ProjectKopie", "Kopiëren", "Project kopiëren");
    Action_ProjectPlakken = makeAction(this, "Action_ProjectPlakken", "Plakken", "Project plakken");
    Action_ProjectZoeken = makeAction(this, "Action_ProjectZoeken", "Zoeken", "Project zoeken op projectnummer");
    Action_GroepKopie = makeAction(this, "Action_GroepKopie", "Kopiëren");
    Action_GroepPlakken = makeAction(this, "Action_GroepPlakken", "Plakken");
    Action_LocatieWissen = makeAction(this, "Action_LocatieWissen", "Wissen", "Locatie wissen");
    Action_GroepWissen = makeAction(this, "Action_GroepWissen", "Wissen", "Groep wissen");
    Action_WerkInvoer = makeAction(this, "Action_WerkInvoer", "Invoeren", "Invoeren materiaal/werkomschrijvingen");
    Action_WerkWyzigen = makeAction(this, "Action_WerkWyzigen", "Wijzigen", "Begrotingsregel wijzigen");
    Action_RegelKopieren = makeAction(this, "Action_RegelKopieren", "Kopieren");
    Action_RegelPlakken = makeAction(this, "Action_RegelPlakken", "Plakken");
    Action_Afdrukken = makeAction(this, "Action_Afdrukken", "Afdrukken", "Begroting of offerte afdrukken");
    Action_Export = makeAction(this, "Action_Export", "Bestand", "Calculatie naar disk");
    Action_Import = makeAction(this, "Action_Import", "Import", "Calculatie van disk");
    Action_ExportPlanningKort = makeAction(this, "Action_ExportPlanningKort", "Planning (verkort)",
                                           "Exporteren naar planning (korte versie)");
    Action_ExportPlanningLang = makeAction(this, "Action_ExportPlanningLang", "Planning (uitgebreid)",
                                           "Exporteren naar planning (uitgebreide versie)");
    Action_ExportRijksformat = makeAction(this, "Action_ExportRijksformat", "Export Rijksformat");
    Action_UpdatePrijzen = makeAction(this, "Action_UpdatePrijzen", "Update prijzen", "Update prijzen");
    MenuItem_RegelsInvoeren = makeAction(this, "MenuItem_RegelsInvoeren", "Invoeren", "Invoeren materiaal/werkomschrijvingen");

    // Keys of the daily work; the grid's own keys (Insert, Enter) lead to the same actions.
    Action_WerkInvoer->setShortcut(QKeySequence(Qt::Key_Insert));
    Action_WerkWyzigen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    Action_Afdrukken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Action_ProjectInvoeren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Action_ProjectZoeken->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    for (QAction *action : {Action_WerkInvoer, Action_WerkWyzigen, Action_Afdrukken, Action_ProjectInvoeren,
                            Action_ProjectZoeken}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    // Copying lines and opening a line with Enter belong to the grid; edits keep their own keys.
    Action_RegelKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Action_RegelPlakken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    auto *openLine = new QAction(this);
    openLine->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(openLine, &QAction::triggered, Action_WerkWyzigen, &QAction::trigger);
    for (QAction *action : {Action_RegelKopieren, Action_RegelPlakken, openLine}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        wwDBGrid->addAction(action);
    }
    Action_RegelPlakken->setEnabled(false);

    connect(Action_AdresInvoer, &QAction::triggered, this, [this] { Action_AdresInvoerExecute(); });
    connect(Action_AdresWyzigen, &QAction::triggered, this, [this] { Action_AdresWyzigenExecute(); });
    connect(Action_ProjectInvoeren, &QAction::triggered, this, [this] { Action_ProjectInvoerenExecute(); });
    connect(Action_ProjectWissen, &QAction::triggered, this, [this] { Action_ProjectWissenExecute(); });
    connect(Action_ProjectZoeken, &QAction::triggered, this, [this] { Action_ProjectZoekenExecute(); });
    connect(Action_LocatieWissen, &QAction::triggered, this, [this] { Action_LocatieWissenExecute(); });
    connect(Action_GroepWissen, &QAction::triggered, this, [this] { Action_GroepWissenExecute(); });
    connect(Action_WerkInvoer, &QAction::triggered, this, [this] { Action_WerkInvoerExecute(); });
    connect(MenuItem_RegelsInvoeren, &QAction::triggered, this, [this] { Action_WerkInvoerExecute(); });
    connect(Action_WerkWyzigen, &QAction::triggered, this, [this] { Action_WerkWyzigenExecute(); });
    connect(Action_Afdrukken, &QAction::triggered, this, [this] { Action_AfdrukkenExecute(); });
    // Copying, pasting, transfer, exports and the price update come with their own windows.
    for (QAction *later : {Action_ProjectKopie, Action_ProjectPlakken, Action_GroepKopie, Action_GroepPlakken,
                           Action_RegelKopieren, Action_RegelPlakken, Action_Export, Action_Import,
                           Action_ExportPlanningKort, Action_ExportPlanningLang, Action_ExportRijksformat,
                           Action_UpdatePrijzen})
        connect(later, &QAction::triggered, this, [this] { notAvailable(); });
}

void TForm_Begroting::buildToolBar()
{
    describePrintButton(Action_Afdrukken);
    Action_ProjectKopie->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Action_ProjectPlakken->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    BtnProjectKopie = actionButton("BtnProjectKopie", Action_ProjectKopie);
    BtnProjectPlakken = actionButton("BtnProjectPlakken", Action_ProjectPlakken);

    const auto modeButton = [this](const char *name, const char *text, const char *hint) {
        auto *button = new QToolButton(toolBar());
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf8(text));
        button->setToolTip(QString::fromUtf8(hint));
        button->setStatusTip(QString::fromUtf8(hint));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return button;
    };
    BtnNormen = modeButton("BtnNormen", "Normen", "Selecteer invoer werkomschrijvingen");
    BtnMaterialen = modeButton("BtnMaterialen", "Materialen", "Selecteer invoer materialen");
    BtnNormen->setChecked(true);
    auto *spacer = new QWidget(toolBar());
    spacer->setFixedWidth(12);

    QAction *navigator = nullptr;
    for (QAction *action : toolBar()->actions()) {
        if (toolBar()->widgetForAction(action) == wwDBNavigator)
            navigator = action;
    }
    for (QWidget *widget : QList<QWidget *>{BtnProjectKopie, BtnProjectPlakken, spacer, BtnNormen, BtnMaterialen})
        toolBar()->insertWidget(navigator, widget);
    setNavigatorActions(Action_WerkInvoer, Action_Wissen, Action_WerkWyzigen);
}

void TForm_Begroting::buildMenus()
{
    const auto menu = [](QWidget *parent, const char *title, const char *name) {
        auto *result = new QMenu(QString::fromUtf8(title), parent);
        result->setObjectName(QLatin1String(name));
        return result;
    };
    Menu_Adres = menu(Menu_Bestand, "Adres", "Menu_Adres");
    Menu_Adres->addActions({Action_AdresInvoer, Action_AdresWyzigen});
    Menu_Project = menu(Menu_Bestand, "Project", "Menu_Project");
    Menu_Project->addActions({Action_ProjectWissen, Action_ProjectInvoeren});
    Menu_Project->addSeparator();
    Menu_Project->addActions({Action_ProjectKopie, Action_ProjectPlakken});
    Menu_Project->addSeparator();
    Menu_Exporteren = menu(Menu_Project, "Exporteren", "Menu_Exporteren");
    Menu_Exporteren->addActions({Action_Export, Action_ExportPlanningKort, Action_ExportPlanningLang, Action_ExportRijksformat});
    Menu_Project->addMenu(Menu_Exporteren);
    QAction *importeren = Menu_Project->addAction(QStringLiteral("Importeren"));
    importeren->setObjectName(QStringLiteral("MenuItem_Importeren"));
    connect(importeren, &QAction::triggered, Action_Import, &QAction::trigger);
    Menu_Project->addSeparator();
    Menu_Project->addAction(Action_ProjectZoeken);
    Menu_Locatie = menu(Menu_Bestand, "Locatie", "Menu_Locatie");
    Menu_Locatie->addAction(Action_LocatieWissen);
    Menu_Groep = menu(Menu_Bestand, "Groep", "Menu_Groep");
    Menu_Groep->addAction(Action_GroepWissen);
    Menu_Groep->addSeparator();
    Menu_Groep->addActions({Action_GroepKopie, Action_GroepPlakken});
    Menu_Regels = menu(Menu_Bestand, "Regels", "Menu_Regels");
    Menu_Regels->addAction(MenuItem_RegelsInvoeren);
    QAction *first = Menu_Bestand->actions().value(0);
    for (QMenu *sub : {Menu_Adres, Menu_Project, Menu_Locatie, Menu_Groep, Menu_Regels})
        Menu_Bestand->insertMenu(first, sub);
    Menu_Bestand->insertSeparator(first);

    // Tree pop-up: address, project, location and group entries.
    QMenu *treeAdres = menu(PopupMenu_Tree, "Adres", "PopupMenu_TreeAdres");
    treeAdres->addActions({Action_AdresInvoer, Action_AdresWyzigen});
    QMenu *treeProject = menu(PopupMenu_Tree, "Project", "PopupMenu_TreeProject");
    treeProject->addActions({Action_ProjectInvoeren, Action_ProjectWissen});
    treeProject->addSeparator();
    treeProject->addActions({Action_ProjectKopie, Action_ProjectPlakken});
    QMenu *treeLocatie = menu(PopupMenu_Tree, "Locatie", "PopupMenu_TreeLocatie");
    treeLocatie->addAction(Action_LocatieWissen);
    QMenu *treeGroep = menu(PopupMenu_Tree, "Groep", "PopupMenu_TreeGroep");
    treeGroep->addActions({Action_GroepKopie, Action_GroepPlakken});
    treeGroep->addSeparator();
    treeGroep->addAction(Action_GroepWissen);
    for (QMenu *sub : {treeAdres, treeProject, treeLocatie, treeGroep})
        addPopupAction(PopupMenu_Tree, sub->menuAction());

    for (QAction *action : {Action_RegelKopieren, Action_RegelPlakken, separator(this), Action_WerkInvoer, Action_WerkWyzigen,
                            Action_Wissen, separator(this), Action_UpdatePrijzen})
        addPopupAction(PopupMenu_Grid, action);
}

// ---- The tree -------------------------------------------------------------------------------

int TForm_Begroting::picturePair(int level, bool locations, int status)
{
    switch (level) {
    case 0:
        return 2;
    case 1:
        switch (status) {
        case 1:
            return 6;
        case 2:
            return 4;
        case 3:
            return 10;
        case 4:
            return 12;
        default:
            return 8;
        }
    case 2:
        return locations ? 10 : 12;
    default:
        return 12;
    }
}

// A node shows its content picture when it holds something: a customer its projects, a location
// its groups, a project or a group its work lines.
QIcon TForm_Begroting::nodeIcon(int level, const Table &table, int row, bool expandable) const
{
    const auto field = [&](const char *name) { return table.valueAt(row, table.fieldIndex(QLatin1String(name))); };
    const auto hasLines = [&](const char *key) {
        bool found = false;
        TableActions::run([&] {
            found = m_module->TbProWrkHlp.lookup(QLatin1String(key), {field(key)}, QStringLiteral("WerkId")).isValid();
        });
        return found;
    };
    bool filled = expandable;
    int status = 0;
    if (level == 1) {
        filled = hasLines("ProjectId");
        status = field("Status").toInt();
    } else if (level == 3 || (level == 2 && !m_treeLocations)) {
        filled = hasLines(level == 3 ? "LocGrpId" : "ProGrpId");
    }
    if (!filled)
        return m_pictures.value(0);
    const int pair = picturePair(level, m_treeLocations, status);
    QIcon icon;
    icon.addPixmap(m_pictures.value(pair).pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(m_pictures.value(pair + 1).pixmap(16, 16), QIcon::Selected);
    return icon;
}

QString TForm_Begroting::nodeText(int level, const Table &table, int row) const
{
    const auto field = [&](const char *name) { return table.valueAt(row, table.fieldIndex(QLatin1String(name))); };
    const auto lookup = [](const Table &register_, const char *numberField, const QVariant &number) {
        QVariant text;
        TableActions::run([&] { text = register_.lookup(QLatin1String(numberField), {number}, QStringLiteral("Omschrijving")); });
        return text.toString();
    };
    switch (level) {
    case 0:
        return field("Naam").toString();
    case 1:
        return field("Omschrijving").toString();
    default:
        break;
    }
    if (level == 2 && m_treeLocations) {
        const QVariant number = field("LocatieNr");
        const QString text = lookup(m_module->TbLocHlp, "LocatieNummer", number);
        return text.isEmpty() ? QStringLiteral("Locatie %1").arg(number.toInt()) : text;
    }
    const QVariant number = field("GroepNr");
    const QString text = lookup(m_module->TbGrpHlp, "GroepNummer", number);
    return text.isEmpty() ? QStringLiteral("Groep %1").arg(number.toInt()) : text;
}

void TForm_Begroting::setTreeLevels(bool locations)
{
    TDm_Begroten &module = *m_module;
    m_treeLocations = locations;
    m_treeLevelsSet = true;
    const auto level = [this](int number, Table *table, const char *key, const char *parent) {
        TreeLevel result{table, QLatin1String(key), QString(), QLatin1String(parent)};
        result.text = [this, number](const Table &cursor, int row) { return nodeText(number, cursor, row); };
        result.icon = [this, number](const Table &cursor, int row, bool expandable) {
            return nodeIcon(number, cursor, row, expandable);
        };
        return result;
    };
    QList<TreeLevel> levels{level(0, &module.wwTable_Klanten, "AdresId", ""),
                            level(1, &module.wwTable_Project, "ProjectId", "AdresId")};
    if (locations)
        levels << level(2, &module.wwTable_ProLoc, "ProLocId", "ProjectId")
               << level(3, &module.wwTable_LocGrp, "LocGrpId", "ProLocId");
    else
        levels << level(2, &module.wwTable_ProGrp, "ProGrpId", "ProjectId");
    const QScopedValueRollback selecting(m_selecting, true);
    fcDBTreeView->setLevels(levels);
    fcDBTreeView->selectCurrent();
}

void TForm_Begroting::refreshTree()
{
    if (!m_module->isReady())
        return;
    {
        const QScopedValueRollback selecting(m_selecting, true);
        setTreeLevels(m_module->locatieModus());
    }
    nodeSelected();
}

void TForm_Begroting::synchroniseLocationMode()
{
    if (!m_module->isReady())
        return;
    bool locations = m_module->locatieModus();
    TableActions::run([&] { locations = m_module->projectLocatie(); });
    if (locations == m_module->locatieModus() && locations == m_treeLocations && m_treeLevelsSet)
        return;
    TableActions::run([&] { m_module->ZetLocatieModus(locations); });
    setTreeLevels(m_module->locatieModus());
}

// ---- Selecting a node ------------------------------------------------------------------------

void TForm_Begroting::nodeSelected()
{
    if (!m_module->isReady())
        return;
    TDm_Begroten &module = *m_module;
    const QScopedValueRollback selecting(m_selecting, true);
    const QModelIndex index = fcDBTreeView->currentIndex();
    m_level = index.isValid() ? fcDBTreeView->treeModel()->levelOf(index) : -1;

    const qint64 project = module.wwTable_Project.isEmpty() || m_level < 1
                               ? 0
                               : module.wwTable_Project.value(QStringLiteral("ProjectId")).toLongLong();
    if (module.newProjectId() != 0 && module.newProjectId() != project)
        leaveNewProject();

    const Table &customers = module.wwTable_Klanten;
    QString caption = QStringLiteral("Voorcalculatie");
    if (!customers.isEmpty() && m_level >= 0)
        caption = customers.value(QStringLiteral("Naam")).toString() + QStringLiteral(", ")
                  + customers.value(QStringLiteral("Plaats")).toString();
    if (m_level >= 1 && project != 0) {
        if (!module.isNewProject(project)) {
            const bool before = m_treeLocations;
            synchroniseLocationMode();
            if (before != m_treeLocations)
                m_level = fcDBTreeView->currentIndex().isValid()
                              ? fcDBTreeView->treeModel()->levelOf(fcDBTreeView->currentIndex())
                              : m_level;
        }
        caption += QStringLiteral(" - ") + module.wwTable_Project.value(QStringLiteral("Omschrijving")).toString();
    }
    setWindowTitle(caption);

    const int n = m_level;
    const bool locations = module.locatieModus();
    PageControl->setCurrentWidget(n >= 2 ? TabSheet_Grid : TabSheet_Gegevens);
    const TDm_DBFuncties &dbf = module.databaseFunctions();
    const bool projectClipboard = EstimateClipboard::present(dbf, TableId::Projects);
    Action_ProjectInvoeren->setEnabled(n == 0);
    Action_AdresInvoer->setEnabled(n <= 0);
    Action_AdresWyzigen->setEnabled(n == 0);
    Action_ProjectWissen->setEnabled(n == 1);
    Action_ProjectKopie->setEnabled(n == 1);
    Action_Afdrukken->setEnabled(n > 0);
    BtnPrint->setEnabled(n > 0);
    Action_ProjectPlakken->setEnabled(n == 0 && projectClipboard);
    Action_GroepKopie->setEnabled(n >= 2 && !locations);
    Action_GroepPlakken->setEnabled(n >= 1 && EstimateClipboard::present(dbf, TableId::WorkLines));
    Action_Export->setEnabled(projectClipboard);
    Action_LocatieWissen->setEnabled(locations && n == 2);
    Action_GroepWissen->setEnabled((locations && n == 3) || (!locations && n == 2));
    MenuItem_RegelsInvoeren->setEnabled(n > 0);
    Panel_Project->setVisible(n == 1);
    wwDBGrid->clearRowSelection();
    m_sumsValid = false;
    wwDBGrid->refreshFooters();
    updateProjectControls();
    updateNavigator();
}

void TForm_Begroting::leaveNewProject()
{
    DSProjct->updateRecord();
    m_module->settleNewProject();
}

bool TForm_Begroting::projectLocked() const
{
    const Table &project = m_module->wwTable_Project;
    return m_module->isReady() && !project.isEmpty() && project.value(QStringLiteral("Status")).toInt() == 2;
}

void TForm_Begroting::updateNavigator()
{
    const bool locked = projectLocked();
    const bool lines = m_level >= 2;
    wwDBNavigator->setEnabled(PageControl->currentWidget() == TabSheet_Grid && m_gridFocus && !locked);
    Action_WerkInvoer->setEnabled(lines && !locked);
    Action_WerkWyzigen->setEnabled(lines && !locked && !m_module->wwTable_ProWerk.isEmpty());
    Action_Wissen->setEnabled(lines && !locked && !isEditing());
    MenuItem_RegelsInvoeren->setEnabled(m_level > 0 && !locked);
}

void TForm_Begroting::onFocusArea(QWidget *now)
{
    if (!now || now->window() != this)
        return;
    if (now == wwDBGrid || wwDBGrid->isAncestorOf(now))
        m_gridFocus = true;
    else if (now == fcDBTreeView || fcDBTreeView->isAncestorOf(now))
        m_gridFocus = false;
    else
        return;
    updateNavigator();
}

void TForm_Begroting::showEvent(QShowEvent *event)
{
    THoofdScherm::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_module->isReady()) {
        TableActions::run([this] {
            if (!m_module->wwTable_Klanten.isEmpty() && m_level < 0)
                m_module->wwTable_Klanten.first();
        });
        if (!fcDBTreeView->currentIndex().isValid() && fcDBTreeView->model()->rowCount() > 0)
            fcDBTreeView->setCurrentIndex(fcDBTreeView->model()->index(0, 0));
        else
            nodeSelected();
    }
    fcDBTreeView->setFocus();
}

bool TForm_Begroting::canClose()
{
    if (m_module->isReady() && m_module->newProjectId() != 0)
        leaveNewProject();
    return THoofdScherm::canClose();
}

void TForm_Begroting::closeEvent(QCloseEvent *event)
{
    THoofdScherm::closeEvent(event);
}

// ---- Actions -----------------------------------------------------------------------------

namespace {

// A warning with OK and Cancel, Cancel preselected; true on OK.
bool confirmDeletion(const QString &text)
{
    const Dlg::Message question{Dlg::Kind::Warning, Dlg::captionWarning, text, Dlg::Buttons::OkCancel, Dlg::Answer::Cancel};
    return Dlg::show(question) == Dlg::Answer::Ok;
}

} // namespace

void TForm_Begroting::Action_AfdrukkenExecute()
{
    TDm_Begroten &module = *m_module;
    module.settleNewProject();
    module.wwTable_Project.checkBrowseMode();
    TForm_BegrAfdruk window(module, module.system().setting(QStringLiteral("Bedrijf")).toString(), this);
    if (openContractDocuments)
        window.openContractDocuments = openContractDocuments;
    showModal(&window);
    module.refreshViews();
}

void TForm_Begroting::notAvailable()
{
    Dlg::information(notAvailableText);
}

void TForm_Begroting::BtnPrintClick()
{
    if (Action_Afdrukken->isEnabled())
        Action_Afdrukken->trigger();
}

void TForm_Begroting::BtnOpenClick()
{
    const QString folder = m_module->isReady() && !m_module->wwTable_Klanten.isEmpty()
                               ? m_module->wwTable_Klanten.value(QStringLiteral("KlantMap")).toString()
                               : QString();
    QFileDialog dialog(this, QStringLiteral("Openen"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (showModal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(dialog.selectedFiles().constFirst()));
}

void TForm_Begroting::Action_AdresInvoerExecute()
{
    AdresModuleRef adres(m_module->databaseFunctions(), m_module->system());
    if (!adres->isReady())
        return;
    TForm_AdresInv dialog(adres.module(), this);
    dialog.InsertOnShow = true;
    showModal(&dialog);
    const QVariant created = adres->wwTable_Klanten.isEmpty() ? QVariant()
                                                               : adres->wwTable_Klanten.value(QStringLiteral("AdresId"));
    TableActions::run([&] {
        m_module->wwTable_Klanten.refresh();
        if (created.isValid())
            m_module->wwTable_Klanten.locate(QStringLiteral("AdresId"), {created});
    });
    refreshTree();
}

void TForm_Begroting::Action_AdresWyzigenExecute()
{
    if (m_module->wwTable_Klanten.isEmpty())
        return;
    const QVariant customer = m_module->wwTable_Klanten.value(QStringLiteral("AdresId"));
    AdresModuleRef adres(m_module->databaseFunctions(), m_module->system());
    if (!adres->isReady())
        return;
    bool found = false;
    TableActions::run([&] { found = adres->wwTable_Klanten.locate(QStringLiteral("AdresId"), {customer}); });
    if (!found)
        return;
    TForm_AdresInv dialog(adres.module(), this);
    showModal(&dialog);
    TableActions::run([&] {
        m_module->wwTable_Klanten.refresh();
        m_module->wwTable_Klanten.locate(QStringLiteral("AdresId"), {customer});
    });
    refreshTree();
}

void TForm_Begroting::Action_ProjectInvoerenExecute()
{
    if (!m_module->isReady() || m_module->wwTable_Klanten.isEmpty())
        return;
    if (!m_module->startNewProject())
        return;
    {
        const QScopedValueRollback selecting(m_selecting, true);
        fcDBTreeView->selectCurrent();
    }
    m_level = 1;
    nodeSelected();
    PageControl->setCurrentWidget(TabSheet_Gegevens);
    Panel_Project->setVisible(true);
    RzDBEdit_Omschrijving->setFocus();
    RzDBEdit_Omschrijving->selectAll();
}

void TForm_Begroting::BtnOkClick()
{
    if (!m_module->isReady() || !DSProjct->updateRecord())
        return;
    const bool wasNew = m_module->isNewProject(m_module->wwTable_Project.value(QStringLiteral("ProjectId")).toLongLong());
    if (!m_module->confirmProject())
        return;
    synchroniseLocationMode();
    refreshTree();
    if (wasNew)
        Action_WerkInvoerExecute();
}

void TForm_Begroting::Action_ProjectWissenExecute()
{
    if (m_level != 1 || !m_module->isReady())
        return;
    if (!confirmDeletion(QStringLiteral("Weet u zeker dat u dit project met alle gegevens wilt verwijderen?")))
        return;
    const QVariant customer = m_module->wwTable_Klanten.value(QStringLiteral("AdresId"));
    if (m_module->isNewProject(m_module->wwTable_Project.value(QStringLiteral("ProjectId")).toLongLong()))
        m_module->settleNewProject();
    m_module->VerwijderProject();
    TableActions::run([&] { m_module->wwTable_Klanten.locate(QStringLiteral("AdresId"), {customer}); });
    refreshTree();
}

void TForm_Begroting::Action_LocatieWissenExecute()
{
    if (!Action_LocatieWissen->isEnabled())
        return;
    if (!confirmDeletion(QStringLiteral("Weet u zeker dat u deze locatie met inhoud wilt verwijderen?")))
        return;
    m_module->VerwijderLocatie();
    refreshTree();
}

void TForm_Begroting::Action_GroepWissenExecute()
{
    if (!Action_GroepWissen->isEnabled())
        return;
    if (!confirmDeletion(QStringLiteral("Weet u zeker dat u deze groep met inhoud wilt verwijderen?")))
        return;
    m_module->VerwijderGroep();
    refreshTree();
}

void TForm_Begroting::Action_WerkInvoerExecute()
{
    if (!m_module->isReady() || m_level < 1 || projectLocked())
        return;
    TDm_Begroten &module = *m_module;
    TDm_System &system = module.system();
    EstimateInsertion insertion(module);
    if (BtnMaterialen->isChecked()) {
        if (m_level < 2) {
            Dlg::warning(EstimateInsertion::noGroupText());
            return;
        }
        TForm_Artikel::openForCopy(module.databaseFunctions(), system, this);
        insertion.ArtikelenInvoegen();
    } else {
        const bool locations = module.locatieModus();
        const Table &groups = locations ? module.wwTable_LocGrp : module.wwTable_ProGrp;
        TForm_Norm window(module.databaseFunctions(), system, this);
        window.GroepNummer = m_level >= 2 && !groups.isEmpty() ? groups.value(QStringLiteral("GroepNr")).toInt() : 0;
        window.LocatieNummer = module.wwTable_ProLoc.isEmpty() ? 0 : module.wwTable_ProLoc.value(QStringLiteral("LocatieNr")).toInt();
        window.CopyMode = true;
        window.LocationChoice = locations;
        showModal(&window);
        if (!window.copied())
            return;
        m_pickedLocation = window.LocatieNummer;
        m_pickedGroup = window.GroepNummer;
        insertion.NormenInvoegen(m_pickedLocation, m_pickedGroup);
    }
    refreshTree();
}

void TForm_Begroting::Action_WerkWyzigenExecute()
{
    if (!m_module->isReady() || m_level < 2 || projectLocked() || m_module->wwTable_ProWerk.isEmpty())
        return;
    TForm_BegrInv dialog(*m_module, this);
    showModal(&dialog);
    m_sumsValid = false;
    wwDBGrid->refreshFooters();
    updateNavigator();
}

void TForm_Begroting::Action_WissenExecute()
{
    if (m_level < 2 || projectLocked() || m_module->wwTable_ProWerk.isEmpty())
        return;
    THoofdScherm::Action_WissenExecute();
    if (!deleteConfirmed())
        return;
    const bool lastRows = wwDBGrid->selectedRows().size() >= m_module->wwTable_ProWerk.recordCount();
    TableActions::run([this] { wwDBGrid->removeSelectedRows(); });
    wwDBGrid->clearRowSelection();
    if (lastRows)
        refreshTree();
    else {
        m_sumsValid = false;
        wwDBGrid->refreshFooters();
        updateNavigator();
    }
}

void TForm_Begroting::Action_ZoekenExecute()
{
    if (!m_module->isReady())
        return;
    Table *table = m_gridFocus ? &m_module->wwTable_ProWerk : &m_module->wwTable_Klanten;
    const QString field = m_gridFocus ? QStringLiteral("Omschrijving") : QStringLiteral("Naam");
    if (search().table() != table || search().settings().field != field) {
        search().setTable(table);
        search().forget();
        search().settings().field = field;
        search().settings().match = FindOptions::Match::Anywhere;
    }
    TableSearch::Result result;
    if (!search().hasText()) {
        LocateDialog dialog(search(), {field}, this);
        showModal(&dialog);
        result = dialog.result();
    } else {
        result = search().findNext();
        TableSearch::tell(result);
    }
    if (result == TableSearch::Result::Found && !m_gridFocus) {
        {
            const QScopedValueRollback selecting(m_selecting, true);
            fcDBTreeView->selectCurrent();
        }
        nodeSelected();
    }
}

void TForm_Begroting::Action_ProjectZoekenExecute()
{
    if (!m_module->isReady())
        return;
    TableSearch projects(&m_module->TbProjctHlp);
    projects.settings().field = QStringLiteral("Projectnummer");
    projects.settings().match = FindOptions::Match::Exact;
    LocateDialog dialog(projects, {QStringLiteral("Projectnummer")}, this);
    showModal(&dialog);
    if (dialog.result() != TableSearch::Result::Found)
        return;
    const qint64 project = m_module->TbProjctHlp.value(QStringLiteral("ProjectId")).toLongLong();
    bool found = false;
    TableActions::run([&] { found = m_module->goToProject(project); });
    if (found)
        refreshTree();
}
