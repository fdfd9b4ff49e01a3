#include "settings/TDm_System.h"

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString convertWarning = QStringLiteral("Ga als eerste de bestanden converteren via\r\nbeheer  - > converteren - > ");

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(m_profile.isValid());
        useAdministration(QStringLiteral("0"));
    }

    void useAdministration(const QString &code)
    {
        TDm_DBFuncties::Startup startup;
        startup.arguments = {code};
        startup.currentDirectory = m_data.path();
        startup.programDirectory = m_data.path();
        startup.dataDirectory = m_data.path();
        m_dbf = std::make_unique<TDm_DBFuncties>(startup);
        m_dbf->BuildCatalogue();
    }

    std::unique_ptr<TDm_System> createModule()
    {
        TDm_System::Options options;
        options.settingsDataFile = settingsDataFile();
        return std::make_unique<TDm_System>(*m_dbf, options);
    }

    QString dataFile(const QString &name) const { return QDir(m_data.path()).filePath(name); }
    QString settingsDataFile() const { return QDir(m_profile.path()).filePath(QStringLiteral("wendolin.dat")); }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A second cursor on a table file, as another program would open it.
    std::unique_ptr<Table> openOther(int identifier)
    {
        auto table = std::make_unique<Table>();
        m_dbf->SetTable(*table, identifier);
        table->open();
        return table;
    }

    static QByteArray header() { return QByteArray(100, 'H'); }

    QTemporaryDir m_data;
    QTemporaryDir m_profile;
    std::unique_ptr<TDm_DBFuncties> m_dbf;
    ScriptedPresenter m_messages;
};

} // namespace

TEST_F(SystemTest, CreatesTheSettingsRecordWithItsDefaults)
{
    const auto system = createModule();
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.lastText().toStdString();
    for (const char *file : {"System.db", "0Eenh.db", "0Btw.db", "0Loon.db"})
        EXPECT_TRUE(QFile::exists(dataFile(QLatin1String(file)))) << file;
    for (const Table *table : {&system->wwTable_System, &system->wwTable_Eh, &system->wwTable_Btw, &system->wwTable_loon})
        EXPECT_TRUE(table->isOpen());
    ASSERT_TRUE(system->hasSettingsRecord());

    const auto value = [&](const char *field) { return system->setting(QLatin1String(field)); };
    EXPECT_EQ(value("Admin"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(value("Decimalen").toInt(), 3);
    EXPECT_EQ(value("Locaties"), QVariant(false));
    for (const char *field : {"OfferteFont", "FactuurFont", "NacalcFont"})
        EXPECT_EQ(value(field).toString(), QStringLiteral("Arial")) << field;
    for (const char *field : {"OffFontGrootte", "FacFontGrootte", "NacfontGrootte"})
        EXPECT_EQ(value(field), QVariant(10)) << field;
    for (const char *field : {"OffFontKleur", "FacFontKleur", "NacFontKleur", "OffFontStyle", "FacFontStyle", "NacFontStyle"})
        EXPECT_EQ(value(field), QVariant(0)) << field;
    for (const char *field : {"UurLoon", "ProjectNr", "FactuurNr", "PakbonNr", "Bedrijf", "DataPath"})
        EXPECT_TRUE(value(field).isNull()) << field;

    EXPECT_EQ(system->Decimalen(), 3);
    EXPECT_EQ(system->quantityFormat(), QStringLiteral("0.000;-0.000;#.###"));
    EXPECT_EQ(system->formatQuantity(2.5), QStringLiteral("2,500"));
    EXPECT_EQ(system->formatQuantity(0), QString());
    EXPECT_EQ(m_dbf->layoutDirectory(), QString());

    // The record is on disk: another program sees it.
    const auto other = openOther(1);
    EXPECT_EQ(other->recordCount(), 1);
    EXPECT_EQ(other->value(QStringLiteral("Decimalen")).toInt(), 3);
}

TEST_F(SystemTest, KeepsOneRecordPerAdministrationInTheSharedSettingsTable)
{
    {
        const auto system = createModule();
        system->wwTable_System.edit();
        system->wwTable_System.setValue(QStringLiteral("Bedrijf"), QStringLiteral("Administratie nul"));
        system->wwTable_System.setValue(QStringLiteral("Decimalen"), 1);
        system->wwTable_System.post();
    }
    useAdministration(QStringLiteral("B"));
    {
        const auto system = createModule();
        EXPECT_EQ(system->wwTable_System.recordCount(), 1);  // only its own record is in view
        EXPECT_EQ(system->setting(QStringLiteral("Admin")).toString(), QStringLiteral("B"));
        EXPECT_TRUE(system->setting(QStringLiteral("Bedrijf")).isNull());
        EXPECT_EQ(system->Decimalen(), 3);
        EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("BEenh.db"))));
    }
    EXPECT_EQ(openOther(1)->recordCount(), 2);

    useAdministration(QStringLiteral("0"));
    const auto system = createModule();
    EXPECT_EQ(system->setting(QStringLiteral("Bedrijf")).toString(), QStringLiteral("Administratie nul"));
    EXPECT_EQ(system->Decimalen(), 1);  // applied from the stored record
    EXPECT_EQ(system->formatQuantity(2.5), QStringLiteral("2,5"));
}

TEST_F(SystemTest, DecimalenChoosesTheQuantityFormat)
{
    const auto system = createModule();
    QSignalSpy changed(system.get(), &TDm_System::quantityFormatChanged);
    Table &settings = system->wwTable_System;
    settings.edit();

    const struct { int decimals; const char *format; const char *twoAndAHalf; const char *negative; } cases[] = {
        {1, "0.0;-0.0;#.#", "2,5", "-1,3"},
        {0, "0;-0;#", "3", "-1"},
        {2, "0.00;-0.00;#.##", "2,50", "-1,25"},
        {3, "0.000;-0.000;#.###", "2,500", "-1,250"},
    };
    for (const auto &c : cases) {
        settings.setValue(QStringLiteral("Decimalen"), c.decimals);  // while editing, before the post
        EXPECT_EQ(system->Decimalen(), c.decimals);
        EXPECT_EQ(system->quantityFormat(), QLatin1String(c.format));
        EXPECT_EQ(system->formatQuantity(2.5), QLatin1String(c.twoAndAHalf));
        EXPECT_EQ(system->formatQuantity(-1.25), QLatin1String(c.negative));
        EXPECT_EQ(system->formatQuantity(0), QString());
    }
    EXPECT_EQ(changed.count(), 4);

    settings.setValue(QStringLiteral("Decimalen"), 1);
    settings.setValue(QStringLiteral("Decimalen"), 7);  // any other value leaves the format in force
    EXPECT_EQ(system->Decimalen(), 1);
    EXPECT_EQ(system->quantityFormat(), QStringLiteral("0.0;-0.0;#.#"));
    settings.setValue(QStringLiteral("Decimalen"), -1);
    EXPECT_EQ(system->quantityFormat(), QStringLiteral("0.0;-0.0;#.#"));

    settings.cancel();  // the stored 3 is back, and so is its format
    EXPECT_EQ(system->Decimalen(), 3);
    EXPECT_EQ(system->quantityFormat(), QStringLiteral("0.000;-0.000;#.###"));
}

TEST_F(SystemTest, AddToVatBreakdownSumsPerCodeInTheOrderOfFirstUse)
{
    const auto system = createModule();
    Table &breakdown = system->dxBtw;
    EXPECT_TRUE(breakdown.isOpen());
    EXPECT_TRUE(breakdown.isEmpty());

    system->AddToVatBreakdown(QStringLiteral("2"), 21, 100.10, 21.02);
    system->AddToVatBreakdown(QStringLiteral("1"), 9, 50.05, 4.50);
    system->AddToVatBreakdown(QStringLiteral("2"), 21, 200.20, 42.04);
    ASSERT_EQ(breakdown.recordCount(), 2);

    const auto row = [&](int r, const char *field) { return breakdown.valueAt(r, breakdown.fieldIndex(QLatin1String(field))); };
    EXPECT_EQ(row(0, "BtwId").toString(), QStringLiteral("2"));
    EXPECT_EQ(row(0, "Perc").toDouble(), 21.0);
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 12, 2, row(0, "Bedrag").toDouble()), QStringLiteral("300,30"));
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 12, 2, row(0, "BtwBedrag").toDouble()), QStringLiteral("63,06"));
    EXPECT_EQ(row(1, "BtwId").toString(), QStringLiteral("1"));
    EXPECT_EQ(row(1, "Perc").toDouble(), 9.0);
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 12, 2, row(1, "Bedrag").toDouble()), QStringLiteral("50,05"));
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 12, 2, row(1, "BtwBedrag").toDouble()), QStringLiteral("4,50"));

    // Many small contributions still add up to the cent; a code keeps its first percentage.
    system->clearVatBreakdown();
    EXPECT_TRUE(breakdown.isEmpty());
    for (int i = 0; i < 1000; ++i)
        system->AddToVatBreakdown(QStringLiteral("H"), 21, 0.1, 0.021);
    system->AddToVatBreakdown(QStringLiteral("H"), 9, -0.05, -0.005);
    system->AddToVatBreakdown(QStringLiteral("L"), 9, 1234.5, 111.105);
    ASSERT_EQ(breakdown.recordCount(), 2);
    EXPECT_EQ(row(0, "Perc").toDouble(), 21.0);
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 12, 2, row(0, "Bedrag").toDouble()), QStringLiteral("99,95"));
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 12, 2, row(0, "BtwBedrag").toDouble()), QStringLiteral("21,00"));
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 12, 2, row(1, "Bedrag").toDouble()), QStringLiteral("1.234,50"));
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 12, 2, row(1, "BtwBedrag").toDouble()), QStringLiteral("111,11"));
}

TEST_F(SystemTest, ForwardsTheNumberTexts)
{
    const auto system = createModule();
    EXPECT_EQ(system->FloatToStrSAA(FloatFormat::Number, 12, 2, 1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(system->FloatToStrSAA(FloatFormat::Number, 12, 2, 0), QString());
    EXPECT_EQ(system->FloatToStrSAA(FloatFormat::Fixed, 7, 3, -2.5), QStringLiteral("-2,500"));
    EXPECT_EQ(system->CurrToStrSAA(FloatFormat::Number, 10, 2, -142795.7), QStringLiteral("-142.795,70"));
}

TEST_F(SystemTest, ResolveFileNamePutsBareAndParentNamesInTheDocumentFolder)
{
    const struct { const char *name; const char *dataPath; const char *expected; } cases[] = {
        {"logo.bmp", "/srv/documenten", "/srv/documenten/logo.bmp"},
        {"logo.bmp", "/srv/documenten/", "/srv/documenten/logo.bmp"},
        {"fact.rtf", "", "fact.rtf"},
        {"/home/jan/logo.bmp", "/srv/documenten", "/home/jan/logo.bmp"},
        {"lay-out/offerte.rtf", "/srv/documenten", "lay-out/offerte.rtf"},
        {"C:\\Velorin\\logo.bmp", "/srv/documenten", "C:\\Velorin\\logo.bmp"},
        {"layouts\\volg.rtf", "/srv/documenten", "layouts\\volg.rtf"},
        {"..\\logo.bmp", "/srv/documenten", "/srv/documenten/../logo.bmp"},
        {"..\\Layouts\\fact.rtf", "/srv/documenten/", "/srv/documenten/../Layouts/fact.rtf"},
        {"../logo.bmp", "/srv/documenten", "../logo.bmp"},
        {"", "/srv/documenten", "/srv/documenten/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDm_System::ResolveFileName(QLatin1String(c.name), QLatin1String(c.dataPath)), QLatin1String(c.expected)) << c.name;

    const auto system = createModule();
    system->wwTable_System.edit();
    system->wwTable_System.setValue(QStringLiteral("DataPath"), m_profile.path());
    system->wwTable_System.post();
    EXPECT_EQ(system->ResolveFileName(QStringLiteral("logo.bmp")), m_profile.path() + QStringLiteral("/logo.bmp"));
}

TEST_F(SystemTest, HandsTheDocumentAndExportFoldersToTheDatabaseFunctions)
{
    {
        const auto system = createModule();
        system->wwTable_System.edit();
        system->wwTable_System.setValue(QStringLiteral("DataPath"), QString(m_profile.path() + QStringLiteral("/documenten")));
        system->wwTable_System.setValue(QStringLiteral("ExportPath"), QString(m_profile.path() + QStringLiteral("/export/")));
        system->wwTable_System.post();
    }
    const auto system = createModule();
    EXPECT_EQ(m_dbf->layoutDirectory(), m_profile.path() + QStringLiteral("/documenten/"));
    EXPECT_EQ(m_dbf->exportDirectory(), QString(m_profile.path() + QStringLiteral("/export/")));
}

TEST_F(SystemTest, StandardWageRatesAreThoseOfProjectZero)
{
    const auto system = createModule();
    Table &rates = system->wwTable_loon;
    EXPECT_EQ(rates.filter(), QStringLiteral("ProjectId=0"));
    EXPECT_TRUE(rates.filtered());
    rates.append();
    rates.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Hovenier"));
    rates.setValue(QStringLiteral("Uurloon"), 48.5);
    rates.post();
    EXPECT_EQ(rates.value(QStringLiteral("ProjectId")), QVariant(0));

    // Written through at once: another cursor sees it, and adds a project's rate.
    const auto other = openOther(2);
    ASSERT_EQ(other->recordCount(), 1);
    EXPECT_EQ(other->value(QStringLiteral("Omschrijving")).toString(), QStringLiteral("Hovenier"));
    other->append();
    other->setValue(QStringLiteral("ProjectId"), 17);
    other->setValue(QStringLiteral("Omschrijving"), QStringLiteral("Project"));
    other->post();

    rates.refresh();
    EXPECT_EQ(rates.recordCount(), 1);
    EXPECT_EQ(rates.value(QStringLiteral("Omschrijving")).toString(), QStringLiteral("Hovenier"));
}

TEST_F(SystemTest, LooksUpVatPercentages)
{
    const auto system = createModule();
    Table &vat = system->wwTable_Btw;
    vat.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 1510.0});
    vat.appendRecord({QStringLiteral("N"), QStringLiteral("Nul"), QVariant(), 1530.0});
    EXPECT_EQ(system->vatPercentage(QStringLiteral("H")), std::optional<double>(21.0));
    EXPECT_EQ(system->vatPercentage(QStringLiteral("N")), std::optional<double>(0.0));
    EXPECT_EQ(system->vatPercentage(QStringLiteral("X")), std::nullopt);
    EXPECT_EQ(system->vatPercentage(QString()), std::nullopt);
    EXPECT_EQ(openOther(3)->recordCount(), 2);
}

TEST_F(SystemTest, CopyBuffersTakeTheFieldsOfTheirCaller)
{
    const auto system = createModule();
    for (Table *buffer : {&system->dxCopy, &system->dxCopy2, &system->MemoryTable})
        EXPECT_FALSE(buffer->isOpen());
    system->dxCopy.createInMemory({{QStringLiteral("AutoId"), FieldType::Integer}, {QStringLiteral("Tydelyk"), FieldType::Number}});
    system->dxCopy.appendRecord({12, 2.5});
    EXPECT_TRUE(system->dxCopy.isMemory());
    EXPECT_EQ(system->dxCopy.recordCount(), 1);
    EXPECT_EQ(system->dxCopy.value(QStringLiteral("Tydelyk")).toDouble(), 2.5);
}

TEST_F(SystemTest, AnUnreadableSettingsTableWarnsAndTheModuleStillStarts)
{
    writeBytes(dataFile(QStringLiteral("System.db")), QByteArray("Dit is geen tabel, maar rommel.\n").repeated(40));
    const auto system = createModule();
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.messages().first().caption, QStringLiteral("Waarschuwing"));
    EXPECT_EQ(m_messages.lastText(), convertWarning + QStringLiteral("Systeeminstellingen"));
    EXPECT_FALSE(system->hasSettingsRecord());
    EXPECT_FALSE(system->wwTable_System.isOpen());
    // It stopped at the first failure: the later tables were neither opened nor created.
    EXPECT_FALSE(system->wwTable_Eh.isOpen());
    EXPECT_FALSE(system->wwTable_loon.isOpen());
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("0Eenh.db"))));
    EXPECT_TRUE(system->setting(QStringLiteral("Decimalen")).isNull());
    EXPECT_EQ(system->quantityFormat(), QStringLiteral("0.000;-0.000;#.###"));
    EXPECT_EQ(system->vatPercentage(QStringLiteral("H")), std::nullopt);
    system->AddToVatBreakdown(QStringLiteral("H"), 21, 10, 2.1);
    EXPECT_EQ(system->dxBtw.recordCount(), 1);
}

TEST_F(SystemTest, AFailingLaterTableLeavesTheTablesAfterItClosed)
{
    writeBytes(dataFile(QStringLiteral("0Btw.db")), QByteArray(4096, '\x7f'));
    const auto system = createModule();
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.lastText(), convertWarning + QStringLiteral("BTW-codes & percentages"));
    EXPECT_TRUE(system->hasSettingsRecord());
    EXPECT_TRUE(system->wwTable_Eh.isOpen());
    EXPECT_FALSE(system->wwTable_Btw.isOpen());
    EXPECT_FALSE(system->wwTable_loon.isOpen());
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("0Loon.db"))));
    EXPECT_EQ(system->Decimalen(), 3);
}

TEST_F(SystemTest, WithoutASettingsDataFileNothingIsReadNorWritten)
{
    {
        const auto system = createModule();
        EXPECT_TRUE(system->dxSettings.isOpen());
        EXPECT_TRUE(system->dxSettings.isEmpty());
        system->setFormSettings(3, QByteArray("placement"));
    }
    EXPECT_FALSE(QFile::exists(settingsDataFile()));
}

TEST_F(SystemTest, TheSettingsDataFileIsReadFromByte100AndRewrittenWhole)
{
    writeBytes(settingsDataFile(), header());
    const QByteArray large(5000, 'x');
    const QByteArray binary = QByteArray::fromHex("00ff10fe7f80");
    {
        const auto system = createModule();
        EXPECT_TRUE(system->dxSettings.isEmpty());  // a header without settings
        system->setFormSettings(1, large);
        system->setFormSettings(2, binary);
        system->setFormSettings(1, large + "y");  // replaces the row of the window
        EXPECT_EQ(system->dxSettings.recordCount(), 2);
    }
    const QByteArray written = readBytes(settingsDataFile());
    EXPECT_EQ(written.left(100), header());
    EXPECT_GT(written.size(), 5100);
    {
        const auto system = createModule();
        EXPECT_EQ(system->dxSettings.recordCount(), 2);
        EXPECT_EQ(system->formSettings(1), large + "y");
        EXPECT_EQ(system->formSettings(2), binary);
        EXPECT_EQ(system->formSettings(9), QByteArray());
        system->dxSettings.first();
        system->dxSettings.remove();  // window 1 goes
    }
    const QByteArray shorter = readBytes(settingsDataFile());
    EXPECT_EQ(shorter.left(100), header());
    EXPECT_LT(shorter.size(), 200);  // nothing of the long set is left behind
    EXPECT_FALSE(shorter.contains("xxxx"));
    {
        const auto system = createModule();
        EXPECT_EQ(system->dxSettings.recordCount(), 1);
        EXPECT_EQ(system->formSettings(2), binary);
    }
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_profile.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("wendolin.dat")});
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

TEST_F(SystemTest, AForeignOrDamagedSettingsDataFileLeavesTheSettingsEmptyWithoutAMessage)
{
    const QByteArray cases[] = {
        header() + QByteArray("TdxMemData stream of the old program"),
        QByteArray("short"),
        header() + QByteArray("WNDLSETS") + QByteArray::fromHex("00000001" "7fffffff"),  // a count far beyond the file
        header() + QByteArray("WNDLSETS") + QByteArray::fromHex("00000002" "00000000"),  // a version of the future
    };
    for (const QByteArray &content : cases) {
        writeBytes(settingsDataFile(), content);
        {
            const auto system = createModule();
            EXPECT_TRUE(system->dxSettings.isOpen());
            EXPECT_TRUE(system->dxSettings.isEmpty()) << content.toHex().toStdString();
            EXPECT_TRUE(system->hasSettingsRecord());
        }
        // Written back in our form, with the header kept.
        const QByteArray rewritten = readBytes(settingsDataFile());
        EXPECT_EQ(rewritten.left(5), content.left(5));
        EXPECT_EQ(rewritten.size(), 100 + 16);
        const auto system = createModule();
        EXPECT_TRUE(system->dxSettings.isEmpty());
    }
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.lastText().toStdString();
}
