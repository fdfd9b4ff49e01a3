#pragma once

#include <QString>

namespace layout {

// Names of the variants of a layout file: "offerte.rtf" gives "offertevolg.rtf" for the
// following pages, "offertefact.rtf" for an invoice, "offertepakbon.rtf" for a packing slip.
class LayoutFileName {
public:
    // The path with the ".rtf" of its file name (the last one, in any case) replaced by
    // suffix; empty when the file name has no ".rtf".
    static QString variant(const QString &path, const QString &suffix);
    static QString followingPages(const QString &path) { return variant(path, QStringLiteral("volg.rtf")); }
};

} // namespace layout
