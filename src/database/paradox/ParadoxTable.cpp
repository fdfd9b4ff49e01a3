#include "database/paradox/ParadoxTable.h"

#include "database/paradox/ParadoxError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <cstring>
#include <vector>

namespace {

constexpr qint64 fixedHeaderSize = 0x58;
constexpr qint64 dataHeaderEnd = 0x78;
constexpr int blockHeaderSize = 6;
constexpr int blobReferenceSize = 10;
constexpr qint64 blobBlockSize = 4096;
constexpr qint64 singleBlockHeaderSize = 9;  // type, size in 4 KB, length, modification number
constexpr int bcdSize = 17;
constexpr qint64 julianDayOfDayZero = 1721425;  // Paradox day 1 is 1 January of the year 1
constexpr qint64 msecsPerDay = 86400000;

quint16 u16(const uchar *p) { return quint16(p[0] | (p[1] << 8)); }
quint32 u32(const uchar *p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

bool allZero(const uchar *p, int size)
{
    for (int i = 0; i < size; ++i) {
        if (p[i])
            return false;
    }
    return true;
}

// Integers are stored big-endian with the sign bit inverted, so that 0 bytes mean blank.
qint64 storedInteger(const uchar *p, int size)
{
    quint64 value = p[0] ^ 0x80u;
    for (int i = 1; i < size; ++i)
        value = (value << 8) | p[i];
    const int bits = size * 8;
    if (value & (quint64(1) << (bits - 1)))
        value |= ~quint64(0) << bits;  // sign-extend
    return qint64(value);
}

// Doubles are stored big-endian; positive values with the sign bit set, negative values with
// every bit inverted.
double storedDouble(const uchar *p)
{
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p[i];
    if (bits & (quint64(1) << 63))
        bits &= ~(quint64(1) << 63);
    else
        bits = ~bits;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// BCD: the first byte holds the sign (high bit set when positive) and the number of decimals,
// then 32 digits, one per nibble, all inverted when negative. Digits past the precision that
// was kept may be filler; reading stops at the first nibble that is no digit.
double storedBcd(const uchar *p)
{
    const bool positive = p[0] & 0x80;
    const int decimals = std::min(p[0] & 0x3F, 32);
    QByteArray digits;
    digits.reserve(34);
    for (int i = 0; i < 32; ++i) {
        int nibble = (p[1 + i / 2] >> (i % 2 ? 0 : 4)) & 0x0F;
        if (!positive)
            nibble = 0x0F - nibble;
        if (nibble > 9) {
            digits.append(32 - i, '0');
            break;
        }
        digits.append(char('0' + nibble));
    }
    digits.insert(32 - decimals, '.');
    const double value = digits.toDouble();
    return positive ? value : -value;
}

// The file beside a table with the same base name and another extension, without regard to case.
QString companionFile(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    const QString wanted = info.completeBaseName() + QLatin1Char('.') + extension;
    const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return info.dir().filePath(entry);
    }
    return {};
}

} // namespace

struct ParadoxTable::Mapped {
    QFile file;
    const uchar *data = nullptr;
    qint64 size = 0;
};

bool ParadoxField::isBlob() const
{
    switch (type) {
    case ParadoxFieldType::Memo:
    case ParadoxFieldType::Blob:
    case ParadoxFieldType::FormattedMemo:
    case ParadoxFieldType::Ole:
    case ParadoxFieldType::Graphic: return true;
    default: return false;
    }
}

bool ParadoxField::isText() const
{
    return type == ParadoxFieldType::Alpha || type == ParadoxFieldType::Memo;
}

ParadoxTable::ParadoxTable(const QString &path)
    : m_path(path)
    , m_file(std::make_unique<Mapped>())
{
    m_file->file.setFileName(path);
    if (!m_file->file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("het bestand kan niet geopend worden (%1)").arg(m_file->file.errorString()));
    m_file->size = m_file->file.size();
    if (m_file->size < fixedHeaderSize)
        fail(QStringLiteral("het bestand is te kort voor een Paradox-tabel (afgebroken of leeg)"));
    m_file->data = m_file->file.map(0, m_file->size);
    if (!m_file->data)
        fail(QStringLiteral("het bestand kan niet gelezen worden (%1)").arg(m_file->file.errorString()));
    readHeader();
}

ParadoxTable::~ParadoxTable() = default;

QString ParadoxTable::fileName() const { return QFileInfo(m_path).fileName(); }

void ParadoxTable::fail(const QString &reason) const { throw ParadoxError(fileName(), reason); }

void ParadoxTable::failRecord(const QString &reason) const { throw ParadoxError(fileName(), reason, true); }

bool ParadoxTable::isParadoxFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(fixedHeaderSize);
    if (head.size() < fixedHeaderSize)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const int fileType = p[0x04];
    const int blockKb = p[0x05];
    const int versionId = p[0x39];
    const int headerSize = u16(p + 0x02);
    return (fileType == 0 || fileType == 2) && blockKb >= 1 && blockKb <= 32 && versionId >= 3 && versionId <= 12
           && headerSize >= fixedHeaderSize && u16(p) > 0;
}

int ParadoxTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ParadoxTable::readHeader()
{
    const uchar *p = m_file->data;
    const qint64 fileSize = m_file->size;
    const int fileType = p[0x04];
    if (fileType != 0 && fileType != 2)
        fail(fileType <= 8 ? QStringLiteral("het is een indexbestand, geen tabel") : QStringLiteral("het is geen Paradox-tabel"));
    const int versionId = p[0x39];
    if (versionId < 3 || versionId > 12)
        fail(QStringLiteral("onbekende versie van het bestandsformaat (%1)").arg(versionId));
    m_version = versionId == 3 ? 30 : versionId == 4 ? 35 : versionId <= 9 ? 40 : versionId <= 11 ? 50 : 70;
    const bool dataHeader = versionId >= 5;

    m_recordSize = u16(p);
    m_headerSize = u16(p + 0x02);
    const int blockKb = p[0x05];
    if (blockKb < 1 || blockKb > 32)
        fail(QStringLiteral("de koptekst noemt een ongeldige blokgrootte (%1)").arg(blockKb));
    m_blockSize = blockKb * 1024;
    if (m_headerSize < (dataHeader ? dataHeaderEnd : fixedHeaderSize) || m_headerSize > fileSize)
        fail(QStringLiteral("de koptekst is beschadigd of het bestand is afgebroken"));
    if (m_recordSize <= 0 || m_recordSize + blockHeaderSize > m_blockSize)
        fail(QStringLiteral("de koptekst noemt een ongeldige recordlengte (%1)").arg(m_recordSize));
    m_recordCount = u32(p + 0x06);
    m_firstBlock = u16(p + 0x0E);
    m_keyFields = u16(p + 0x23);
    m_autoInc = u32(p + 0x49);

    const bool encrypted = dataHeader ? u32(p + 0x5C) != 0 : u32(p + 0x25) != 0;
    if (encrypted)
        fail(QStringLiteral("de tabel is met een wachtwoord beveiligd (versleuteld); verwijder het wachtwoord eerst in het oude programma"));

    const int fieldCount = u16(p + 0x21);
    if (fieldCount <= 0 || fieldCount > 1024)
        fail(QStringLiteral("de koptekst noemt een ongeldig aantal velden (%1)").arg(fieldCount));
    if (m_keyFields > fieldCount)
        fail(QStringLiteral("de koptekst noemt meer sleutelvelden dan velden"));

    // Field types and sizes, the table name pointer, one name pointer per field, the table name,
    // then the field names one after another.
    qint64 at = dataHeader ? dataHeaderEnd : fixedHeaderSize;
    if (at + fieldCount * 2 > m_headerSize)
        fail(QStringLiteral("de koptekst is te kort voor de velden"));
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        ParadoxField field;
        const int code = p[at + 2 * i];
        const int size = p[at + 2 * i + 1];
        field.type = ParadoxFieldType(code);
        field.offset = offset;
        int expected = -1;
        switch (field.type) {
        case ParadoxFieldType::Alpha:
        case ParadoxFieldType::Bytes: expected = size >= 1 ? size : -1; break;
        case ParadoxFieldType::Date:
        case ParadoxFieldType::Long:
        case ParadoxFieldType::Time:
        case ParadoxFieldType::AutoInc: expected = 4; break;
        case ParadoxFieldType::Short: expected = 2; break;
        case ParadoxFieldType::Currency:
        case ParadoxFieldType::Number:
        case ParadoxFieldType::Timestamp: expected = 8; break;
        case ParadoxFieldType::Logical: expected = 1; break;
        case ParadoxFieldType::Memo:
        case ParadoxFieldType::Blob:
        case ParadoxFieldType::FormattedMemo:
        case ParadoxFieldType::Ole:
        case ParadoxFieldType::Graphic: expected = size >= blobReferenceSize ? size : -1; break;
        case ParadoxFieldType::Bcd:
            field.decimals = size;
            expected = size <= 32 ? bcdSize : -1;
            break;
        default:
            fail(QStringLiteral("veld %1 heeft een onbekend veldtype (code %2)").arg(i + 1).arg(code));
        }
        if (expected < 0 || (expected != size && field.type != ParadoxFieldType::Bcd))
            fail(QStringLiteral("veld %1 heeft een ongeldige lengte (%2)").arg(i + 1).arg(size));
        field.size = expected;
        offset += expected;
        m_fields << field;
    }
    if (offset != m_recordSize)
        fail(QStringLiteral("de veldlengtes (%1) kloppen niet met de recordlengte (%2)").arg(offset).arg(m_recordSize));

    at += fieldCount * 2 + 4 + fieldCount * 4 + (versionId >= 12 ? 261 : 79);
    for (ParadoxField &field : m_fields) {
        const qint64 start = at;
        while (at < m_headerSize && p[at] != 0)
            ++at;
        if (at >= m_headerSize)
            fail(QStringLiteral("de veldnamen in de koptekst zijn beschadigd"));
        field.name = QString::fromLatin1(reinterpret_cast<const char *>(p + start), at - start);
        ++at;
    }
    // Field numbers, then the name of the sort order (the language driver).
    at += fieldCount * 2;
    if (dataHeader && at < m_headerSize) {
        QString driver;
        while (at < m_headerSize && p[at] >= 0x20 && p[at] < 0x7F && driver.size() < 32)
            driver += QLatin1Char(char(p[at++]));
        if (at < m_headerSize && p[at] == 0)
            m_languageDriver = driver;
    }
    const int codePage = dataHeader ? u16(p + 0x6A) : 437;
    m_codePage = ParadoxCodePage::forTable(codePage, m_languageDriver);

    for (const ParadoxField &field : m_fields) {
        if (field.isBlob()) {
            const QString blobPath = companionFile(m_path, QStringLiteral("mb"));
            if (blobPath.isEmpty())
                break;  // only an error once a record needs it
            m_blob = std::make_unique<Mapped>();
            m_blob->file.setFileName(blobPath);
            if (!m_blob->file.open(QIODevice::ReadOnly))
                fail(QStringLiteral("het memobestand %1 kan niet geopend worden").arg(QFileInfo(blobPath).fileName()));
            m_blob->size = m_blob->file.size();
            m_blob->data = m_blob->size > 0 ? m_blob->file.map(0, m_blob->size) : nullptr;
            if (m_blob->size > 0 && !m_blob->data)
                fail(QStringLiteral("het memobestand %1 kan niet gelezen worden").arg(QFileInfo(blobPath).fileName()));
            break;
        }
    }
}

QList<int> ParadoxTable::blockChain() const
{
    QList<int> chain;
    const qint64 available = (m_file->size - m_headerSize) / m_blockSize;
    if (m_recordCount == 0 && m_firstBlock == 0)
        return chain;
    std::vector<bool> seen(size_t(available) + 1, false);
    qint64 records = 0;
    int block = m_firstBlock;
    while (block != 0) {
        if (block > available)
            fail(QStringLiteral("blok %1 ligt buiten het bestand (het bestand is afgebroken of de koptekst klopt niet)").arg(block));
        if (seen[size_t(block)])
            fail(QStringLiteral("de keten van gegevensblokken bevat een lus (bij blok %1)").arg(block));
        seen[size_t(block)] = true;
        const uchar *header = m_file->data + m_headerSize + qint64(block - 1) * m_blockSize;
        const qint16 addDataSize = qint16(u16(header + 4));
        if (addDataSize >= 0) {
            const qint64 inBlock = addDataSize / m_recordSize + 1;
            if (addDataSize % m_recordSize != 0 || blockHeaderSize + inBlock * m_recordSize > m_blockSize)
                fail(QStringLiteral("gegevensblok %1 is beschadigd").arg(block));
            records += inBlock;
        }
        chain << block;
        block = u16(header);
    }
    if (records != m_recordCount)
        fail(QStringLiteral("de koptekst noemt %1 records, de gegevensblokken bevatten er %2").arg(m_recordCount).arg(records));
    return chain;
}

void ParadoxTable::forEachRecord(const Visitor &visit, const DamageVisitor &damaged) const
{
    const QList<int> chain = blockChain();
    QVariantList values;
    values.reserve(m_fields.size());
    for (int block : chain) {
        const uchar *start = m_file->data + m_headerSize + qint64(block - 1) * m_blockSize;
        const qint16 addDataSize = qint16(u16(start + 4));
        if (addDataSize < 0)
            continue;
        const int inBlock = addDataSize / m_recordSize + 1;
        for (int r = 0; r < inBlock; ++r) {
            const uchar *record = start + blockHeaderSize + qint64(r) * m_recordSize;
            values.clear();
            QString damage;
            for (const ParadoxField &field : m_fields) {
                try {
                    values << value(field, record + field.offset);
                } catch (const ParadoxError &error) {
                    if (!error.recordOnly() || !damaged)
                        throw;
                    damage = error.reason();
                    values << QVariant();
                }
            }
            if (damage.isEmpty())
                visit(values);
            else
                damaged(values, damage);
        }
    }
}

QVariant ParadoxTable::value(const ParadoxField &field, const uchar *data) const
{
    switch (field.type) {
    case ParadoxFieldType::Alpha: {
        const auto *end = static_cast<const uchar *>(std::memchr(data, 0, size_t(field.size)));
        const qsizetype length = end ? end - data : field.size;
        if (length == 0)
            return {};
        return m_codePage.decode(reinterpret_cast<const char *>(data), length);
    }
    case ParadoxFieldType::Bytes:
        return allZero(data, field.size) ? QVariant() : QVariant(QByteArray(reinterpret_cast<const char *>(data), field.size));
    case ParadoxFieldType::Logical:
        return data[0] == 0 ? QVariant() : QVariant((data[0] & 0x7F) != 0);
    case ParadoxFieldType::Bcd:
        return data[0] == 0 ? QVariant() : QVariant(storedBcd(data));
    default: break;
    }
    if (field.isBlob())
        return blobValue(field, data);
    if (allZero(data, field.size))
        return {};
    switch (field.type) {
    case ParadoxFieldType::Short:
    case ParadoxFieldType::Long:
    case ParadoxFieldType::AutoInc: return int(storedInteger(data, field.size));
    case ParadoxFieldType::Currency:
    case ParadoxFieldType::Number: return storedDouble(data);
    case ParadoxFieldType::Date: {
        const QDate date = QDate::fromJulianDay(storedInteger(data, 4) + julianDayOfDayZero);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case ParadoxFieldType::Time: {
        const qint64 msecs = storedInteger(data, 4);
        return msecs >= 0 && msecs < msecsPerDay ? QVariant(QTime::fromMSecsSinceStartOfDay(int(msecs))) : QVariant();
    }
    case ParadoxFieldType::Timestamp: {
        const double msecs = storedDouble(data);
        if (!(msecs >= msecsPerDay && msecs < 1e16))
            return {};
        const auto whole = qint64(msecs);
        const QDate date = QDate::fromJulianDay(whole / msecsPerDay + julianDayOfDayZero);
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(whole % msecsPerDay)), Qt::UTC);
    }
    default: return {};
    }
}

QVariant ParadoxTable::blobValue(const ParadoxField &field, const uchar *data) const
{
    const int leader = field.size - blobReferenceSize;
    const uchar *reference = data + leader;
    const quint32 offset = u32(reference);
    const quint32 length = u32(reference + 4);
    if (length == 0)
        return {};
    const uchar *bytes = nullptr;
    if (offset == 0) {
        if (length > quint32(leader))
            failRecord(QStringLiteral("veld %1 heeft een beschadigde memoverwijzing").arg(field.name));
        bytes = data;
    } else {
        bytes = blobBytes(offset, length);
    }
    if (!field.isText())
        return QByteArray(reinterpret_cast<const char *>(bytes), length);
    qsizetype size = length;
    while (size > 0 && bytes[size - 1] == 0)
        --size;
    return m_codePage.decode(reinterpret_cast<const char *>(bytes), size);
}

// The bytes of a value in the ".MB" file: the reference holds the offset of its block, and in
// the low byte 0xFF for a block of its own or the slot of a block shared by small values.
const uchar *ParadoxTable::blobBytes(quint32 reference, quint32 length) const
{
    if (!m_blob)
        fail(QStringLiteral("het memobestand (.MB) ontbreekt"));
    const qint64 block = reference & 0xFFFFFF00u;
    const int slot = int(reference & 0xFFu);
    const qint64 size = m_blob->size;
    const auto shortFile = [this] { fail(QStringLiteral("het memobestand (.MB) is korter dan de verwijzingen aangeven")); };
    if (block + singleBlockHeaderSize > size)
        shortFile();
    const uchar *start = m_blob->data + block;
    if (slot == 0xFF) {
        if (start[0] != 2 || u32(start + 3) != length)
            failRecord(QStringLiteral("het memobestand (.MB) is beschadigd (blok op positie %1)").arg(block));
        if (block + singleBlockHeaderSize + qint64(length) > size)
            shortFile();
        return start + singleBlockHeaderSize;
    }
    if (slot >= 64 || block + blobBlockSize > size)
        slot >= 64 ? failRecord(QStringLiteral("het memobestand (.MB) is beschadigd (blok op positie %1)").arg(block)) : shortFile();
    const uchar *entry = start + 12 + 5 * slot;
    const qint64 dataOffset = qint64(entry[0]) * 16;
    const int chunks = entry[1];
    const int inLastChunk = entry[4];
    if (start[0] != 3 || dataOffset == 0 || chunks == 0 || inLastChunk == 0 || qint64(chunks - 1) * 16 + inLastChunk != length
        || dataOffset + length > blobBlockSize)
        failRecord(QStringLiteral("het memobestand (.MB) is beschadigd (blok op positie %1)").arg(block));
    return start + dataOffset;
}
