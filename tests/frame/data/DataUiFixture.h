#pragma once

#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "frame/UserSettings.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A temporary data directory with the units table of the catalogue (identifier 4) and a table
// of articles with a field of every kind, a scripted message service and a user settings file.
class DataUiFixture : public ::testing::Test {
protected:
    static FieldDefs articleFields()
    {
        return {
            {QStringLiteral("ArtId"), FieldType::AutoInc},
            {QStringLiteral("Code"), FieldType::Alpha, 8},
            {QStringLiteral("Omschrijving"), FieldType::Alpha, 30},
            {QStringLiteral("Aantal"), FieldType::Integer},
            {QStringLiteral("Prijs"), FieldType::Money},
            {QStringLiteral("Factor"), FieldType::Number},
            {QStringLiteral("Datum"), FieldType::Date},
            {QStringLiteral("Actief"), FieldType::Logical},
            {QStringLiteral("Notitie"), FieldType::Memo, 1},
            {QStringLiteral("Eenheid"), FieldType::Alpha, 5},
        };
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // File dialogs keep their history in Qt's own settings: in the test's folder, not the user's.
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_dir.path());
        TDm_DBFuncties::Startup startup;
        startup.dataDirectory = m_dir.path();
        startup.programDirectory = m_dir.path();
        dbf = std::make_unique<TDm_DBFuncties>(startup);
        ASSERT_TRUE(dbf->prepareDataDirectory());
        dbf->BuildCatalogue();
        ASSERT_TRUE(dbf->OpenTable(units, 4));
        createArticles();
        settings = std::make_unique<UserSettings>(m_dir.filePath(QStringLiteral("Pendrako.ini")));
    }

    void createArticles()
    {
        Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(QStringLiteral("artikel.db"));
        table.createTable(articleFields());
        table.setExclusive(true);
        table.open();
        table.addIndex({QString(), {QStringLiteral("ArtId")}, true, true, false});
        table.addIndex({QStringLiteral("Code"), {QStringLiteral("Code")}, false, true, true});
        table.close();
        articles.setDatabaseName(m_dir.path());
        articles.setTableName(QStringLiteral("artikel.db"));
        articles.open();
    }

    int addUnit(const QString &abbreviation, const QString &name)
    {
        units.append();
        units.setValue(QStringLiteral("EhAfkorting"), abbreviation);
        units.setValue(QStringLiteral("Eenheid"), name);
        units.post();
        return units.value(QStringLiteral("EenheidId")).toInt();
    }

    void addUnits()
    {
        addUnit(QStringLiteral("m"), QStringLiteral("meter"));
        addUnit(QStringLiteral("m2"), QStringLiteral("vierkante meter"));
        addUnit(QStringLiteral("st"), QStringLiteral("stuks"));
        addUnit(QStringLiteral("kg"), QStringLiteral("kilogram"));
        addUnit(QStringLiteral("u"), QStringLiteral("uur"));
        units.first();
    }

    int addArticle(const QString &code, const QString &text, int count, double price, bool active = false,
                   const QDate &date = {}, const QString &unit = {})
    {
        articles.append();
        articles.setValue(QStringLiteral("Code"), code);
        articles.setValue(QStringLiteral("Omschrijving"), text);
        articles.setValue(QStringLiteral("Aantal"), count);
        articles.setValue(QStringLiteral("Prijs"), price);
        articles.setValue(QStringLiteral("Actief"), active);
        if (date.isValid())
            articles.setValue(QStringLiteral("Datum"), date);
        if (!unit.isEmpty())
            articles.setValue(QStringLiteral("Eenheid"), unit);
        articles.post();
        return articles.value(QStringLiteral("ArtId")).toInt();
    }

    void addArticles()
    {
        addArticle(QStringLiteral("A1"), QStringLiteral("Tegel grijs"), 10, 2.5, true, QDate(2026, 3, 1), QStringLiteral("st"));
        addArticle(QStringLiteral("A2"), QStringLiteral("Tegel rood"), 4, 3.25, false, QDate(2026, 3, 2), QStringLiteral("st"));
        addArticle(QStringLiteral("B1"), QStringLiteral("Zand geel"), 2, 1234.5, true, QDate(2025, 12, 13), QStringLiteral("m2"));
        addArticle(QStringLiteral("B2"), QStringLiteral("Grind"), 7, 0, false, {}, QStringLiteral("kg"));
        addArticle(QStringLiteral("C1"), QStringLiteral("Beuk 80-100"), 25, 12.75, true, QDate(2026, 1, 5), QStringLiteral("st"));
        articles.first();
    }

    QStringList column(Table &table, const QString &field)
    {
        QStringList values;
        const int index = table.fieldIndex(field);
        for (int row = 0; row < table.recordCount(); ++row)
            values << table.valueAt(row, index).toString();
        return values;
    }

    QString dataPath() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<TDm_DBFuncties> dbf;
    Table units;
    Table articles;
    std::unique_ptr<UserSettings> settings;
    ScriptedPresenter presenter;
};

// Fails the test when QAbstractItemModelTester finds a fault in a model.
class ModelTestWatch {
public:
    ModelTestWatch()
    {
        s_failures = 0;
        m_previous = qInstallMessageHandler(&ModelTestWatch::handle);
    }
    ~ModelTestWatch() { qInstallMessageHandler(m_previous); }
    static int failures() { return s_failures; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type >= QtWarningMsg && QByteArray(context.category ? context.category : "").startsWith("qt.modeltest")) {
            ++s_failures;
            ADD_FAILURE() << "model tester: " << message.toStdString();
        }
    }

    static inline int s_failures = 0;
    QtMessageHandler m_previous;
};
