#pragma once

#include <QString>

namespace report {
class RichTextBuffer;
}

namespace layout {

// The markers of a page layout: "[AANHEF]" where the opening text goes, "[REGEL]" where the
// document's lines begin (the layout is cut there) and "[SLOT]", whose distance from
// "[REGEL]" is the gap left before the closing text.
class LayoutMarkers {
public:
    static inline const QString opening = QStringLiteral("[AANHEF]");
    static inline const QString lines = QStringLiteral("[REGEL]");
    static inline const QString closing = QStringLiteral("[SLOT]");

    // Text lines from "[REGEL]" to a "[SLOT]" after it; 0 when either is missing.
    static int gap(const report::RichTextBuffer &layout);

    // Makes the letterhead of one page: the layout is cut at "[REGEL]" (the document's lines
    // start where it ends), every "[AANHEF]" is removed and, when openingText is given, it
    // takes the place of the first one. Without "[AANHEF]" no opening text is printed.
    static void makeLetterhead(report::RichTextBuffer &layout,
                               const report::RichTextBuffer *openingText);
};

} // namespace layout
