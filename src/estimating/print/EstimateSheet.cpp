/*
 * Prices the module's current project into an EstimateSheet for one set of print options. build
 * first runs the module's project calculation for the adjustment factor and the project totals,
 * then attaches the helper tables to one LocalSql connection, reads groups in print order and
 * prices each line through the same calculation, rounding each category to cents. If the desired
 * sum applies, settleResidual moves the leftover cents onto one line; afterwards group, location
 * and estimate totals are summed from the rounded amounts, and the VAT rows are built per rate
 * from each line's per-category parts.
 */
#include "estimating/print/EstimateSheet.h"

#include "core/Money.h"
#include "database/LocalSql.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QHash>

#include <cmath>
#include <map>

namespace {

// Orders VAT rows by percentage, then code, so the map in build yields rows from the lowest rate
// up and merges parts that share both code and percentage.
struct VatKey {
    QString code;
    double percentage = 0;
    bool operator<(const VatKey &other) const
    {
        return percentage != other.percentage ? percentage < other.percentage : code < other.code;
    }
};

// Reads one text field of a whole table keyed by an id column; with duplicate keys the last row
// read wins, and a missing key later reads as an empty string.
QHash<qint64, QString> names(LocalSql &sql, const QString &schema, const QString &key, const QString &field)
{
    QHash<qint64, QString> result;
    for (const QVariantList &row : sql.rows(QStringLiteral("SELECT %1, %2 FROM %3.records").arg(key, field, schema)))
        result.insert(row[0].toLongLong(), row[1].toString());
    return result;
}

// The numeric counterpart of names; a missing key later reads as 0.
QHash<qint64, double> numbers(LocalSql &sql, const QString &schema, const QString &key, const QString &field)
{
    QHash<qint64, double> result;
    for (const QVariantList &row : sql.rows(QStringLiteral("SELECT %1, %2 FROM %3.records").arg(key, field, schema)))
        result.insert(row[0].toLongLong(), row[1].toDouble());
    return result;
}

// Collects the line keys (ProWerkId) that have at least one record of this project in the given
// table, so build can flag lines with details or measurements.
QSet<qint64> lineKeys(LocalSql &sql, const QString &schema, qint64 projectId)
{
    QSet<qint64> keys;
    for (const QVariantList &row :
         sql.rows(QStringLiteral("SELECT DISTINCT ProWerkId FROM %1.records WHERE ProjectId = ?1").arg(schema), {projectId}))
        keys.insert(row[0].toLongLong());
    return keys;
}

// Puts the cents the rounded lines miss or exceed of the desired sum on the largest adjustable
// amount, so the printed total is the desired sum.
void settleResidual(QList<EstimateSheet::Line *> &lines, double target)
{
    // Sums the already rounded line totals, which is what the printed grand total will show.
    double printed = 0;
    for (const EstimateSheet::Line *line : lines)
        printed += line->totals.Totaal;
    const double residual = Money::round(target - printed);
    // Only a rounding gap is settled: nothing when it is zero, or when it exceeds 0.02 per line
    // plus 0.01, e.g. 10 lines allow up to 0.21, so a gap of 0.30 is left alone.
    if (residual == 0 || std::abs(residual) > 0.005 * 4 * double(lines.size()) + 0.01)
        return;
    // Provisional lines keep their amounts; with equal totals the earlier line wins because the
    // comparison is strict.
    EstimateSheet::Line *largest = nullptr;
    for (EstimateSheet::Line *line : lines) {
        if (!line->provisional && (!largest || std::abs(line->totals.Totaal) > std::abs(largest->totals.Totaal)))
            largest = line;
    }
    // Without an adjustable line, or a line without category parts, the residual stays unsettled.
    if (!largest || largest->vatParts.isEmpty())
        return;
    // The category with the largest amount takes the cents.
    auto part = std::max_element(largest->vatParts.begin(), largest->vatParts.end(),
                                 [](const auto &a, const auto &b) { return std::abs(a.amount) < std::abs(b.amount); });
    part->amount = Money::round(part->amount + residual);
    // vatParts are built in the order Loon, Materiaal, Materieel, Derden, so the chosen part's
    // offset picks the matching category amount.
    double *category[] = {&largest->totals.Loon, &largest->totals.Materiaal, &largest->totals.Materieel, &largest->totals.Derden};
    double *amount = category[part - largest->vatParts.begin()];
    *amount = Money::round(*amount + residual);
    // The line total takes the same cents, so group, location and estimate totals summed later
    // include them.
    largest->totals.Totaal = Money::round(largest->totals.Totaal + residual);
    // Keeps the guaranteed-wage amount equal to the adjusted wage amount.
    if (largest->totals.IsGLoon)
        largest->totals.GLoon = largest->totals.Loon;
}

} // namespace

// Sums each row's already rounded VAT and rounds once more to drop floating-point drift.
double EstimateSheet::vatTotal() const
{
    double total = 0;
    for (const InvoiceRules::VatRow &row : vatRows)
        total += row.vat;
    return Money::round(total);
}

// Counts lines over every location and group; with locations off that is the single location's
// groups.
int EstimateSheet::lineCount() const
{
    int count = 0;
    for (const Location &location : locationList)
        for (const Group &group : location.groups)
            count += int(group.lines.size());
    return count;
}

EstimateSheet EstimateSheet::build(TDm_Begroten &module, const EstimatePrintOptions &options)
{
    EstimateSheet sheet;
    TDm_System &system = module.system();
    const Table &project = module.wwTable_Project;
    sheet.projectId = project.value(QStringLiteral("ProjectId")).toLongLong();
    sheet.locations = module.projectLocatie();
    // Switches the module's location mode to that of the project before anything is calculated.
    module.ZetLocatieModus(sheet.locations);

    QSet<QString> missing;
    // The rates looked up once per code.
    QHash<QString, std::optional<double>> rates;
    const auto rate = [&system, &rates](const QString &code) {
        auto found = rates.constFind(code);
        if (found == rates.constEnd())
            found = rates.insert(code, system.vatPercentage(code));
        return *found;
    };
    // Unknown VAT codes are collected in missing; build compares its size around each line to
    // detect them.
    EstimateCalculation calc(rate, {},
                             [&missing](const QString &code) { missing.insert(code); });
    calc.surcharges = module.projectSurcharges();
    calc.OpslagenInPrijzen = options.surchargesInPrices();
    calc.PrijzenInclBtw = options.vat == VatChoice::Inclusief;
    calc.Aanpassen = options.aanpassen;
    calc.GewensteAanneemsom = options.desiredSum;
    calc.GewenstInclBtw = options.desiredInclVat;
    module.BerekenProjectTotalen(calc);
    // The factor is computed after BerekenProjectTotalen has run the project through calc.
    sheet.factorReached = calc.BerekenAanpasFactor();
    // A desired sum at or below the provisional sums would price the work at nothing or less.
    if (calc.AanpasFactor <= 0) {
        sheet.factorReached = false;
        calc.AanpasFactor = 1.0;
    }
    sheet.factor = calc.AanpasFactor;
    sheet.costTotal = calc.Rekenbedrag;
    sheet.costVat = calc.RekenBtw;
    sheet.contractTotal = calc.Aanneemsom;
    sheet.contractVat = calc.AanneemBtw;
    // Codes missed while calculating the project totals are dropped, so only those missed by a
    // line's own pricing count for that line.
    missing.clear();

    LocalSql sql;
    sql.attach(QStringLiteral("w"), module.TbProWrkHlp.filePath());
    sql.attach(QStringLiteral("l"), module.wwTable_Uurloon.filePath());
    sql.attach(QStringLiteral("e"), system.wwTable_Eh.filePath());
    sql.attach(QStringLiteral("d"), module.TbProDetHlp.filePath());
    sql.attach(QStringLiteral("u"), module.TbProUitHlp.filePath());
    sql.attach(QStringLiteral("gr"), module.TbGrpHlp.filePath());
    sql.attach(QStringLiteral("lr"), module.TbLocHlp.filePath());
    const QHash<qint64, double> wages = numbers(sql, QStringLiteral("l"), QStringLiteral("LoonId"), QStringLiteral("Uurloon"));
    const QHash<qint64, QString> units = names(sql, QStringLiteral("e"), QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    const QHash<qint64, QString> groupNames = names(sql, QStringLiteral("gr"), QStringLiteral("GroepId"), QStringLiteral("Omschrijving"));
    const QHash<qint64, QString> locationNames =
        names(sql, QStringLiteral("lr"), QStringLiteral("LocatieId"), QStringLiteral("Omschrijving"));
    // Lines present in the details or measurements tables get hasDetails or hasMeasurements below.
    const QSet<qint64> withDetails = lineKeys(sql, QStringLiteral("d"), sheet.projectId);
    const QSet<qint64> withMeasurements = lineKeys(sql, QStringLiteral("u"), sheet.projectId);

    // The groups in print order: (location number, location name, group key, group number, group name).
    struct GroupRef {
        int locationNumber;
        QString locationName;
        qint64 key;
        int number;
        QString name;
    };
    QList<GroupRef> groups;
    // With locations, groups come from the join of project locations and location groups, ordered
    // by location number and then group number, with the ids breaking ties so the order is stable.
    if (sheet.locations) {
        sql.attach(QStringLiteral("pl"), module.TbProLocHlp.filePath());
        sql.attach(QStringLiteral("lg"), module.TbLocGrpHlp.filePath());
        for (const QVariantList &row : sql.rows(QStringLiteral("SELECT p.LocatieNr, p.LocatieId, g.LocGrpId, g.GroepNr, g.GroepId"
                                                               " FROM pl.records p JOIN lg.records g ON g.ProLocId = p.ProLocId"
                                                               " WHERE p.ProjectId = ?1 ORDER BY p.LocatieNr, p.ProLocId, g.GroepNr, g.LocGrpId"),
                                                {sheet.projectId}))
            groups << GroupRef{row[0].toInt(), locationNames.value(row[1].toLongLong()), row[2].toLongLong(), row[3].toInt(),
                               groupNames.value(row[4].toLongLong())};
    } else {
        // Without locations every group gets location number 0 and an empty location name.
        sql.attach(QStringLiteral("pg"), module.TbProGrpHlp.filePath());
        for (const QVariantList &row :
             sql.rows(QStringLiteral("SELECT GroepNr, ProGrpId, GroepId FROM pg.records WHERE ProjectId = ?1 ORDER BY GroepNr, ProGrpId"),
                      {sheet.projectId}))
            groups << GroupRef{0, QString(), row[1].toLongLong(), row[0].toInt(), groupNames.value(row[2].toLongLong())};
    }
    // Lines are fetched per group by LocGrpId or ProGrpId, depending on the location mode, in
    // Volgnummer order.
    const QString lineQuery =
        QStringLiteral("SELECT WerkId, Omschrijving, Aantal, Eenheid, Uurloon, Norm, Materiaal, Materieel, Derden, StelPost,"
                       " BtwLoon, BtwMateriaal, BtwMaterieel, BtwDerden, GLoon FROM w.records WHERE %1 = ?1 ORDER BY Volgnummer, WerkId")
            .arg(sheet.locations ? QStringLiteral("LocGrpId") : QStringLiteral("ProGrpId"));

    const bool inclVat = options.vat == VatChoice::Inclusief;
    QList<Line *> all;
    for (const GroupRef &ref : groups) {
        // A new Location starts with the first group and, in location mode, whenever the location
        // number changes; without locations every group goes into the one location.
        if (sheet.locationList.isEmpty() || (sheet.locations && sheet.locationList.last().number != ref.locationNumber))
            sheet.locationList << Location{ref.locationNumber, ref.locationName, {}, {}};
        Group group{ref.number, ref.name, {}, {}};
        for (const QVariantList &row : sql.rows(lineQuery, {ref.key})) {
            Line line;
            line.werkId = row[0].toLongLong();
            line.description = row[1].toString().trimmed();
            line.quantity = row[2].toDouble();
            line.unit = units.value(row[3].toLongLong());
            line.norm = row[5].toDouble();
            line.provisional = row[9].toBool();
            line.hasDetails = withDetails.contains(line.werkId);
            line.hasMeasurements = withMeasurements.contains(line.werkId);
            RegelInvoer &in = line.input;
            in.Aantal = line.quantity;
            in.Norm = line.norm;
            // An unknown wage key gives an hourly wage of 0.
            in.Uurloon = wages.value(row[4].toLongLong());
            in.Materiaal = row[6].toDouble();
            in.Materieel = row[7].toDouble();
            in.Derden = row[8].toDouble();
            in.StelPost = line.provisional;
            // Only the first character of each VAT code is kept.
            in.BtwLoon = row[10].toString().left(1);
            in.BtwMateriaal = row[11].toString().left(1);
            in.BtwMaterieel = row[12].toString().left(1);
            in.BtwDerden = row[13].toString().left(1);
            in.GLoon = row[14].toBool();
            // Recorded before pricing so a growth of missing shows this line used an unknown code.
            const qsizetype missingBefore = missing.size();
            const bool emptyCode = in.BtwLoon.isEmpty() || in.BtwMateriaal.isEmpty() || in.BtwMaterieel.isEmpty() || in.BtwDerden.isEmpty();
            const RegelTotalen raw = calc.BerekenRegel(in, false);
            // A line with an empty or unknown VAT code is listed once by description.
            if (emptyCode || missing.size() != missingBefore)
                sheet.linesWithoutVat << line.description;
            // Each category is rounded first and the total is the sum of the rounded parts, e.g.
            // 10.004 and 5.004 give 10.00 + 5.00 = 15.00, not the 15.01 of rounding 15.008.
            line.totals = raw;
            line.totals.Loon = Money::round(raw.Loon);
            line.totals.Materiaal = Money::round(raw.Materiaal);
            line.totals.Materieel = Money::round(raw.Materieel);
            line.totals.Derden = Money::round(raw.Derden);
            line.totals.Totaal = Money::round(line.totals.Loon + line.totals.Materiaal + line.totals.Materieel + line.totals.Derden);
            line.totals.Stelpost = line.provisional ? line.totals.Totaal : 0;
            line.totals.GLoon = in.GLoon ? line.totals.Loon : 0;
            const QString codes[] = {in.BtwLoon, in.BtwMateriaal, in.BtwMaterieel, in.BtwDerden};
            const double printed[] = {line.totals.Loon, line.totals.Materiaal, line.totals.Materieel, line.totals.Derden};
            // The net amounts with surcharges (what VAT is charged over), also where the prices
            // leave the surcharges out.
            const auto withSurcharges = [&](Category category, double unitAmount) {
                // The adjustment factor never touches provisional lines; for them each surcharge
                // applies only where the surcharges allow it.
                const double unit = line.provisional ? unitAmount : unitAmount * calc.AanpasFactor;
                const double percentage = calc.surcharges.percentage(category);
                double m = 1;
                // The multipliers compound, e.g. 10% category surcharge, 8% general costs and 5%
                // risk and profit give 1.10 × 1.08 × 1.05 = 1.2474.
                if (!line.provisional || calc.surcharges.appliesToProvisional(category))
                    m *= 1 + percentage / 100;
                if (!line.provisional || calc.surcharges.StelCar)
                    m *= 1 + calc.surcharges.Car / 100;
                if (!line.provisional || calc.surcharges.StelAlgKosten)
                    m *= 1 + calc.surcharges.AlgemeneKosten / 100;
                if (!line.provisional || calc.surcharges.StelRisicoWinst)
                    m *= 1 + calc.surcharges.RisicoWinst / 100;
                return line.quantity * unit * m;
            };
            // Labour's unit amount is norm times hourly wage; the other categories use the stored
            // unit prices as read.
            const double net[] = {withSurcharges(Category::Loon, line.norm * in.Uurloon), withSurcharges(Category::Materiaal, row[6].toDouble()),
                                  withSurcharges(Category::Materieel, row[7].toDouble()), withSurcharges(Category::Derden, row[8].toDouble())};
            for (int c = 0; c < 4; ++c) {
                // An empty or unknown code gives a percentage of 0 for that category.
                const double percentage = codes[c].isEmpty() ? 0 : rate(codes[c]).value_or(0);
                line.vatParts << InvoiceRules::VatRow{codes[c], percentage, printed[c], 0};
                line.netParts << InvoiceRules::VatRow{codes[c], percentage, net[c], 0};
            }
            group.lines << line;
        }
        sheet.locationList.last().groups << group;
    }
    // Pointers are taken only after every list is complete, so no later append can move the lines
    // they point at.
    for (Location &location : sheet.locationList)
        for (Group &group : location.groups)
            for (Line &line : group.lines)
                all << &line;

    // The desired sum, where the printed total is in its terms.
    if (options.aanpassen && sheet.factorReached && options.surchargesInPrices() && options.desiredInclVat == inclVat)
        settleResidual(all, Money::round(options.desiredSum));

    // Totals from the printed amounts; the VAT breakdown from the printed amounts where they are
    // the net or gross amounts with surcharges, else from the net amounts with surcharges.
    std::map<VatKey, double> base;
    for (Location &location : sheet.locationList) {
        for (Group &group : location.groups) {
            for (const Line &line : group.lines) {
                // TelTotalenOp adds the line's rounded amounts, so every total is a sum of printed
                // figures.
                TelTotalenOp(group.totals, line.totals);
                TelTotalenOp(sheet.estimate, line.totals);
                if (line.provisional)
                    TelTotalenOp(sheet.provisional, line.totals);
                // Printed amounts serve as VAT base only when they carry the surcharges; otherwise
                // the unrounded net amounts with surcharges are used.
                const QList<InvoiceRules::VatRow> &parts = options.surchargesInPrices() ? line.vatParts : line.netParts;
                for (const InvoiceRules::VatRow &part : parts)
                    base[VatKey{part.code, part.percentage}] += part.amount;
            }
            // Group totals are rounded after summing, and the location totals add these rounded
            // group totals.
            group.totals.Totaal = Money::round(group.totals.Totaal);
            TelTotalenOp(location.totals, group.totals);
        }
        location.totals.Totaal = Money::round(location.totals.Totaal);
    }
    sheet.estimate.Totaal = Money::round(sheet.estimate.Totaal);
    // With VAT-inclusive prices that carry surcharges the base already holds VAT, which is
    // extracted: 121.00 at 21% gives VAT 121 × 21 / 121 = 21.00 and net 100.00.
    const bool grossBase = inclVat && options.surchargesInPrices();
    for (const auto &[key, amount] : base) {
        const double rounded = Money::round(amount);
        // A zero row without a code is dropped; a zero row with a code is still printed.
        if (rounded == 0 && key.code.isEmpty())
            continue;
        InvoiceRules::VatRow row{key.code, key.percentage, rounded, 0};
        if (grossBase) {
            row.vat = Money::round(rounded * key.percentage / (100 + key.percentage));
            row.amount = Money::round(rounded - row.vat);
        } else {
            // On a net base VAT is added: 100.00 at 21% gives 21.00.
            row.vat = Money::round(rounded * key.percentage / 100);
        }
        sheet.vatRows << row;
    }
    calc.OpslagenInPrijzen = options.surchargesInPrices();
    // The surcharge breakdown is taken from the summed estimate and provisional totals.
    sheet.surchargeBreakdown = calc.Specificatie(sheet.estimate, sheet.provisional);
    return sheet;
}
