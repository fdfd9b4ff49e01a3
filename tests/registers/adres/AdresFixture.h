#pragma once

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "registers/adres/TDm_Adres.h"
#include "settings/TDm_System.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh administration "0" in a temporary data directory with its settings module; the
// address module is created on demand. Messages are answered from a script.
class AdresFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        TDm_DBFuncties::Startup startup;
        startup.arguments = {QStringLiteral("0")};
        startup.currentDirectory = m_data.path();
        startup.programDirectory = m_data.path();
        startup.dataDirectory = m_data.path();
        dbf = std::make_unique<TDm_DBFuncties>(startup);
        dbf->BuildCatalogue();
        TDm_System::Options options;
        options.settingsDataFile.clear();
        system = std::make_unique<TDm_System>(*dbf, options);
        ASSERT_TRUE(system->hasSettingsRecord());
    }

    void TearDown() override
    {
        module.reset();
        system.reset();
    }

    TDm_Adres &openModule()
    {
        if (!module)
            module = std::make_unique<TDm_Adres>(*dbf, *system);
        return *module;
    }

    void setSetting(const QString &field, const QVariant &value)
    {
        system->wwTable_System.edit();
        system->wwTable_System.setValue(field, value);
        system->wwTable_System.post();
    }

    // The settings' Relnr as another program reads it from disk.
    QString storedRelationNumber() const
    {
        Table settings;
        dbf->SetTable(settings, 1);
        settings.open();
        EXPECT_TRUE(settings.locate(QStringLiteral("Admin"), {QStringLiteral("0")}));
        return settings.value(QStringLiteral("Relnr")).toString();
    }

    QString dataFile(const QString &name) const { return QDir(m_data.path()).filePath(name); }

    QTemporaryDir m_data;
    ScriptedPresenter messages;
    std::unique_ptr<TDm_DBFuncties> dbf;
    std::unique_ptr<TDm_System> system;
    std::unique_ptr<TDm_Adres> module;
};
