#include "registers/pricat/PricatProcessor.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "registers/pricat/ArticleIndex.h"
#include "registers/pricat/BoundedQueue.h"
#include "registers/pricat/PricatDate.h"
#include "registers/pricat/PricatNumber.h"
#include "registers/pricat/TextHash.h"

#include <QDir>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Field sizes of the tables written.
constexpr int articleNumberSize = 25;
constexpr int shortDescriptionSize = 50;
constexpr int eanSize = 13;
constexpr int unitAbbreviationSize = 5;
constexpr int unitNameSize = 20;
constexpr int groupNameSize = 50;

// A unit price above this is taken for a misread quantity or factor (a use-unit count of
// 0,000000000000000001 makes a price of 5E+18), reported and not stored.
constexpr double plausiblePriceLimit = 10'000'000;

constexpr int progressEveryLines = 1000;
// Page cache of the article file while writing, in KiB: the index updates of a large catalogue
// then stay in memory until the commit.
constexpr int articleCacheKiB = 65536;

// By value: a text read from the table is lowered in place.
QString key(QString text) { return std::move(text).toLower(); }

// The engine stores an empty text as no value.
QVariant textValue(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

double factor(const QString &text)
{
    const double value = PricatNumber::value(text);
    return value == 0 ? 1 : value;
}

// One connection with the three table files attached, so one transaction covers them all.
class Register {
public:
    explicit Register(const TDm_DBFuncties &dbf) : m_connection(QString(), Sqlite::Connection::Mode::Memory)
    {
        attach(dbf, QStringLiteral("u"), TableId::Units);
        attach(dbf, QStringLiteral("g"), TableId::ArticleGroups);
        attach(dbf, QStringLiteral("a"), TableId::Articles);
        m_connection.exec(QStringLiteral("PRAGMA a.cache_size=-%1").arg(articleCacheKiB));
    }

    Sqlite::Connection &connection() { return m_connection; }

private:
    void attach(const TDm_DBFuncties &dbf, const QString &schema, int identifier)
    {
        Sqlite::Statement attach = m_connection.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema));
        attach.bind(1, QDir(dbf.dataDirectory()).filePath(dbf.fileNameOf(identifier)));
        attach.run();
        m_connection.exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(schema));
    }

    Sqlite::Connection m_connection;
};

// A catalogue line made ready on the preparing thread: all that needs no table. The texts only
// a new article stores are converted when one is made.
struct PreparedLine {
    enum class Kind { Write, WithoutDescription, WithoutNumber, NumberCollides, ImplausiblePrice };
    const ImportTable::Row *line = nullptr;
    Kind kind = Kind::Write;
    QString number;  // cut to the stored size
    QVarLengthArray<char16_t, 32> key;  // the number in lower case
    QStringView numberKey() const { return QStringView(key.data(), key.size()); }
    double sales = 0;
    double purchase = 0;
    double implausible = 0;
    std::optional<QByteArray> priceDate;  // as stored; nullopt when the import date stands in
    QStringView ean;  // as stored; a part of the line's text
    QString group;    // in lower case when asked
};

// The number in lower case, as QString::toLower() gives it, without an allocation when it is
// short and plain ASCII.
void lowerInto(const QString &text, QVarLengthArray<char16_t, 32> &key)
{
    key.resize(text.size());
    char16_t *out = key.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80) {
            const QString lowered = text.toLower();
            key.resize(lowered.size());
            std::copy(lowered.utf16(), lowered.utf16() + lowered.size(), key.data());
            return;
        }
        *out++ = unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    }
}

// The bar code number as the article stores it: a 14-digit GTIN with a leading 0 loses it.
QStringView storedEanOf(QStringView gtin)
{
    return gtin.size() == 14 && gtin.startsWith(u'0') ? gtin.mid(1) : gtin.left(eanSize);
}

using Batch = std::vector<PreparedLine>;
using BatchQueue = BoundedQueue<Batch>;
constexpr std::size_t batchLines = 256;
constexpr std::size_t queuedBatches = 8;  // bounds the memory between the two threads

// The full number of a line: its article number, or its GTIN when that is empty.
const QString &fullNumber(const ImportTable::Row &line)
{
    return line[ImportTable::Artikelnummer].isEmpty() ? line[ImportTable::EAN] : line[ImportTable::Artikelnummer];
}

// Converts the texts of the lines: numbers, prices, dates, cases. Runs on its own thread.
class LinePreparer {
public:
    explicit LinePreparer(const PricatProcessor::Input &input) : m_input(input) { findCollisions(); }

    void run(BatchQueue &queue)
    {
        Batch batch;
        batch.reserve(batchLines);
        for (const ImportTable::Row &line : m_input.lines.rows()) {
            batch.push_back(prepare(line));
            if (batch.size() == batchLines) {
                if (!queue.push(std::move(batch)))
                    return;
                batch = Batch();
                batch.reserve(batchLines);
            }
        }
        if (!batch.empty())
            queue.push(std::move(batch));
    }

private:
    void findCollisions();
    PreparedLine prepare(const ImportTable::Row &line);
    std::optional<QByteArray> storedDate(const QString &text);

    const PricatProcessor::Input &m_input;
    // Stored numbers (lower case) that numbers longer than the field share with another number.
    QSet<QString> m_collidingKeys;
    TextMap<std::optional<QByteArray>> m_storedDates;  // date text of the file to stored text
};

// Two different numbers that are the same in their first articleNumberSize characters would
// become one article. Only the lines whose number is longer than that are set aside: a number
// that fits is stored as it is.
void LinePreparer::findCollisions()
{
    QHash<QString, QString> longByKey;  // stored key to the first long full number (lower case)
    for (const ImportTable::Row &line : m_input.lines.rows()) {
        const QString &number = fullNumber(line);
        if (number.size() <= articleNumberSize || line[ImportTable::Omschrijving].isEmpty())
            continue;
        const QString full = key(number);
        const QString stored = full.left(articleNumberSize);
        const auto first = longByKey.constFind(stored);
        if (first == longByKey.cend())
            longByKey.insert(stored, full);
        else if (*first != full)
            m_collidingKeys.insert(stored);
    }
    if (longByKey.isEmpty())
        return;
    for (const ImportTable::Row &line : m_input.lines.rows()) {
        const QString &number = fullNumber(line);
        if (!number.isEmpty() && number.size() <= articleNumberSize && !line[ImportTable::Omschrijving].isEmpty()
            && longByKey.contains(key(number)))
            m_collidingKeys.insert(key(number));
    }
}

// The price date as the article stores it; nullopt when the text is no date. A catalogue
// repeats a few date texts, so each is parsed once.
std::optional<QByteArray> LinePreparer::storedDate(const QString &text)
{
    auto found = m_storedDates.find(text);
    if (found == m_storedDates.end()) {
        const std::optional<QDate> date = PricatDate::parse(text);
        std::optional<QByteArray> stored;
        if (date)
            stored = date->toString(Qt::ISODate).toUtf8();
        found = m_storedDates.emplace(text, std::move(stored)).first;
    }
    return found->second;
}

PreparedLine LinePreparer::prepare(const ImportTable::Row &line)
{
    using Kind = PreparedLine::Kind;
    PreparedLine prepared;
    prepared.line = &line;
    if (line[ImportTable::Omschrijving].isEmpty()) {
        prepared.kind = Kind::WithoutDescription;
        return prepared;
    }
    const QString &full = fullNumber(line);
    const QString number = full.left(articleNumberSize);
    // Without a number the line could never be found again: each import would add it anew.
    if (number.isEmpty()) {
        prepared.kind = Kind::WithoutNumber;
        return prepared;
    }
    lowerInto(number, prepared.key);
    if (full.size() > articleNumberSize && m_collidingKeys.contains(prepared.numberKey().toString())) {
        prepared.kind = Kind::NumberCollides;
        return prepared;
    }
    const double c = factor(line[ImportTable::Omrekenfactor]) / factor(line[ImportTable::Aantalgebruikseenheden])
                     / factor(line[ImportTable::Prijsbasis]);
    prepared.sales = c * PricatNumber::value(line[ImportTable::Verkoopprijs]);
    prepared.purchase = c * PricatNumber::value(line[ImportTable::Inkoopprijs]);
    for (const double price : {prepared.sales, prepared.purchase}) {
        if (!std::isfinite(price) || std::abs(price) > plausiblePriceLimit) {
            prepared.kind = Kind::ImplausiblePrice;
            prepared.implausible = price;
            return prepared;
        }
    }
    prepared.number = number;
    prepared.priceDate = storedDate(line[ImportTable::Ingangsdatum]);
    prepared.ean = storedEanOf(line[ImportTable::EAN]);
    prepared.group = m_input.lowercase ? line[ImportTable::Groep].toLower() : line[ImportTable::Groep];
    return prepared;
}

// A catalogue names a few groups and units many times, and nothing is removed while writing:
// each text is looked up once.
template <typename Find> qint64 remembered(TextMap<qint64> &ids, const QString &text, Find find)
{
    const auto known = ids.find(text);
    if (known != ids.end())
        return known->second;
    const qint64 id = find(text);
    ids.emplace(text, id);
    return id;
}

// The article columns an insert writes, bound in this order ('H' is the VAT code of a new article).
const char *const articleColumns = "Artikelnr, Eenheid, Omschrijving, OmschrijvingLang, Inkoop, Verkoop, OpslagCode, "
                                   "IdLeverancier, LaatstePrWijziging, BtwCode, EAN_Nummer, InleesDatum";
constexpr int articleParameters = 11;
const char *const articleValues = "(?, ?, ?, ?, ?, ?, ?, ?, ?, 'H', ?, ?)";
// New articles are inserted this many at a time: one statement costs the engine much less than
// as many single ones.
constexpr int insertBatch = 32;
// The AutoId of an article that waits to be inserted.
constexpr qint64 notWritten = 0;

QString insertArticlesSql(int rows)
{
    QString sql = QStringLiteral("INSERT INTO a.records (%1) VALUES ").arg(QLatin1String(articleColumns));
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            sql += QStringLiteral(", ");
        sql += QLatin1String(articleValues);
    }
    return sql;
}

// Plain ASCII into the buffer, lowered as QString::toLower() would when asked; false for any
// other text. Reading a register of many articles so costs no allocation a text.
bool widenAscii(QByteArrayView bytes, bool lower, QString &buffer)
{
    buffer.resize(bytes.size());
    QChar *out = buffer.data();
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
        *out++ = QLatin1Char(lower && byte >= 'A' && byte <= 'Z' ? char(byte + ('a' - 'A')) : byte);
    }
    return true;
}

// Binds an empty text as no value, as the engine stores it.
void bindText(Sqlite::Statement &statement, int index, const QByteArray &utf8)
{
    if (utf8.isEmpty())
        statement.bindNull(index);
    else
        statement.bindUtf8(index, utf8);
}

class Writer {
public:
    Writer(Sqlite::Connection &connection, const PricatProcessor::Input &input)
        : m_connection(connection), m_input(input),
          m_insertGroup(connection.prepare(QStringLiteral("INSERT INTO g.records (Artikelgroep) VALUES (?)"))),
          m_insertUnit(connection.prepare(QStringLiteral("INSERT INTO u.records (EhAfkorting, Eenheid) VALUES (?, ?)"))),
          m_updateArticle(connection.prepare(QStringLiteral(
              "UPDATE a.records SET Inkoop = ?, Verkoop = ?, LaatstePrWijziging = ?, EAN_Nummer = ?, InleesDatum = ? "
              "WHERE AutoId = ?"))),
          m_updatePrices(connection.prepare(QStringLiteral(
              "UPDATE a.records SET Inkoop = ?, Verkoop = ?, LaatstePrWijziging = ?, InleesDatum = ? WHERE AutoId = ?"))),
          m_insertArticle(connection.prepare(insertArticlesSql(1))),
          m_insertArticles(connection.prepare(insertArticlesSql(insertBatch))),
          m_markRead(connection.prepare(QStringLiteral("UPDATE a.records SET InleesDatum = ? WHERE AutoId = ?")))
    {
        loadGroups();
        loadUnits();
        loadArticles();
        m_pending.reserve(insertBatch);
    }

    // Lines that add an article wait in a batch until flush(); the prepared lines must live
    // until then. Throws Failure for a new article that cannot be written.
    void write(const PreparedLine &prepared, PricatResult &result);
    void flush();
    int moveObsolete();

private:
    // The texts in UTF-8, as the table stores them.
    struct NewArticle {
        const PreparedLine *prepared;
        int position;  // in m_articles
        qint64 unit;  // 0 for none
        qint64 group;
        QByteArray number;
        QByteArray description;       // in lower case when asked
        QByteArray shortDescription;  // the same, cut to its field
        QByteArray ean;
    };

    void setAside(const PreparedLine &prepared, PricatResult &result, PricatResult::SetAside::Reason reason);
    void loadGroups();
    void loadUnits();
    void loadArticles();
    qint64 groupFor(const QString &group);
    qint64 findOrAddGroup(const QString &group);
    qint64 unitFor(const QString &useUnit);
    qint64 findOrAddUnit(const QString &useUnit);
    // The position in m_articles of the supplier's article with this number, also when it is
    // still waiting to be inserted; -1 for none.
    int article(QStringView numberKey);
    const QByteArray &priceDate(const PreparedLine &prepared) const
    {
        return prepared.priceDate ? *prepared.priceDate : m_importDate;
    }
    void bindNewArticle(Sqlite::Statement &statement, int first, const NewArticle &article);
    void insertOneByOne();

    Sqlite::Connection &m_connection;
    const PricatProcessor::Input &m_input;
    Sqlite::Statement m_insertGroup;
    Sqlite::Statement m_insertUnit;
    Sqlite::Statement m_updateArticle;
    Sqlite::Statement m_updatePrices;  // the bar code is unchanged: its indexes stay as they are
    Sqlite::Statement m_insertArticle;
    Sqlite::Statement m_insertArticles;  // insertBatch rows
    Sqlite::Statement m_markRead;  // keeps a set-aside line's article out of "Vervallen"
    QHash<QString, qint64> m_groupByName;
    QSet<qint64> m_groupIds;
    QHash<QString, qint64> m_unitByAbbreviation;
    TextMap<qint64> m_groupForText;  // as the catalogue writes them
    TextMap<qint64> m_unitForText;
    ArticleIndex m_articles;
    std::vector<NewArticle> m_pending;  // in m_articles without AutoId until flush()
    QByteArray m_importDate;
};

void Writer::loadGroups()
{
    Sqlite::Statement groups = m_connection.prepare(QStringLiteral("SELECT Id, Artikelgroep FROM g.records ORDER BY Id DESC"));
    while (groups.step()) {
        m_groupIds.insert(groups.int64(0));
        m_groupByName.insert(key(groups.text(1)), groups.int64(0));  // the first of equal names
    }
}

void Writer::loadUnits()
{
    Sqlite::Statement units = m_connection.prepare(QStringLiteral("SELECT EenheidId, EhAfkorting FROM u.records ORDER BY EenheidId DESC"));
    while (units.step())
        m_unitByAbbreviation.insert(key(units.text(1)), units.int64(0));  // the first of equal abbreviations
}

void Writer::loadArticles()
{
    Sqlite::Statement articles = m_connection.prepare(
        QStringLiteral("SELECT AutoId, Artikelnr, EAN_Nummer FROM a.records WHERE IdLeverancier = ? ORDER BY AutoId DESC"));
    articles.bind(1, m_input.supplier);
    m_articles.reserve(std::size_t(m_input.lines.rowCount()));
    QString number;
    QString ean;
    while (articles.step()) {
        if (!widenAscii(articles.utf8(1), true, number))
            number = key(articles.text(1));
        if (!widenAscii(articles.utf8(2), false, ean))
            ean = articles.text(2);
        m_articles.insert(number, articles.int64(0), ean);
    }
    m_importDate = m_input.importDate.toString(Qt::ISODate).toUtf8();
}

int Writer::article(QStringView numberKey)
{
    const int found = m_articles.find(numberKey);
    if (found >= 0 && m_articles.autoId(found) == notWritten)
        flush();
    return found;
}

// The line is not written; an article it may stand for still counts as delivered.
void Writer::setAside(const PreparedLine &prepared, PricatResult &result, PricatResult::SetAside::Reason reason)
{
    result.setAside.append({reason, prepared.line->fileLine, fullNumber(*prepared.line), prepared.implausible});
    if (const int existing = article(prepared.numberKey()); existing >= 0) {
        m_markRead.bindUtf8(1, m_importDate);
        m_markRead.bindInt64(2, m_articles.autoId(existing));
        m_markRead.run();
    }
}

// The chosen material group of the supplier's group when it still exists, else the group of
// that name, made when missing.
qint64 Writer::groupFor(const QString &group)
{
    return remembered(m_groupForText, group, [this](const QString &text) { return findOrAddGroup(text); });
}

qint64 Writer::findOrAddGroup(const QString &group)
{
    const qint64 mapped = m_input.crossMapping.value(key(group), 0);
    if (mapped != 0 && m_groupIds.contains(mapped))
        return mapped;
    const QString name = group.left(groupNameSize);
    const auto found = m_groupByName.constFind(key(name));
    if (found != m_groupByName.cend())
        return *found;
    m_insertGroup.bind(1, textValue(name));
    m_insertGroup.run();
    const qint64 id = m_connection.lastInsertRowid();
    m_groupIds.insert(id);
    m_groupByName.insert(key(name), id);
    return id;
}

// A line without use unit gets no unit, rather than a unit without a name.
qint64 Writer::unitFor(const QString &useUnit)
{
    if (useUnit.isEmpty())
        return 0;
    return remembered(m_unitForText, useUnit, [this](const QString &text) { return findOrAddUnit(text); });
}

qint64 Writer::findOrAddUnit(const QString &useUnit)
{
    const QString abbreviation = useUnit.left(unitAbbreviationSize);
    const auto found = m_unitByAbbreviation.constFind(key(abbreviation));
    if (found != m_unitByAbbreviation.cend())
        return *found;
    m_insertUnit.bind(1, abbreviation);
    m_insertUnit.bind(2, useUnit.left(unitNameSize));
    m_insertUnit.run();
    const qint64 id = m_connection.lastInsertRowid();
    m_unitByAbbreviation.insert(key(abbreviation), id);
    return id;
}

void Writer::write(const PreparedLine &prepared, PricatResult &result)
{
    using Kind = PreparedLine::Kind;
    switch (prepared.kind) {
    case Kind::WithoutDescription: ++result.withoutDescription; return;
    case Kind::WithoutNumber: ++result.withoutNumber; return;
    case Kind::NumberCollides: setAside(prepared, result, PricatResult::SetAside::Reason::NumberCollides); return;
    case Kind::ImplausiblePrice: setAside(prepared, result, PricatResult::SetAside::Reason::ImplausiblePrice); return;
    case Kind::Write: break;
    }
    if (!prepared.priceDate)
        ++result.importDateUsed;
    if (const int existing = article(prepared.numberKey()); existing >= 0) {
        const bool newEan = m_articles.ean(existing) != prepared.ean;
        const QByteArray ean = newEan ? prepared.ean.toUtf8() : QByteArray();  // bound, so alive until run()
        Sqlite::Statement &update = newEan ? m_updateArticle : m_updatePrices;
        int index = 1;
        update.bindDouble(index++, prepared.purchase);
        update.bindDouble(index++, prepared.sales);
        update.bindUtf8(index++, priceDate(prepared));
        if (newEan)
            bindText(update, index++, ean);
        update.bindUtf8(index++, m_importDate);
        update.bindInt64(index++, m_articles.autoId(existing));
        update.run();
        if (newEan)
            m_articles.setEan(existing, prepared.ean);
        ++result.updated;
        return;
    }
    const qint64 group = groupFor(prepared.group);
    const qint64 unit = unitFor((*prepared.line)[ImportTable::Gebruikseenheid]);
    const QString &description = (*prepared.line)[ImportTable::Omschrijving];
    const QString stored = m_input.lowercase ? description.toLower() : description;
    const QByteArray utf8 = stored.toUtf8();
    const int position = m_articles.insert(prepared.numberKey(), notWritten, prepared.ean);
    m_pending.push_back({&prepared, position, unit, group, prepared.number.toUtf8(), utf8,
                         stored.size() > shortDescriptionSize ? stored.left(shortDescriptionSize).toUtf8() : utf8,
                         prepared.ean.toUtf8()});
    ++result.added;
    if (int(m_pending.size()) == insertBatch)
        flush();
}

void Writer::bindNewArticle(Sqlite::Statement &statement, int first, const NewArticle &article)
{
    const PreparedLine &prepared = *article.prepared;
    int index = first;
    bindText(statement, index++, article.number);
    if (article.unit == 0)
        statement.bindNull(index++);
    else
        statement.bindInt64(index++, article.unit);
    bindText(statement, index++, article.shortDescription);
    bindText(statement, index++, article.description);
    statement.bindDouble(index++, prepared.purchase);
    statement.bindDouble(index++, prepared.sales);
    statement.bindInt64(index++, article.group);
    statement.bindInt64(index++, m_input.supplier);
    statement.bindUtf8(index++, priceDate(prepared));
    bindText(statement, index++, article.ean);
    statement.bindUtf8(index++, m_importDate);
}

// One row at a time, so that a row the engine refuses names its own line.
void Writer::insertOneByOne()
{
    for (const NewArticle &article : m_pending) {
        try {
            bindNewArticle(m_insertArticle, 1, article);
            m_insertArticle.run();
        } catch (const EngineError &error) {
            throw PricatProcessor::Failure(article.prepared->line->fileLine, error.message());
        }
        m_articles.setAutoId(article.position, m_connection.lastInsertRowid());
    }
}

void Writer::flush()
{
    if (m_pending.empty())
        return;
    if (int(m_pending.size()) < insertBatch) {
        insertOneByOne();
    } else {
        try {
            for (int row = 0; row < insertBatch; ++row)
                bindNewArticle(m_insertArticles, 1 + row * articleParameters, m_pending[row]);
            m_insertArticles.run();
        } catch (const EngineError &error) {
            // A refused row undoes only this statement: done again row by row, the refusal names its line.
            if (!m_connection.inTransaction())
                throw PricatProcessor::Failure(m_pending.front().prepared->line->fileLine, error.message());
            insertOneByOne();
            throw PricatProcessor::Failure(m_pending.front().prepared->line->fileLine, error.message());
        }
        // The rows got consecutive numbers, the last one reported.
        qint64 autoId = m_connection.lastInsertRowid() - insertBatch;
        for (const NewArticle &article : m_pending)
            m_articles.setAutoId(article.position, ++autoId);
    }
    m_pending.clear();
}

// Articles a catalogue delivered before but this one did not.
int Writer::moveObsolete()
{
    flush();
    Sqlite::Statement move = m_connection.prepare(QStringLiteral(
        "UPDATE a.records SET OpslagCode = ? WHERE IdLeverancier = ? AND InleesDatum IS NOT NULL AND InleesDatum < ? "
        "AND (OpslagCode IS NULL OR OpslagCode <> ?)"));
    move.bindAll({m_input.obsoleteGroup, m_input.supplier, QString::fromUtf8(m_importDate), m_input.obsoleteGroup});
    move.run();
    return m_connection.changes();
}

} // namespace

QString PricatProcessor::storedEan(const QString &gtin) { return storedEanOf(gtin).toString(); }

// The texts are converted on a second thread while this one writes: the two take about as
// long. Only this thread touches the tables and the progress.
PricatResult PricatProcessor::run(const Input &input, MaintenanceProgress *progress)
{
    PricatResult result;
    qint64 fileLine = 0;
    try {
        Register data(m_dbf);
        Sqlite::Connection &connection = data.connection();
        Sqlite::Transaction transaction(connection);
        Writer writer(connection, input);
        LinePreparer preparer(input);
        BatchQueue queue(queuedBatches);
        std::exception_ptr preparerFailure;
        std::thread preparing([&] {
            try {
                preparer.run(queue);
            } catch (...) {
                preparerFailure = std::current_exception();
            }
            queue.finish();
        });
        // Stops and waits for the preparing thread however this block is left.
        struct Join {
            BatchQueue &queue;
            std::thread &thread;
            ~Join()
            {
                queue.cancel();
                thread.join();
            }
        } join{queue, preparing};
        if (progress)
            progress->start(input.lines.rowCount());
        int done = 0;
        while (std::optional<Batch> batch = queue.pop()) {
            for (const PreparedLine &prepared : *batch) {
                fileLine = prepared.line->fileLine;
                writer.write(prepared, result);
                if (progress && ++done % progressEveryLines == 0) {
                    progress->advance(done);
                    progress->keepResponsive();
                }
            }
            writer.flush();  // before the batch's lines go
        }
        if (preparerFailure)
            std::rethrow_exception(preparerFailure);
        fileLine = 0;
        if (input.obsoleteStarts)
            input.obsoleteStarts();
        result.obsoleted = writer.moveObsolete();
        transaction.commit();
    } catch (const EngineError &error) {
        throw Failure(fileLine, error.message());
    }
    if (progress)
        progress->advance(input.lines.rowCount());
    return result;
}
