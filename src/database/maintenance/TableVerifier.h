#pragma once

#include "database/maintenance/VerifyReport.h"

#include <QString>

struct TableSchema;

// Checks a table file against the structure it should have and lets SQLite check every page,
// index and record of it. The file is only read.
namespace TableVerifier {

VerifyReport verify(const QString &path, const TableSchema &schema);

} // namespace TableVerifier
