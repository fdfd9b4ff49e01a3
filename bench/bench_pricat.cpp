// Imports a generated price catalogue of 100,000 lines (about 60 MB) into a register of 200,000
// articles, 50,000 of which belong to the catalogue's supplier: half the lines update, half
// append. Prints the time of each step and the peak memory.
//   bench_pricat [LINES] [pricat|gs1] [KEEP.xml]
#include "PricatGenerator.h"

#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "registers/artik/TDm_Artik.h"
#include "registers/pricat/ImportTable.h"
#include "registers/pricat/PricatBackup.h"
#include "registers/pricat/PricatImport.h"
#include "registers/pricat/PricatReader.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int articleCount = 200000;
constexpr int supplierArticles = 50000;
constexpr int groupCount = 20;

QString peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    }
    return QStringLiteral("?");
}

void fillRegister(TDm_DBFuncties &dbf, TDm_Artik &artik)
{
    Table &suppliers = artik.wwTable_LevHulp;
    for (const auto &[name, gln] : {std::pair{QStringLiteral("Kwekerij Andere"), QStringLiteral("8700000000001")},
                                    std::pair{QStringLiteral("Groothandel Benchmark"), PricatGenerator::supplierGln}}) {
        suppliers.append();
        suppliers.setValue(QStringLiteral("Naam"), name);
        suppliers.setValue(QStringLiteral("GLN"), gln);
        suppliers.setValue(QStringLiteral("RelatieCode"), 1);
        suppliers.post();
    }
    const qint64 other = suppliers.lookup(QStringLiteral("GLN"), {QStringLiteral("8700000000001")}, QStringLiteral("AdresId")).toLongLong();
    const qint64 supplier = suppliers.lookup(QStringLiteral("GLN"), {PricatGenerator::supplierGln}, QStringLiteral("AdresId")).toLongLong();
    Table &groups = artik.wwTable_ArtGrpHulp;
    for (int g = 0; g < groupCount; ++g) {
        groups.append();
        groups.setValue(QStringLiteral("Artikelgroep"), QStringLiteral("Groep %1").arg(g, 2, 10, QLatin1Char('0')));
        groups.post();
    }

    Sqlite::Connection articles(QDir(dbf.dataDirectory()).filePath(dbf.fileNameOf(TableId::Articles)), Sqlite::Connection::Mode::ReadWrite);
    articles.exec(QStringLiteral("BEGIN"));
    Sqlite::Statement insert = articles.prepare(QStringLiteral(
        "INSERT INTO records (Artikelnr, Omschrijving, OmschrijvingLang, OpslagCode, IdLeverancier, Inkoop, Verkoop, BtwCode, "
        "InleesDatum) VALUES (?, ?, ?, ?, ?, ?, ?, 'H', '2024-01-02')"));
    for (int i = 0; i < articleCount; ++i) {
        const bool ours = i >= articleCount - supplierArticles;
        const QString number = ours ? PricatGenerator::articleNumber(i - (articleCount - supplierArticles))
                                    : QStringLiteral("ART-%1").arg(i, 7, 10, QLatin1Char('0'));
        const QString description = QStringLiteral("Artikel %1 sierheester").arg(i);
        insert.bindAll({number, description, description, 1 + i % groupCount, ours ? supplier : other, 1.5 + i % 100, 2.75 + i % 130});
        insert.run();
    }
    articles.exec(QStringLiteral("COMMIT"));
    artik.wwTable_ArtHulp.refresh();
    artik.wwTable_Artikel.refresh();
}

double seconds(QElapsedTimer &timer)
{
    const double elapsed = timer.nsecsElapsed() / 1e9;
    timer.restart();
    return elapsed;
}

bool runImport(TDm_Artik &artik, const QString &catalogue, const QString &crossFile, const QDate &day)
{
    PricatImport::Options options;
    options.crossTableFile = crossFile;
    PricatImport import(artik, options);
    QElapsedTimer step, total;
    step.start();
    total.start();
    if (!import.open(catalogue))
        return false;
    const double open = seconds(step);
    if (!import.prepareGroups())
        return false;
    import.saveGroups();
    const double groups = seconds(step);
    const std::optional<PricatResult> result = import.process(false, nullptr, day);
    if (!result)
        return false;
    const double process = seconds(step);
    std::printf("  backup+lezen %.2f s, groepen %.2f s, verwerken %.2f s, totaal %.2f s\n", open, groups, process,
                total.nsecsElapsed() / 1e9);
    std::printf("  bijgewerkt %d, toegevoegd %d, vervallen %d, regels %d\n", result->updated, result->added, result->obsoleted,
                import.lines().rowCount());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const int lines = arguments.size() > 0 ? arguments[0].toInt() : 100000;
    const auto dialect = arguments.size() > 1 && arguments[1] == QLatin1String("gs1") ? PricatGenerator::Dialect::TradeItemLine
                                                                                      : PricatGenerator::Dialect::PricatLine;
    QTemporaryDir directory;
    Administration administration(directory.path());
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_Artik artik(dbf, administration.system);

    QElapsedTimer timer;
    timer.start();
    fillRegister(dbf, artik);
    std::printf("register van %d artikelen: %.1f s\n", articleCount, seconds(timer));
    const QString catalogue = arguments.size() > 2 ? arguments[2] : QDir(directory.path()).filePath(QStringLiteral("catalogue.xml"));
    PricatGenerator::write(catalogue, lines, dialect);
    std::printf("prijslijst %s: %d regels, %.1f MB, %.1f s\n", qPrintable(catalogue), lines,
                QFileInfo(catalogue).size() / 1e6, seconds(timer));

    {
        PricatBackup backup(dbf);
        backup.write(QDateTime(QDate(2000, 1, 1), QTime(1, 0)));
        std::printf("alleen backup: %.2f s (%.1f MB)\n", seconds(timer), QFileInfo(backup.path()).size() / 1e6);
        QFile::remove(backup.path());
        ImportTable table;
        PricatReader reader(table);
        reader.readFile(catalogue);
        std::printf("alleen lezen: %.2f s\n", seconds(timer));
    }
    const QString crossFile = QDir(directory.path()).filePath(QStringLiteral("wendolin.pri"));
    std::printf("eerste import:\n");
    if (!runImport(artik, catalogue, crossFile, QDate(2024, 4, 1)))
        return 1;
    std::printf("tweede import (alles bijwerken):\n");
    if (!runImport(artik, catalogue, crossFile, QDate(2024, 5, 1)))
        return 1;
    std::printf("piekgeheugen: %s\n", qPrintable(peakMemory()));
    return 0;
}
