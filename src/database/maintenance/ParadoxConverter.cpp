#include "database/maintenance/ParadoxConverter.h"

#include "database/ConnectionRegistry.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableFile.h"
#include "database/TableId.h"
#include "database/maintenance/ConversionRule.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/TableFileReplacer.h"
#include "database/maintenance/TableRebuilder.h"
#include "database/paradox/ParadoxError.h"
#include "database/paradox/ParadoxTable.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <utility>

using Sqlite::quoted;

namespace {

constexpr int progressEvery = 1024;

QString insertSql(const FieldDefs &fields)
{
    QStringList columns;
    for (const FieldDef &field : fields)
        columns << quoted(field.name);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(TableFile::tableName), columns.join(QLatin1String(", ")),
             QStringList(fields.size(), QStringLiteral("?")).join(QLatin1String(", ")));
}

// Our nearest field type for a Paradox field, so the conversion rules can read old records.
FieldType nearestType(ParadoxFieldType type)
{
    switch (type) {
    case ParadoxFieldType::Alpha:
    case ParadoxFieldType::Bytes: return FieldType::Alpha;
    case ParadoxFieldType::Date:
    case ParadoxFieldType::Timestamp: return FieldType::Date;
    case ParadoxFieldType::Short: return FieldType::ShortInteger;
    case ParadoxFieldType::Long:
    case ParadoxFieldType::Time: return FieldType::Integer;
    case ParadoxFieldType::AutoInc: return FieldType::AutoInc;
    case ParadoxFieldType::Currency: return FieldType::Money;
    case ParadoxFieldType::Number:
    case ParadoxFieldType::Bcd: return FieldType::Number;
    case ParadoxFieldType::Logical: return FieldType::Logical;
    default: return FieldType::Memo;
    }
}

bool integral(double value, qint64 low, qint64 high, qint64 *result)
{
    if (!std::isfinite(value) || value < double(low) - 0.5 || value > double(high) + 0.5)
        return false;
    *result = qint64(std::llround(value));
    return true;
}

// A value of the old table as it is stored in a field of ours; fits is cleared when it cannot be.
QVariant storedValue(const QVariant &value, const FieldDef &field, const ParadoxCodePage &codePage, bool *fits)
{
    if (value.isNull())
        return {};
    const int type = value.typeId();
    const auto text = [&]() -> QString {
        switch (type) {
        case QMetaType::QByteArray: {
            // BLObs and formatted memos: their readable text, without the binary layout around it.
            const QByteArray bytes = value.toByteArray();
            QString readable = codePage.decode(bytes.constData(), bytes.size());
            readable.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
            return readable;
        }
        case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case QMetaType::QTime: return value.toTime().toString(QStringLiteral("hh:mm:ss"));
        case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::Bool: return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nee");
        default: return value.toString();
        }
    };
    switch (field.type) {
    case FieldType::Alpha: {
        const QString s = text();
        return field.size > 0 ? s.left(field.size) : s;
    }
    case FieldType::Memo: return text();
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc: {
        const qint64 low = field.type == FieldType::ShortInteger ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const qint64 high = field.type == FieldType::ShortInteger ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        qint64 result = 0;
        bool ok = false;
        if (type == QMetaType::Int || type == QMetaType::Bool || type == QMetaType::Double)
            ok = integral(value.toDouble(), low, high, &result);
        else if (type == QMetaType::QTime)
            ok = integral(value.toTime().msecsSinceStartOfDay(), low, high, &result);
        else if (type == QMetaType::QString) {
            const double number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
            ok = ok && integral(number, low, high, &result);
        }
        *fits = ok;
        return ok ? QVariant(result) : value;
    }
    case FieldType::Number:
    case FieldType::Money: {
        bool ok = false;
        double result = 0;
        if (type == QMetaType::Int || type == QMetaType::Bool || type == QMetaType::Double) {
            result = value.toDouble();
            ok = std::isfinite(result);
        } else if (type == QMetaType::QString) {
            QString s = value.toString().trimmed();
            result = QLocale::c().toDouble(s, &ok);
            if (!ok)
                result = QLocale(QLocale::Dutch, QLocale::Netherlands).toDouble(s, &ok);
        }
        *fits = ok;
        return ok ? QVariant(result) : value;
    }
    case FieldType::Logical: {
        if (type == QMetaType::Bool || type == QMetaType::Int || type == QMetaType::Double)
            return value.toDouble() != 0 ? 1 : 0;
        const QString s = value.toString().trimmed().toLower();
        for (const char *yes : {"true", "ja", "j", "t", "y", "1"}) {
            if (s == QLatin1String(yes))
                return 1;
        }
        for (const char *no : {"false", "nee", "n", "f", "0"}) {
            if (s == QLatin1String(no))
                return 0;
        }
        *fits = false;
        return value;
    }
    case FieldType::Date: {
        QDate date;
        if (type == QMetaType::QDate)
            date = value.toDate();
        else if (type == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else if (type == QMetaType::QString) {
            date = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
            if (!date.isValid())
                date = QDate::fromString(value.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
        }
        *fits = date.isValid() && date.year() >= 1 && date.year() <= 9999;
        return *fits ? QVariant(date.toString(Qt::ISODate)) : value;
    }
    }
    return value;
}

// A stored value for a table the user inspects: dates and times as text, bytes as they are.
QVariant asideValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QTime: return value.toTime().toString(Qt::ISODate);
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    default: return value;
    }
}

void removeTableFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

bool isFamilyExtension(const QString &suffix)
{
    static const QRegularExpression pattern(QStringLiteral("^(DB|MB|PX|VAL|TV|FAM|[XY]G?[0-9A-F]{1,2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(suffix).hasMatch();
}

} // namespace

QString ParadoxConversionReport::text() const
{
    QStringList parts{QStringLiteral("%1 records gelezen, %2 geschreven").arg(read).arg(written)};
    if (setAside())
        parts << QStringLiteral("%1 apart gezet (%2 met een dubbele sleutel, %3 onleesbaar of met waarden die niet passen)")
                     .arg(setAside())
                     .arg(keyViolations)
                     .arg(problems);
    if (!missingFields.isEmpty())
        parts << QStringLiteral("velden die de oude tabel mist: %1").arg(missingFields.join(QLatin1String(", ")));
    if (!unusedFields.isEmpty())
        parts << QStringLiteral("velden die niet overgenomen zijn: %1").arg(unusedFields.join(QLatin1String(", ")));
    parts << QStringLiteral("%1 s").arg(QLocale(QLocale::Dutch, QLocale::Netherlands).toString(milliseconds / 1000.0, 'f', 2));
    return QStringLiteral("Paradox-tabel %1: %2.").arg(sourceFile, parts.join(QLatin1String("; ")));
}

QString ParadoxConverter::paradoxFile(const QString &directory, const QString &tableFileName)
{
    const QDir dir(directory);
    const QString exact = dir.filePath(tableFileName);
    if (QFileInfo(exact).isFile())
        return ParadoxTable::isParadoxFile(exact) ? exact : QString();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(tableFileName, Qt::CaseInsensitive) == 0 && ParadoxTable::isParadoxFile(dir.filePath(entry)))
            return dir.filePath(entry);
    }
    return {};
}

QStringList ParadoxConverter::paradoxFamily(const QString &tableFile)
{
    const QFileInfo info(tableFile);
    const QString base = info.completeBaseName();
    QStringList family;
    const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        const QFileInfo candidate(entry);
        if (candidate.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 && isFamilyExtension(candidate.suffix()))
            family << info.dir().filePath(entry);
    }
    return family;
}

bool ParadoxConverter::convertInPlace(int k, MaintenanceProgress &progress, QString *problem, ParadoxConversionReport *report)
{
    const QString source = paradoxFile(m_dbf.dataDirectory(), m_dbf.fileNameOf(k));
    if (source.isEmpty()) {
        *problem = QStringLiteral("er is geen Paradox-tabel %1").arg(m_dbf.fileNameOf(k));
        return false;
    }
    return convert(k, source, Target::Replace, progress, problem, report);
}

bool ParadoxConverter::import(int k, const QString &source, MaintenanceProgress &progress, QString *problem,
                              ParadoxConversionReport *report)
{
    const QString target = QDir(m_dbf.dataDirectory()).filePath(m_dbf.fileNameOf(k));
    const bool settings = k == TableId::Settings && QFileInfo::exists(target);
    return convert(k, source, settings ? Target::AddToSettings : Target::New, progress, problem, report);
}

bool ParadoxConverter::convert(int k, const QString &source, Target target, MaintenanceProgress &progress, QString *problem,
                               ParadoxConversionReport *report)
{
    QElapsedTimer clock;
    clock.start();
    const QDir data(m_dbf.dataDirectory());
    const QString fileName = m_dbf.fileNameOf(k);
    const QString targetPath = data.filePath(fileName);
    const QString scratch = data.filePath(QLatin1Char('.') + fileName + QStringLiteral(".paradox"));
    const TableSchema &schema = tableSchema(k);
    const FieldDefs &fields = schema.fields;
    ParadoxConversionReport done;
    done.sourceFile = QFileInfo(source).fileName();
    const auto fail = [&](const QString &text) {
        *problem = text;
        return false;
    };
    if (ConnectionRegistry::instance().inUse(targetPath))
        return fail(QStringLiteral("de tabel is in gebruik"));
    if (target == Target::New && QFileInfo::exists(targetPath))
        return fail(QStringLiteral("de tabel %1 bestaat al").arg(fileName));

    QList<QVariantList> keyViolations;
    QList<QVariantList> problems;
    try {
        const ParadoxTable old(source);
        const QList<ParadoxField> &oldFields = old.fields();
        for (const IndexDef &index : schema.indexes) {
            if (!index.primary)
                continue;
            for (const QString &key : index.fields) {
                if (old.fieldIndex(key) < 0)
                    throw ParadoxError(done.sourceFile, QStringLiteral("het sleutelveld %1 ontbreekt; het is geen tabel \"%2\" van dit programma")
                                                            .arg(key, m_dbf.descriptionOf(k).trimmed()));
            }
        }
        FieldDefs oldDefs;
        for (const ParadoxField &field : oldFields) {
            oldDefs << FieldDef{field.name, nearestType(field.type), 0, false};
            if (fieldIndexOf(fields, field.name) < 0)
                done.unusedFields << field.name;
        }
        QList<int> sourceOf;
        for (const FieldDef &field : fields) {
            sourceOf << old.fieldIndex(field.name);
            if (sourceOf.last() < 0)
                done.missingFields << field.name;
        }
        const int adminField = target == Target::AddToSettings ? old.fieldIndex(QStringLiteral("Admin")) : -1;

        Table copy;  // the current record for the conversion rules of missing fields
        if (!done.missingFields.isEmpty())
            copy.createInMemory(fields);
        ConversionRule rules(m_dbf);

        std::unique_ptr<Sqlite::Connection> connection;
        if (target == Target::AddToSettings) {
            connection = std::make_unique<Sqlite::Connection>(targetPath, Sqlite::Connection::Mode::ReadWrite);
            TableFile::checkIsTable(*connection);
        } else {
            removeTableFile(scratch);
            TableFile::create(scratch, fields);
            connection = std::make_unique<Sqlite::Connection>(scratch, Sqlite::Connection::Mode::ReadWrite);
            // Nobody sees the file written aside before it is complete and flushed, and a failure
            // throws it away: no journal, and room for the whole table and its index builds.
            for (const char *pragma : {"journal_mode=OFF", "synchronous=OFF", "cache_size=-131072", "temp_store=MEMORY"})
                connection->exec(QStringLiteral("PRAGMA ") + QLatin1String(pragma));
        }
        {
            Sqlite::Transaction transaction(*connection);
            if (target != Target::AddToSettings) {
                // The primary and unique indexes first, so their violations are found record by
                // record; the others are quicker built once the records are in.
                for (const IndexDef &index : schema.indexes) {
                    if (index.unique || index.primary)
                        TableFile::addIndex(*connection, index);
                }
                TableFile::raiseAutoIncHighWater(*connection, old.autoIncValue());
            }
            Sqlite::Statement insert = connection->prepare(insertSql(fields));
            progress.start(old.recordCount());
            QVariantList row;
            row.reserve(fields.size());
            const QString admin(m_dbf.adminCode());
            // The record in our fields; false when a value does not fit its field.
            const auto convertRecord = [&](const QVariantList &values) {
                row.clear();
                bool fits = true;
                bool ruled = false;
                for (int i = 0; i < fields.size(); ++i) {
                    if (sourceOf[i] >= 0) {
                        row << storedValue(values[sourceOf[i]], fields[i], old.codePage(), &fits);
                        continue;
                    }
                    if (!ruled) {
                        copy.append();
                        ruled = true;
                    }
                    const ConversionRule::OldRecord record{oldDefs, values};
                    QVariant value;
                    if (rules.apply(k, fields[i].name.toUpper(), record, copy))
                        value = copy.value(i);
                    else
                        value = ConversionRule::typeDefault(fields[i].type);
                    row << storedValue(value, fields[i], old.codePage(), &fits);
                }
                if (ruled)
                    copy.cancel();
                return fits;
            };
            const auto setAside = [&] {
                QVariantList aside;
                for (const QVariant &value : std::as_const(row))
                    aside << asideValue(value);
                problems << aside;
            };
            const auto counted = [&](const QVariantList &values) {
                ++done.read;
                if (done.read % progressEvery == 0) {
                    progress.advance(done.read);
                    progress.keepResponsive();
                }
                return adminField < 0 || values[adminField].toString().compare(admin, Qt::CaseInsensitive) == 0;
            };
            old.forEachRecord(
                [&](const QVariantList &values) {
                    if (!counted(values))
                        return;  // settings of another administration
                    if (!convertRecord(values)) {
                        setAside();
                        return;
                    }
                    try {
                        insert.bindAll(row);
                        insert.run();
                        ++done.written;
                    } catch (const EngineError &error) {
                        insert.reset();
                        if (!error.isKeyViolation())
                            throw;
                        keyViolations << row;
                    }
                },
                [&](const QVariantList &values, const QString &) {
                    // A damaged memo: the record is kept aside with what could be read.
                    if (!counted(values))
                        return;
                    convertRecord(values);
                    setAside();
                });
            progress.advance(done.read);
            if (target != Target::AddToSettings) {
                for (const IndexDef &index : schema.indexes) {
                    if (!index.unique && !index.primary)
                        TableFile::addIndex(*connection, index);
                }
                TableFile::setLanguageDriver(*connection, TableFile::languageDriverAnsiIntl);
            }
            transaction.commit();
        }
        connection.reset();
        done.keyViolations = keyViolations.size();
        done.problems = problems.size();
        if (!keyViolations.isEmpty())
            TableRebuilder::writeAside(data.filePath(TableRebuilder::keyViolationName(fileName)), fields, keyViolations);
        if (!problems.isEmpty())
            TableRebuilder::writeAside(data.filePath(TableRebuilder::problemName(fileName)), fields, problems);
    } catch (const ParadoxError &error) {
        removeTableFile(scratch);
        return fail(error.message());
    } catch (const EngineError &error) {
        removeTableFile(scratch);
        return fail(error.message());
    }

    if (target != Target::AddToSettings) {
        QString why;
        if (!TableFileReplacer::sync(scratch)) {
            removeTableFile(scratch);
            return fail(QStringLiteral("de nieuwe tabel kan niet weggeschreven worden"));
        }
        if (!TableFileReplacer::replace(targetPath, scratch, &why)) {
            removeTableFile(scratch);
            return fail(why);
        }
    }
    if (target == Target::Replace) {
        // The originals are in the safety backup; left here they would be taken for our table's files.
        for (const QString &file : paradoxFamily(source)) {
            if (QFileInfo(file).fileName() != fileName)
                QFile::remove(file);
        }
    }
    done.milliseconds = clock.elapsed();
    if (report)
        *report = done;
    return true;
}
