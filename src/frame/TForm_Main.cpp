#include "frame/TForm_Main.h"

#include "core/Dlg.h"
#include "frame/AboutBox.h"
#include "frame/DesktopOpen.h"
#include "frame/KeypadDecimalFilter.h"
#include "frame/MenuKeys.h"
#include "frame/ShowModal.h"
#include "frame/WidgetPlacement.h"
#include "frame/WidgetUpdateView.h"
#include "frame/update/UpdateSchedule.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString sectionName = QStringLiteral("Form_Main");
const QString keyLastCheck = QStringLiteral("RzDateTimePicker.Date");
const QString textNotAvailable = QStringLiteral("Deze functie is nog niet beschikbaar.");
const QString textSettingsNotSaved =
    QStringLiteral("De gebruikersinstellingen konden niet worden opgeslagen in %1.");
const QString remoteSupportAddress = QStringLiteral("https://www.teamviewer.com/nl/download/");
const QString textUpdatesFromPackageManager = QStringLiteral(
    "Nieuwe versies van dit programma komen via het pakketbeheer van uw systeem "
    "(op Linux bijvoorbeeld \"Software bijwerken\" of \"sudo apt upgrade\").\r\n"
    "Een eigen update-adres kunt u instellen in Pendrako.ini, onder [Update] met Server=.");

struct DatabaseEntry {
    const char *caption;
    const char *name;
    const char *hint;
    int operation;
    bool separatorBefore;
};

// "Beheer": each entry hands its operation number to the database functions window.
constexpr DatabaseEntry databaseEntries[] = {
    {"Converteren", "ActConvert", "Bestanden converteren", 4, false},
    {"Indexeren", "ActIndex", "Bestanden opnieuw indexeren", 0, false},
    {"Controleren", "ActVerify", "Bestands opbouw controleren", 7, true},
    {"Herbouwen", "ActRebuild", "Bestanden herbouwen", 1, false},
    {"Backup", "ActBackup", "Reserve kopie maken van bestanden", 8, true},
    {"Restore", "ActRestore", "Reserve kopie terugzetten", 9, false},
    {"Exporteren", "ActExport", "Bestanden exporteren", 6, true},
};

} // namespace

TForm_Main::TForm_Main(MainWindowSetup setup, QWidget *parent)
    : QMainWindow(parent)
    , m_setup(std::move(setup))
    , m_programFolder(m_setup.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                      : m_setup.programFolder)
    , m_userSettings(m_setup.userSettingsFile.isEmpty() ? UserSettings::defaultFileName()
                                                        : m_setup.userSettingsFile)
    , m_updateConfig(m_setup.update ? *m_setup.update : UpdateConfig::fromUserSettings(m_userSettings))
{
    setObjectName(sectionName);
    setWindowTitle(QStringLiteral("Project Calculatie"));

    auto *client = new QWidget(this);
    m_background = new QLabel(client);
    m_background->setObjectName(QStringLiteral("Image_Background"));
    m_background->setAlignment(Qt::AlignCenter);
    m_progressBar = new QProgressBar(client);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setVisible(false);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_background, 1);
    layout->addWidget(m_progressBar);
    setCentralWidget(client);

    buildMenus();
    MenuKeys::assign(menuBar());
    MenuKeys::addMenuBarKey(this, menuBar());
    buildStatusBar();
    loadBackground();
    qApp->installEventFilter(new KeypadDecimalFilter(this));

    if (m_setup.buildCatalogue)
        m_setup.buildCatalogue();
    createSettingsModule();
    restoreUserSettings();
}

TForm_Main::~TForm_Main()
{
    // The settings module goes before the windows it may refer to.
    m_settingsModule.reset();
}

void TForm_Main::buildMenus()
{
    QMenu *bestand = addMenu(QStringLiteral("&Bestand"), QStringLiteral("Menu_Bestand"),
                             QStringLiteral("Bestanden bewerken"));
    addWindowEntry(bestand, QStringLiteral("Normen"), QStringLiteral("Action_Normen_Groepen"),
                   QStringLiteral("Normen en Groepen"));
    addWindowEntry(bestand, QStringLiteral("Materialen"), QStringLiteral("Action_Materialen"),
                   QStringLiteral("Materialen en materiaalgroepen"));
    addWindowEntry(bestand, QStringLiteral("Adressen"), QStringLiteral("Action_Adressen"),
                   QStringLiteral("Adressen invoeren/wijzigen"));
    addWindowEntry(bestand, QStringLiteral("Prijslijsten"), QStringLiteral("Action_PrijsUpdates"),
                   QStringLiteral("Update prijslijsten"));
    bestand->addSeparator();
    addWindowEntry(bestand, QStringLiteral("Systeem"), QStringLiteral("Action_Systeem"),
                   QStringLiteral("Systeem gegevens invoeren/wijzigen"));
    bestand->addSeparator();
    QAction *einde = addEntry(bestand, QStringLiteral("Einde"), QStringLiteral("Action_Afsluiten"),
                              QStringLiteral("Programma afsluiten"));
    einde->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(einde, &QAction::triggered, this, &TForm_Main::Action_AfsluitenExecute);

    QMenu *module = addMenu(QStringLiteral("&Module"), QStringLiteral("Menu_Module"));
    addWindowEntry(module, QStringLiteral("Voorcalculatie"), QStringLiteral("Action_Begroten"),
                   QStringLiteral("Voorcalculatie invoeren"));
    addWindowEntry(module, QStringLiteral("Facturering"), QStringLiteral("Action_Facturering"),
                   QStringLiteral("Facturen invoeren en afdrukken"));
    addWindowEntry(module, QStringLiteral("Nacalculatie"), QStringLiteral("Action_Nacalculatie"),
                   QStringLiteral("Nacalculatie/Regiewerk invoeren of wijzigen"));
    module->addSeparator();
    addWindowEntry(module, QStringLiteral("Tekstverwerker"), QStringLiteral("MenuItem_Tekstverwerker"),
                   QStringLiteral("Start de ingebouwde tekstverwerker"));

    QMenu *beheer = addMenu(QStringLiteral("B&eheer"), QStringLiteral("Menu_Beheer"));
    for (const DatabaseEntry &entry : databaseEntries) {
        if (entry.separatorBefore)
            beheer->addSeparator();
        QAction *action = addEntry(beheer, QString::fromUtf8(entry.caption), QString::fromUtf8(entry.name),
                                   QString::fromUtf8(entry.hint));
        const int operation = entry.operation;
        connect(action, &QAction::triggered, this, [this, operation] { openDatabaseFunctions(operation); });
    }

    QMenu *help = addMenu(QStringLiteral("&Help"), QStringLiteral("Menu_Help"));
    connect(addEntry(help, QStringLiteral("Help"), QStringLiteral("MenuItem_Help"), {}), &QAction::triggered,
            this, &TForm_Main::HelpClick);
    connect(addEntry(help, QStringLiteral("Teamviewer"), QStringLiteral("MenuItem_Teamviewer"), {}),
            &QAction::triggered, this, &TForm_Main::TeamviewerClick);
    connect(addEntry(help, QStringLiteral("Informatie"), QStringLiteral("MenuItem_Informatie"), {}),
            &QAction::triggered, this, &TForm_Main::InformatieClick);
    help->addSeparator();
    connect(addEntry(help, QStringLiteral("Update"), QStringLiteral("Action_CheckUpdate"),
                     QStringLiteral("Kijk of er nieuwe updates beschikbaar zijn")),
            &QAction::triggered, this, &TForm_Main::Action_CheckUpdateExecute);
}

QMenu *TForm_Main::addMenu(const QString &title, const QString &name, const QString &hint)
{
    QMenu *menu = menuBar()->addMenu(title);
    menu->setObjectName(name);
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

QAction *TForm_Main::addEntry(QMenu *menu, const QString &caption, const QString &name, const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setStatusTip(hint);
    menu->addAction(action);
    return action;
}

void TForm_Main::addWindowEntry(QMenu *menu, const QString &caption, const QString &name, const QString &hint)
{
    connect(addEntry(menu, caption, name, hint), &QAction::triggered, this, [this, name] { openWindow(name); });
}

void TForm_Main::buildStatusBar()
{
    // The panels sit in one row of their own, so their widths do not depend on the status
    // bar's own spacing: hint panel, then the key indicators.
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(false);
    auto *panels = new QWidget(bar);
    auto *row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(PanelSpacing);
    m_hintPanel = new QLabel(panels);
    m_hintPanel->setObjectName(QStringLiteral("StatusPanel_Hint"));
    m_hintPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_hintPanel);
    row->addStretch();
    const std::pair<const char *, const char *> indicators[] = {
        {"StatusPanel_Caps", "Caps"},
        {"StatusPanel_Num", "Num"},
        {"StatusPanel_Over", "Over"},
        {"StatusPanel_Scroll", "Scroll"},
    };
    for (const auto &[name, text] : indicators) {
        auto *indicator = new QLabel(QString::fromUtf8(text), panels);
        indicator->setObjectName(QString::fromUtf8(name));
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setFrameShape(QFrame::StyledPanel);
        indicator->setFixedWidth(IndicatorWidth);
        row->addWidget(indicator);
    }
    bar->addWidget(panels, 1);
    bar->installEventFilter(this);
}

// The firm's own "Logo.bmp" in the program folder, centred; else the program's own neutral
// picture, filling the window.
void TForm_Main::loadBackground()
{
    const QString fileName = QDir(m_programFolder).filePath(QStringLiteral("Logo.bmp"));
    const QPixmap logo = QFileInfo::exists(fileName) ? QPixmap(fileName) : QPixmap();
    if (!logo.isNull()) {
        m_background->setScaledContents(false);
        m_background->setPixmap(logo);
        return;
    }
    Q_INIT_RESOURCE(frame_resources);
    m_background->setPixmap(QPixmap(QStringLiteral(":/frame/Achtergrond.png")));
    m_background->setScaledContents(true);
    m_background->setMinimumSize(1, 1);
    m_background->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void TForm_Main::restoreUserSettings()
{
    WidgetPlacement::apply(*this, m_userSettings.readPlacement(sectionName), QSize(1024, 700), true);
    m_lastUpdateCheck = m_userSettings.readDate(sectionName, keyLastCheck, UpdateSchedule::firstLastCheck());
}

bool TForm_Main::saveUserSettings()
{
    m_userSettings.writePlacement(sectionName, WidgetPlacement::capture(*this));
    m_userSettings.writeDate(sectionName, keyLastCheck, m_lastUpdateCheck);
    return m_userSettings.save();
}

void TForm_Main::createSettingsModule()
{
    if (m_setup.createSettings && !m_settingsModule)
        m_settingsModule = m_setup.createSettings(this);
}

void TForm_Main::setOpener(const QString &actionName, WindowOpener opener)
{
    m_openers.insert(actionName, std::move(opener));
}

void TForm_Main::setDatabaseFunctionsOpener(DatabaseFunctionsOpener opener)
{
    m_databaseFunctionsOpener = std::move(opener);
}

void TForm_Main::setSystemInfoOpener(WindowOpener opener)
{
    m_systemInfoOpener = std::move(opener);
}

QAction *TForm_Main::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// Without an update address of its own the program asks no server at start-up.
bool TForm_Main::checkForUpdatesIfDue(const QDate &today)
{
    return m_updateConfig.configured && UpdateSchedule::isDue(m_lastUpdateCheck, today) && runUpdateCheck();
}

bool TForm_Main::runUpdateCheck()
{
    if (m_updateRunning)
        return false;
    if (!m_updateConfig.configured) {
        Dlg::information(textUpdatesFromPackageManager);
        return false;
    }
    const QScopedValueRollback running(m_updateRunning, true);
    m_lastUpdateCheck = QDate::currentDate();

    WidgetUpdateView view(this, *m_progressBar);
    UpdateCheck check(m_updateConfig, view);
    if (m_setup.runProgram)
        check.setProgramRunner(m_setup.runProgram);
    check.setLog(m_setup.log);
    return check.run() == UpdateCheck::Outcome::Started;
}

bool TForm_Main::event(QEvent *event)
{
    // Hints go to the hint panel instead of covering the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        m_hintPanel->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TForm_Main::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == statusBar() && event->type() == QEvent::Resize)
        m_hintPanel->setFixedWidth(std::max(0, statusBar()->width() - HintPanelMargin));
    return QMainWindow::eventFilter(watched, event);
}

void TForm_Main::closeEvent(QCloseEvent *event)
{
    // The update check waits for the network inside this window's lifetime.
    if (m_updateRunning) {
        event->ignore();
        return;
    }
    if (!saveUserSettings())
        Dlg::warning(textSettingsNotSaved.arg(QDir::toNativeSeparators(m_userSettings.fileName())));
    event->accept();
}

void TForm_Main::Action_AfsluitenExecute()
{
    close();
}

void TForm_Main::Action_CheckUpdateExecute()
{
    if (runUpdateCheck())
        close();
}

void TForm_Main::HelpClick()
{
    DesktopOpen::manual(m_programFolder);
}

void TForm_Main::TeamviewerClick()
{
    DesktopOpen::address(QUrl(remoteSupportAddress), QStringLiteral("de downloadpagina voor hulp op afstand"));
}

void TForm_Main::InformatieClick()
{
    AboutBox box([this](QWidget *owner) { openSystemInfo(owner); }, this);
    showModal(&box);
}

void TForm_Main::openWindow(const QString &actionName)
{
    const auto opener = m_openers.constFind(actionName);
    if (opener == m_openers.constEnd() || !*opener) {
        Dlg::information(textNotAvailable);
        return;
    }
    (*opener)(this);
}

void TForm_Main::openDatabaseFunctions(int operation)
{
    if (!m_databaseFunctionsOpener) {
        Dlg::information(textNotAvailable);
        return;
    }
    // The database functions window works on the tables the settings module holds open.
    m_settingsModule.reset();
    struct Recreate {
        TForm_Main *window;
        ~Recreate() { window->createSettingsModule(); }
    } recreate{this};
    m_databaseFunctionsOpener(this, operation);
}

void TForm_Main::openSystemInfo(QWidget *owner)
{
    if (!m_systemInfoOpener) {
        Dlg::information(textNotAvailable);
        return;
    }
    m_systemInfoOpener(owner);
}
