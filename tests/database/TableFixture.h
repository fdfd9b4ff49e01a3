#pragma once

#include "database/EngineError.h"
#include "database/Table.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A small table of people in a fresh temporary directory.
class TableFixture : public ::testing::Test {
protected:
    static FieldDefs peopleFields()
    {
        return {
            {QStringLiteral("Id"), FieldType::AutoInc},
            {QStringLiteral("Code"), FieldType::Alpha, 5},
            {QStringLiteral("Naam"), FieldType::Alpha, 10},
            {QStringLiteral("Stad"), FieldType::Alpha, 20},
            {QStringLiteral("Leeftijd"), FieldType::Integer},
            {QStringLiteral("Saldo"), FieldType::Money},
            {QStringLiteral("Actief"), FieldType::Logical},
            {QStringLiteral("Geboren"), FieldType::Date},
            {QStringLiteral("Notitie"), FieldType::Memo, 1},
            {QStringLiteral("Groep"), FieldType::ShortInteger},
        };
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        createPeople(QStringLiteral("people.db"));
        people.setDatabaseName(m_dir.path());
        people.setTableName(QStringLiteral("people.db"));
        people.open();
    }

    void createPeople(const QString &fileName)
    {
        Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(fileName);
        table.createTable(peopleFields());
        table.setExclusive(true);
        table.open();
        table.addIndex({QString(), {QStringLiteral("Id")}, true, true, false});
        table.addIndex({QStringLiteral("Naam"), {QStringLiteral("Naam")}, false, false, true});
        table.addIndex({QStringLiteral("StadNaam"), {QStringLiteral("Stad"), QStringLiteral("Naam")}, false, false, true});
        table.addIndex({QStringLiteral("Code"), {QStringLiteral("Code")}, false, true, true});
        table.addIndex({QStringLiteral("Groep"), {QStringLiteral("Groep"), QStringLiteral("Leeftijd")}, false, false, true});
        table.close();
    }

    // Appends one person; returns the new key.
    int add(const QString &naam, const QString &stad, int leeftijd, double saldo = 0, int groep = 0)
    {
        people.append();
        people.setValue(QStringLiteral("Naam"), naam);
        people.setValue(QStringLiteral("Stad"), stad);
        people.setValue(QStringLiteral("Leeftijd"), leeftijd);
        people.setValue(QStringLiteral("Saldo"), saldo);
        people.setValue(QStringLiteral("Groep"), groep);
        people.post();
        return people.field(QStringLiteral("Id")).asInt();
    }

    void addSample()
    {
        add(QStringLiteral("Jan"), QStringLiteral("Utrecht"), 40, 10.5, 1);
        add(QStringLiteral("piet"), QStringLiteral("Arnhem"), 25, -3, 1);
        add(QStringLiteral("Anna"), QStringLiteral("Utrecht"), 31, 0, 2);
        add(QStringLiteral("Kees"), QStringLiteral("Zwolle"), 58, 100, 2);
        add(QStringLiteral("bert"), QStringLiteral("Arnhem"), 19, 7.25, 3);
    }

    QStringList names(Table &table)
    {
        QStringList result;
        for (table.first(); !table.eof(); table.next())
            result << table.field(QStringLiteral("Naam")).asString();
        return result;
    }

    QString path() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    Table people;
};
