#include "frame/update/ClientFileName.h"

QString ClientFileName::sanitize(const QString &name)
{
    QString base = name;
    base.replace(u'\\', u'/');
    base = base.section(u'/', -1);
    base.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    base = base.trimmed();
    // A Windows drive prefix ("C:setup.exe") names no folder here, but keep it out anyway.
    if (base.size() > 2 && base.at(1) == u':' && base.at(0).isLetter())
        base = base.mid(2);
    if (base == u"." || base == u"..")
        return {};
    return base;
}
