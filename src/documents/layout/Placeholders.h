#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace report {
class RichTextBuffer;
}

namespace layout {

// A placeholder of a layout file and the text that replaces it.
using Placeholder = std::pair<QString, QString>;
using PlaceholderList = QList<Placeholder>;

// Fills placeholders in a layout buffer.
class Placeholders {
public:
    // Replaces every occurrence of every placeholder in one pass from the start to the end
    // of the text. A value is inserted as plain text in the format of the placeholder it
    // replaces and is never searched again, so a customer name such as "[PAGINA]" or one
    // with "\", "{" or "}" is printed as typed. Returns the number of replacements.
    static int fill(report::RichTextBuffer &buffer, const PlaceholderList &placeholders);
};

} // namespace layout
