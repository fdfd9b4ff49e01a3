#include "documents/report/PageSetup.h"

namespace report {

QSizeF PageSetup::sizeMm() const
{
    const QSizeF portrait = pageSize.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        return portrait.transposed();
    return portrait;
}

} // namespace report
