// Imports a generated price catalogue of 100,000 lines (about 66 MB) into an empty
// administration twice (all additions, then all updates) and into a register of 200,000
// articles, 50,000 of which belong to the catalogue's supplier (half the lines update, half
// append). Each import is set against `xmllint --stream --noout` on the same file, run just
// before it. Prints the wall and processor time of each step (processor time is what to compare
// on a shared machine: the import runs on two threads) and the peak memory. The processor times
// of one machine vary by a fifth from run to run under load: compare the best of a few runs.
//   bench_pricat [LINES] [pricat|gs1] [KEEP.xml] [leeg|lezen]  (leeg: only the empty
// administration; lezen: only the reading, against xmllint)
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
#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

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

// Processor seconds of this process (all its threads) and of its finished children.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// The parser limit: libxml2's streaming reader on the same file, doing nothing with it.
Timing xmllint(const QString &catalogue)
{
    QElapsedTimer timer;
    const double cpu = cpuSeconds(RUSAGE_CHILDREN);
    timer.start();
    QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), catalogue});
    return {timer.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_CHILDREN) - cpu};
}

double seconds(QElapsedTimer &timer)
{
    const double elapsed = timer.nsecsElapsed() / 1e9;
    timer.restart();
    return elapsed;
}

bool runImport(TDm_Artik &artik, const QString &catalogue, const QString &crossFile, const QDate &day)
{
    const Timing parser = xmllint(catalogue);
    PricatImport::Options options;
    options.crossTableFile = crossFile;
    PricatImport import(artik, options);
    QElapsedTimer step, total;
    double cpu = cpuSeconds(RUSAGE_SELF);
    const double start = cpu;
    const auto stepCpu = [&cpu] {
        const double now = cpuSeconds(RUSAGE_SELF);
        const double used = now - cpu;
        cpu = now;
        return used;
    };
    step.start();
    total.start();
    if (!import.open(catalogue))
        return false;
    const double open = seconds(step);
    const double openCpu = stepCpu();
    if (!import.prepareGroups())
        return false;
    import.saveGroups();
    const double groups = seconds(step);
    const double groupsCpu = stepCpu();
    const std::optional<PricatResult> result = import.process(false, nullptr, day);
    if (!result)
        return false;
    const double process = seconds(step);
    const double processCpu = stepCpu();
    const double wall = total.nsecsElapsed() / 1e9;
    const double used = cpuSeconds(RUSAGE_SELF) - start;
    std::printf("  backup+lezen %.2f s, groepen %.2f s, verwerken %.2f s, totaal %.2f s (processor %.2f s, waarvan "
                "backup+lezen %.2f s, groepen %.2f s, verwerken %.2f s)\n", open, groups, process, wall, used, openCpu,
                groupsCpu, processCpu);
    std::printf("  xmllint --stream --noout %.2f s (processor %.2f s): verhouding %.1f (processor %.1f)\n", parser.wall,
                parser.cpu, wall / parser.wall, used / parser.cpu);
    std::printf("  bijgewerkt %d, toegevoegd %d, vervallen %d, regels %d, backup %.1f MB\n", result->updated, result->added,
                result->obsoleted, import.lines().rowCount(), QFileInfo(import.backupPath()).size() / 1e6);
    return true;
}

// The reading alone (no backup), against the parser on the same file.
void readOnly(const QString &catalogue)
{
    const Timing parser = xmllint(catalogue);
    const double cpu = cpuSeconds(RUSAGE_SELF);
    ImportTable table;
    PricatReader reader(table);
    reader.readFile(catalogue);
    const double used = cpuSeconds(RUSAGE_SELF) - cpu;
    std::printf("alleen lezen: processor %.2f s, xmllint %.2f s: verhouding %.1f\n", used, parser.cpu, used / parser.cpu);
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
    QElapsedTimer timer;
    timer.start();
    const QString catalogue = arguments.size() > 2 ? arguments[2] : QDir(directory.path()).filePath(QStringLiteral("catalogue.xml"));
    PricatGenerator::write(catalogue, lines, dialect);
    std::printf("prijslijst %s: %d regels, %.1f MB, %.1f s\n", qPrintable(catalogue), lines,
                QFileInfo(catalogue).size() / 1e6, seconds(timer));
    readOnly(catalogue);
    if (arguments.size() > 3 && arguments[3] == QLatin1String("lezen"))
        return 0;
    {
        QTemporaryDir emptyDirectory;
        Administration empty(emptyDirectory.path());
        TDm_Artik emptyArtik(empty.dbf, empty.system);
        const QString crossFile = QDir(emptyDirectory.path()).filePath(QStringLiteral("wendolin.pri"));
        std::printf("lege administratie, eerste import (alles toevoegen):\n");
        if (!runImport(emptyArtik, catalogue, crossFile, QDate(2024, 4, 1)))
            return 1;
        std::printf("lege administratie, tweede import (alles bijwerken):\n");
        if (!runImport(emptyArtik, catalogue, crossFile, QDate(2024, 5, 1)))
            return 1;
        std::printf("piekgeheugen: %s\n", qPrintable(peakMemory()));
    }
    if (arguments.size() > 3 && arguments[3] == QLatin1String("leeg"))
        return 0;

    Administration administration(directory.path());
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_Artik artik(dbf, administration.system);
    fillRegister(dbf, artik);
    std::printf("register van %d artikelen: %.1f s\n", articleCount, seconds(timer));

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
