#include "postcalc/NacalcDemo.h"

#include "database/EngineError.h"
#include "database/TableId.h"
#include "database/TDm_DBFuncties.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/TDm_Nacalc.h"
#include "core/OutputFile.h"
#include "settings/TDm_System.h"

#include <QDir>

#include <QDate>

#include <vector>

namespace NacalcDemo {

namespace {

struct Hours {
    const char *employee;  // search code
    int groupNumber;
    int firstDay;          // working days from the project's start
    int days;
    double hours;
    double fridayHours;    // hours on a Friday
};

struct Other {
    int kind;
    const char *performer;  // search code
    int groupNumber;
    int day;
    double quantity;
    double price;           // 0: the article's price
    const char *text;       // empty: a picked article
};

struct Project {
    const char *customer;  // search code
    QDate start;           // a Monday
    std::vector<Hours> hours;
    std::vector<Other> others;
    bool finished;
};

const std::vector<Project> &projects()
{
    static const std::vector<Project> list = {
        {"BAKKER",
         QDate(2026, 2, 9),
         {{"RIJN", 10, 0, 4, 8, 7.5}, {"RIJN", 30, 5, 3, 8, 7.5}, {"RIJN", 70, 10, 2, 8, 6},
          {"HOFMAN", 10, 0, 2, 8, 8}, {"HOFMAN", 30, 5, 2, 8, 6.5}, {"AALBERS", 70, 10, 1, 6, 6}},
         {{PostcalcKind::Materieel, "VBHOLLAN", 10, 0, 3, 165.00, "Minigraver 1,5 ton, huur per dag"},
          {PostcalcKind::Derden, "VANDAM", 10, 2, 1, 975.00, "Grond afvoeren en storten, 24 m3"},
          {PostcalcKind::Materiaal, "BGMIDDEN", 30, 5, 60, 0, ""},
          {PostcalcKind::Materiaal, "BGMIDDEN", 30, 6, 45, 0, ""},
          {PostcalcKind::Materiaal, "OEVER", 70, 10, 25, 0, ""}},
         false},
        {"DEVRIES",
         QDate(2026, 3, 2),
         {{"VEENSTRA", 80, 0, 5, 8, 7}, {"DEWIT", 80, 0, 3, 8, 8}},
         {{PostcalcKind::Materiaal, "OEVER", 80, 0, 10, 0, ""},
          {PostcalcKind::Materieel, "TMCZEIST", 80, 1, 1, 45.00, "Heggenschaar op accu, huur"}},
         true},
        {"LINDENHO",
         QDate(2026, 3, 16),
         {{"VOS", 30, 0, 4, 8, 8}, {"AMEIJER", 30, 1, 2, 4, 4}},
         {{PostcalcKind::Derden, "KOKBESTR", 30, 2, 1, 2450.00, "Parkeerplaats bestraten, 120 m2"}},
         false},
    };
    return list;
}

[[noreturn]] void fail(const QString &text) { throw EngineError(EngineError::General, text); }

qint64 keyOf(const QVariant &value) { return value.isValid() ? value.toLongLong() : 0; }

QDate workingDay(const QDate &start, int day) { return start.addDays(day / 5 * 7 + day % 5); }

// Articles in stock, in register order, handed out one by one.
class ArticlePicker {
public:
    explicit ArticlePicker(Table &articles) : m_articles(articles) { m_articles.first(); }

    void pick(EntryRow &row)
    {
        while (!m_articles.eof() && m_articles.value(QStringLiteral("Voorraad")).toDouble() < row.Aantal)
            m_articles.next();
        if (m_articles.eof())
            fail(QStringLiteral("Er zijn te weinig demomaterialen op voorraad."));
        row.ArtikId = keyOf(m_articles.value(QStringLiteral("AutoId")));
        row.Eenheid = keyOf(m_articles.value(QStringLiteral("Eenheid")));
        row.Omschrijving = m_articles.value(QStringLiteral("Omschrijving")).toString();
        row.Inkoop = m_articles.value(QStringLiteral("Inkoop")).toDouble();
        row.Verkoop = m_articles.value(QStringLiteral("Verkoop")).toDouble();
        m_articles.next();
    }

private:
    Table &m_articles;
};

} // namespace

Summary fill(TDm_Nacalc &module)
{
    Summary summary;
    ArticlePicker articles(module.wwTable_Artik);
    const qint64 hourUnit = module.hourUnit();
    for (const Project &project : projects()) {
        const qint64 customer =
            keyOf(module.TbKlntHlp.lookup(QStringLiteral("Zoekcode"), {QLatin1String(project.customer)}, QStringLiteral("AdresId")));
        const qint64 projectId = keyOf(module.TbProjHlp.lookup(QStringLiteral("AdresId"), {customer}, QStringLiteral("ProjectId")));
        if (customer == 0 || projectId == 0)
            fail(QStringLiteral("Het demoproject van %1 ontbreekt.").arg(QLatin1String(project.customer)));
        const auto group = [&](int number) {
            const qint64 id = keyOf(module.TbGrpHlp.lookup(QStringLiteral("GroepNummer"), {number}, QStringLiteral("GroepId")));
            if (id == 0)
                fail(QStringLiteral("De demogroep %1 ontbreekt.").arg(number));
            return id;
        };
        const auto performer = [&](int kind, const char *code) {
            Table &register_ = module.performers(kind);
            const QVariant id = kind == PostcalcKind::Arbeid
                                    ? register_.lookup(QStringLiteral("Zoekcode"), {QLatin1String(code)}, QStringLiteral("AdresId"))
                                    : register_.lookup(QStringLiteral("Zoekcode;RelatieCode"),
                                                       {QLatin1String(code),
                                                        PostcalcKind::relationCode(PostcalcKind::info(kind).performers)},
                                                       QStringLiteral("AdresId"));
            if (!id.isValid())
                fail(QStringLiteral("De demorelatie %1 ontbreekt.").arg(QLatin1String(code)));
            return keyOf(id);
        };
        const auto newRow = [&](int kind, int groupNumber, int day) {
            EntryRow row;
            row.KlantId = customer;
            row.ProjectId = projectId;
            row.GroepId = group(groupNumber);
            row.Datum = workingDay(project.start, day);
            row.Relatiecode = kind;
            row.BTWCode = module.projectVatCode(projectId, kind);
            return row;
        };

        QList<EntryRow> batch;
        for (const Hours &hours : project.hours) {
            const qint64 employee = performer(PostcalcKind::Arbeid, hours.employee);
            for (int day = hours.firstDay; day < hours.firstDay + hours.days; ++day) {
                EntryRow row = newRow(PostcalcKind::Arbeid, hours.groupNumber, day);
                row.Uitvoerende = employee;
                row.Aantal = row.Datum.dayOfWeek() == Qt::Friday ? hours.fridayHours : hours.hours;
                row.Eenheid = hourUnit;
                row.Omschrijving = module.TbGrpHlp.lookup(QStringLiteral("GroepId"), {row.GroepId}, QStringLiteral("Omschrijving")).toString();
                row.Inkoop = module.wwTable_Werkn.lookup(QStringLiteral("AdresId"), {employee}, QStringLiteral("Loonkosten")).toDouble();
                row.Verkoop = module.wwTable_Werkn.lookup(QStringLiteral("AdresId"), {employee}, QStringLiteral("UurTarief")).toDouble();
                batch << row;
            }
        }
        for (const Other &other : project.others) {
            EntryRow row = newRow(other.kind, other.groupNumber, other.day);
            row.Uitvoerende = performer(other.kind, other.performer);
            row.Aantal = other.quantity;
            if (*other.text == '\0') {
                articles.pick(row);
            } else {
                row.Omschrijving = QString::fromUtf8(other.text);
                row.Inkoop = other.price;
                row.Verkoop = other.price * 1.15;
            }
            batch << row;
        }
        for (int i = 0; i < batch.size(); ++i)
            batch[i].ID = i + 1;

        const TDm_Nacalc::BookingResult result = module.bookBatch(batch);
        if (!result.ok())
            fail(QStringLiteral("De nacalculatie van %1 is niet geboekt: %2").arg(QLatin1String(project.customer), result.error));
        summary.lines += result.booked;
        ++summary.projects;

        if (module.goToProject(projectId)) {
            Table &view = module.wwTable_Project;
            view.edit();
            view.setValue(QStringLiteral("NacOpslagLonen"), 10.0);
            view.setValue(QStringLiteral("NacOpslagMateriaal"), 15.0);
            view.setValue(QStringLiteral("NacOpslagMaterieel"), 10.0);
            view.setValue(QStringLiteral("NacOpslagDerden"), 5.0);
            view.setValue(QStringLiteral("NacalStatus"), project.finished ? 1 : 0);
            view.setValue(QStringLiteral("NacAanhefTekst"),
                          QStringLiteral("Geachte heer, mevrouw,\n\nHierbij ontvangt u de factuur voor de werkzaamheden die wij "
                                         "in regie voor u hebben uitgevoerd, volgens de bijgehouden uren en materialen."));
            view.setValue(QStringLiteral("NacSlotTekst"),
                          QStringLiteral("Wij verzoeken u het bedrag binnen de betalingstermijn over te maken onder vermelding "
                                         "van het factuurnummer.\n\nMet vriendelijke groet,\n\nGroen & Grond Hoveniers B.V."));
            view.post();
        }
    }
    module.refreshViews();
    return summary;
}

void writeInvoiceLayout(TDm_System &system, const QString &directory)
{
    // The letterhead of the firm on page 1, a short head on the following pages.
    const QByteArray head =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red34\\green102\\blue51;}\n"
        "\\f0\\fs20\\qr{\\cf1\\b\\fs32 Groen & Grond Hoveniers B.V.}\\par\n"
        "\\qr Kwekerijweg 12, 3721 AB Bilthoven\\par\n"
        "\\qr Tel. 030-2281234, KvK 30123456, BTW NL812345678B01\\par\n"
        "\\qr IBAN NL21RABO0315678902\\par\n\\ql\\par\n";
    const QByteArray first = head
        + "[NAAM]\\par\n[CONTACT]\\par\n[ADRES]\\par\n[POSTCODE]  [PLAATS]\\par\n[LAND]\\par\n\\par\n"
          "{\\b\\fs28 FACTUUR}\\par\n\\par\n"
          "\\tx2000\\tx5200\\tx7000 Factuurnummer:\\tab [FACTUURNR]\\tab Factuurdatum:\\tab [DATUM]\\par\n"
          "Debiteurnummer:\\tab [DEBITEURNR]\\tab Vervaldatum:\\tab [CONDITIE]\\par\n"
          "Project:\\tab [OFFERTENR] [OMSCHRIJVING]\\par\n[BTWNR]\\par\\pard\n\\par\n"
          "[AANHEF]\\par\n\\par\n[REGEL]\\par\n\\par\n\\par\n[SLOT]\\par\n}";
    const QByteArray following = head
        + "\\tx7000 Factuur [FACTUURNR], [NAAM]\\tab Blad [PAGINA] van [TOTAAL]\\par\n[TRANSPORT]\\par\\pard\n\\par\n"
          "[REGEL]\\par\n\\par\n[SLOT]\\par\n}";
    Table &settings = system.wwTable_System;
    const QString dataPath = settings.value(QStringLiteral("DataPath")).toString().trimmed();
    const QDir folder(dataPath.isEmpty() ? directory : dataPath);
    QString problem;
    for (const auto &[name, text] : {std::pair{QStringLiteral("nacalcfact.rtf"), first},
                                     std::pair{QStringLiteral("nacalcfactvolg.rtf"), following}}) {
        if (!OutputFile::writeFile(folder.filePath(name), text, &problem))
            fail(problem);
    }
    settings.edit();
    if (dataPath.isEmpty())
        settings.setValue(QStringLiteral("DataPath"), directory);
    settings.setValue(QStringLiteral("NacalcLayout"), QStringLiteral("nacalc.rtf"));
    settings.post();
}

} // namespace NacalcDemo
