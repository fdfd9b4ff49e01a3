#pragma once

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "registers/artik/TDm_Artik.h"
#include "settings/TDm_System.h"
#include "support/AdministrationFixture.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh administration "0" in a temporary data directory with its settings module and the
// article module, plus helpers to enter groups and articles.
class ArtikFixture : public AdministrationFixture {
protected:
    void SetUp() override
    {
        AdministrationFixture::SetUp();
        if (HasFatalFailure())
            return;
        artik = std::make_unique<TDm_Artik>(*dbf, *system);
        ASSERT_TRUE(artik->isReady());
    }

    void TearDown() override
    {
        artik.reset();
        AdministrationFixture::TearDown();
    }

    void addVatCode(const QString &code, double percentage)
    {
        Table &vat = system->wwTable_Btw;
        vat.append();
        vat.setValue(QStringLiteral("BtwId"), code);
        vat.setValue(QStringLiteral("Btw"), QStringLiteral("Hoog"));
        vat.setValue(QStringLiteral("Percentage"), percentage);
        vat.post();
    }

    // Adds a group and leaves it current; returns its Id.
    qint64 addGroup(const QString &name, double margin)
    {
        Table &groups = artik->wwTable_ArtGroep;
        groups.append();
        groups.setValue(QStringLiteral("Artikelgroep"), name);
        groups.setValue(QStringLiteral("WinstPercentage"), margin);
        groups.post();
        artik->wwTable_ArtGrpHulp.refresh();
        return groups.value(QStringLiteral("Id")).toLongLong();
    }

    bool showGroup(qint64 id)
    {
        return artik->wwTable_ArtGroep.locate(QStringLiteral("Id"), {id});
    }

    // Adds an article to the current group; prices are stored as given, without the price rules.
    qint64 addArticle(const QString &number, double inkoop, double verkoop, double opslag = 0, double voorraad = 0)
    {
        Table &articles = artik->wwTable_Artikel;
        articles.append();
        articles.setValue(QStringLiteral("Artikelnr"), number);
        articles.setValue(QStringLiteral("OmschrijvingLang"), QString(QStringLiteral("Artikel ") + number));
        articles.setValue(QStringLiteral("OpslagCode"), artik->wwTable_ArtGroep.value(QStringLiteral("Id")));
        articles.setValue(QStringLiteral("Opslag"), opslag);
        const bool autoSales = system->setting(QStringLiteral("AutoVerkoop")).toBool();
        if (autoSales)
            setSetting(QStringLiteral("AutoVerkoop"), false);
        articles.setValue(QStringLiteral("Inkoop"), inkoop);
        articles.setValue(QStringLiteral("Verkoop"), verkoop);
        if (autoSales)
            setSetting(QStringLiteral("AutoVerkoop"), true);
        articles.setValue(QStringLiteral("Voorraad"), voorraad);
        articles.post();
        return articles.value(QStringLiteral("AutoId")).toLongLong();
    }

    // One stored value of an article as another program reads it from disk.
    QVariant stored(qint64 autoId, const QString &field) const
    {
        Table articles;
        dbf->SetTable(articles, 12);
        articles.open();
        return articles.lookup(QStringLiteral("AutoId"), {autoId}, field);
    }

    ScriptedPresenter messages;
    std::unique_ptr<TDm_Artik> artik;
};
