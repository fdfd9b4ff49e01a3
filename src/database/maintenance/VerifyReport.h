#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

// The findings of a table verification. The level grows with the seriousness of the worst
// finding; a table is sound at level 4 or less.
struct VerifyReport {
    enum Level {
        NoFindings = 0,
        LanguageDriver = 1,   // the language driver is not set
        ExtraIndex = 2,       // an index the schema does not know
        IndexMismatch = 5,    // a secondary or the primary index is missing or differs: re-index
        StructureMismatch = 6,// fields differ from the schema: convert
        ForeignParts = 7,     // triggers, views, other tables or a write-ahead log: rebuild
        DataDamaged = 8,      // SQLite's integrity check found damage: rebuild
        Unreadable = 10,      // missing, not a table, or not readable at all
    };
    static constexpr int soundLimit = 4;

    int level = NoFindings;
    QStringList findings;  // Dutch, one per finding

    bool sound() const { return level <= soundLimit; }
    void add(int findingLevel, const QString &finding)
    {
        level = std::max(level, findingLevel);
        findings << finding;
    }
};
