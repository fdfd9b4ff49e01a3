#pragma once

#include "FileSizeLimit.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableFile.h"
#include "database/maintenance/DatabaseMaintenance.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A data directory of administration "0" with the catalogue built and the maintenance module.
class MaintenanceFixture : public ::testing::Test {
protected:
    MaintenanceFixture()
        : m_dbf(startup(m_dir.path())), m_maintenance(m_dbf)
    {
        m_dbf.BuildCatalogue();
    }

    static TDm_DBFuncties::Startup startup(const QString &directory)
    {
        TDm_DBFuncties::Startup result;
        result.currentDirectory = directory;
        result.programDirectory = directory;
        result.dataDirectory = directory;
        return result;
    }

    QString dataPath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString tablePath(int k) const { return dataPath(m_dbf.fileNameOf(k)); }

    // The table of catalogue index k with the structure of the schema.
    void createTable(int k)
    {
        Table table;
        ASSERT_TRUE(m_dbf.CreateTable(table, k));
    }

    // A table of catalogue index k with an older structure: the given fields, the primary key
    // of an auto-increment field and no secondary indexes.
    void createOldTable(int k, const FieldDefs &fields)
    {
        Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(m_dbf.fileNameOf(k));
        table.createTable(fields);
    }

    static FieldDefs schemaFieldsWithout(int k, const QStringList &names)
    {
        FieldDefs fields = tableSchema(k).fields;
        fields.removeIf([&](const FieldDef &field) { return names.contains(field.name, Qt::CaseInsensitive); });
        return fields;
    }

    // Appends records given as field name -> value; values of auto-increment keys are kept.
    void addRecords(int k, const QList<QVariantMap> &records)
    {
        Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(m_dbf.fileNameOf(k));
        table.open();
        table.transaction([&] {
            for (const QVariantMap &record : records) {
                table.append();
                for (auto it = record.cbegin(); it != record.cend(); ++it)
                    table.setValue(it.key(), it.value());
                table.post();
            }
        });
    }

    // Every record of table k in key order, as field name -> value.
    QList<QVariantMap> records(int k)
    {
        QList<QVariantMap> result;
        Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(m_dbf.fileNameOf(k));
        table.open();
        for (table.first(); !table.eof(); table.next()) {
            QVariantMap record;
            for (int i = 0; i < table.storedFieldCount(); ++i)
                record.insert(table.fieldDef(i).name, table.value(i));
            result << record;
        }
        return result;
    }

    QVariant rawValue(const QString &path, const QString &sql)
    {
        Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
        Sqlite::Statement statement = connection.prepare(sql);
        return statement.step() ? statement.value(0) : QVariant();
    }

    void execRaw(const QString &path, const QString &sql)
    {
        Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
        connection.exec(sql);
    }

    QByteArray fileBytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QStringList dataFiles() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
    ScriptedPresenter m_messages;
    TDm_DBFuncties m_dbf;
    DatabaseMaintenance m_maintenance;
};
