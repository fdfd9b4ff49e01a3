#include "frame/ProgramInfo.h"

QString ProgramInfo::versionText() { return QStringLiteral(WENDOLIN_VERSION); }

QString ProgramInfo::versionCaption() { return QStringLiteral("Versie ") + versionText(); }

QString ProgramInfo::internalName() { return QStringLiteral("Wendolin"); }

QString ProgramInfo::programName() { return QStringLiteral("wendolin"); }

QString ProgramInfo::title() { return QStringLiteral("Velorin Wendolin Projectsoftware"); }

QString ProgramInfo::makerName() { return QStringLiteral("Velorin Software"); }

QString ProgramInfo::makerCopyright() { return QStringLiteral("Copyright \u00a9 Velorin Software"); }

QString ProgramInfo::makerWebsite() { return QStringLiteral("https://www.velorin.nl"); }
