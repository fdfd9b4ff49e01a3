#include "database/maintenance/TableVerifier.h"

#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TableFile.h"

#include <QFileInfo>

#include <memory>

namespace TableVerifier {
namespace {

constexpr int maxIntegrityFindings = 5;

void checkIntegrity(Sqlite::Connection &connection, VerifyReport &report)
{
    Sqlite::Statement check = connection.prepare(QStringLiteral("PRAGMA integrity_check(%1)").arg(maxIntegrityFindings));
    while (check.step()) {
        const QString line = check.text(0);
        if (line != QLatin1String("ok"))
            report.add(VerifyReport::DataDamaged, QStringLiteral("Beschadigd: ") + line);
    }
}

void checkIndexes(const IndexDefs &stored, const TableSchema &schema, const FieldDefs &fields, VerifyReport &report)
{
    for (const IndexDef &wanted : schema.indexes) {
        const auto same = std::find_if(stored.begin(), stored.end(), [&](const IndexDef &have) {
            return sameIndex(have, wanted, fields);
        });
        if (same != stored.end())
            continue;
        const QString name = wanted.primary ? QStringLiteral("De primaire index") : QStringLiteral("De index ") + wanted.name;
        const bool present = std::any_of(stored.begin(), stored.end(), [&](const IndexDef &have) {
            return have.primary == wanted.primary && have.name.compare(wanted.name, Qt::CaseInsensitive) == 0;
        });
        report.add(VerifyReport::IndexMismatch, present ? name + QStringLiteral(" wijkt af van de juiste opbouw.")
                                                       : name + QStringLiteral(" ontbreekt."));
    }
    for (const IndexDef &have : stored) {
        const bool known = std::any_of(schema.indexes.begin(), schema.indexes.end(), [&](const IndexDef &wanted) {
            return have.primary == wanted.primary && have.name.compare(wanted.name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            report.add(VerifyReport::ExtraIndex, QStringLiteral("Onbekende index ") + have.name + QLatin1Char('.'));
    }
}

} // namespace

VerifyReport verify(const QString &path, const TableSchema &schema)
{
    VerifyReport report;
    if (!QFileInfo(path).isFile()) {
        report.add(VerifyReport::Unreadable, QStringLiteral("Het bestand ontbreekt."));
        return report;
    }
    std::unique_ptr<Sqlite::Connection> opened;
    try {
        opened = std::make_unique<Sqlite::Connection>(path, Sqlite::Connection::Mode::ReadWrite);
        TableFile::checkIsTable(*opened);
    } catch (const EngineError &error) {
        report.add(VerifyReport::Unreadable, error.code() == EngineError::Locked ? error.message()
                                                                                : QStringLiteral("Het bestand is geen tabel of is onleesbaar."));
        return report;
    }
    Sqlite::Connection &connection = *opened;
    try {
        try {
            checkIntegrity(connection, report);
        } catch (const EngineError &error) {
            report.add(VerifyReport::DataDamaged, QStringLiteral("Beschadigd: ") + error.message());
        }
        for (const QString &finding : TableFile::foreignParts(connection))
            report.add(VerifyReport::ForeignParts, finding + QStringLiteral(" Herbouw de tabel."));
        const FieldDefs fields = TableFile::fields(connection);
        if (!matchesSchema(fields, schema)) {
            report.add(VerifyReport::StructureMismatch,
                       QStringLiteral("De velden wijken af van de juiste opbouw; converteer de tabel."));
        } else {
            checkIndexes(TableFile::indexes(connection), schema, fields, report);
        }
        if (TableFile::languageDriver(connection) != TableFile::languageDriverAnsiIntl)
            report.add(VerifyReport::LanguageDriver, QStringLiteral("De taaldriver is niet ingesteld."));
    } catch (const EngineError &error) {
        report.add(VerifyReport::Unreadable, error.message());
    }
    return report;
}

} // namespace TableVerifier
