#include "documents/layout/DocumentMargins.h"

#include <algorithm>

namespace layout {

QMarginsF DocumentMargins::compute(const QMarginsF &settings, const QMarginsF &unprintable)
{
    return QMarginsF(std::max(settings.left(), unprintable.left()),
                     std::max(settings.top(), unprintable.top()),
                     std::max(settings.right(), unprintable.right()),
                     std::max(settings.bottom(), unprintable.bottom()) + extraBottom);
}

} // namespace layout
