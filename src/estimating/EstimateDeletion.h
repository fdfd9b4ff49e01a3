#pragma once

#include "database/LocalSql.h"

#include <QString>
#include <QVariant>

#include <functional>

// Removes parts of an estimate straight in the table files: all the files involved are attached
// to one connection, so each operation is one transaction over all of them and costs a few
// statements, however many lines a project holds. Views on these files must be refreshed
// afterwards.
class EstimateDeletion {
public:
    struct Files {
        QString projects, wageRates, locations, locationGroups, projectGroups, workLines, details, measurements;
        QString postCalculationGroups;  // only needed by deleteProject
    };

    explicit EstimateDeletion(const Files &files);

    // Runs work in one transaction; any exception rolls everything back and is passed on.
    void inTransaction(const std::function<void()> &work);

    // The project's wage rates, locations, groups, lines, details and measurement rows,
    // including rows that carry the project's key but hang under none of its groups. The
    // project record goes too unless a post-calculation group refers to the project; returns
    // whether it went.
    bool deleteProject(qint64 projectId);
    void deleteLocation(qint64 proLocId);
    void deleteLocationGroup(qint64 locGrpId);
    void deleteProjectGroup(qint64 proGrpId);
    // Project groups without lines, location groups without lines and locations without groups.
    void removeEmptyGroups(qint64 projectId);

private:
    // Deletes the lines matching condition (on the line table "w") with their details and
    // measurement rows.
    void deleteLines(const QString &condition, const QVariantList &params);

    LocalSql m_sql;
};
