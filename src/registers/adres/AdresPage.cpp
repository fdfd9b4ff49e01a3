#include "registers/adres/AdresPage.h"

namespace AdresPage {

QString groupName(int page)
{
    switch (page) {
    case Klanten: return QStringLiteral("Klanten");
    case Werknemers: return QStringLiteral("Werknemers");
    case Leveranciers: return QStringLiteral("Leveranciers");
    case Derden: return QStringLiteral("Derden");
    default: return {};
    }
}

QString caption(int page)
{
    switch (page) {
    case Klanten: return QStringLiteral("Klanten");
    case Werknemers: return QStringLiteral("Werknemers");
    case Leveranciers: return QStringLiteral("Leveranciers");
    case Derden: return QStringLiteral("Onderaannemers");
    case LeveranciersGroepen: return QStringLiteral("Leveranciers groepen");
    default: return {};
    }
}

} // namespace AdresPage
