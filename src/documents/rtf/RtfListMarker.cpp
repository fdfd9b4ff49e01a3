#include "documents/rtf/RtfListMarker.h"

#include "documents/report/TextProperties.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextList>

namespace {

bool isRoman(const QString &text)
{
    static const QRegularExpression roman(QStringLiteral("^(?:[ivxlcdm]+|[IVXLCDM]+)$"));
    // A lone letter other than i is more likely a letter than a numeral.
    return roman.match(text).hasMatch() && (text.size() > 1 || text.compare(QLatin1String("i"), Qt::CaseInsensitive) == 0);
}

QTextListFormat::Style numberStyle(const QString &number)
{
    if (number.front().isDigit())
        return QTextListFormat::ListDecimal;
    const bool upper = number.front().isUpper();
    if (isRoman(number))
        return upper ? QTextListFormat::ListUpperRoman : QTextListFormat::ListLowerRoman;
    if (number.size() == 1)
        return upper ? QTextListFormat::ListUpperAlpha : QTextListFormat::ListLowerAlpha;
    return QTextListFormat::ListStyleUndefined;
}

} // namespace

RtfListInfo RtfListMarker::classify(const QString &marker)
{
    RtfListInfo info;
    const QString text = marker.trimmed();
    if (text.isEmpty())
        return info;
    if (text == QLatin1String("o")) {  // the circle bullet Word draws with a Courier "o"
        info.style = QTextListFormat::ListCircle;
        return info;
    }
    static const QRegularExpression numbered(
        QStringLiteral("^([(\\[]?)((?:\\d+\\.)*\\d+|[A-Za-z]+)([.):\\]]?)$"));
    const QRegularExpressionMatch match = numbered.match(text);
    if (match.hasMatch()) {
        info.style = numberStyle(match.captured(2));
        info.prefix = match.captured(1);
        info.suffix = match.captured(3);
        if (info.isList())
            return info;
        return {};  // a word, not a marker
    }
    if (text.size() <= 2)
        info.style = bulletStyle(text);
    return info;
}

QTextListFormat::Style RtfListMarker::bulletStyle(const QString &bullet)
{
    static const QString squares = QStringLiteral("\u25AA\u25A0\u25FB\u25A1\u2751\u00A7");
    static const QString circles = QStringLiteral("o\u25E6\u25CB");
    for (const QChar c : bullet) {
        if (squares.contains(c))
            return QTextListFormat::ListSquare;
        if (circles.contains(c))
            return QTextListFormat::ListCircle;
    }
    return QTextListFormat::ListDisc;
}

bool RtfListMarker::isBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

QString RtfListMarker::text(const QTextBlock &block)
{
    // The marker as the file numbered it.
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(report::TextProperty::ListMarker))
        return format.stringProperty(report::TextProperty::ListMarker);
    const QTextList *list = block.textList();
    if (!list)
        return {};
    const QTextListFormat::Style style = list->format().style();
    if (isBulletStyle(style))
        return bulletText(style);
    return list->itemText(block);
}

QString RtfListMarker::bulletText(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
    default: return QStringLiteral("\u2022");
    }
}
