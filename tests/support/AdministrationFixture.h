#pragma once

#include "support/Administration.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

// A fresh administration "0" in a temporary data directory with the database functions and
// the settings module (without a settings data file). Needs wendolin_settings_store.
class AdministrationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        dbf = std::make_unique<TDm_DBFuncties>(administrationStartup(m_data.path()));
        dbf->BuildCatalogue();
        system = std::make_unique<TDm_System>(*dbf, settingsWithoutDataFile());
        ASSERT_TRUE(system->hasSettingsRecord());
    }

    void TearDown() override
    {
        system.reset();
        dbf.reset();
    }

    void setSetting(const QString &field, const QVariant &value)
    {
        system->wwTable_System.edit();
        system->wwTable_System.setValue(field, value);
        system->wwTable_System.post();
    }

    QString dataFile(const QString &name) const { return QDir(m_data.path()).filePath(name); }

    QTemporaryDir m_data;
    std::unique_ptr<TDm_DBFuncties> dbf;
    std::unique_ptr<TDm_System> system;
};
