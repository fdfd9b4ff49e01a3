#include "estimating/EstimateInsertion.h"

#include "core/Dlg.h"
#include "core/Money.h"
#include "core/NumberFormats.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QHash>

#include <functional>
#include <vector>

namespace {

double currency(const QVariant &value) { return Money::round(value.toDouble(), NumberFormats::currencyStorageDecimals); }

// Reads one buffer row by field name; a field the buffer lacks reads as empty.
class BufferRow {
public:
    BufferRow(const Table &buffer, int row) : m_buffer(buffer), m_row(row) {}
    QVariant operator[](const QString &field) const
    {
        const int index = m_buffer.fieldIndex(field);
        return index < 0 ? QVariant() : m_buffer.valueAt(m_row, index);
    }

private:
    const Table &m_buffer;
    int m_row;
};

// The values of a new work line that come from a norm or an article.
struct Line {
    int volgnummer = 0;
    double aantal = 0;
    QVariant eenheid;
    QString omschrijving;
    double norm = 0;
    double materiaal = 0;
    double materieel = 0;
    double derden = 0;
};

// A material detail from a norm's material link.
struct Detail {
    QVariant artikelId;
    double aantal = 0;
    QVariant eenheid;
    QString omschrijving;
    double bedrag = 0;
    QString artikelnr;
};

// Bedrag × Aantal as a currency amount.
double detailTotal(const Detail &detail) { return Money::round(detail.bedrag * detail.aantal, NumberFormats::currencyStorageDecimals); }

Line normLine(const BufferRow &norm, bool workNumbers, const QString &normField)
{
    Line line;
    line.volgnummer = workNumbers ? norm[QStringLiteral("Werknummer")].toInt() : 0;
    line.eenheid = norm[QStringLiteral("Eenheid")];
    line.omschrijving = norm[QStringLiteral("Omschrijving")].toString();
    line.norm = norm[normField].toDouble();
    line.materiaal = currency(norm[QStringLiteral("Materiaal")]);
    line.materieel = currency(norm[QStringLiteral("Materieel")]);
    line.derden = currency(norm[QStringLiteral("Derden")]);
    return line;
}

std::vector<Detail> materialDetails(const Table &links, const QList<int> &rows)
{
    std::vector<Detail> details;
    for (int row : rows) {
        const BufferRow link(links, row);
        Detail detail;
        detail.artikelId = link[QStringLiteral("ArtikelId")];
        detail.aantal = link[QStringLiteral("Aantal")].toDouble();
        detail.eenheid = link[QStringLiteral("Eh")].toString().trimmed().toInt();  // the article's unit key
        detail.omschrijving = link[QStringLiteral("Omschrijving")].toString();
        detail.bedrag = currency(link[QStringLiteral("Prijs")]);
        detail.artikelnr = link[QStringLiteral("Artikelnr")].toString();
        details.push_back(detail);
    }
    return details;
}

// The details' sum replaces the norm's own material amount when it is not zero.
void takeMaterialSum(Line &line, const std::vector<Detail> &details)
{
    double sum = 0;
    for (const Detail &detail : details)
        sum += detailTotal(detail);
    sum = Money::round(sum, NumberFormats::currencyStorageDecimals);
    if (sum != 0)
        line.materiaal = sum;
}

Line articleLine(const BufferRow &article, bool salesPrice)
{
    Line line;
    line.aantal = article[QStringLiteral("Tydelyk")].toDouble();
    line.norm = article[QStringLiteral("Tijdsduur")].toDouble();
    line.eenheid = article[QStringLiteral("Eenheid")];
    line.omschrijving = EstimateInsertion::articleDescription(
        article[QStringLiteral("OmschrijvingLang")].toString(),
        {article[QStringLiteral("Maat")].toString(), article[QStringLiteral("Soort")].toString(),
         article[QStringLiteral("Kleur")].toString(), article[QStringLiteral("Hoogte")].toString(),
         article[QStringLiteral("Bloei")].toString()});
    line.materiaal = currency(article[salesPrice ? QStringLiteral("Verkoop") : QStringLiteral("Inkoop")]);
    return line;
}

} // namespace

// Appends lines and material details through cursors of its own, outside the module's views,
// so an insertion of hundreds of lines costs one statement per record and no view follows it
// row by row. Every field of a new line is set here: the links and defaults the estimating
// window would give it and the values of the norm or article.
class EstimateInsertion::Writer {
public:
    explicit Writer(TDm_Begroten &module) : m_module(module)
    {
        const Table &project = module.wwTable_Project;
        m_projectId = project.value(QStringLiteral("ProjectId"));
        m_adresId = project.value(QStringLiteral("AdresId"));
        for (const QString &field : {QStringLiteral("BtwId"), QStringLiteral("BtwIdMa"), QStringLiteral("BtwIdMe"),
                                     QStringLiteral("BtwIdDe")})
            m_vatCodes << project.value(field).toString();
        const Table &wages = module.wwTable_Uurloon;
        m_loonId = wages.isOpen() && !wages.isEmpty() ? wages.valueAt(0, wages.fieldIndex(QStringLiteral("LoonId"))) : QVariant(0);
    }

    // False when a table could not be opened; the catalogue has told the user.
    bool open()
    {
        TDm_DBFuncties &dbf = m_module.databaseFunctions();
        return dbf.OpenTable(m_lines, TableId::WorkLines) && dbf.OpenTable(m_details, TableId::LineDetails);
    }

    Table &lines() { return m_lines; }
    Table &details() { return m_details; }

    qint64 appendLine(const Target &target, const Line &line)
    {
        static const QStringList vatFields = {QStringLiteral("BtwLoon"), QStringLiteral("BtwMateriaal"),
                                              QStringLiteral("BtwMaterieel"), QStringLiteral("BtwDerden")};
        m_lines.append();
        m_lines.setValue(QStringLiteral("AdresId"), m_adresId);
        m_lines.setValue(QStringLiteral("ProjectId"), m_projectId);
        m_lines.setValue(QStringLiteral("LocGrpId"), target.locGrpId);
        m_lines.setValue(QStringLiteral("ProGrpId"), target.proGrpId);
        m_lines.setValue(QStringLiteral("Volgnummer"), line.volgnummer);
        m_lines.setValue(QStringLiteral("Aantal"), line.aantal);
        m_lines.setValue(QStringLiteral("Eenheid"), line.eenheid);
        m_lines.setValue(QStringLiteral("Omschrijving"), line.omschrijving);
        m_lines.setValue(QStringLiteral("Uurloon"), m_loonId);
        m_lines.setValue(QStringLiteral("Norm"), line.norm);
        m_lines.setValue(QStringLiteral("Materiaal"), line.materiaal);
        m_lines.setValue(QStringLiteral("Materieel"), line.materieel);
        m_lines.setValue(QStringLiteral("Derden"), line.derden);
        m_lines.setValue(QStringLiteral("StelPost"), false);
        m_lines.setValue(QStringLiteral("GLoon"), false);
        for (int i = 0; i < vatFields.size(); ++i)
            m_lines.setValue(vatFields[i], m_vatCodes[i]);
        m_lines.post();
        return m_lines.value(QStringLiteral("WerkId")).toLongLong();
    }

    void appendDetail(qint64 werkId, const Detail &detail)
    {
        m_details.append();
        m_details.setValue(QStringLiteral("ProWerkId"), werkId);
        m_details.setValue(QStringLiteral("ProjectId"), m_projectId);
        m_details.setValue(QStringLiteral("ArtikelId"), detail.artikelId);
        m_details.setValue(QStringLiteral("Aantal"), detail.aantal);
        m_details.setValue(QStringLiteral("Eenheid"), detail.eenheid);
        m_details.setValue(QStringLiteral("Omschrijving"), detail.omschrijving);
        m_details.setValue(QStringLiteral("Bedrag"), detail.bedrag);
        m_details.setValue(QStringLiteral("Totaal"), detailTotal(detail));
        m_details.setValue(QStringLiteral("Artikelnr"), detail.artikelnr);
        m_details.post();
    }

private:
    TDm_Begroten &m_module;
    Table m_lines;
    Table m_details;
    QVariant m_projectId;
    QVariant m_adresId;
    QVariant m_loonId;
    QStringList m_vatCodes;
};

EstimateInsertion::EstimateInsertion(TDm_Begroten &module) : m_module(module) {}

QString EstimateInsertion::noProjectText() { return QStringLiteral("Kies eerst een project."); }

QString EstimateInsertion::noGroupText() { return QStringLiteral("Kies eerst de groep waarin de materialen komen."); }

QString EstimateInsertion::failureText(const QString &reason)
{
    return QStringLiteral("Het invoegen is mislukt, er is niets toegevoegd.\n%1").arg(reason);
}

QString EstimateInsertion::normColumn(int projectNorm)
{
    const int column = projectNorm >= 0 && projectNorm <= 4 ? projectNorm : 0;
    return QStringLiteral("Norm_%1").arg(column + 1);
}

QString EstimateInsertion::articleDescription(const QString &omschrijvingLang, const QStringList &attributes)
{
    QStringList parts;
    for (const QString &attribute : attributes) {
        const QString text = attribute.trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    if (parts.isEmpty())
        return omschrijvingLang;
    return omschrijvingLang + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
}

bool EstimateInsertion::hasProject() const
{
    const Table &project = m_module.wwTable_Project;
    return project.isOpen() && !project.isEmpty() && !project.value(QStringLiteral("ProjectId")).isNull();
}

void EstimateInsertion::closeBuffers()
{
    m_module.system().dxCopy.close();
    m_module.system().dxCopy2.close();
}

EstimateInsertion::Target EstimateInsertion::normTarget(int locatieNr, int groepNr)
{
    const qint64 proLocId =
        m_module.projectLocatie() ? m_module.findOrCreateLocation(locatieNr) : m_module.locationWhileLocationsOff();
    Target target;
    target.locGrpId = m_module.findOrCreateLocationGroup(proLocId, groepNr);
    target.proGrpId = m_module.findOrCreateProjectGroup(groepNr);
    return target;
}

// The group shown gives one key; the other is the group of the same number in the other
// hierarchy, found or created, so the line is reachable in both ways of navigating.
bool EstimateInsertion::currentGroupTarget(Target &target)
{
    const Table &groups = m_module.locatieModus() ? m_module.wwTable_LocGrp : m_module.wwTable_ProGrp;
    if (!groups.isOpen() || groups.isEmpty())
        return false;
    const int groepNr = groups.value(QStringLiteral("GroepNr")).toInt();
    if (m_module.locatieModus()) {
        target.locGrpId = groups.value(QStringLiteral("LocGrpId")).toLongLong();
        target.proGrpId = m_module.findOrCreateProjectGroup(groepNr);
    } else {
        target.proGrpId = groups.value(QStringLiteral("ProGrpId")).toLongLong();
        target.locGrpId = m_module.findOrCreateLocationGroup(m_module.locationWhileLocationsOff(), groepNr);
    }
    return target.locGrpId != 0 && target.proGrpId != 0;
}

void EstimateInsertion::showTarget(const Target &target, bool locations)
{
    m_module.refreshViews();
    if (locations)
        m_module.goToLocationGroup(target.locGrpId);
    else
        m_module.goToProjectGroup(target.proGrpId);
}

// The buffers are consumed either way; a failure changes nothing and is shown.
bool EstimateInsertion::inOneTransaction(const std::vector<Table *> &tables, const std::function<void()> &work)
{
    try {
        TableTransaction::run(tables, work);
    } catch (const EngineError &error) {
        closeBuffers();
        m_module.refreshViews();
        Dlg::error(failureText(error.message()));
        return false;
    }
    closeBuffers();
    return true;
}

bool EstimateInsertion::readyToInsert(const Table &buffer, Result &result)
{
    if (!hasProject()) {
        closeBuffers();
        Dlg::warning(noProjectText());
        return false;
    }
    if (!buffer.isOpen() || buffer.isEmpty()) {
        closeBuffers();
        result.ok = true;
        return false;
    }
    return true;
}

EstimateInsertion::Result EstimateInsertion::NormenInvoegen(int locatieNr, int groepNr)
{
    Result result;
    Table &norms = m_module.system().dxCopy;
    Table &links = m_module.system().dxCopy2;
    if (!readyToInsert(norms, result))
        return result;
    Writer writer(m_module);
    if (!writer.open()) {
        closeBuffers();
        return result;
    }
    norms.checkBrowseMode();
    if (links.isOpen())
        links.checkBrowseMode();

    // The material links of every norm, in buffer order.
    QHash<qint64, QList<int>> linksOfNorm;
    if (links.isOpen()) {
        const int normIdField = links.fieldIndex(QStringLiteral("NormId"));
        for (int row = 0; row < links.recordCount(); ++row)
            linksOfNorm[links.valueAt(row, normIdField).toLongLong()] << row;
    }

    const bool workNumbers = m_module.system().setting(QStringLiteral("Werknummers")).toBool();
    const QString normField = normColumn(m_module.wwTable_Project.value(QStringLiteral("Norm")).toInt());
    Target target;
    const auto insert = [&] {
        target = normTarget(locatieNr, groepNr);
        for (int row = 0; row < norms.recordCount(); ++row) {
            const BufferRow norm(norms, row);
            Line line = normLine(norm, workNumbers, normField);
            const std::vector<Detail> details =
                materialDetails(links, linksOfNorm.value(norm[QStringLiteral("AutoId")].toLongLong()));
            takeMaterialSum(line, details);
            const qint64 werkId = writer.appendLine(target, line);
            result.werkIds << werkId;
            for (const Detail &detail : details)
                writer.appendDetail(werkId, detail);
        }
    };
    if (!inOneTransaction({&m_module.wwTable_ProLoc, &m_module.wwTable_LocGrp, &m_module.wwTable_ProGrp, &writer.lines(),
                           &writer.details()},
                          insert))
        return {};
    showTarget(target, m_module.locatieModus());
    result.ok = true;
    return result;
}

EstimateInsertion::Result EstimateInsertion::ArtikelenInvoegen()
{
    Result result;
    Table &articles = m_module.system().dxCopy;
    if (!readyToInsert(articles, result))
        return result;
    Writer writer(m_module);
    if (!writer.open()) {
        closeBuffers();
        return result;
    }
    articles.checkBrowseMode();
    const bool salesPrice = m_module.system().setting(QStringLiteral("MateriaalVerk")).toBool();
    Target target;
    const auto insert = [&] {
        if (!currentGroupTarget(target))
            return;
        for (int row = 0; row < articles.recordCount(); ++row)
            result.werkIds << writer.appendLine(target, articleLine(BufferRow(articles, row), salesPrice));
    };
    if (!inOneTransaction({&m_module.wwTable_ProLoc, &m_module.wwTable_LocGrp, &m_module.wwTable_ProGrp, &writer.lines()},
                          insert))
        return {};
    if (target.locGrpId == 0) {
        Dlg::warning(noGroupText());
        return result;
    }
    showTarget(target, m_module.locatieModus());
    result.ok = true;
    return result;
}
