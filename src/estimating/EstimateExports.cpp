#include "estimating/EstimateExports.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/maintenance/CsvText.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QDir>
#include <QHash>
#include <QStandardPaths>

#include <vector>

namespace {

const QByteArray crlf("\r\n");

qint64 projectOf(const TDm_Begroten &module)
{
    const Table &project = module.wwTable_Project;
    if (!project.isOpen() || project.isEmpty())
        throw EngineError(EngineError::InvalidState, QStringLiteral("Kies eerst een project."));
    return project.value(QStringLiteral("ProjectId")).toLongLong();
}

QString tablePath(const TDm_Begroten &module, int k)
{
    const TDm_DBFuncties &dbf = module.databaseFunctions();
    return QDir(dbf.dataDirectory()).filePath(dbf.fileNameOf(k));
}

QString projectNumber(const TDm_Begroten &module)
{
    return module.wwTable_Project.value(QStringLiteral("Projectnummer")).toString().trimmed();
}

bool write(const QString &path, const QByteArray &data, QString *problem)
{
    return OutputFile::writeFile(path, data, problem);
}

} // namespace

QString EstimateExports::exportFolder(const TDm_Begroten &module)
{
    const QString folder = module.system().setting(QStringLiteral("ExportPath")).toString().trimmed();
    if (!folder.isEmpty())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString EstimateExports::exportPath(const QString &folder, const QString &fileName)
{
    QString name;
    for (const QChar c : fileName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            name += QLatin1Char('-');
        else if (c.category() != QChar::Other_Control)
            name += c;
    }
    return QDir(folder).filePath(name);
}

QString EstimateExports::plainField(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    plain.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return plain.replace(QLatin1Char(';'), QLatin1Char(','));
}

QString EstimateExports::planningDoneText(const QString &path)
{
    return QStringLiteral("Projectplanning geëporteerd naar ") + QDir::toNativeSeparators(path);
}

QString EstimateExports::rijksformatDoneText(const QString &path)
{
    return QStringLiteral("Project in Rijksformat geëporteerd naar ") + QDir::toNativeSeparators(path);
}

QString EstimateExports::exportPlanning(TDm_Begroten &module, PlanningForm form, const QString &folder, QString *problem)
{
    try {
        const qint64 project = projectOf(module);
        const QString path = exportPath(folder, projectNumber(module)
                                                    + (form == PlanningForm::Long ? QStringLiteral("Lang") : QStringLiteral("kort"))
                                                    + QStringLiteral(".csv"));
        LocalSql sql;
        sql.attach(QStringLiteral("w"), tablePath(module, TableId::WorkLines));
        sql.attach(QStringLiteral("pg"), tablePath(module, TableId::ProjectGroups));
        sql.attach(QStringLiteral("g"), tablePath(module, TableId::WorkGroups));
        const QList<QVariantList> lines = sql.rows(
            QStringLiteral("SELECT w.records.ProGrpId, w.records.Omschrijving, w.records.Norm, w.records.Aantal,"
                           " w.records.Derden, (SELECT g.records.Omschrijving FROM pg.records JOIN g.records"
                           "   ON g.records.GroepId = pg.records.GroepId WHERE pg.records.ProGrpId = w.records.ProGrpId)"
                           " FROM w.records WHERE w.records.ProjectId = ?"
                           " ORDER BY w.records.ProGrpId, w.records.Volgnummer, w.records.WerkId"),
            {project});
        QByteArray data;
        const auto line = [&](const QString &text, double hours) {
            data += (plainField(text) + QLatin1Char(';') + Formats::formatGeneral(hours)).toUtf8() + crlf;
        };
        if (form == PlanningForm::Long) {
            for (const QVariantList &row : lines) {
                if (row[2].toDouble() != 0 || row[4].toDouble() != 0)
                    line(row[1].toString(), row[2].toDouble() * row[3].toDouble());
            }
        } else {
            qint64 group = 0;
            QString name;
            double sum = 0;
            bool first = true;
            for (const QVariantList &row : lines) {
                const qint64 lineGroup = row[0].toLongLong();
                if (!first && lineGroup != group && group != 0) {
                    line(name, sum);
                    sum = 0;
                }
                first = false;
                group = lineGroup;
                name = row[5].toString();
                sum += row[2].toDouble() * row[3].toDouble();
            }
            line(name, sum);
        }
        if (!write(path, data, problem))
            return {};
        return path;
    } catch (const EngineError &error) {
        *problem = error.message();
    }
    return {};
}

QString EstimateExports::exportRijksformat(TDm_Begroten &module, const QString &folder, QString *problem)
{
    try {
        const qint64 project = projectOf(module);
        const QString path = exportPath(folder, projectNumber(module) + QStringLiteral("Rijksformat.csv"));
        LocalSql sql;
        sql.attach(QStringLiteral("pl"), tablePath(module, TableId::ProjectLocations));
        sql.attach(QStringLiteral("lg"), tablePath(module, TableId::LocationGroups));
        sql.attach(QStringLiteral("w"), tablePath(module, TableId::WorkLines));
        sql.attach(QStringLiteral("l"), tablePath(module, TableId::WageRates));
        sql.attach(QStringLiteral("g"), tablePath(module, TableId::WorkGroups));
        const QList<QVariantList> locations = sql.rows(
            QStringLiteral("SELECT ProLocId FROM pl.records WHERE ProjectId = ? ORDER BY LocatieNr, ProLocId"), {project});
        struct Row {
            qint64 groep = 0;
            QString omschrijving;
            std::vector<double> totals;
        };
        std::vector<Row> rows;
        QHash<qint64, size_t> rowOfGroup;
        for (qsizetype k = 0; k < locations.size(); ++k) {
            const QList<QVariantList> groups = sql.rows(
                QStringLiteral("SELECT lg.records.GroepNr, g.records.Omschrijving,"
                               " (SELECT TOTAL(w.records.Aantal * (IFNULL(l.records.Uurloon, 0) * w.records.Norm"
                               "    + IFNULL(w.records.Materiaal, 0) + IFNULL(w.records.Materieel, 0) + IFNULL(w.records.Derden, 0)))"
                               "  FROM w.records LEFT JOIN l.records ON l.records.LoonId = w.records.Uurloon"
                               "  WHERE w.records.LocGrpId = lg.records.LocGrpId)"
                               " FROM lg.records LEFT JOIN g.records ON g.records.GroepId = lg.records.GroepId"
                               " WHERE lg.records.ProLocId = ? ORDER BY lg.records.GroepNr, lg.records.LocGrpId"),
                {locations[k][0]});
            for (const QVariantList &group : groups) {
                const qint64 groep = group[0].toLongLong();
                auto found = rowOfGroup.constFind(groep);
                if (found == rowOfGroup.cend()) {
                    found = rowOfGroup.insert(groep, rows.size());
                    rows.push_back({groep, group[1].toString(), std::vector<double>(size_t(locations.size()), 0.0)});
                }
                // A group that occurs twice in a location adds up.
                rows[*found].totals[size_t(k)] += group[2].toDouble();
            }
        }
        QByteArray data;
        for (const Row &row : rows) {
            QByteArray line;
            CsvText::appendQuoted(line, QByteArray::number(row.groep));
            line += ',';
            CsvText::appendQuoted(line, row.omschrijving.toUtf8(), CsvText::LineBreaks::Remove);
            for (double total : row.totals) {
                line += ',';
                CsvText::appendQuoted(line, Formats::formatGeneral(total).toUtf8());
            }
            data += line + crlf;
        }
        if (!write(path, data, problem))
            return {};
        return path;
    } catch (const EngineError &error) {
        *problem = error.message();
    }
    return {};
}

QString EstimateExports::updatePricesCaption() { return QStringLiteral("Detailstaten aanpassen?"); }

QString EstimateExports::updatePricesQuestion()
{
    return QStringLiteral("Hiermee update u de detailstaten met de prijzen uit het artikelbestand, u wordt\r\n"
                          "DRINGEND aangeraden om EERST een volledige backup te maken alvorens u verder gaat");
}

int EstimateExports::updatePrices(TDm_Begroten &module, QString *problem)
{
    try {
        const qint64 project = projectOf(module);
        for (Table *view : {&module.wwTable_ProDet, &module.wwTable_ProWerk})
            view->checkBrowseMode();
        LocalSql sql;
        sql.attach(QStringLiteral("w"), tablePath(module, TableId::WorkLines));
        sql.attach(QStringLiteral("d"), tablePath(module, TableId::LineDetails));
        sql.attach(QStringLiteral("a"), tablePath(module, TableId::Articles));
        const QList<QVariantList> details = sql.rows(
            QStringLiteral("SELECT d.records.DetailId, d.records.Aantal, a.records.Inkoop FROM d.records"
                           " JOIN a.records ON a.records.AutoId = d.records.ArtikelId"
                           " WHERE d.records.ArtikelId <> 0 AND d.records.ProWerkId IN"
                           "  (SELECT WerkId FROM w.records WHERE ProjectId = ?)"),
            {project});
        Sqlite::Transaction transaction(sql.connection());
        Sqlite::Statement update = sql.connection().prepare(
            QStringLiteral("UPDATE d.records SET Bedrag = ?, Totaal = ? WHERE DetailId = ?"));
        for (const QVariantList &detail : details) {
            const double inkoop = detail[2].toDouble();
            update.bindAll({inkoop, Money::round(detail[1].toDouble() * inkoop, 4), detail[0]});
            update.run();
        }
        // Every detail row of the line counts, also those the register does not know.
        const QList<QVariantList> lines = sql.rows(
            QStringLiteral("SELECT w.records.WerkId, (SELECT TOTAL(d.records.Totaal) FROM d.records"
                           "  WHERE d.records.ProWerkId = w.records.WerkId) FROM w.records WHERE w.records.ProjectId = ?"),
            {project});
        Sqlite::Statement material =
            sql.connection().prepare(QStringLiteral("UPDATE w.records SET Materiaal = ? WHERE WerkId = ?"));
        for (const QVariantList &line : lines) {
            const double sum = Money::round(line[1].toDouble(), 4);
            if (sum != 0) {
                material.bindAll({sum, line[0]});
                material.run();
            }
        }
        transaction.commit();
        module.refreshViews();
        return int(details.size());
    } catch (const EngineError &error) {
        *problem = error.message();
    }
    return -1;
}
