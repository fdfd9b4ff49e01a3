#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbPathEdit.h"
#include "frame/data/DbSpinEdit.h"
#include "frame/data/FieldLink.h"
#include "frame/data/RtfTextEdit.h"
#include "frame/data/TRtfEditor.h"
#include "settings/TDm_System.h"
#include "settings/window/DocumentFileName.h"
#include "settings/window/DocumentSettingsPage.h"
#include "settings/window/FontChoiceDialog.h"
#include "settings/window/SettingsFileField.h"
#include "settings/window/SettingsFontField.h"
#include "settings/window/TForm_Systeem.h"
#include "support/Administration.h"
#include "support/ScriptedPresenter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        // File dialogs keep their state in the configuration folder: keep it out of the home folder.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_data.filePath(QStringLiteral("config")).toUtf8());
        dbf = std::make_unique<TDm_DBFuncties>(administrationStartup(m_data.path()));
        dbf->BuildCatalogue();
        system = std::make_unique<TDm_System>(*dbf, settingsWithoutDataFile());
        ASSERT_TRUE(system->hasSettingsRecord());
        userSettings = std::make_unique<UserSettings>(m_data.filePath(QStringLiteral("Pendrako.ini")));
        documents = m_data.filePath(QStringLiteral("docs"));
        QDir().mkpath(documents);
    }

    void TearDown() override
    {
        window.reset();
        system.reset();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    TForm_Systeem &openWindow()
    {
        window = std::make_unique<TForm_Systeem>(*system);
        window->setUserSettings(userSettings.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        if (const QString folder = qEnvironmentVariable("WENDOLIN_RENDER_DIR"); !folder.isEmpty())
            window->grab().save(folder + QStringLiteral("/systeem.png"));
        return *window;
    }

    void setSetting(const QString &field, const QVariant &value)
    {
        system->wwTable_System.edit();
        system->wwTable_System.setValue(field, value);
        system->wwTable_System.post();
    }

    // The settings record as another program reads it from disk.
    QVariant stored(const QString &field) const
    {
        Table settings;
        dbf->SetTable(settings, 1);
        settings.open();
        EXPECT_TRUE(settings.locate(QStringLiteral("Admin"), {QStringLiteral("0")}));
        return settings.value(field);
    }

    template <typename T>
    T *control(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    QString makeFile(const QString &folder, const QString &name) const
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 x}");
        return path;
    }

    // Runs the next window that showModal shows through act.
    static ScopedModalHandler handleDialog(std::function<int(QDialog *)> act)
    {
        return ScopedModalHandler([act](QDialog *dialog) {
            dialog->show();
            return act(dialog);
        });
    }

    bool closeEnabled() const { return window->Action_Close->isEnabled(); }
    bool acceptEnabled() const { return window->Action_Post->isEnabled(); }
    bool rejectEnabled() const { return window->Action_Cancel->isEnabled(); }

    QTemporaryDir m_data;
    QByteArray m_oldConfig;
    ScriptedPresenter messages;
    std::unique_ptr<TDm_DBFuncties> dbf;
    std::unique_ptr<TDm_System> system;
    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<TForm_Systeem> window;
    QString documents;
};

TEST_F(SettingsWindowTest, OpensOnTheGeneralPageWithTheFivePagesInOrder)
{
    openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Systeeminstellingen"));
    QStringList titles;
    for (int i = 0; i < window->PageControl->count(); ++i)
        titles << window->PageControl->tabText(i);
    EXPECT_EQ(titles, (QStringList{"Diversen", "Offerte", "Factuur", "Nacalculatie", "Bedrijf"}));
    EXPECT_EQ(window->PageControl->currentIndex(), 0);
    EXPECT_TRUE(closeEnabled());
    EXPECT_FALSE(acceptEnabled());
    EXPECT_FALSE(rejectEnabled());
}

TEST_F(SettingsWindowTest, AChangedFieldDisablesCloseUntilAccepted)
{
    openWindow();
    auto *firm = control<DbEdit>(QStringLiteral("Bedrijf"));
    firm->setFocus();
    QTest::keyClicks(firm, QStringLiteral("Hovenier Groen"));
    EXPECT_FALSE(closeEnabled());
    EXPECT_TRUE(acceptEnabled());
    EXPECT_TRUE(rejectEnabled());

    window->Action_Post->trigger();
    EXPECT_TRUE(closeEnabled());
    EXPECT_FALSE(acceptEnabled());
    EXPECT_EQ(stored(QStringLiteral("Bedrijf")).toString(), QStringLiteral("Hovenier Groen"));
}

TEST_F(SettingsWindowTest, RejectDropsTheChange)
{
    setSetting(QStringLiteral("Bedrijf"), QStringLiteral("Oud"));
    openWindow();
    auto *firm = control<DbEdit>(QStringLiteral("Bedrijf"));
    firm->setFocus();
    QTest::keyClicks(firm, QStringLiteral("Nieuw"));
    window->Action_Cancel->trigger();
    EXPECT_TRUE(closeEnabled());
    EXPECT_EQ(firm->text(), QStringLiteral("Oud"));
    EXPECT_EQ(stored(QStringLiteral("Bedrijf")).toString(), QStringLiteral("Oud"));
}

TEST_F(SettingsWindowTest, AcceptHandsTheFoldersToTheDatabaseModule)
{
    const QString exports = m_data.filePath(QStringLiteral("export"));
    openWindow();
    QLineEdit *dataPath = window->DataPathEdit->lineEdit();
    dataPath->setFocus();
    QTest::keyClicks(dataPath, documents);
    QLineEdit *exportPath = window->ExportPathEdit->lineEdit();
    exportPath->setFocus();
    QTest::keyClicks(exportPath, exports);
    EXPECT_FALSE(closeEnabled());
    EXPECT_NE(dbf->layoutDirectory(), documents + QLatin1Char('/'));

    window->Action_Post->trigger();
    EXPECT_EQ(dbf->layoutDirectory(), documents + QLatin1Char('/'));
    EXPECT_EQ(dbf->exportDirectory(), exports + QLatin1Char('/'));
    EXPECT_EQ(stored(QStringLiteral("DataPath")).toString(), documents);
}

TEST_F(SettingsWindowTest, DecimalsTakeEffectAtOnce)
{
    openWindow();
    QSignalSpy formats(system.get(), &TDm_System::quantityFormatChanged);
    control<DbSpinEdit>(QStringLiteral("Decimalen"))->setValue(2);
    EXPECT_EQ(system->formatQuantity(2.5), QStringLiteral("2,50"));
    EXPECT_EQ(formats.count(), 1);
    EXPECT_TRUE(acceptEnabled());

    // Rejecting brings the stored number of decimals back.
    window->Action_Cancel->trigger();
    EXPECT_EQ(system->formatQuantity(2.5), QStringLiteral("2,500"));
}

TEST_F(SettingsWindowTest, AWageRateRowPostsOnItsOwnWithoutTouchingTheRecordsToolbar)
{
    openWindow();
    Table &rates = *window->Grid_Loon->table();
    rates.append();
    rates.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Hovenier"));
    rates.setValue(QStringLiteral("Uurloon"), 42.5);
    EXPECT_TRUE(closeEnabled());
    EXPECT_FALSE(acceptEnabled());
    rates.post();
    EXPECT_EQ(rates.value(QStringLiteral("ProjectId")).toInt(), 0);
    EXPECT_EQ(rates.recordCount(), 1);
}

struct StoredNameCase {
    const char *chosen;
    const char *folder;
    const char *expected;
};

TEST(DocumentFileNameTest, BareNameOnlyInsideTheDocumentFolder)
{
    const StoredNameCase cases[] = {
        {"/data/docs/logo.bmp", "/data/docs", "logo.bmp"},
        {"/data/docs/logo.bmp", "/data/docs/", "logo.bmp"},
        {"/data/Docs/logo.bmp", "/data/docs", "logo.bmp"},        // case does not matter
        {"/data/docs/sub/logo.bmp", "/data/docs", "/data/docs/sub/logo.bmp"},
        {"/elders/logo.bmp", "/data/docs", "/elders/logo.bmp"},
        {"/data/docs2/logo.bmp", "/data/docs", "/data/docs2/logo.bmp"},
        {"/data/docs/logo.bmp", "", "/data/docs/logo.bmp"},
    };
    for (const StoredNameCase &c : cases)
        EXPECT_EQ(DocumentFileName::stored(QString::fromUtf8(c.chosen), QString::fromUtf8(c.folder)),
                  QString::fromUtf8(c.expected))
            << c.chosen << " in " << c.folder;
}

TEST_F(SettingsWindowTest, ALogoFromTheDocumentFolderIsStoredByItsName)
{
    setSetting(QStringLiteral("DataPath"), documents);
    const QString inside = makeFile(documents, QStringLiteral("firma.bmp"));
    const QString outside = makeFile(m_data.filePath(QStringLiteral("elders")), QStringLiteral("ander.bmp"));
    openWindow();
    auto *logo = control<SettingsFileField>(QStringLiteral("LogoNaam"));

    const auto chooseIn = [&](const QString &path) {
        QString filter;
        const ScopedModalHandler handler = handleDialog([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            EXPECT_NE(files, nullptr);
            filter = files->selectedNameFilter();
            files->selectFile(path);
            dialog->accept();
            return files->result();
        });
        logo->browse();
        return filter;
    };
    EXPECT_EQ(chooseIn(inside), QStringLiteral("Logo bestanden (*.bmp)"));
    EXPECT_EQ(logo->edit()->text(), QStringLiteral("firma.bmp"));
    EXPECT_FALSE(closeEnabled());
    chooseIn(outside);
    EXPECT_EQ(logo->edit()->text(), outside);
    window->Action_Post->trigger();
    EXPECT_EQ(stored(QStringLiteral("LogoNaam")).toString(), outside);
}

TEST_F(SettingsWindowTest, TheLayoutEditorOpensTheFileThatIsPrinted)
{
    setSetting(QStringLiteral("DataPath"), documents);
    setSetting(QStringLiteral("FactuurLayout"), QStringLiteral("factuur.rtf"));
    const QString layout = makeFile(documents, QStringLiteral("factuur.rtf"));
    openWindow();
    QString opened;
    {
        const ScopedModalHandler handler = handleDialog([&](QDialog *dialog) {
            auto *editor = qobject_cast<TRtfEditor *>(dialog);
            EXPECT_NE(editor, nullptr);
            if (editor)
                opened = editor->documentName();
            dialog->reject();
            return int(QDialog::Rejected);
        });
        window->Page_Factuur->layoutField()->editButton()->click();
    }
    EXPECT_EQ(QDir::cleanPath(opened), QDir::cleanPath(layout));
    EXPECT_EQ(QDir::cleanPath(opened), QDir::cleanPath(system->ResolveFileName(QStringLiteral("factuur.rtf"))));
}

TEST_F(SettingsWindowTest, SavingTheQuoteOpeningTextLeavesTheRecordToAccept)
{
    openWindow();
    {
        const ScopedModalHandler handler = handleDialog([](QDialog *dialog) {
            auto *editor = qobject_cast<TRtfEditor *>(dialog);
            EXPECT_NE(editor, nullptr);
            EXPECT_TRUE(editor && editor->isMemoMode());
            editor->editor()->setPlainText(QStringLiteral("Geachte relatie,"));
            EXPECT_TRUE(editor->save());
            dialog->close();
            return int(QDialog::Accepted);
        });
        control<QPushButton>(QStringLiteral("Btn_OfferteAanhef"))->click();
    }
    EXPECT_TRUE(system->wwTable_System.isEditing());
    EXPECT_TRUE(acceptEnabled());
    EXPECT_FALSE(closeEnabled());
    window->Action_Post->trigger();
    EXPECT_TRUE(stored(QStringLiteral("OfferteAanhef")).toString().contains(QStringLiteral("Geachte relatie")));
}

TEST_F(SettingsWindowTest, TheFontDialogFillsTheFourFieldsAndTheSwatch)
{
    openWindow();
    SettingsFontField *font = window->Page_Offerte->fontField();
    QString chosenName;
    {
        const ScopedModalHandler handler = handleDialog([&](QDialog *dialog) {
            auto *choice = qobject_cast<FontChoiceDialog *>(dialog);
            EXPECT_NE(choice, nullptr);
            EXPECT_EQ(choice->sizeBox()->value(), 10); // the new record's defaults
            choice->setChoice({QStringLiteral("Arial"), 14, 0x0000FF, 1 | 4});
            chosenName = choice->nameBox()->currentFont().family();
            dialog->accept();
            return int(QDialog::Accepted);
        });
        font->fontButton()->click();
    }
    const Table &settings = system->wwTable_System;
    EXPECT_TRUE(settings.isEditing());
    EXPECT_EQ(settings.value(QStringLiteral("OfferteFont")).toString(), chosenName);
    EXPECT_EQ(settings.value(QStringLiteral("OffFontGrootte")).toInt(), 14);
    EXPECT_EQ(settings.value(QStringLiteral("OffFontKleur")).toInt(), 0x0000FF); // red in the low byte
    EXPECT_EQ(settings.value(QStringLiteral("OffFontStyle")).toInt(), 5);       // bold and underline
    EXPECT_EQ(font->swatch()->palette().color(QPalette::Window), QColor(Qt::red));
}

// The font dialog opens on the font the field shows, also a font this machine knows only
// through a substitute, and hands it back unchanged.
TEST(FontChoiceDialogTest, OpensOnTheStoredFontEvenWithoutThatFontInstalled)
{
    for (const char *name : {"Arial", "Liberation Serif", "Schoolboek Oud"}) {
        SCOPED_TRACE(name);
        FontChoiceDialog dialog({QString::fromLatin1(name), 12, 0, 0});
        EXPECT_EQ(dialog.nameBox()->currentText(), QString::fromLatin1(name));
        EXPECT_EQ(dialog.choice().name, QString::fromLatin1(name));
        EXPECT_EQ(dialog.choice().size, 12);
    }
}

TEST(FontSettingTest, StyleBitsRoundTrip)
{
    for (int style = 0; style < 16; ++style) {
        FontSetting setting{QStringLiteral("Arial"), 11, 0, style};
        FontSetting back;
        back.takeFont(setting.font());
        EXPECT_EQ(back.style, style);
        EXPECT_EQ(back.size, 11);
    }
}

TEST_F(SettingsWindowTest, ThePasswordIsNeverShown)
{
    const QString secret = QStringLiteral("Geheim-8472");
    setSetting(QStringLiteral("BD_Password"), secret);
    openWindow();
    for (int page = 0; page < window->PageControl->count(); ++page)
        window->PageControl->setCurrentIndex(page);
    for (const FieldLink *link : window->findChildren<FieldLink *>())
        EXPECT_NE(link->fieldName(), QStringLiteral("BD_Password"));
    for (const QLineEdit *edit : window->findChildren<QLineEdit *>())
        EXPECT_FALSE(edit->text().contains(secret));
    for (const QLabel *label : window->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(secret));
    for (const QPlainTextEdit *memo : window->findChildren<QPlainTextEdit *>())
        EXPECT_FALSE(memo->toPlainText().contains(secret));
}

} // namespace
