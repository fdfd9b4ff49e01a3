#include "frame/update/UpdateInfoParser.h"

#include <QList>
#include <QString>

namespace {

// Text from start up to the next double quote; empty when start lies beyond the line or the
// quote is missing.
QStringView quoted(QStringView line, qsizetype start)
{
    if (start < 0 || start > line.size())
        return {};
    const qsizetype end = line.indexOf(u'"', start);
    if (end < 0)
        return {};
    return line.sliced(start, end - start);
}

QString *field(UpdateInfo &info, QStringView name)
{
    if (name == u"mxProduct") return &info.product;
    if (name == u"mxClientSideName") return &info.clientSideName;
    if (name == u"mxVersion") return &info.version;
    if (name == u"mxAuthor") return &info.author;
    if (name == u"mxEmail") return &info.email;
    if (name == u"mxDownload") return &info.download;
    if (name == u"mxRedirection") return &info.redirection;
    if (name == u"mxRunParameters") return &info.runParameters;
    if (name == u"mxSha256") return &info.sha256;
    return nullptr;
}

} // namespace

UpdateInfo UpdateInfoParser::parse(const QByteArray &page)
{
    UpdateInfo info;
    const QString text = QString::fromUtf8(page);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        readLine(line, info);
    }
    return info;
}

void UpdateInfoParser::readLine(QStringView line, UpdateInfo &info)
{
    const qsizetype tag = line.indexOf(u"META NAME");
    if (tag < 0)
        return;
    // The name starts behind `META NAME="`, the value behind `CONTENT="`.
    QString *target = field(info, quoted(line, tag + 11));
    if (!target)
        return;
    const qsizetype content = line.indexOf(u"CONTENT=", 0, Qt::CaseInsensitive);
    *target = content < 0 ? QString() : quoted(line, content + 9).toString();
}
