#include "registers/pricat/CrossTable.h"

#include "core/OutputFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

const QString programName = QStringLiteral("wendolin");
constexpr char fileTag[] = {'W', 'P', 'R', 'I'};
constexpr quint32 fileVersion = 1;
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

const QString levIdField = QStringLiteral("LevID");
const QString groupField = QStringLiteral("Groep");
const QString groupIdField = QStringLiteral("GrpID");

} // namespace

CrossTable::CrossTable(Table *groups)
{
    if (groups)
        table.addLookupField(QStringLiteral("Cross"), FieldType::Alpha, 50, groupIdField, groups, QStringLiteral("Id"),
                             QStringLiteral("Artikelgroep"));
    table.createInMemory({
        {levIdField, FieldType::Integer, 0},
        {groupField, FieldType::Alpha, 70},
        {groupIdField, FieldType::Integer, 0},
    });
}

QString CrossTable::defaultFilePath()
{
    QString profile = qEnvironmentVariable("ALLUSERSPROFILE");
    if (profile.isEmpty())
        profile = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(profile).filePath(programName + QStringLiteral(".pri"));
}

template <typename Visit> void CrossTable::forEachRow(Visit visit)
{
    table.checkBrowseMode();
    const bool filtered = table.filtered();
    table.setFiltered(false);
    const int supplier = table.fieldIndex(levIdField);
    const int group = table.fieldIndex(groupField);
    const int groupId = table.fieldIndex(groupIdField);
    for (int row = 0; row < table.recordCount(); ++row)
        visit(table.valueAt(row, supplier).toLongLong(), table.valueAt(row, group).toString(), table.valueAt(row, groupId).toLongLong());
    table.setFiltered(filtered);
}

bool CrossTable::readFile(const QString &path, QList<StoredRow> &rows)
{
    rows.clear();
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("Het bestand %1 kan niet gelezen worden: %2").arg(path, file.errorString());
        return false;
    }
    QDataStream stream(&file);
    stream.setVersion(streamVersion);
    char tag[sizeof fileTag] = {};
    quint32 version = 0;
    quint32 count = 0;
    if (stream.readRawData(tag, sizeof tag) == sizeof tag && std::equal(tag, tag + sizeof tag, fileTag)) {
        stream >> version >> count;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            StoredRow row;
            stream >> row.adminCode >> row.supplier >> row.group >> row.groupId;
            rows << row;
        }
    }
    if (version != fileVersion || stream.status() != QDataStream::Ok || quint32(rows.size()) != count) {
        rows.clear();
        m_problem = QStringLiteral("Het bestand %1 is geen bestand met groepskoppelingen of is beschadigd.").arg(path);
        return false;
    }
    return true;
}

bool CrossTable::load(const QString &path, QChar adminCode)
{
    m_problem.clear();
    table.checkBrowseMode();
    table.emptyTable();
    QList<StoredRow> rows;
    if (!readFile(path, rows))
        return false;
    table.disableControls();
    for (const StoredRow &row : rows) {
        if (row.adminCode == QString(adminCode))
            table.appendRecord({row.supplier, row.group, row.groupId == 0 ? QVariant() : QVariant(row.groupId)});
    }
    table.enableControls();
    table.first();
    return true;
}

bool CrossTable::save(const QString &path, QChar adminCode)
{
    m_problem.clear();
    QList<StoredRow> rows;
    QList<StoredRow> kept;
    if (!readFile(path, kept))
        kept.clear();  // a damaged file is replaced by the rows we have
    for (const StoredRow &row : std::as_const(kept)) {
        if (row.adminCode != QString(adminCode))
            rows << row;
    }
    forEachRow([&](qint64 supplier, const QString &group, qint64 groupId) {
        rows << StoredRow{QString(adminCode), supplier, group, groupId};
    });

    QDir().mkpath(QFileInfo(path).absolutePath());
    OutputFile file(path);
    if (!file.open()) {
        m_problem = file.errorText();
        return false;
    }
    QDataStream stream(&file);
    stream.setVersion(streamVersion);
    stream.writeRawData(fileTag, sizeof fileTag);
    stream << fileVersion << quint32(rows.size());
    for (const StoredRow &row : std::as_const(rows))
        stream << row.adminCode << row.supplier << row.group << row.groupId;
    if (stream.status() != QDataStream::Ok || !file.commit()) {
        m_problem = file.errorText().isEmpty() ? QStringLiteral("Het bestand %1 kan niet geschreven worden.").arg(path) : file.errorText();
        return false;
    }
    return true;
}

void CrossTable::addMissing(qint64 supplier, const QStringList &groups)
{
    QSet<QString> present;
    forEachRow([&](qint64 rowSupplier, const QString &group, qint64) {
        if (rowSupplier == supplier)
            present.insert(key(group));
    });
    table.disableControls();
    for (const QString &group : groups) {
        const QString groupKey = key(group.left(70));
        if (present.contains(groupKey))
            continue;
        present.insert(groupKey);
        table.appendRecord({supplier, group, QVariant()});
    }
    table.enableControls();
}

QHash<QString, qint64> CrossTable::mapping(qint64 supplier)
{
    QHash<QString, qint64> result;
    forEachRow([&](qint64 rowSupplier, const QString &group, qint64 groupId) {
        if (rowSupplier == supplier && groupId != 0 && !result.contains(key(group)))
            result.insert(key(group), groupId);
    });
    return result;
}

void CrossTable::showOnly(qint64 supplier)
{
    table.checkBrowseMode();
    table.setFilter(QStringLiteral("LevID = %1").arg(supplier));
    table.setFiltered(true);
    table.first();
}

void CrossTable::showAll()
{
    table.checkBrowseMode();
    table.setFiltered(false);
    table.first();
}
