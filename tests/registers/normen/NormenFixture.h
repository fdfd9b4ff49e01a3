#pragma once

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "registers/normen/TDm_Normen.h"
#include "settings/TDm_System.h"
#include "support/AdministrationFixture.h"
#include "support/ScriptedPresenter.h"
#include "support/TableTemplate.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh administration "0" with its settings module and the norms module, plus helpers to
// enter units, articles, groups, norms and material rows.
class NormenFixture : public AdministrationFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(emptyTables().copyTo(m_data.path()));
        AdministrationFixture::SetUp();
        if (HasFatalFailure())
            return;
        openModule();
    }

    void TearDown() override
    {
        normen.reset();
        AdministrationFixture::TearDown();
    }

    void openModule()
    {
        normen.reset();
        normen = std::make_unique<TDm_Normen>(*dbf, *system);
        ASSERT_TRUE(normen->isReady());
    }

    qint64 addUnit(const QString &abbreviation)
    {
        Table &units = system->wwTable_Eh;
        units.append();
        units.setValue(QStringLiteral("EhAfkorting"), abbreviation);
        units.setValue(QStringLiteral("Eenheid"), abbreviation);
        units.post();
        return units.value(QStringLiteral("EenheidId")).toLongLong();
    }

    qint64 addArticle(const QString &description, double inkoop, double verkoop, double tijdsduur, qint64 unit = 0)
    {
        Table &articles = normen->wwTable_ArtHulp;
        articles.append();
        articles.setValue(QStringLiteral("Artikelnr"), description.left(10));
        articles.setValue(QStringLiteral("OmschrijvingLang"), description);
        articles.setValue(QStringLiteral("Inkoop"), inkoop);
        articles.setValue(QStringLiteral("Verkoop"), verkoop);
        articles.setValue(QStringLiteral("Tijdsduur"), tijdsduur);
        if (unit)
            articles.setValue(QStringLiteral("Eenheid"), unit);
        articles.post();
        return articles.value(QStringLiteral("AutoId")).toLongLong();
    }

    // Adds a group through the group view and leaves it current; returns its GroepId.
    qint64 addGroup(int number, const QString &name)
    {
        Table &groups = normen->wwTable_Groep;
        groups.append();
        groups.setValue(QStringLiteral("GroepNummer"), number);
        groups.setValue(QStringLiteral("Omschrijving"), name);
        groups.post();
        return groups.value(QStringLiteral("GroepId")).toLongLong();
    }

    // Adds a norm to the current group through the norm view; returns its AutoId.
    qint64 addNorm(int werknummer, const QString &description, double norm1 = 1, double materiaal = 0,
                   const QDate &changed = QDate(2020, 3, 4))
    {
        Table &norms = normen->wwTable_Norm;
        norms.append();
        norms.setValue(QStringLiteral("Werknummer"), werknummer);
        norms.setValue(QStringLiteral("Omschrijving"), description);
        norms.setValue(QStringLiteral("Norm_1"), norm1);
        norms.setValue(QStringLiteral("Materiaal"), materiaal);
        norms.setValue(QStringLiteral("LaatstePrWijziging"), changed);
        norms.post();
        return norms.value(QStringLiteral("AutoId")).toLongLong();
    }

    // Adds a material row to the current norm.
    void addDetail(qint64 article, double quantity)
    {
        Table &details = normen->wwTable_Detail;
        details.append();
        details.setValue(QStringLiteral("ArtikelId"), article);
        details.setValue(QStringLiteral("Aantal"), quantity);
        details.post();
    }

    // Entering test data in one transaction per file saves a disk flush per record.
    void inTransaction(const std::function<void()> &work)
    {
        normen->wwTable_ArtHulp.transaction([&] {
            normen->wwTable_Groep.transaction([&] {
                normen->wwTable_Norm.transaction([&] { normen->wwTable_Detail.transaction(work); });
            });
        });
    }

    // Rows of a table file as another program sees them.
    int storedCount(int identifier, const QString &filter = {}) const
    {
        Table table;
        dbf->SetTable(table, identifier);
        table.open();
        if (!filter.isEmpty()) {
            table.setFilter(filter);
            table.setFiltered(true);
        }
        return table.recordCount();
    }

    QVariant storedNorm(qint64 autoId, const QString &field) const
    {
        Table norms;
        dbf->SetTable(norms, 7);
        norms.open();
        return norms.lookup(QStringLiteral("AutoId"), {autoId}, field);
    }

    // The settings and norms tables of administration "0", still empty.
    static const TableTemplate &emptyTables()
    {
        static const TableTemplate tables([](const QString &directory) {
            Administration administration(directory);
            EXPECT_TRUE(TDm_Normen(administration.dbf, administration.system).isReady());
        });
        return tables;
    }

    ScriptedPresenter messages;
    std::unique_ptr<TDm_Normen> normen;
};
