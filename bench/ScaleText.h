#pragma once

#include <QString>
#include <QStringList>

// Repeatable texts of the trade for generated registers: the same seed gives the same words.
inline QString phrase(quint32 seed, int count)
{
    static const QStringList words = {"tegel", "beton", "grijs", "antraciet", "buxus", "haag", "gazon", "graszode", "zand",
                                      "grind", "split", "boomschors", "klinker", "opsluitband", "taxus", "lavendel", "heester",
                                      "vaste plant", "bloembol", "schutting", "paal", "hout", "gecoat", "30x30", "60x40", "keramisch"};
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        parts << words[int(seed >> 16) % words.size()];
    }
    return parts.join(QLatin1Char(' '));
}
