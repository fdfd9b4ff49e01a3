#pragma once

#include "database/Table.h"

#include <QHash>
#include <QString>

// Which material group each product group of a supplier goes to: LevID (the supplier's
// AdresId), Groep (the supplier's group name, matched without regard to case) and GrpID (the
// material group; empty or 0 when not chosen), with the lookup Cross showing that group's
// name. It lives in an in-memory table and is kept between imports in a file outside the data
// directory, one set of rows per administration code.
class CrossTable {
public:
    // groups (0ArtGrp) serves the lookup Cross; it may be nullptr.
    explicit CrossTable(Table *groups = nullptr);

    // "wendolin.pri" in $ALLUSERSPROFILE, or in the user's data folder when that is not set.
    static QString defaultFilePath();

    Table table;

    // Empties the table and loads the administration's rows when the file exists; false with
    // problem() when the file is there but cannot be read (the table then stays empty).
    bool load(const QString &path, QChar adminCode);
    // Writes the administration's rows, keeping those of the other administrations; false with
    // problem() when the file cannot be written. Nothing is replaced until all is written.
    bool save(const QString &path, QChar adminCode);
    QString problem() const { return m_problem; }

    // Adds a row without material group for every group name the supplier does not have yet.
    void addMissing(qint64 supplier, const QStringList &groups);
    // The supplier's chosen groups: the lower-case group name to GrpID, for rows with a GrpID.
    QHash<QString, qint64> mapping(qint64 supplier);
    // Shows only the supplier's rows.
    void showOnly(qint64 supplier);
    void showAll();

    static QString key(const QString &group) { return group.toLower(); }

private:
    struct StoredRow {
        QString adminCode;
        qint64 supplier = 0;
        QString group;
        qint64 groupId = 0;
    };
    bool readFile(const QString &path, QList<StoredRow> &rows);
    template <typename Visit> void forEachRow(Visit visit);

    QString m_problem;
};
