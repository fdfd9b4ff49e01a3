#pragma once

#include <QString>

// Puts a finished file in the place of a table file in one rename, so the old or the new table
// is in place at every moment. The old file is locked first, so no program is writing to it,
// and its rollback journal, which belongs to the old contents, never meets the new file.
namespace TableFileReplacer {

// replacement must lie in the same directory as target. On failure problem holds a Dutch reason
// and target is unchanged.
bool replace(const QString &target, const QString &replacement, QString *problem);

// Flushes a file or directory to disk.
bool sync(const QString &path);

} // namespace TableFileReplacer
