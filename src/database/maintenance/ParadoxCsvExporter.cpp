#include "database/maintenance/ParadoxCsvExporter.h"

#include "database/maintenance/CsvText.h"
#include "database/paradox/ParadoxError.h"
#include "database/paradox/ParadoxTable.h"

#include <QDateTime>
#include <QSaveFile>

namespace ParadoxCsvExporter {
namespace {

constexpr qsizetype flushSize = 1 << 20;

void appendValue(QByteArray &line, const ParadoxField &field, const QVariant &value)
{
    if (value.isNull()) {
        line += "\"\"";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        CsvText::appendQuoted(line, value.toString().toUtf8(),
                              field.type == ParadoxFieldType::Alpha ? CsvText::LineBreaks::Keep : CsvText::LineBreaks::Remove);
        return;
    case QMetaType::Int:
        line += '"';
        CsvText::appendInteger(line, value.toInt());
        line += '"';
        return;
    case QMetaType::Double:
        line += '"';
        CsvText::appendNumber(line, value.toDouble());
        line += '"';
        return;
    case QMetaType::Bool:
        line += value.toBool() ? "\"True\"" : "\"False\"";
        return;
    case QMetaType::QDate:
        CsvText::appendQuoted(line, value.toDate().toString(QStringLiteral("dd/MM/yyyy")).toUtf8());
        return;
    case QMetaType::QTime:
        CsvText::appendQuoted(line, value.toTime().toString(QStringLiteral("hh:mm:ss")).toUtf8());
        return;
    case QMetaType::QDateTime:
        CsvText::appendQuoted(line, value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")).toUtf8());
        return;
    case QMetaType::QByteArray:
        CsvText::appendQuoted(line, QStringLiteral("(binair, %1 bytes)").arg(value.toByteArray().size()).toUtf8());
        return;
    default:
        CsvText::appendQuoted(line, value.toString().toUtf8());
    }
}

} // namespace

bool write(const QString &paradoxPath, const QString &csvPath, QString *problem, qint64 *records)
{
    try {
        const ParadoxTable table(paradoxPath);
        QSaveFile file(csvPath);
        if (!file.open(QIODevice::WriteOnly)) {
            *problem = QStringLiteral("%1 kan niet aangemaakt worden: %2").arg(csvPath, file.errorString());
            return false;
        }
        QByteArray buffer;
        for (const ParadoxField &field : table.fields()) {
            if (!buffer.isEmpty())
                buffer += ',';
            CsvText::appendQuoted(buffer, field.name.toUtf8());
        }
        buffer += "\r\n";
        bool written = true;
        qint64 count = 0;
        table.forEachRecord([&](const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i) {
                if (i)
                    buffer += ',';
                appendValue(buffer, table.fields()[i], values[i]);
            }
            buffer += "\r\n";
            ++count;
            if (buffer.size() >= flushSize && written) {
                written = file.write(buffer) == buffer.size();
                buffer.clear();
            }
        });
        if (!written || file.write(buffer) != buffer.size() || !file.commit()) {
            *problem = QStringLiteral("%1 kan niet geschreven worden: %2").arg(csvPath, file.errorString());
            return false;
        }
        if (records)
            *records = count;
        return true;
    } catch (const ParadoxError &error) {
        *problem = error.message();
        return false;
    }
}

} // namespace ParadoxCsvExporter
