#pragma once

#include "database/FieldDef.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Sqlite { class Connection; }

// Structure of one table file: each file holds a single table named "records", marked as
// ours in the database header. These operations work on an open connection to the file.
namespace TableFile {

inline const QString tableName = QStringLiteral("records");
inline const QString languageDriverAnsiIntl = QStringLiteral("ANSIINTL");

// Creates a new file (replacing any file of that name) with the fields and no secondary
// indexes; an auto-increment field becomes the primary key. Written aside and renamed,
// so a failure leaves no half-made file.
void create(const QString &path, const FieldDefs &fields);
// An in-memory table with the same layout.
std::unique_ptr<Sqlite::Connection> createInMemory(const FieldDefs &fields);

// Throws EngineError::NotATable when the file is not one of our tables.
void checkIsTable(Sqlite::Connection &connection);

// A table file holds the table "records", its indexes and the engine's own bookkeeping, and
// uses the rollback journal. What else a file holds (triggers, views, other tables, a
// write-ahead log) is listed here in Dutch, one finding each; empty for a file of ours.
QStringList foreignParts(Sqlite::Connection &connection);
// Drops every foreign part and returns the file to the rollback journal.
void removeForeignParts(Sqlite::Connection &connection);
// Whether the file's header asks for a write-ahead log; read from the bytes, no connection.
bool usesWriteAheadLog(const QString &path);
// Moves a write-ahead log's records into the file and returns it to the rollback journal.
void leaveWriteAheadLog(Sqlite::Connection &connection);

FieldDefs fields(Sqlite::Connection &connection);
IndexDefs indexes(Sqlite::Connection &connection);  // the primary index first, when present

void addIndex(Sqlite::Connection &connection, const IndexDef &index);
void deleteIndex(Sqlite::Connection &connection, const QString &name);

QString languageDriver(Sqlite::Connection &connection);
void setLanguageDriver(Sqlite::Connection &connection, const QString &driver);

// Turns a field into an auto-increment key or a plain integer, keeping every value and the
// highest number ever handed out.
void setKeyAutoIncrement(Sqlite::Connection &connection, const QString &field, bool autoIncrement);
// Highest auto-increment number handed out so far (also kept while the key is a plain integer).
qint64 autoIncHighWater(Sqlite::Connection &connection);
void raiseAutoIncHighWater(Sqlite::Connection &connection, qint64 value);

} // namespace TableFile
