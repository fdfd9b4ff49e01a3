#include "FileSizeLimit.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/maintenance/DatabaseMaintenance.h"
#include "database/maintenance/window/MailHandOff.h"
#include "database/maintenance/window/TFrm_DBFuncties.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

class DBFunctiesWindowTest : public ::testing::Test {
protected:
    DBFunctiesWindowTest()
        : m_dbf(startup(m_dir.path())), m_maintenance(m_dbf)
    {
        m_dbf.BuildCatalogue();
    }

    static TDm_DBFuncties::Startup startup(const QString &directory)
    {
        TDm_DBFuncties::Startup result;
        result.dataDirectory = directory;
        result.currentDirectory = directory;
        return result;
    }

    void createTables(std::initializer_list<int> tables)
    {
        for (int k : tables) {
            Table table;
            ASSERT_TRUE(m_dbf.CreateTable(table, k));
        }
    }

    static QPushButton *button(TFrm_DBFuncties &window, const char *name)
    {
        return window.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static QListWidget *list(TFrm_DBFuncties &window) { return window.findChild<QListWidget *>("CheckList_Bestanden"); }
    static bool shown(QWidget *widget) { return widget && !widget->isHidden(); }

    static void tick(TFrm_DBFuncties &window, std::initializer_list<int> tables)
    {
        for (int k : tables)
            list(window)->item(k - 1)->setCheckState(Qt::Checked);
    }

    static QString line(TFrm_DBFuncties &window, int k) { return list(window)->item(k - 1)->text(); }

    QTemporaryDir m_dir;
    QTemporaryDir m_elsewhere;
    ScriptedPresenter m_messages;
    TDm_DBFuncties m_dbf;
    DatabaseMaintenance m_maintenance;
};

} // namespace

TEST_F(DBFunctiesWindowTest, OpensWithTheCaptionButtonsAndControlOfItsOperation)
{
    const struct {
        int operation;
        const char *caption;
        const char *startButton;
        const char *control;  // the field in the status bar, if any
        bool ready;
    } cases[] = {
        {0, "Bestanden Indexeren", "Button_Start", nullptr, true},
        {1, "Bestanden Repareren", "Button_Start", nullptr, true},
        {4, "Bestanden Converteren", "Button_Start", nullptr, true},
        {6, "Bestanden Exporteren", "Button_Export", "Edit_ExportMap", false},
        {7, "Bestanden Controleren", "Button_Start", nullptr, true},
        {8, "Bestanden Veiligstellen", "Button_Start", "Edit_Archief", false},
        {9, "Bestanden Terugzetten", "Button_Start", "Edit_Archief", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        TFrm_DBFuncties window(m_maintenance, c.operation);
        EXPECT_EQ(window.windowTitle(), c.caption);
        ASSERT_EQ(list(window)->count(), 28);
        EXPECT_EQ(list(window)->item(0)->text(), "Systeeminstellingen");
        EXPECT_EQ(list(window)->item(13)->text(), "Klantenbestand ");
        for (int row = 0; row < 28; ++row)
            EXPECT_EQ(list(window)->item(row)->checkState(), Qt::Unchecked);

        QPushButton *start = button(window, c.startButton);
        QPushButton *other = button(window, c.operation == 6 ? "Button_Start" : "Button_Export");
        EXPECT_TRUE(shown(start));
        EXPECT_FALSE(shown(other));
        EXPECT_FALSE(start->isEnabled());
        EXPECT_FALSE(shown(button(window, "Button_Stop")));
        EXPECT_TRUE(button(window, "Button_Einde")->isEnabled());
        EXPECT_TRUE(shown(button(window, "Button_Alles")));
        EXPECT_FALSE(shown(button(window, "Button_Geen")));
        EXPECT_EQ(shown(button(window, "Button_EMail")), c.operation == 8);
        EXPECT_FALSE(button(window, "Button_EMail")->isEnabled());
        EXPECT_EQ(window.findChild<QLineEdit *>(c.control ? c.control : "none") != nullptr, c.control != nullptr);

        tick(window, {3});
        EXPECT_EQ(start->isEnabled(), c.ready);
    }
}

TEST_F(DBFunctiesWindowTest, AllesAndGeenFollowTheSelection)
{
    TFrm_DBFuncties window(m_maintenance, TFrm_DBFuncties::Controleren);
    QTest::mouseClick(button(window, "Button_Alles"), Qt::LeftButton);
    for (int row = 0; row < 28; ++row)
        EXPECT_EQ(list(window)->item(row)->checkState(), Qt::Checked);
    EXPECT_FALSE(shown(button(window, "Button_Alles")));
    EXPECT_TRUE(shown(button(window, "Button_Geen")));
    EXPECT_TRUE(button(window, "Button_Start")->isEnabled());

    QTest::mouseClick(button(window, "Button_Geen"), Qt::LeftButton);
    for (int row = 0; row < 28; ++row)
        EXPECT_EQ(list(window)->item(row)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(shown(button(window, "Button_Alles")));
    EXPECT_FALSE(button(window, "Button_Start")->isEnabled());
}

TEST_F(DBFunctiesWindowTest, BackupNameGetsZipAndAFullPathAndEnablesStart)
{
    TFrm_DBFuncties window(m_maintenance, TFrm_DBFuncties::Veiligstellen);
    tick(window, {12});
    EXPECT_FALSE(button(window, "Button_Start")->isEnabled());
    auto *name = window.findChild<QLineEdit *>("Edit_Archief");

    const struct { const char *typed; QString expected; } cases[] = {
        {"backup", QDir::current().absoluteFilePath("backup.zip")},
        {"/tmp/week.ZIP", "/tmp/week.ZIP"},
        {"/tmp/a.zip.oud", "/tmp/a.zip.oud"},
    };
    for (const auto &c : cases) {
        name->clear();
        QTest::keyClicks(name, c.typed);
        EXPECT_TRUE(button(window, "Button_Start")->isEnabled());
        emit name->editingFinished();
        EXPECT_EQ(name->text(), c.expected);
    }
}

TEST_F(DBFunctiesWindowTest, VerifyRunShowsTheResultOfEveryTickedTable)
{
    createTables({26, 27});
    QFile garbage(QDir(m_dir.path()).filePath("0Bloei.db"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write(QByteArray(5000, 'g'));
    garbage.close();
    TFrm_DBFuncties window(m_maintenance, TFrm_DBFuncties::Controleren);
    tick(window, {26, 27});

    QTest::mouseClick(button(window, "Button_Start"), Qt::LeftButton);

    EXPECT_EQ(line(window, 26), "Kleuren\tControleren\tUitgevoerd");
    EXPECT_EQ(line(window, 27), "Bloeitijden\tControleren\tNIET SUCCESVOL!!!");
    EXPECT_EQ(list(window)->item(25)->checkState(), Qt::Unchecked);
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.messages()[0].kind, Dlg::Kind::Warning);
    EXPECT_TRUE(m_messages.lastText().contains("Bloeitijden: ")) << m_messages.lastText().toStdString();
    EXPECT_TRUE(shown(button(window, "Button_Start")));
    EXPECT_FALSE(shown(button(window, "Button_Stop")));
    EXPECT_TRUE(button(window, "Button_Einde")->isEnabled());
    EXPECT_FALSE(button(window, "Button_Start")->isEnabled());  // nothing ticked any more
}

TEST_F(DBFunctiesWindowTest, ConvertRunMakesASafetyBackupFirst)
{
    createTables({26});
    TFrm_DBFuncties window(m_maintenance, TFrm_DBFuncties::Converteren);
    tick(window, {26});

    QTest::mouseClick(button(window, "Button_Start"), Qt::LeftButton);

    EXPECT_EQ(line(window, 26), "Kleuren\tConverteren\tUitgevoerd");
    const QStringList backups = QDir(m_dir.path()).entryList({"??????????_001.zip"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].startsWith(QDateTime::currentDateTime().toString("yyyyMMdd")));
}

TEST_F(DBFunctiesWindowTest, NoWorkStartsWithoutASafetyBackup)
{
    createTables({26});
    QFile table(QDir(m_dir.path()).filePath("0Kleur.db"));
    const QDateTime before = QFileInfo(table).lastModified();
    TFrm_DBFuncties window(m_maintenance, TFrm_DBFuncties::Herbouwen);
    tick(window, {26});
    {
        const FileSizeLimit full(256);
        QTest::mouseClick(button(window, "Button_Start"), Qt::LeftButton);
    }
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_TRUE(m_messages.lastText().startsWith("De veiligheidskopie kan niet gemaakt worden: ")) << m_messages.lastText().toStdString();
    EXPECT_EQ(line(window, 26), "Kleuren");
    EXPECT_EQ(list(window)->item(25)->checkState(), Qt::Checked);
    EXPECT_EQ(QFileInfo(table).lastModified(), before);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.zip"}).isEmpty());
    EXPECT_TRUE(button(window, "Button_Start")->isEnabled());
}

TEST_F(DBFunctiesWindowTest, StopEndsTheRunAfterTheTableInProgressAndClosingWaits)
{
    createTables({26, 27, 28});
    TFrm_DBFuncties window(m_maintenance, TFrm_DBFuncties::Controleren);
    window.show();
    if (const QString folder = qEnvironmentVariable("WENDOLIN_RENDER_DIR"); !folder.isEmpty())
        window.grab().save(folder + QStringLiteral("/dbfuncties.png"));
    tick(window, {26, 27, 28});
    bool stillOpen = false;
    QTimer::singleShot(0, &window, [&] {
        window.close();
        stillOpen = window.isVisible();
        QTest::mouseClick(button(window, "Button_Stop"), Qt::LeftButton);
    });

    QTest::mouseClick(button(window, "Button_Start"), Qt::LeftButton);

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(line(window, 26), "Kleuren\tControleren\tUitgevoerd");
    EXPECT_EQ(line(window, 27), "Bloeitijden");
    EXPECT_EQ(list(window)->item(26)->checkState(), Qt::Checked);
    EXPECT_TRUE(button(window, "Button_Einde")->isEnabled());
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DBFunctiesWindowTest, EMailIsOfferedOnlyAfterABackupWasWritten)
{
    createTables({12});
    TFrm_DBFuncties window(m_maintenance, TFrm_DBFuncties::Veiligstellen);
    QStringList started;
    MailHandOff mail;
    mail.setXdgEmail("/usr/bin/xdg-email");
    mail.setProgramStarter([&](const QString &program, const QStringList &arguments) {
        started = QStringList{program} + arguments;
        return true;
    });
    window.setMailHandOff(mail);
    auto *name = window.findChild<QLineEdit *>("Edit_Archief");

    tick(window, {12});
    name->setText(QDir(m_elsewhere.path()).filePath("ontbreekt/b.zip"));
    QTest::mouseClick(button(window, "Button_Start"), Qt::LeftButton);
    EXPECT_EQ(line(window, 12), "Materialenbestand\tVeiligstellen\tNIET SUCCESVOL!!!");
    EXPECT_FALSE(button(window, "Button_EMail")->isEnabled());
    EXPECT_EQ(m_messages.messages().size(), 1);

    const QString archive = QDir(m_elsewhere.path()).filePath("b.zip");
    tick(window, {12, 13});
    name->setText(archive);
    QTest::mouseClick(button(window, "Button_Start"), Qt::LeftButton);
    EXPECT_EQ(line(window, 12), "Materialenbestand\tVeiligstellen\tUitgevoerd");
    EXPECT_EQ(line(window, 13), "Werknemersbestand\tVeiligstellen\tNIET SUCCESVOL!!!");  // no file yet
    EXPECT_TRUE(QFile::exists(archive));
    ASSERT_TRUE(button(window, "Button_EMail")->isEnabled());

    QTest::mouseClick(button(window, "Button_EMail"), Qt::LeftButton);
    EXPECT_EQ(started, QStringList({"/usr/bin/xdg-email", "--subject", "Backup ", "--attach", archive, MailHandOff::supportMailbox}));
}

TEST_F(DBFunctiesWindowTest, RestoreMarksOnlyTablesTakenFromTheArchive)
{
    createTables({1, 12, 14});
    const QString archive = QDir(m_elsewhere.path()).filePath("b.zip");
    ASSERT_TRUE(m_maintenance.Backup(archive, {1, 12}).allSucceeded());
    TFrm_DBFuncties window(m_maintenance, TFrm_DBFuncties::Terugzetten);
    window.findChild<QLineEdit *>("Edit_Archief")->setText(archive);
    tick(window, {1, 12, 14});
    m_messages.answer(Dlg::Answer::No);

    QTest::mouseClick(button(window, "Button_Start"), Qt::LeftButton);

    EXPECT_EQ(m_messages.messages().value(0).text, DatabaseMaintenance::systemRestoreQuestion());
    EXPECT_EQ(line(window, 1), "Systeeminstellingen\tTerugzetten\tNIET SUCCESVOL!!!");
    EXPECT_EQ(line(window, 12), "Materialenbestand\tTerugzetten\tUitgevoerd");
    EXPECT_EQ(line(window, 14), "Klantenbestand \tTerugzetten\tNIET SUCCESVOL!!!");
    EXPECT_TRUE(m_messages.lastText().contains("Klantenbestand: de tabel ontbreekt in het archief"))
        << m_messages.lastText().toStdString();
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(MailHandOff, FallsBackToAMailtoLinkAndCutsTheSubject)
{
    EXPECT_EQ(MailHandOff::backupSubject(QString(60, 'x')).size(), 57);
    EXPECT_EQ(MailHandOff::backupSubject("Hoveniersbedrijf De Linde"), "Backup Hoveniersbedrijf De Linde");

    QUrl opened;
    MailHandOff mail;
    mail.setXdgEmail({});
    mail.setUrlOpener([&](const QUrl &url) {
        opened = url;
        return true;
    });
    EXPECT_TRUE(mail.send("support@example.nl", "Backup Smit & Zn", "/home/jan/b.zip"));
    EXPECT_EQ(opened.scheme(), "mailto");
    EXPECT_EQ(opened.path(), "support@example.nl");
    const QUrlQuery query(opened);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Backup Smit & Zn");
    EXPECT_TRUE(query.queryItemValue("body", QUrl::FullyDecoded).contains("/home/jan/b.zip"));
}
