#include "registers/artik/ArticlePageSetup.h"

#include <algorithm>

namespace {
constexpr double minimumMargin = 10;
constexpr double extraBottomMargin = 5;
} // namespace

report::PageSetup ArticlePageSetup::make(QPageLayout::Orientation orientation, const QMarginsF &unprintable, int copies)
{
    report::PageSetup setup;
    setup.pageSize = QPageSize(QPageSize::A4);
    setup.orientation = orientation;
    setup.unprintable = unprintable;
    setup.margins = QMarginsF(std::max(unprintable.left(), minimumMargin), std::max(unprintable.top(), minimumMargin),
                              std::max(unprintable.right(), minimumMargin),
                              std::max(unprintable.bottom(), minimumMargin) + extraBottomMargin);
    setup.copies = copies;
    return setup;
}
