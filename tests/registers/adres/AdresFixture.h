#pragma once

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "registers/adres/TDm_Adres.h"
#include "settings/TDm_System.h"
#include "support/AdministrationFixture.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh administration "0" in a temporary data directory with its settings module; the
// address module is created on demand. Messages are answered from a script.
class AdresFixture : public AdministrationFixture {
protected:
    void TearDown() override
    {
        module.reset();
        AdministrationFixture::TearDown();
    }

    TDm_Adres &openModule()
    {
        if (!module)
            module = std::make_unique<TDm_Adres>(*dbf, *system);
        return *module;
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

    ScriptedPresenter messages;
    std::unique_ptr<TDm_Adres> module;
};
