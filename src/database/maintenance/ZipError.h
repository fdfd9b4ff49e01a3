#pragma once

#include <QString>

// Dutch explanation of a libzip error code, with libzip's own text appended.
namespace ZipError {

QString describe(int zipErrorCode, const QString &libraryText);

} // namespace ZipError
