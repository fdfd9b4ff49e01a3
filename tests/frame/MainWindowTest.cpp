#include "LoopbackWebServer.h"

#include "frame/AboutBox.h"
#include "frame/ShowModal.h"
#include "frame/TForm_Main.h"
#include "support/ScriptedPresenter.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString textNotAvailable = QStringLiteral("Deze functie is nog niet beschikbaar.");

// Stands in for the desktop: records the addresses it is asked to open.
class UrlRecorder final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowSetup setup(const QUrl &server = QUrl(QStringLiteral("https://127.0.0.1:9"))) const
    {
        MainWindowSetup setup;
        setup.programFolder = m_folder.path();
        setup.userSettingsFile = settingsFile();
        UpdateConfig update = UpdateConfig::standard();
        update.serverBase = server;
        update.extraCaCertificates = LoopbackWebServer::certificates();
        update.currentVersion = QStringLiteral("Versie 1.1.0.958");
        setup.update = update;
        return setup;
    }
    QString settingsFile() const { return m_folder.filePath(QStringLiteral("Pendrako.ini")); }

    void writeSettings(const QByteArray &text) const
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_folder;
    ScriptedPresenter m_script;
};

TEST_F(MainWindowTest, MenusHoldEveryEntryWithItsHintAndShortcut)
{
    struct Entry {
        const char *caption; // "-" for a separator
        const char *name;
        const char *hint;
        const char *shortcut;
    };
    struct Menu {
        const char *title;
        const char *hint;
        QList<Entry> entries;
    };
    const QList<Menu> expected = {
        {"Bestand", "Bestanden bewerken",
         {{"Normen", "Action_Normen_Groepen", "Normen en Groepen", ""},
          {"Materialen", "Action_Materialen", "Materialen en materiaalgroepen", ""},
          {"Adressen", "Action_Adressen", "Adressen invoeren/wijzigen", ""},
          {"Prijslijsten", "Action_PrijsUpdates", "Update prijslijsten", ""},
          {"-", "", "", ""},
          {"Systeem", "Action_Systeem", "Systeem gegevens invoeren/wijzigen", ""},
          {"-", "", "", ""},
          {"Einde", "Action_Afsluiten", "Programma afsluiten", "Alt+F4"}}},
        {"Module", "",
         {{"Voorcalculatie", "Action_Begroten", "Voorcalculatie invoeren", ""},
          {"Facturering", "Action_Facturering", "Facturen invoeren en afdrukken", ""},
          {"Nacalculatie", "Action_Nacalculatie", "Nacalculatie/Regiewerk invoeren of wijzigen", ""},
          {"-", "", "", ""},
          {"Tekstverwerker", "MenuItem_Tekstverwerker", "Start de ingebouwde tekstverwerker", ""}}},
        {"Beheer", "",
         {{"Converteren", "ActConvert", "Bestanden converteren", ""},
          {"Indexeren", "ActIndex", "Bestanden opnieuw indexeren", ""},
          {"-", "", "", ""},
          {"Controleren", "ActVerify", "Bestands opbouw controleren", ""},
          {"Herbouwen", "ActRebuild", "Bestanden herbouwen", ""},
          {"-", "", "", ""},
          {"Backup", "ActBackup", "Reserve kopie maken van bestanden", ""},
          {"Restore", "ActRestore", "Reserve kopie terugzetten", ""},
          {"-", "", "", ""},
          {"Exporteren", "ActExport", "Bestanden exporteren", ""}}},
        {"Help", "",
         {{"Help", "MenuItem_Help", "", ""},
          {"Teamviewer", "MenuItem_Teamviewer", "", ""},
          {"Informatie", "MenuItem_Informatie", "", ""},
          {"-", "", "", ""},
          {"Update", "Action_CheckUpdate", "Kijk of er nieuwe updates beschikbaar zijn", ""}}},
    };

    TForm_Main window(setup());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Project Calculatie"));
    const QList<QAction *> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), expected.size());
    for (qsizetype m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(expected[m].title);
        // Menus carry "&" mnemonics.
        EXPECT_EQ(QString(menus[m]->text()).remove(u'&'), QString::fromUtf8(expected[m].title));
        EXPECT_EQ(menus[m]->statusTip(), QString::fromUtf8(expected[m].hint));
        const QList<QAction *> entries = menus[m]->menu()->actions();
        ASSERT_EQ(entries.size(), expected[m].entries.size());
        for (qsizetype e = 0; e < entries.size(); ++e) {
            const Entry &entry = expected[m].entries[e];
            SCOPED_TRACE(entry.caption);
            if (QByteArray(entry.caption) == "-") {
                EXPECT_TRUE(entries[e]->isSeparator());
                continue;
            }
            EXPECT_EQ(QString(entries[e]->text()).remove(u'&'), QString::fromUtf8(entry.caption));
            EXPECT_EQ(entries[e]->objectName(), QString::fromUtf8(entry.name));
            EXPECT_EQ(entries[e]->statusTip(), QString::fromUtf8(entry.hint));
            EXPECT_EQ(entries[e]->shortcut().toString(), QString::fromUtf8(entry.shortcut));
            EXPECT_TRUE(entries[e]->isVisible() && entries[e]->isEnabled());
        }
    }
}

TEST_F(MainWindowTest, WindowEntriesUseTheirOpenerOrSayTheyAreNotAvailable)
{
    TForm_Main window(setup());
    const char *names[] = {"Action_Normen_Groepen", "Action_Materialen", "Action_Adressen", "Action_PrijsUpdates",
                           "Action_Systeem", "Action_Begroten", "Action_Facturering", "Action_Nacalculatie",
                           "MenuItem_Tekstverwerker", "ActConvert", "ActBackup"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        m_script.clear();
        window.action(QString::fromUtf8(name))->trigger();
        ASSERT_EQ(m_script.messages().size(), 1);
        EXPECT_EQ(m_script.messages()[0].text, textNotAvailable);
        EXPECT_EQ(m_script.messages()[0].kind, Dlg::Kind::Information);
    }

    m_script.clear();
    QList<QWidget *> owners;
    window.setOpener(QStringLiteral("Action_Adressen"), [&](QWidget *owner) { owners.append(owner); });
    window.action(QStringLiteral("Action_Adressen"))->trigger();
    EXPECT_EQ(owners, QList<QWidget *>{&window});
    EXPECT_TRUE(m_script.messages().isEmpty());
}

TEST_F(MainWindowTest, DataModulesAreMadeInOrderAndDroppedWithTheWindow)
{
    QStringList steps;
    std::weak_ptr<void> settingsModule;
    QWidget *settingsOwner = nullptr;
    MainWindowSetup modules = setup();
    modules.buildCatalogue = [&] { steps << QStringLiteral("catalogue"); };
    modules.createSettings = [&](QWidget *owner) {
        steps << QStringLiteral("settings");
        settingsOwner = owner;
        auto module = std::make_shared<int>(0);
        settingsModule = module;
        return module;
    };
    {
        TForm_Main window(modules);
        EXPECT_EQ(steps, QStringList({QStringLiteral("catalogue"), QStringLiteral("settings")}));
        EXPECT_EQ(settingsOwner, &window);
        EXPECT_FALSE(settingsModule.expired());
    }
    EXPECT_TRUE(settingsModule.expired());
}

TEST_F(MainWindowTest, BeheerEntriesOpenTheDatabaseFunctionsWindowWithoutTheSettingsModule)
{
    int settingsCreated = 0;
    std::weak_ptr<void> settingsModule;
    MainWindowSetup modules = setup();
    modules.createSettings = [&](QWidget *) {
        ++settingsCreated;
        auto module = std::make_shared<int>(0);
        settingsModule = module;
        return module;
    };
    TForm_Main window(modules);
    QList<int> operations;
    window.setDatabaseFunctionsOpener([&](QWidget *owner, int operation) {
        EXPECT_EQ(owner, &window);
        EXPECT_TRUE(settingsModule.expired());
        operations.append(operation);
    });

    for (const char *name : {"ActConvert", "ActIndex", "ActVerify", "ActRebuild", "ActBackup", "ActRestore", "ActExport"})
        window.action(QString::fromUtf8(name))->trigger();

    EXPECT_EQ(operations, QList<int>({4, 0, 7, 1, 8, 9, 6}));
    EXPECT_EQ(settingsCreated, 8);
    EXPECT_FALSE(settingsModule.expired());
    EXPECT_TRUE(m_script.messages().isEmpty());
}

TEST_F(MainWindowTest, StatusBarShowsHintsBesideTheKeyIndicators)
{
    TForm_Main window(setup());
    window.setWindowState(Qt::WindowNoState);
    window.show();
    window.resize(900, 600);
    QCoreApplication::processEvents();

    auto *hint = window.findChild<QLabel *>(QStringLiteral("StatusPanel_Hint"));
    ASSERT_TRUE(hint);
    window.action(QStringLiteral("Action_Adressen"))->showStatusText(&window);
    EXPECT_EQ(hint->text(), QStringLiteral("Adressen invoeren/wijzigen"));
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());

    const std::pair<const char *, const char *> indicators[] = {
        {"StatusPanel_Caps", "Caps"}, {"StatusPanel_Num", "Num"}, {"StatusPanel_Over", "Over"},
        {"StatusPanel_Scroll", "Scroll"}};
    int right = 0;
    for (const auto &[name, text] : indicators) {
        auto *indicator = window.findChild<QLabel *>(QString::fromUtf8(name));
        ASSERT_TRUE(indicator) << name;
        EXPECT_EQ(indicator->text(), QString::fromUtf8(text));
        EXPECT_EQ(indicator->width(), 40);
        EXPECT_GT(indicator->x(), right) << name; // in this order, left to right
        right = indicator->x();
    }

    for (int width : {900, 640}) {
        window.resize(width, 600);
        QCoreApplication::processEvents();
        EXPECT_EQ(hint->width(), window.statusBar()->width() - 172) << width;
    }
}

TEST_F(MainWindowTest, BackgroundIsTheLogoFromTheProgramFolder)
{
    {
        // Without a logo of the firm's own, the program's own picture fills the window.
        TForm_Main window(setup());
        const auto *background = window.findChild<QLabel *>(QStringLiteral("Image_Background"));
        EXPECT_FALSE(background->pixmap().isNull());
        EXPECT_TRUE(background->hasScaledContents());
    }
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(m_folder.filePath(QStringLiteral("Logo.bmp")), "BMP"));
    TForm_Main window(setup());
    auto *background = window.findChild<QLabel *>(QStringLiteral("Image_Background"));
    EXPECT_EQ(background->pixmap().size(), QSize(64, 32));
    EXPECT_EQ(background->alignment(), Qt::AlignCenter);
    EXPECT_FALSE(background->hasScaledContents());
    EXPECT_FALSE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar"))->isVisibleTo(&window));
}

TEST_F(MainWindowTest, KeypadDecimalKeyTypesACommaInEveryEdit)
{
    TForm_Main window(setup());
    QLineEdit line;
    QPlainTextEdit text;
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, QString> keys[] = {
        {Qt::Key_Period, Qt::KeypadModifier, QStringLiteral(",")},
        {Qt::Key_Period, Qt::NoModifier, QStringLiteral(".")},
        {Qt::Key_Comma, Qt::KeypadModifier, QStringLiteral(",")},
        {Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5")},
    };
    for (const auto &[key, modifiers, typed] : keys) {
        line.clear();
        text.clear();
        QTest::keyClick(&line, key, modifiers);
        QTest::keyClick(&text, key, modifiers);
        EXPECT_EQ(line.text(), typed);
        EXPECT_EQ(text.toPlainText(), typed);
    }
    line.clear();
    QTest::keyClicks(&line, QStringLiteral("12"));
    QTest::keyClick(&line, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(&line, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(line.text(), QStringLiteral("12,5"));
}

TEST_F(MainWindowTest, OpensMaximisedUntilAPlacementIsStored)
{
    {
        TForm_Main window(setup());
        EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(window.lastUpdateCheck(), QDate(2018, 11, 28));
    }
    writeSettings("[Form_Main]\nLeft=100\nTop=80\nWidth=640\nHeight=480\nMaximized=N\n"
                  "RzDateTimePicker.Date=2024-02-29\n");
    TForm_Main window(setup());
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(window.geometry(), QRect(100, 80, 640, 480));
    EXPECT_EQ(window.lastUpdateCheck(), QDate(2024, 2, 29));
}

TEST_F(MainWindowTest, EindeClosesTheWindowAndStoresPlacementAndLastCheck)
{
    writeSettings("[Form_Main]\nLeft=100\nTop=80\nWidth=640\nHeight=480\nMaximized=FALSE\n"
                  "RzDateTimePicker.Date=2024-02-29\n[Form_Adres]\nLeft=3\n");
    TForm_Main window(setup());
    window.show();
    window.setGeometry(120, 90, 700, 500);
    window.action(QStringLiteral("Action_Afsluiten"))->trigger();

    EXPECT_FALSE(window.isVisible());
    const QByteArray file = contents(settingsFile());
    EXPECT_TRUE(file.contains("Left=120\n")) << file.constData();
    EXPECT_TRUE(file.contains("Width=700\n")) << file.constData();
    EXPECT_TRUE(file.contains("RzDateTimePicker.Date=2024-02-29\n")) << file.constData();
    EXPECT_TRUE(file.contains("[Form_Adres]\nLeft=3\n")) << file.constData();
    EXPECT_TRUE(m_script.messages().isEmpty());
}

TEST_F(MainWindowTest, UnwritableSettingsFileIsReportedOnClose)
{
    MainWindowSetup unwritable = setup();
    QFile blocker(m_folder.filePath(QStringLiteral("bestand")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    unwritable.userSettingsFile = m_folder.filePath(QStringLiteral("bestand/Pendrako.ini"));
    TForm_Main window(unwritable);
    window.close();
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_script.messages()[0].kind, Dlg::Kind::Warning);
    EXPECT_EQ(m_script.messages()[0].text,
              QStringLiteral("De gebruikersinstellingen konden niet worden opgeslagen in %1.")
                  .arg(unwritable.userSettingsFile));
}

TEST_F(MainWindowTest, HelpAndRemoteSupportOpenTheirAddresses)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    TForm_Main window(setup());
    const QString manual = m_folder.filePath(QStringLiteral("handleiding.pdf"));
    // Without a manual the user is told so, instead of nothing happening.
    window.action(QStringLiteral("MenuItem_Help"))->trigger();
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_script.lastText(), "De handleiding is niet gevonden:\r\n" + QDir::toNativeSeparators(manual));
    QFile pdf(manual);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    window.action(QStringLiteral("MenuItem_Help"))->trigger();
    window.action(QStringLiteral("MenuItem_Teamviewer"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("handleiding.pdf"))));
    EXPECT_EQ(recorder.urls[1].scheme(), QStringLiteral("https"));
    EXPECT_FALSE(recorder.urls[1].host().isEmpty());
}

TEST_F(MainWindowTest, InformationBoxShowsTheVersionAndOpensSystemInformation)
{
    TForm_Main window(setup());
    QStringList labels;
    QList<QWidget *> systemInfoOwners;
    const auto clickSysteem = [&](QDialog *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        dialog->findChild<QPushButton *>(QStringLiteral("Button_Systeem"))->click();
        return int(QDialog::Accepted);
    };
    {
        const ScopedModalHandler modal(clickSysteem);
        window.action(QStringLiteral("MenuItem_Informatie"))->trigger();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("Wendolin")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Versie " WENDOLIN_VERSION)));
    EXPECT_TRUE(labels.filter(QStringLiteral("href=\"https://")).size() == 1) << labels.join(u'|').toStdString();
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_script.messages()[0].text, textNotAvailable);

    window.setSystemInfoOpener([&](QWidget *owner) { systemInfoOwners.append(owner); });
    QDialog *box = nullptr;
    {
        const ScopedModalHandler modal([&](QDialog *dialog) {
            box = dialog;
            return clickSysteem(dialog);
        });
        window.action(QStringLiteral("MenuItem_Informatie"))->trigger();
    }
    ASSERT_EQ(systemInfoOwners.size(), 1);
    EXPECT_EQ(systemInfoOwners[0], box);
    EXPECT_EQ(m_script.messages().size(), 1);
}

TEST_F(MainWindowTest, UpdateEntryChecksAndRemembersTheDay)
{
    LoopbackWebServer server;
    server.serve(QStringLiteral("/download.php?update=Wendolin"),
                 "<META NAME=\"mxProduct\" CONTENT=\"Wendolin\">\n<META NAME=\"mxVersion\" CONTENT=\"Versie 1.1.0.958\">\n");
    TForm_Main window(setup(server.base()));
    const QDate before = QDate::currentDate();
    window.action(QStringLiteral("Action_CheckUpdate"))->trigger();
    const QDate after = QDate::currentDate();

    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_script.messages()[0].text, QStringLiteral("Er is geen update beschikbaar!"));
    EXPECT_TRUE(window.lastUpdateCheck() == before || window.lastUpdateCheck() == after);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(window.findChild<QProgressBar *>(QStringLiteral("ProgressBar"))->isVisibleTo(&window));
}

TEST_F(MainWindowTest, StartUpChecksForUpdatesOnlyAfterThirtyDays)
{
    LoopbackWebServer server;
    server.serve(QStringLiteral("/download.php?update=Wendolin"),
                 "<META NAME=\"mxProduct\" CONTENT=\"Wendolin\">\n<META NAME=\"mxVersion\" CONTENT=\"Versie 1.0\">\n");
    const QDate today(2024, 6, 30);
    const std::pair<QDate, int> cases[] = {{today.addDays(-30), 0}, {today.addDays(-31), 1}};
    for (const auto &[lastCheck, requests] : cases) {
        SCOPED_TRACE(lastCheck.toString(Qt::ISODate).toStdString());
        writeSettings("[Form_Main]\nRzDateTimePicker.Date=" + lastCheck.toString(Qt::ISODate).toUtf8() + "\n");
        const qsizetype before = server.requests().size();
        TForm_Main window(setup(server.base()));
        EXPECT_FALSE(window.checkForUpdatesIfDue(today));
        EXPECT_EQ(server.requests().size() - before, requests);
    }
}

// A fresh machine: no update address of its own, no picture of the firm. Start-up asks no
// server and shows no error; "Update" says where updates come from; the program's own
// background fills the window; the menus answer to Alt and a letter.
TEST_F(MainWindowTest, FirstStartShowsNoErrorAndTheProgramsOwnBackground)
{
    MainWindowSetup fresh;
    fresh.programFolder = m_folder.path();
    fresh.userSettingsFile = settingsFile();
    TForm_Main window(fresh);
    EXPECT_FALSE(window.checkForUpdatesIfDue(QDate(2030, 1, 1)));
    EXPECT_TRUE(m_script.messages().isEmpty());
    const auto *background = window.findChild<QLabel *>(QStringLiteral("Image_Background"));
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->pixmap().isNull());

    window.action(QStringLiteral("Action_CheckUpdate"))->trigger();
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_script.messages()[0].kind, Dlg::Kind::Information);
    EXPECT_TRUE(m_script.lastText().contains(QStringLiteral("pakketbeheer"))) << m_script.lastText().toStdString();

    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    auto *module = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->objectName(), QStringLiteral("Menu_Module"));
    module->close();
    QTest::keyClick(&window, Qt::Key_F10);
    auto *first = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("Menu_Bestand"));
    first->close();
    if (const QString folder = qEnvironmentVariable("WENDOLIN_RENDER_DIR"); !folder.isEmpty())
        window.grab().save(folder + QStringLiteral("/hoofdvenster.png"));
}

#include "MainWindowTest.moc"
