#pragma once

#include "documents/report/PageSetup.h"

#include <QMarginsF>

// A4 for the article prints: each margin the printer's band but at least 10 mm, the bottom
// 5 mm more.
namespace ArticlePageSetup {

report::PageSetup make(QPageLayout::Orientation orientation, const QMarginsF &unprintable, int copies);

} // namespace ArticlePageSetup
