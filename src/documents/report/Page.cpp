#include "documents/report/Page.h"

namespace report {

QStringList Page::texts() const
{
    QStringList result;
    for (const TextItem *text : itemsOf<TextItem>())
        result << text->text;
    return result;
}

QStringList Page::allTexts() const
{
    QStringList result;
    for (const PageItem &item : items) {
        if (const auto *text = std::get_if<TextItem>(&item))
            result << text->text;
        else if (const auto *rich = std::get_if<RichTextItem>(&item))
            result << rich->lines;
    }
    return result;
}

} // namespace report
