#include "registers/pricat/PricatProcessor.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "registers/pricat/PricatDate.h"
#include "registers/pricat/PricatNumber.h"

#include <QDir>
#include <QSet>

#include <optional>

namespace {

// Field sizes of the tables written.
constexpr int articleNumberSize = 25;
constexpr int shortDescriptionSize = 50;
constexpr int eanSize = 13;
constexpr int unitAbbreviationSize = 5;
constexpr int unitNameSize = 20;
constexpr int groupNameSize = 50;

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
          m_insertArticle(connection.prepare(QStringLiteral(
              "INSERT INTO a.records (Artikelnr, Eenheid, Omschrijving, OmschrijvingLang, Inkoop, Verkoop, OpslagCode, "
              "IdLeverancier, LaatstePrWijziging, BtwCode, EAN_Nummer, InleesDatum) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'H', ?, ?)")))
    {
        loadGroups();
        loadUnits();
        loadArticles();
    }

    void write(const ImportTable::Row &line, PricatResult &result);
    int moveObsolete();

private:
    void loadGroups();
    void loadUnits();
    void loadArticles();
    qint64 groupFor(const QString &group);
    QVariant unitFor(const QString &abbreviation);
    std::optional<QString> storedDate(const QString &text);

    Sqlite::Connection &m_connection;
    const PricatProcessor::Input &m_input;
    Sqlite::Statement m_insertGroup;
    Sqlite::Statement m_insertUnit;
    Sqlite::Statement m_updateArticle;
    Sqlite::Statement m_updatePrices;  // the bar code is unchanged: its indexes stay as they are
    Sqlite::Statement m_insertArticle;
    QHash<QString, qint64> m_groupByName;
    QSet<qint64> m_groupIds;
    QHash<QString, qint64> m_unitByAbbreviation;
    struct Article {
        qint64 autoId = 0;
        QString ean;
    };
    QHash<QString, Article> m_articleByNumber;
    QString m_importDate;
    QHash<QString, std::optional<QString>> m_storedDates;  // date text of the file to stored text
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
    m_articleByNumber.reserve(m_input.lines.rowCount());
    while (articles.step())
        m_articleByNumber.insert(key(articles.text(1)), Article{articles.int64(0), articles.text(2)});
    m_importDate = m_input.importDate.toString(Qt::ISODate);
}

// The chosen material group of the supplier's group when it still exists, else the group of
// that name, made when missing.
qint64 Writer::groupFor(const QString &group)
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

// The price date as the article stores it; nullopt when the text is no date. A catalogue
// repeats a few date texts, so each is parsed once.
std::optional<QString> Writer::storedDate(const QString &text)
{
    auto found = m_storedDates.constFind(text);
    if (found == m_storedDates.cend()) {
        const std::optional<QDate> date = PricatDate::parse(text);
        found = m_storedDates.insert(text, date ? std::optional<QString>(date->toString(Qt::ISODate)) : std::nullopt);
    }
    return *found;
}

// A line without use unit gets no unit, rather than a unit without a name.
QVariant Writer::unitFor(const QString &useUnit)
{
    if (useUnit.isEmpty())
        return {};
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

void Writer::write(const ImportTable::Row &line, PricatResult &result)
{
    const QString number = (line[ImportTable::Artikelnummer].isEmpty() ? line[ImportTable::EAN] : line[ImportTable::Artikelnummer])
                               .left(articleNumberSize);
    // Without a number the line could never be found again: each import would add it anew.
    if (number.isEmpty()) {
        ++result.withoutNumber;
        return;
    }
    const double c = factor(line[ImportTable::Omrekenfactor]) / factor(line[ImportTable::Aantalgebruikseenheden])
                     / factor(line[ImportTable::Prijsbasis]);
    const double sales = c * PricatNumber::value(line[ImportTable::Verkoopprijs]);
    const double purchase = c * PricatNumber::value(line[ImportTable::Inkoopprijs]);
    std::optional<QString> priceDate = storedDate(line[ImportTable::Ingangsdatum]);
    if (!priceDate) {
        priceDate = m_importDate;
        ++result.importDateUsed;
    }
    const QString ean = PricatProcessor::storedEan(line[ImportTable::EAN]);

    const QString numberKey = key(number);
    const auto existing = m_articleByNumber.find(numberKey);
    if (existing != m_articleByNumber.end()) {
        if (existing->ean == ean) {
            m_updatePrices.bindAll({purchase, sales, *priceDate, m_importDate, existing->autoId});
            m_updatePrices.run();
        } else {
            m_updateArticle.bindAll({purchase, sales, *priceDate, textValue(ean), m_importDate, existing->autoId});
            m_updateArticle.run();
            existing->ean = ean;
        }
        ++result.updated;
        return;
    }
    const QString group = m_input.lowercase ? line[ImportTable::Groep].toLower() : line[ImportTable::Groep];
    const QString description = m_input.lowercase ? line[ImportTable::Omschrijving].toLower() : line[ImportTable::Omschrijving];
    const qint64 groupId = groupFor(group);
    const QVariant unit = unitFor(line[ImportTable::Gebruikseenheid]);
    m_insertArticle.bindAll({textValue(number), unit, textValue(description.left(shortDescriptionSize)), textValue(description),
                             purchase, sales, groupId, m_input.supplier, *priceDate, textValue(ean), m_importDate});
    m_insertArticle.run();
    m_articleByNumber.insert(numberKey, Article{m_connection.lastInsertRowid(), ean});
    ++result.added;
}

// Articles a catalogue delivered before but this one did not.
int Writer::moveObsolete()
{
    Sqlite::Statement move = m_connection.prepare(QStringLiteral(
        "UPDATE a.records SET OpslagCode = ? WHERE IdLeverancier = ? AND InleesDatum IS NOT NULL AND InleesDatum < ? "
        "AND (OpslagCode IS NULL OR OpslagCode <> ?)"));
    move.bindAll({m_input.obsoleteGroup, m_input.supplier, m_importDate, m_input.obsoleteGroup});
    move.run();
    return m_connection.changes();
}

} // namespace

QString PricatProcessor::storedEan(const QString &gtin)
{
    if (gtin.size() == 14 && gtin.startsWith(QLatin1Char('0')))
        return gtin.mid(1);
    return gtin.left(eanSize);
}

PricatResult PricatProcessor::run(const Input &input, MaintenanceProgress *progress)
{
    PricatResult result;
    qint64 fileLine = 0;
    try {
        Register data(m_dbf);
        Sqlite::Connection &connection = data.connection();
        {
            Sqlite::Transaction transaction(connection);
            Writer writer(connection, input);
            if (progress)
                progress->start(input.lines.rowCount());
            for (int i = 0; i < input.lines.rowCount(); ++i) {
                const ImportTable::Row &line = input.lines.row(i);
                fileLine = line.fileLine;
                if (line[ImportTable::Omschrijving].isEmpty())
                    ++result.withoutDescription;
                else
                    writer.write(line, result);
                if (progress && (i + 1) % progressEveryLines == 0) {
                    progress->advance(i + 1);
                    progress->keepResponsive();
                }
            }
            fileLine = 0;
            if (input.obsoleteStarts)
                input.obsoleteStarts();
            result.obsoleted = writer.moveObsolete();
            transaction.commit();
        }
    } catch (const EngineError &error) {
        throw Failure(fileLine, error.message());
    }
    if (progress)
        progress->advance(input.lines.rowCount());
    return result;
}
