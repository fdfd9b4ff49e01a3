#pragma once

#include "frame/MainWindowSetup.h"
#include "frame/UserSettings.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QProgressBar;

// The main window: background picture, menus that open every module window, help, remote
// support, the information box and the update check.
class TForm_Main final : public QMainWindow {
    Q_OBJECT

public:
    using WindowOpener = std::function<void(QWidget *owner)>;
    using DatabaseFunctionsOpener = std::function<void(QWidget *owner, int operation)>;

    static constexpr int IndicatorWidth = 40;
    static constexpr int PanelSpacing = 3;
    static constexpr int HintPanelMargin = 172; // the hint panel is the status bar's width minus this

    explicit TForm_Main(MainWindowSetup setup = {}, QWidget *parent = nullptr);
    ~TForm_Main() override;

    // Connects a menu entry, by action name ("Action_Adressen", "MenuItem_Tekstverwerker", ...),
    // to the window it opens. The opener creates the window with the owner, shows it with
    // showModal() and frees it. Entries without an opener say the function is not available.
    void setOpener(const QString &actionName, WindowOpener opener);
    // The "Beheer" entries open the database functions window with their operation number;
    // the settings module is dropped while that window is open.
    void setDatabaseFunctionsOpener(DatabaseFunctionsOpener opener);
    // The "Systeem" button of the information box.
    void setSystemInfoOpener(WindowOpener opener);

    QAction *action(const QString &name) const;

    // At start-up, before the window is shown: runs the update check when the last one lies
    // more than 30 days before today. True when an update was started and the program ends.
    bool checkForUpdatesIfDue(const QDate &today = QDate::currentDate());
    // True when an update was started.
    bool runUpdateCheck();
    QDate lastUpdateCheck() const { return m_lastUpdateCheck; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    QMenu *addMenu(const QString &title, const QString &name, const QString &hint = {});
    QAction *addEntry(QMenu *menu, const QString &caption, const QString &name, const QString &hint);
    void addWindowEntry(QMenu *menu, const QString &caption, const QString &name, const QString &hint);
    void buildStatusBar();
    void loadBackground();
    void restoreUserSettings();
    bool saveUserSettings();
    void createSettingsModule();

    void Action_AfsluitenExecute();
    void Action_CheckUpdateExecute();
    void HelpClick();
    void TeamviewerClick();
    void InformatieClick();
    void openWindow(const QString &actionName);
    void openDatabaseFunctions(int operation);
    void openSystemInfo(QWidget *owner);

    MainWindowSetup m_setup;
    QString m_programFolder;
    UserSettings m_userSettings;
    UpdateConfig m_updateConfig;
    QDate m_lastUpdateCheck;
    bool m_updateRunning = false;

    QHash<QString, WindowOpener> m_openers;
    DatabaseFunctionsOpener m_databaseFunctionsOpener;
    WindowOpener m_systemInfoOpener;
    std::shared_ptr<void> m_settingsModule;

    QLabel *m_background = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_hintPanel = nullptr;
};
