#include "estimating/EstimateDeletion.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"

namespace {

// Lines reachable from a project: its own key, or a group of the project.
const QString linesOfProject = QStringLiteral(
    "w.records.ProjectId = ?1"
    " OR w.records.ProGrpId IN (SELECT ProGrpId FROM pg.records WHERE ProjectId = ?1)"
    " OR w.records.LocGrpId IN (SELECT LocGrpId FROM lg.records WHERE ProjectId = ?1"
    "   OR ProLocId IN (SELECT ProLocId FROM pl.records WHERE ProjectId = ?1))");

} // namespace

EstimateDeletion::EstimateDeletion(const Files &files)
{
    m_sql.attach(QStringLiteral("p"), files.projects);
    m_sql.attach(QStringLiteral("l"), files.wageRates);
    m_sql.attach(QStringLiteral("pl"), files.locations);
    m_sql.attach(QStringLiteral("lg"), files.locationGroups);
    m_sql.attach(QStringLiteral("pg"), files.projectGroups);
    m_sql.attach(QStringLiteral("w"), files.workLines);
    m_sql.attach(QStringLiteral("d"), files.details);
    m_sql.attach(QStringLiteral("u"), files.measurements);
    if (!files.postCalculationGroups.isEmpty())
        m_sql.attach(QStringLiteral("n"), files.postCalculationGroups);
}

void EstimateDeletion::inTransaction(const std::function<void()> &work)
{
    Sqlite::Transaction transaction(m_sql.connection());
    work();
    transaction.commit();
}

void EstimateDeletion::deleteLines(const QString &condition, const QVariantList &params)
{
    const QString lines = QStringLiteral("SELECT WerkId FROM w.records WHERE ") + condition;
    m_sql.execute(QStringLiteral("DELETE FROM d.records WHERE ProWerkId IN (%1)").arg(lines), params);
    m_sql.execute(QStringLiteral("DELETE FROM u.records WHERE ProWerkId IN (%1)").arg(lines), params);
    m_sql.execute(QStringLiteral("DELETE FROM w.records WHERE ") + condition, params);
}

bool EstimateDeletion::deleteProject(qint64 projectId)
{
    // Key 0 would reach the standard wage rates and every unlinked row.
    if (projectId <= 0)
        throw EngineError(EngineError::General, QStringLiteral("Er is geen project gekozen."));
    const QVariantList project{projectId};
    m_sql.execute(QStringLiteral("DELETE FROM d.records WHERE ProjectId = ?1 OR ProWerkId IN "
                                 "(SELECT WerkId FROM w.records WHERE %1)").arg(linesOfProject), project);
    m_sql.execute(QStringLiteral("DELETE FROM u.records WHERE ProjectId = ?1 OR ProWerkId IN "
                                 "(SELECT WerkId FROM w.records WHERE %1)").arg(linesOfProject), project);
    m_sql.execute(QStringLiteral("DELETE FROM w.records WHERE ") + linesOfProject, project);
    m_sql.execute(QStringLiteral("DELETE FROM lg.records WHERE ProjectId = ?1"
                                 " OR ProLocId IN (SELECT ProLocId FROM pl.records WHERE ProjectId = ?1)"), project);
    m_sql.execute(QStringLiteral("DELETE FROM pl.records WHERE ProjectId = ?1"), project);
    m_sql.execute(QStringLiteral("DELETE FROM pg.records WHERE ProjectId = ?1"), project);
    m_sql.execute(QStringLiteral("DELETE FROM l.records WHERE ProjectId = ?1"), project);

    const bool postCalculated =
        m_sql.value(QStringLiteral("SELECT 1 FROM n.records WHERE ProjectId = ?1 LIMIT 1"), project).isValid();
    if (postCalculated)
        return false;
    m_sql.execute(QStringLiteral("DELETE FROM p.records WHERE ProjectId = ?1"), project);
    return true;
}

void EstimateDeletion::deleteLocation(qint64 proLocId)
{
    const QVariantList location{proLocId};
    deleteLines(QStringLiteral("LocGrpId IN (SELECT LocGrpId FROM lg.records WHERE ProLocId = ?1)"), location);
    m_sql.execute(QStringLiteral("DELETE FROM lg.records WHERE ProLocId = ?1"), location);
    m_sql.execute(QStringLiteral("DELETE FROM pl.records WHERE ProLocId = ?1"), location);
}

void EstimateDeletion::deleteLocationGroup(qint64 locGrpId)
{
    deleteLines(QStringLiteral("LocGrpId = ?1"), {locGrpId});
    m_sql.execute(QStringLiteral("DELETE FROM lg.records WHERE LocGrpId = ?1"), {locGrpId});
}

void EstimateDeletion::deleteProjectGroup(qint64 proGrpId)
{
    deleteLines(QStringLiteral("ProGrpId = ?1"), {proGrpId});
    m_sql.execute(QStringLiteral("DELETE FROM pg.records WHERE ProGrpId = ?1"), {proGrpId});
}

void EstimateDeletion::removeEmptyGroups(qint64 projectId)
{
    const QVariantList project{projectId};
    m_sql.execute(QStringLiteral("DELETE FROM pg.records WHERE ProjectId = ?1 AND NOT EXISTS "
                                 "(SELECT 1 FROM w.records WHERE w.records.ProGrpId = pg.records.ProGrpId)"),
                  project);
    m_sql.execute(QStringLiteral("DELETE FROM lg.records WHERE ProLocId IN (SELECT ProLocId FROM pl.records WHERE ProjectId = ?1)"
                                 " AND NOT EXISTS (SELECT 1 FROM w.records WHERE w.records.LocGrpId = lg.records.LocGrpId)"),
                  project);
    m_sql.execute(QStringLiteral("DELETE FROM pl.records WHERE ProjectId = ?1 AND NOT EXISTS "
                                 "(SELECT 1 FROM lg.records WHERE lg.records.ProLocId = pl.records.ProLocId)"),
                  project);
}
