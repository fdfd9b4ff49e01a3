#pragma once

#include "documents/report/Page.h"

#include <QString>

// The first text item on the page with exactly this text, or nullptr.
inline const report::TextItem *findText(const report::Page &page, const QString &text)
{
    for (const report::TextItem *item : page.itemsOf<report::TextItem>()) {
        if (item->text == text)
            return item;
    }
    return nullptr;
}
