#pragma once

#include <QString>

// The subjects of the norms windows: the page of the input dialog and of the print window.
namespace NormPage {

enum Page { Normen = 0, Groepen = 1, Locaties = 2 };

inline QString caption(int page)
{
    switch (page) {
    case Groepen:
        return QStringLiteral("Groepen");
    case Locaties:
        return QStringLiteral("Locaties");
    default:
        return QStringLiteral("Normen");
    }
}

} // namespace NormPage
