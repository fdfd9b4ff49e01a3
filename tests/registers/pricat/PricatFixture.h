#pragma once

#include "database/Table.h"
#include "registers/artik/ArtikFixture.h"
#include "registers/pricat/PricatImport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

// A fresh administration with the article module, and helpers to import catalogues from the
// fixtures or from text and to read the articles back.
class PricatFixture : public ArtikFixture {
protected:
    static QString fixture(const QString &name)
    {
        return QDir(QStringLiteral(WENDOLIN_FIXTURES)).filePath(QStringLiteral("pricat/") + name);
    }

    QString writeCatalogue(const QString &name, const QByteArray &xml)
    {
        const QString path = dataFile(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        return path;
    }

    PricatImport::Options options() const
    {
        PricatImport::Options result;
        result.crossTableFile = dataFile(QStringLiteral("profile/wendolin.pri"));
        return result;
    }

    // Runs the three steps without mapping any group; nullopt when a step failed.
    std::optional<PricatResult> importFile(const QString &path, const QDate &importDate = QDate(2024, 4, 1),
                                           bool lowercase = false)
    {
        PricatImport import(*artik, options());
        if (!import.open(path) || !import.prepareGroups())
            return std::nullopt;
        import.saveGroups();
        return import.process(lowercase, nullptr, importDate);
    }

    qint64 supplierId(const QString &gln) const
    {
        return artik->wwTable_LevHulp.lookup(QStringLiteral("GLN"), {gln}, QStringLiteral("AdresId")).toLongLong();
    }

    qint64 addSupplier(const QString &name, const QString &gln, int relationCode = 1)
    {
        Table &suppliers = artik->wwTable_LevHulp;
        suppliers.append();
        suppliers.setValue(QStringLiteral("Naam"), name);
        suppliers.setValue(QStringLiteral("GLN"), gln);
        suppliers.setValue(QStringLiteral("RelatieCode"), relationCode);
        suppliers.post();
        return suppliers.value(QStringLiteral("AdresId")).toLongLong();
    }

    qint64 groupId(const QString &name) const
    {
        Table groups;
        dbf->SetTable(groups, 11);
        groups.open();
        return groups.locate(QStringLiteral("Artikelgroep"), {name}, LocateOptions{true, false})
                   ? groups.value(QStringLiteral("Id")).toLongLong()
                   : 0;
    }

    // A stored field of the article with this number, as another program reads it from disk.
    QVariant article(const QString &number, const QString &field) const
    {
        Table articles;
        dbf->SetTable(articles, 12);
        articles.open();
        return articles.lookup(QStringLiteral("Artikelnr"), {number}, field);
    }

    int articleCount() const
    {
        Table articles;
        dbf->SetTable(articles, 12);
        articles.open();
        return articles.recordCount();
    }
};
