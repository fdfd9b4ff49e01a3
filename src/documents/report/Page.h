#pragma once

#include "documents/report/PageItem.h"

#include <vector>

namespace report {

// The drawn items of one page, in painting order.
struct Page {
    std::vector<PageItem> items;

    template <typename Item>
    std::vector<const Item *> itemsOf() const
    {
        std::vector<const Item *> result;
        for (const PageItem &item : items) {
            if (const auto *typed = std::get_if<Item>(&item))
                result.push_back(typed);
        }
        return result;
    }

    // The texts of the text items, in order.
    QStringList texts() const;
    // The text items and the lines of the rich-text slices, in order.
    QStringList allTexts() const;
};

} // namespace report
