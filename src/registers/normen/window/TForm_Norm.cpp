#include "registers/normen/window/TForm_Norm.h"

#include "core/Dlg.h"
#include "core/NumberFormats.h"
#include "database/EngineError.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/LocateDialog.h"
#include "frame/data/TableActions.h"
#include "frame/data/TableModel.h"
#include "registers/normen/window/NormItemDelegates.h"
#include "registers/normen/window/NormPage.h"
#include "registers/normen/window/TForm_NormAfdruk.h"
#include "registers/normen/window/TForm_NormInv.h"
#include "settings/TDm_System.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString keyAlfabet = QStringLiteral("Alfabet");
const QString keyNummer = QStringLiteral("Nummer");
const QString keyWisselen = QStringLiteral("BtnWisselen");
const QString keyFilterMatch = QStringLiteral("FilterMatch");
const QString omschrijving = QStringLiteral("Omschrijving");

constexpr int locationChooserWidth = 145;

QList<GridColumn> normColumns()
{
    const QString norm = NumberFormats::normFormat;
    const QString amount = NumberFormats::amountFormat;
    QList<GridColumn> columns = {
        {"Detail", 5, "D", {}, true},
        {"Werknummer", 10, "Nr"},
        {"Omschrijving", 50, "Omschrijving"},
        {"Eh", 5, "Eh", {}, true},
        {"Norm_1", 10, "Norm 1", norm},
        {"Materiaal", 10, "Materiaal", amount},
        {"Materieel", 10, "Materieel", amount},
        {"Derden", 10, "Derden", amount},
        {"LaatstePrWijziging", 10, "Gewijzigd"},
    };
    for (int k = 2; k <= 5; ++k)
        columns << GridColumn{QStringLiteral("Norm_%1").arg(k), 0, QStringLiteral("Norm %1").arg(k), norm};
    return columns;
}

} // namespace

TForm_Norm::TForm_Norm(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent)
    : THoofdScherm(parent), m_normen(databaseFunctions, system)
{
    setObjectName(QStringLiteral("Form_Norm"));
    setWindowTitle(QStringLiteral("Groepen & Normen"));
    buildGrid();
    buildActions();
    buildToolBar();
    buildMenus();
    if (normen().isReady()) {
        wwDataSource->setTable(&normen().wwTable_Norm);
        showTree();
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { onFocusChanged(now); });
    setSubject(Subject::Groepen);
    resize(1000, 600);
}

// The module may go with this window: nothing may show its tables after that.
TForm_Norm::~TForm_Norm()
{
    disconnect(qApp, nullptr, this, nullptr);
    fcDBTreeView->setLevels({});
    wwDataSource->setTable(nullptr);
    if (m_locationModel)
        ComboBox_Locatie->setModel(new QStandardItemModel(ComboBox_Locatie));  // drops the table model
}

void TForm_Norm::buildGrid()
{
    wwDBGrid->setObjectName(QStringLiteral("wwDBGrid"));
    wwDBGrid->setColumns(normColumns());
    wwDBGrid->setItemDelegate(new FieldIconDelegate(
        QStringLiteral("Detail"),
        [this](const QVariant &value) {
            return value.toInt() > 0 ? style()->standardIcon(QStyle::SP_FileDialogDetailedView) : QIcon();
        },
        wwDBGrid->itemDelegate(), wwDBGrid));
    connect(wwDBGrid, &QAbstractItemView::doubleClicked, this, [this] { Action_Wijzig->trigger(); });
    // Norms are changed in their dialog; a typed letter finds a row.
    wwDBGrid->setTypingStartsEdit(false);
    fcDBTreeView->setItemDelegate(
        new NodeIconDelegate([this](const QModelIndex &index) { return groupIcon(index.row()); }, fcDBTreeView));
}

void TForm_Norm::buildActions()
{
    Action_Invoer = makeAction(this, "Action_Invoer", "Invoeren", "Invoeren groepen/normen");
    Action_Wijzig = makeAction(this, "Action_Wijzig", "Wijzigen", "Wijzigen groepen/normen");
    Action_GroepWissen = makeAction(this, "Action_GroepWissen", "Wissen", "Wissen");
    Action_Print = makeAction(this, "Action_Print", "Afdrukken", "Groepen/normen afdrukken");
    Action_LocatieInvoer = makeAction(this, "Action_LocatieInvoer", "Invoeren", "Locaties invoeren");
    Action_LocatieWyzig = makeAction(this, "Action_LocatieWyzig", "Wijzigen", "Locaties wijzigen");
    Action_LocatieAfdruk = makeAction(this, "Action_LocatieAfdruk", "Afdrukken", "Locaties afdrukken");
    Action_Kopieer = makeAction(this, "Action_Kopieer", "Kopiëer", "Regels kopiëren");
    Action_Kopieer->setShortcut(QKeySequence(Qt::Key_F5));
    Action_Kopieer->setEnabled(false);
    addAction(Action_Kopieer);
    Action_RegelKopieren = makeAction(this, "Action_RegelKopieren", "Kopieren");
    Action_RegelPlakken = makeAction(this, "Action_RegelPlakken", "Plakken");
    Action_RegelPlakken->setEnabled(false);
    Action_Updateprijzen = makeAction(this, "Action_Updateprijzen", "Update prijzen");
    Action_Wissen->setStatusTip(QString());
    Action_Wissen->setToolTip(QStringLiteral("Wissen"));

    connect(Action_Invoer, &QAction::triggered, this, [this] { openInputDialog(subjectPage(), true); });
    connect(Action_Wijzig, &QAction::triggered, this, [this] { openInputDialog(subjectPage(), false); });
    connect(Action_GroepWissen, &QAction::triggered, this, [this] {
        if (normen().isReady())
            normen().GroepWissen();
    });
    connect(Action_Print, &QAction::triggered, this, [this] { openPrintWindow(subjectPage()); });
    connect(Action_LocatieInvoer, &QAction::triggered, this, [this] { openInputDialog(NormPage::Locaties, true); });
    connect(Action_LocatieWyzig, &QAction::triggered, this, [this] { openInputDialog(NormPage::Locaties, false); });
    connect(Action_LocatieAfdruk, &QAction::triggered, this, [this] { openPrintWindow(NormPage::Locaties); });
    connect(Action_Kopieer, &QAction::triggered, this, [this] { Action_KopieerExecute(); });
    connect(Action_RegelKopieren, &QAction::triggered, this, [this] { Action_RegelKopierenExecute(); });
    connect(Action_RegelPlakken, &QAction::triggered, this, [this] { Action_RegelPlakkenExecute(); });
    connect(Action_Updateprijzen, &QAction::triggered, this, [this] { Action_UpdateprijzenExecute(); });

    m_order = new QActionGroup(this);
    MenuItem_Alfabet = makeAction(m_order, "MenuItem_Alfabet", "Alfabet");
    MenuItem_Nummer = makeAction(m_order, "MenuItem_Nummer", "Nummer");
    for (QAction *order : {MenuItem_Alfabet, MenuItem_Nummer}) {
        order->setCheckable(true);
        m_order->addAction(order);
        connect(order, &QAction::triggered, this, [this] { applyGroupOrder(); });
    }
    MenuItem_Nummer->setChecked(true);
}

// Print, search, the group number toggle, copy, the location chooser, the navigator, close.
void TForm_Norm::buildToolBar()
{
    describePrintButton(Action_Print);

    BtnWisselen = new QToolButton(toolBar());
    BtnWisselen->setObjectName(QStringLiteral("BtnWisselen"));
    BtnWisselen->setCheckable(true);
    BtnWisselen->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    BtnWisselen->setFocusPolicy(Qt::NoFocus);
    BtnWisselen->setAutoRaise(true);
    connect(BtnWisselen, &QToolButton::toggled, this, [this] { BtnWisselenClick(); });

    Action_Kopieer->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BtnKopieer = actionButton("BtnKopieer", Action_Kopieer);

    ComboBox_Locatie = new QComboBox(toolBar());
    ComboBox_Locatie->setObjectName(QStringLiteral("ComboBox_Locatie"));
    ComboBox_Locatie->setFocusPolicy(Qt::ClickFocus);
    ComboBox_Locatie->setEnabled(false);
    if (normen().isReady()) {
        m_locationModel = new TableModel(&normen().wwTable_Locatie, ComboBox_Locatie);
        m_locationModel->setColumns({{omschrijving, 50, omschrijving}});
        ComboBox_Locatie->setModel(m_locationModel);
        ComboBox_Locatie->setModelColumn(0);
        connect(ComboBox_Locatie, &QComboBox::activated, this, [this](int row) {
            TableActions::run([this, row] { normen().wwTable_Locatie.moveTo(row); });
        });
        connect(&normen().wwTable_Locatie, &Table::currentChanged, this, &TForm_Norm::locationChanged);
        connect(&normen().wwTable_Locatie, &Table::viewChanged, this, &TForm_Norm::locationChanged);
    }

    insertBeforeFolderButton({BtnWisselen, BtnKopieer, ComboBox_Locatie}, true);  // no customer folder here
    BtnWisselenClick();

    setNavigatorActions(Action_Invoer, Action_Wissen, Action_Wijzig);
}

void TForm_Norm::buildMenus()
{
    Menu_Bestand->insertActions(Action_Close, {Action_Invoer, Action_Wijzig, Action_Wissen, Action_Print});
    Menu_Bestand->insertSeparator(Action_Close);
    Menu_Locaties = new QMenu(QStringLiteral("Locaties"), Menu_Bestand);
    Menu_Locaties->setObjectName(QStringLiteral("Menu_Locaties"));
    Menu_Locaties->addActions({Action_LocatieInvoer, Action_LocatieWyzig, Action_LocatieAfdruk});
    Menu_Bestand->insertMenu(Action_Close, Menu_Locaties);
    Menu_Bestand->insertSeparator(Action_Close);

    Menu_Sorteer = new QMenu(QStringLiteral("Sorteer"), PopupMenu_Tree);
    Menu_Sorteer->setObjectName(QStringLiteral("Menu_Sorteer"));
    Menu_Sorteer->addActions({MenuItem_Alfabet, MenuItem_Nummer});
    for (QAction *action : {Action_Invoer, Action_Wijzig, Action_GroepWissen, separator(PopupMenu_Tree),
                            Menu_Sorteer->menuAction(), separator(PopupMenu_Tree), Action_Print})
        addPopupAction(PopupMenu_Tree, action);

    for (QAction *action : {Action_RegelKopieren, Action_RegelPlakken, separator(PopupMenu_Grid), Action_Invoer,
                            Action_Wijzig, Action_Wissen, separator(PopupMenu_Grid), Action_Updateprijzen,
                            separator(PopupMenu_Grid), Action_Print})
        addPopupAction(PopupMenu_Grid, action);
    connect(PopupMenu_Grid, &QMenu::aboutToShow, this, &TForm_Norm::PopupMenu_GridPopup);
}

void TForm_Norm::showEvent(QShowEvent *event)
{
    const bool firstShow = !m_shownOnce;
    m_shownOnce = true;
    THoofdScherm::showEvent(event);  // restores the stored layout first
    if (!firstShow)
        return;
    Action_Kopieer->setEnabled(CopyMode);
    ComboBox_Locatie->setEnabled(LocationChoice);
    if (LocationChoice)
        ComboBox_Locatie->setFixedWidth(locationChooserWidth);
    if (!normen().isReady())
        return;
    applyGroupOrder();
    if (CopyMode) {
        TableActions::run([this] {
            normen().showLocation(LocatieNummer);
            normen().showGroup(GroepNummer);
        });
        fcDBTreeView->selectCurrent();
    }
    locationChanged();
}

// ---- Subject ------------------------------------------------------------------

void TForm_Norm::onFocusChanged(QWidget *now)
{
    if (!now || now->window() != this)
        return;
    if (now == fcDBTreeView || fcDBTreeView->isAncestorOf(now))
        setSubject(Subject::Groepen);
    else if (PageControl->isAncestorOf(now))
        setSubject(Subject::Normen);
}

void TForm_Norm::setSubject(Subject subject)
{
    m_subject = subject;
    if (!normen().isReady())
        return;
    search().setTable(&subjectTable());
    search().settings().field = omschrijving;
    search().settings().match = FindOptions::Match::Anywhere;
}

Table &TForm_Norm::subjectTable() const
{
    return m_subject == Subject::Normen ? normen().wwTable_Norm : normen().wwTable_Groep;
}

int TForm_Norm::subjectPage() const
{
    return m_subject == Subject::Normen ? NormPage::Normen : NormPage::Groepen;
}

QStringList TForm_Norm::searchFields() const
{
    if (m_subject == Subject::Groepen)
        return {QStringLiteral("GroepNummer"), omschrijving};
    QStringList fields;
    for (const GridColumn &column : wwDBGrid->columns()) {
        const int field = normen().wwTable_Norm.fieldIndex(column.field);
        if (field >= 0 && field < normen().wwTable_Norm.storedFieldCount())
            fields << column.field;
    }
    return fields;
}

void TForm_Norm::Action_ZoekenExecute()
{
    if (!normen().isReady())
        return;
    search().setTable(&subjectTable());
    if (!search().hasText()) {
        showLocateDialog();
        return;
    }
    TableSearch::tell(search().findNext());
}

void TForm_Norm::showLocateDialog()
{
    if (!normen().isReady())
        return;
    search().setTable(&subjectTable());
    LocateDialog dialog(search(), searchFields(), this);
    showModal(&dialog);
}

// ---- Tree ---------------------------------------------------------------------

bool TForm_Norm::groupNumberVisible() const
{
    return BtnWisselen->isChecked();
}

void TForm_Norm::BtnWisselenClick()
{
    const QString hint = groupNumberVisible() ? QStringLiteral("Groepsnummer NIET zichtbaar")
                                              : QStringLiteral("Groepsnummer zichtbaar");
    BtnWisselen->setToolTip(hint);
    BtnWisselen->setStatusTip(hint);
    if (normen().isReady())
        showTree();
}

void TForm_Norm::showTree()
{
    const QString display = groupNumberVisible() ? QStringLiteral("GroepNummer;Omschrijving") : omschrijving;
    fcDBTreeView->setLevels({{&normen().wwTable_Groep, QStringLiteral("GroepId"), display, {}}});
    fcDBTreeView->selectCurrent();
}

QIcon TForm_Norm::groupIcon(int row) const
{
    bool filled = false;
    Table &groups = normen().wwTable_Groep;
    if (normen().isReady() && row >= 0 && row < groups.recordCount()) {
        try {
            filled = !groups.valueAt(row, groups.fieldIndex(QStringLiteral("LkUpWrkNr"))).isNull();
        } catch (const EngineError &) {
            filled = false;  // painting must go on; the tables tell their own errors
        }
    }
    return style()->standardIcon(filled ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
}

void TForm_Norm::applyGroupOrder()
{
    if (!normen().isReady())
        return;
    const auto order = MenuItem_Alfabet->isChecked() ? TDm_Normen::GroupOrder::Alfabet : TDm_Normen::GroupOrder::Nummer;
    TableActions::run([this, order] { normen().setGroupOrder(order); });
    fcDBTreeView->selectCurrent();
}

void TForm_Norm::locationChanged()
{
    const int row = normen().wwTable_Locatie.isOpen() ? normen().wwTable_Locatie.row() : -1;
    if (ComboBox_Locatie->currentIndex() != row)
        ComboBox_Locatie->setCurrentIndex(row);
}

// ---- Actions ------------------------------------------------------------------

void TForm_Norm::PopupMenu_GridPopup()
{
    const bool rows = normen().isReady() && !normen().wwTable_Norm.isEmpty() && !wwDBGrid->selectedRows().isEmpty();
    Action_RegelKopieren->setEnabled(rows);
    Action_RegelPlakken->setEnabled(normen().isReady() && normen().canPaste());
}

void TForm_Norm::openInputDialog(int page, bool insert)
{
    if (!normen().isReady())
        return;
    if (page == NormPage::Normen && insert && normen().wwTable_Groep.isEmpty()) {
        Dlg::warning(QStringLiteral("Voer eerst een groep in."));
        return;
    }
    TForm_NormInv dialog(normen(), this);
    dialog.StartPagina = page;
    dialog.InsertOnShow = insert;
    showModal(&dialog);
    TableActions::run([this] { normen().refreshViews(); });
    fcDBTreeView->selectCurrent();
}

void TForm_Norm::openPrintWindow(int page)
{
    if (!normen().isReady())
        return;
    TForm_NormAfdruk print(normen(), normen().system().setting(QStringLiteral("Bedrijf")).toString(), page, wwDBGrid,
                           this);
    showModal(&print);
}

void TForm_Norm::BtnPrintClick()
{
    Action_Print->trigger();
}

void TForm_Norm::Action_WissenExecute()
{
    if (!normen().isReady())
        return;
    if (m_subject == Subject::Groepen) {
        normen().GroepWissen();
        return;
    }
    const QList<qint64> norms = normen().normKeysAt(wwDBGrid->selectedRows());
    Table &view = normen().wwTable_Norm;
    view.disableControls();
    normen().askAndDeleteNorms(norms);
    view.enableControls();
    wwDBGrid->clearRowSelection();
}

// Copy mode: the chosen norms with their material rows go to the copy buffers for the
// estimate, and the window closes.
void TForm_Norm::Action_KopieerExecute()
{
    if (!normen().isReady() || !Action_Kopieer->isEnabled())
        return;
    if (!wwDataSource->updateRecord() || !TableActions::post(normen().wwTable_Norm))
        return;
    const QList<qint64> norms = normen().normKeysAt(wwDBGrid->selectedRows());
    TDm_Normen::CopyResult result;
    if (!TableActions::run([&] { result = normen().copyToEstimate(norms, ComboBox_Locatie->isEnabled()); }))
        return;
    wwDBGrid->clearRowSelection();
    GroepNummer = result.groepNummer;
    LocatieNummer = result.locatieNummer;
    m_copied = true;
    closeWith(QDialog::Accepted);
}

void TForm_Norm::Action_RegelKopierenExecute()
{
    if (!normen().isReady())
        return;
    if (normen().copyRows(normen().normKeysAt(wwDBGrid->selectedRows())))
        wwDBGrid->clearRowSelection();
    Action_RegelPlakken->setEnabled(normen().canPaste());
}

void TForm_Norm::Action_RegelPlakkenExecute()
{
    if (!normen().isReady() || !normen().canPaste())
        return;
    normen().pasteRows();
    Action_RegelPlakken->setEnabled(normen().canPaste());
    fcDBTreeView->selectCurrent();
}

void TForm_Norm::Action_UpdateprijzenExecute()
{
    if (normen().isReady())
        normen().askAndUpdatePrices();
}

// ---- Stored layout ------------------------------------------------------------

void TForm_Norm::saveLayout(UserSettings &settings, const QString &section)
{
    THoofdScherm::saveLayout(settings, section);
    settings.writeBool(section, keyAlfabet, MenuItem_Alfabet->isChecked());
    settings.writeBool(section, keyNummer, MenuItem_Nummer->isChecked());
    settings.writeBool(section, keyWisselen, BtnWisselen->isChecked());
    settings.writeInteger(section, keyFilterMatch, int(filter().match));
}

void TForm_Norm::restoreLayout(const UserSettings &settings, const QString &section)
{
    THoofdScherm::restoreLayout(settings, section);
    const bool alfabet = settings.readBool(section, keyAlfabet, false);
    (alfabet ? MenuItem_Alfabet : MenuItem_Nummer)->setChecked(true);
    BtnWisselen->setChecked(settings.readBool(section, keyWisselen, false));
    const int match = settings.readInteger(section, keyFilterMatch, int(filter().match));
    if (match >= int(TableFilter::Match::Start) && match <= int(TableFilter::Match::Anywhere))
        filter().match = TableFilter::Match(match);
    // The search binds to the subject's field again.
    setSubject(m_subject);
}
