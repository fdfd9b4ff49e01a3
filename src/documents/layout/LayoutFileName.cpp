#include "documents/layout/LayoutFileName.h"

#include <algorithm>

namespace layout {

QString LayoutFileName::variant(const QString &path, const QString &suffix)
{
    static const QString extension = QStringLiteral(".rtf");
    // Only the file name counts: a folder called "brieven.rtf" stays as it is.
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const qsizetype at = path.lastIndexOf(extension, -1, Qt::CaseInsensitive);
    if (at < nameStart)
        return {};
    QString result = path;
    return result.replace(at, extension.size(), suffix);
}

} // namespace layout
