#include "estimating/EstimateFooters.h"

#include "database/LocalSql.h"
#include "estimating/TDm_Begroten.h"

namespace EstimateFooters {

GroupSums groupSums(const TDm_Begroten &module)
{
    const bool byLocation = module.locatieModus();
    const Table &groups = byLocation ? module.wwTable_LocGrp : module.wwTable_ProGrp;
    if (!groups.isOpen() || groups.isEmpty())
        return {};
    const QVariant key = groups.value(byLocation ? QStringLiteral("LocGrpId") : QStringLiteral("ProGrpId"));
    return groupSums(module, byLocation, key.toLongLong());
}

GroupSums groupSums(const TDm_Begroten &module, bool byLocationGroup, qint64 groupId)
{
    LocalSql sql;
    sql.attach(QStringLiteral("w"), module.wwTable_ProWerk.filePath());
    sql.attach(QStringLiteral("l"), module.wwTable_Uurloon.filePath());
    const QString condition = byLocationGroup ? QStringLiteral("T1.LocGrpId = ?1") : QStringLiteral("T1.ProGrpId = ?1");
    const QList<QVariantList> rows = sql.rows(
        QStringLiteral("SELECT TOTAL(T1.Aantal * T1.Norm), TOTAL(T1.Aantal * T1.Materiaal), TOTAL(T1.Aantal * T1.Materieel),"
                       " TOTAL(T1.Aantal * T1.Derden), TOTAL(T1.Aantal * T1.Norm * COALESCE(T2.Uurloon, 0))"
                       " FROM w.records T1 LEFT JOIN l.records T2 ON T2.ProjectId = T1.ProjectId AND T2.LoonId = T1.Uurloon"
                       " WHERE ")
            + condition,
        {groupId});
    GroupSums sums;
    if (rows.isEmpty())
        return sums;
    const QVariantList &row = rows.constFirst();
    sums.uren = row.value(0).toDouble();
    sums.materiaal = row.value(1).toDouble();
    sums.materieel = row.value(2).toDouble();
    sums.derden = row.value(3).toDouble();
    sums.loon = row.value(4).toDouble();
    return sums;
}

double measurementSum(const TDm_Begroten &module, qint64 werkId)
{
    LocalSql sql;
    sql.attach(QStringLiteral("u"), module.wwTable_ProUit.filePath());
    return sql.value(QStringLiteral("SELECT TOTAL(T1.Totaal) FROM u.records T1 WHERE T1.ProWerkId = ?"), {werkId}).toDouble();
}

MaterialSums materialSums(const TDm_Begroten &module, qint64 werkId)
{
    LocalSql sql;
    sql.attach(QStringLiteral("d"), module.wwTable_ProDet.filePath());
    const QList<QVariantList> rows = sql.rows(
        QStringLiteral("SELECT TOTAL(T1.Totaal), TOTAL(T1.Aantal * T1.Tijdsduur) FROM d.records T1 WHERE T1.ProWerkId = ?"),
        {werkId});
    MaterialSums sums;
    if (!rows.isEmpty()) {
        sums.materiaal = rows.constFirst().value(0).toDouble();
        sums.tijd = rows.constFirst().value(1).toDouble();
    }
    return sums;
}

} // namespace EstimateFooters
