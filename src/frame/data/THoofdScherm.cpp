#include "frame/data/THoofdScherm.h"

#include "frame/DesktopOpen.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FilterDialog.h"
#include "frame/data/LocateDialog.h"
#include "frame/data/RecordViewDialog.h"
#include "frame/data/ToolIcons.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString remoteSupportAddress = QStringLiteral("https://www.teamviewer.com/nl/download/");

QToolButton *toolButton(QWidget *parent, const char *name, const char *hint, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

} // namespace

THoofdScherm::THoofdScherm(QWidget *parent)
    : TBasisDbForm(parent)
{
    m_fixedBorder = false;
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    Action_Zoeken = new QAction(QStringLiteral("Zoeken"), this);
    Action_Zoeken->setObjectName(QStringLiteral("Action_Zoeken"));
    Action_Zoeken->setToolTip(QStringLiteral("Zoeken"));
    Action_Zoeken->setStatusTip(QStringLiteral("Zoeken"));
    Action_Zoeken->setShortcut(QKeySequence(Qt::Key_F3));
    Action_StartZoek = new QAction(QStringLiteral("Zoeken"), this);
    Action_StartZoek->setObjectName(QStringLiteral("Action_StartZoek"));
    Action_StartZoek->setToolTip(QStringLiteral("Beginnen met zoeken"));
    Action_StartZoek->setStatusTip(QStringLiteral("Beginnen met zoeken"));
    Action_StartZoek->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(Action_Zoeken);
    addAction(Action_StartZoek);
    connect(Action_Zoeken, &QAction::triggered, this, [this] { Action_ZoekenExecute(); });
    connect(Action_StartZoek, &QAction::triggered, this, [this] { Action_StartZoekExecute(); });

    // Print, search and open go before the navigator.
    BtnPrint = toolButton(toolBar(), "BtnPrint", "Afdrukken", QStyle::SP_FileIcon);
    BtnSearch = toolButton(toolBar(), "BtnSearch", "Zoeken (F3)", QStyle::SP_FileDialogContentsView);
    BtnOpen = toolButton(toolBar(), "BtnOpen", "Open klantmap", QStyle::SP_DirOpenIcon);
    QAction *navigator = toolBar()->actions().constFirst();
    for (QToolButton *button : {BtnPrint, BtnSearch, BtnOpen})
        toolBar()->insertWidget(navigator, button);
    connect(BtnPrint, &QToolButton::clicked, this, [this] { BtnPrintClick(); });
    connect(BtnSearch, &QToolButton::clicked, Action_StartZoek, &QAction::trigger);
    connect(BtnOpen, &QToolButton::clicked, this, [this] { BtnOpenClick(); });

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    fcDBTreeView = new DbTreeView(Splitter);
    fcDBTreeView->setToolTip(QStringLiteral("Boomstructuur"));
    fcDBTreeView->setStatusTip(QStringLiteral("Boomstructuur"));
    PageControl = new QTabWidget(Splitter);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->tabBar()->hide();
    TabSheet_Grid = new QWidget(PageControl);
    TabSheet_Grid->setObjectName(QStringLiteral("TabSheet_Grid"));
    PageControl->addTab(TabSheet_Grid, QStringLiteral("Lijst"));
    wwDBGrid = new DbGrid(TabSheet_Grid);
    wwDBGrid->setToolTip(QStringLiteral("Lijstweergave"));
    wwDBGrid->setStatusTip(QStringLiteral("Lijstweergave"));
    wwDBGrid->setDataSource(wwDataSource);
    auto *gridLayout = new QVBoxLayout(TabSheet_Grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(wwDBGrid);
    Splitter->setStretchFactor(1, 1);
    clientLayout()->addWidget(Splitter, 1);
    storeLayoutOf(Splitter);
    attachGrid(wwDBGrid);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);
    Menu_Bestand = addMenu(QStringLiteral("&Bestand"), QStringLiteral("Menu_Bestand"), QStringLiteral("Basisgegevens"));
    Menu_Bestand->addAction(Action_Close);
    Menu_Beeld = addMenu(QStringLiteral("B&eeld"), QStringLiteral("Menu_Beeld"), QStringLiteral("Beeld instellingen"));
    Action_Herstellen = Menu_Beeld->addAction(QStringLiteral("Herstellen"));
    Action_Herstellen->setObjectName(QStringLiteral("MenuItem_Herstellen"));
    Action_Herstellen->setStatusTip(QStringLiteral("Orginele scherminstellingen herstellen"));
    connect(Action_Herstellen, &QAction::triggered, this, [this] { MenuItem_HerstellenClick(); });
    Menu_Help = addMenu(QStringLiteral("&Help"), QStringLiteral("Menu_Help"), QStringLiteral("Helpfuncties"));
    QAction *help = Menu_Help->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("MenuItem_Help"));
    connect(help, &QAction::triggered, this, [this] { HelpClick(); });
    QAction *teamviewer = Menu_Help->addAction(QStringLiteral("Teamviewer"));
    teamviewer->setObjectName(QStringLiteral("MenuItem_Teamviewer"));
    connect(teamviewer, &QAction::triggered, this, [this] { TeamviewerClick(); });

    PopupMenu_Tree = createPopup(fcDBTreeView, QStringLiteral("PopupMenu_Tree"));
    PopupMenu_Grid = createPopup(wwDBGrid, QStringLiteral("PopupMenu_Grid"));

    connect(wwDBNavigator, &DbNavigator::locateRequested, this, [this] { showLocateDialog(); });
    connect(wwDBNavigator, &DbNavigator::searchRequested, this, [this] { Action_ZoekenExecute(); });
    connect(wwDBNavigator, &DbNavigator::filterRequested, this, [this] { showFilterDialog(); });
    connect(wwDBNavigator, &DbNavigator::recordViewRequested, this, [this] { showRecordView(); });
    connect(qApp, &QApplication::focusChanged, this, &THoofdScherm::onFocusChanged);
    wwDBNavigator->setEnabled(false);

    // Tab goes from the tree to the grid; the page tabs are switched with Ctrl+Tab.
    PageControl->tabBar()->setFocusPolicy(Qt::NoFocus);
    PageControl->setFocusPolicy(Qt::NoFocus);
    setTabOrder(fcDBTreeView, wwDBGrid);

    // An active filter explains an empty or short grid.
    StatusPanel_Filter = new QLabel(QStringLiteral("Filter actief"), statusBar());
    StatusPanel_Filter->setObjectName(QStringLiteral("StatusPanel_Filter"));
    StatusPanel_Filter->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; padding: 0 6px; }"));
    StatusPanel_Filter->hide();
    statusBar()->addPermanentWidget(StatusPanel_Filter);
    for (const auto signal : {&DataSource::viewChanged, &DataSource::tableChanged})
        connect(wwDataSource, signal, this, &THoofdScherm::updateFilterPanel);

    BtnPrint->setIcon(ToolIcons::printer());
    BtnSearch->setIcon(ToolIcons::magnifier());
}

bool THoofdScherm::isFilterActive() const
{
    const Table *table = wwDataSource->table();
    return table && table->isOpen() && table->filtered() && !table->filter().trimmed().isEmpty() && !m_filter.isEmpty();
}

void THoofdScherm::updateFilterPanel()
{
    StatusPanel_Filter->setVisible(isFilterActive());
}

// Focus moves while the controls are taken down; the window no longer follows it.
QAction *THoofdScherm::makeAction(QObject *owner, const char *name, const char *caption, const char *hint)
{
    auto *action = new QAction(QString::fromUtf8(caption), owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(QString::fromUtf8(*hint ? hint : caption));
    action->setStatusTip(QString::fromUtf8(hint));
    return action;
}

QAction *THoofdScherm::separator(QObject *owner)
{
    auto *action = new QAction(owner);
    action->setSeparator(true);
    return action;
}

QToolButton *THoofdScherm::actionButton(const char *name, QAction *action)
{
    auto *button = new QToolButton(toolBar());
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

void THoofdScherm::insertBeforeFolderButton(const QList<QWidget *> &widgets, bool hideFolderButton)
{
    for (QAction *action : toolBar()->actions()) {
        if (toolBar()->widgetForAction(action) == BtnOpen) {
            for (QWidget *widget : widgets)
                toolBar()->insertWidget(action, widget);
            if (hideFolderButton)
                action->setVisible(false);
            break;
        }
    }
}

void THoofdScherm::describePrintButton(const QAction *print)
{
    BtnPrint->setToolTip(print->statusTip());
    BtnPrint->setStatusTip(print->statusTip());
}

void THoofdScherm::setNavigatorActions(QAction *insert, QAction *remove, QAction *edit)
{
    using Button = DbNavigator::Button;
    QList<Button> buttons = DbNavigator::allButtons();
    for (const Button hidden : {Button::RecordView, Button::Locate, Button::Search})
        buttons.removeAll(hidden);
    wwDBNavigator->setVisibleButtons(buttons);
    wwDBNavigator->setButtonAction(Button::Insert, insert);
    wwDBNavigator->setButtonAction(Button::Delete, remove);
    wwDBNavigator->setButtonAction(Button::Edit, edit);
}

THoofdScherm::~THoofdScherm()
{
    disconnect(qApp, nullptr, this, nullptr);
}

QMenu *THoofdScherm::addMenu(const QString &title, const QString &name, const QString &hint)
{
    QMenu *menu = MainMenu->addMenu(title);
    menu->setObjectName(name);
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

QMenu *THoofdScherm::createPopup(QWidget *owner, const QString &name)
{
    auto *popup = new QMenu(owner);
    popup->setObjectName(name);
    popup->addSeparator();
    popup->addAction(Action_Close);
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, popup, [popup, owner](const QPoint &at) {
        popup->popup(owner->mapToGlobal(at));
    });
    return popup;
}

void THoofdScherm::addPopupAction(QMenu *popup, QAction *action)
{
    const QList<QAction *> actions = popup->actions();
    popup->insertAction(actions.size() >= 2 ? actions[actions.size() - 2] : nullptr, action);
}

void THoofdScherm::attachGrid(DbGrid *grid)
{
    if (m_grids.contains(grid))
        return;
    m_grids << grid;
    storeLayoutOf(grid);
    connect(grid, &DbGrid::titleClicked, this, [this, grid](int column) { wwDBGridTitleButtonClick(grid, column); });
}

void THoofdScherm::onFocusChanged(QWidget *, QWidget *now)
{
    if (now && now->window() == this)
        wwDBNavigator->setEnabled(PageControl->isAncestorOf(now));
}

void THoofdScherm::showEvent(QShowEvent *event)
{
    TBasisDbForm::showEvent(event);
    setMinimumWidth(toolBar()->sizeHint().width());
    fcDBTreeView->setFocus();
}

DbGrid *THoofdScherm::currentGrid() const
{
    DbGrid *found = nullptr;
    for (const QPointer<DbGrid> &grid : m_grids) {
        if (!grid || grid->table() != wwDataSource->table())
            continue;
        if (grid->isVisible())
            return grid;
        if (!found)
            found = grid;
    }
    return found;
}

QStringList THoofdScherm::deletionCaptions() const
{
    const DbGrid *grid = currentGrid();
    return grid && grid->table() && !grid->table()->isEmpty() ? grid->selectedCaptions() : QStringList();
}

QStringList THoofdScherm::searchFields() const
{
    QStringList fields;
    for (const GridColumn &column : wwDBGrid->columns())
        fields << column.field;
    return fields;
}

void THoofdScherm::showLocateDialog()
{
    m_search.setTable(wwDataSource->table());
    LocateDialog dialog(m_search, searchFields(), this);
    QHash<QString, QString> captions;
    if (const DbGrid *grid = currentGrid()) {
        for (const GridColumn &column : grid->columns())
            captions.insert(column.field, column.caption());
    }
    dialog.setFieldCaptions(captions);
    showModal(&dialog);
    m_lastSearch = dialog.result();
}

void THoofdScherm::Action_ZoekenExecute()
{
    m_search.setTable(wwDataSource->table());
    if (!m_search.hasText()) {
        showLocateDialog();
        return;
    }
    m_lastSearch = m_search.findNext();
    TableSearch::tell(m_lastSearch);
}

void THoofdScherm::Action_StartZoekExecute()
{
    m_search.forget();
    Action_ZoekenExecute();
}

void THoofdScherm::showFilterDialog()
{
    Table *table = wwDataSource->table();
    if (!table || !wwDataSource->isActive())
        return;
    FilterDialog dialog(*table, m_filter, this);
    showModal(&dialog);
    updateFilterPanel();
}

void THoofdScherm::showRecordView()
{
    if (!wwDataSource->isActive())
        return;
    RecordViewDialog dialog(*wwDataSource, this);
    showModal(&dialog);
}

void THoofdScherm::wwDBGridTitleButtonClick(DbGrid *grid, int column)
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(grid->columnTitle(column));
    dialog.setLabelText(QStringLiteral("Voer een nieuwe kolomtitel in"));
    dialog.setTextValue(QString());
    dialog.setOkButtonText(QStringLiteral("&OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuleren"));
    if (showModal(&dialog) == QDialog::Accepted)
        grid->setColumnTitle(column, dialog.textValue());
}

void THoofdScherm::BtnOpenClick()
{
    QFileDialog dialog(this, QStringLiteral("Openen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (showModal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        DesktopOpen::address(QUrl::fromLocalFile(dialog.selectedFiles().constFirst()), QStringLiteral("dit bestand"));
}

void THoofdScherm::HelpClick()
{
    DesktopOpen::manual(QCoreApplication::applicationDirPath());
}

void THoofdScherm::TeamviewerClick()
{
    DesktopOpen::address(QUrl(remoteSupportAddress), QStringLiteral("de downloadpagina voor hulp op afstand"));
}

void THoofdScherm::MenuItem_HerstellenClick()
{
    requestLayoutReset();
    close();
}

bool THoofdScherm::canClose()
{
    for (const QPointer<DbGrid> &grid : std::as_const(m_grids)) {
        if (grid)
            grid->clearRowSelection();
    }
    return TBasisDbForm::canClose();
}

void THoofdScherm::saveLayout(UserSettings &settings, const QString &section)
{
    TBasisDbForm::saveLayout(settings, section);
    m_search.save(settings, section);
}

void THoofdScherm::restoreLayout(const UserSettings &settings, const QString &section)
{
    TBasisDbForm::restoreLayout(settings, section);
    m_search.restore(settings, section);
}
