#pragma once

#include <QString>

// Result texts shown per table by the database functions window and the command line.
namespace MaintenanceTexts {

inline const QString done = QStringLiteral("Uitgevoerd");
inline const QString failed = QStringLiteral("NIET SUCCESVOL!!!");

} // namespace MaintenanceTexts
