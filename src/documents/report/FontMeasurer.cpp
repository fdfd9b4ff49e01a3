#include "documents/report/FontMeasurer.h"

#include "documents/report/LayoutDevice.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Beyond this the font engine's fixed-point metrics overflow at the layout resolution.
constexpr int largestPointSize = 180;

QString substituteFamily(const QString &name)
{
    const QString key = name.trimmed().toLower();
    if (key == u"arial" || key == u"helvetica")
        return QStringLiteral("Liberation Sans");
    if (key == u"times new roman" || key == u"times")
        return QStringLiteral("Liberation Serif");
    if (key == u"courier new" || key == u"courier")
        return QStringLiteral("Liberation Mono");
    return name;
}

QString metricsKey(const ReportFont &font)
{
    return font.name % u'|' % QString::number(font.points) % (font.bold ? u"|b" : u"|")
        % (font.italic ? u"i" : u"");
}

bool sameMetrics(const ReportFont &a, const ReportFont &b)
{
    return a.points == b.points && a.bold == b.bold && a.italic == b.italic && a.name == b.name;
}

// Characters measured one by one only when they cannot combine with their neighbours.
bool isSimple(QChar c)
{
    return c.unicode() >= 0x20 && !c.isSurrogate() && !c.isMark();
}

} // namespace

QFont FontMeasurer::toQFont(const ReportFont &font)
{
    QFont result(substituteFamily(font.name));
    result.setPointSize(std::clamp(font.points, 1, largestPointSize));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    return result;
}

FontMeasurer::Entry::Entry(const QFontMetricsF &fontMetrics)
    : metrics(fontMetrics)
{
    latin1.fill(std::nan(""));
    const QString probe = QStringLiteral("ffi fl office AVATar Wo");
    double sum = 0;
    for (QChar c : probe)
        sum += advance(c);
    additive = std::abs(sum - metrics.horizontalAdvance(probe)) < 1e-6 * sum;
}

double FontMeasurer::Entry::advance(QChar c)
{
    const char16_t code = c.unicode();
    if (code < latin1.size()) {
        double &cached = latin1[code];
        if (std::isnan(cached))
            cached = metrics.horizontalAdvance(c);
        return cached;
    }
    auto it = others.constFind(code);
    if (it == others.constEnd())
        it = others.insert(code, metrics.horizontalAdvance(c));
    return it.value();
}

FontMeasurer::Entry &FontMeasurer::entry(const ReportFont &font) const
{
    if (m_last && sameMetrics(font, m_lastFont))
        return *m_last;
    const QString key = metricsKey(font);
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) {
        it = m_cache.insert(key, std::make_shared<Entry>(
                                     QFontMetricsF(toQFont(font), LayoutDevice::device())));
    }
    m_lastFont = font;
    m_last = it.value().get();
    return *m_last;
}

double FontMeasurer::ascent(const ReportFont &font) const
{
    return LayoutDevice::toMm(metrics(font).ascent());
}

double FontMeasurer::descent(const ReportFont &font) const
{
    return LayoutDevice::toMm(metrics(font).descent());
}

double FontMeasurer::lineSpacing(const ReportFont &font) const
{
    return LayoutDevice::toMm(metrics(font).lineSpacing());
}

double FontMeasurer::width(const ReportFont &font, const QString &text) const
{
    Entry &fontEntry = entry(font);
    if (fontEntry.additive && std::all_of(text.begin(), text.end(), isSimple)) {
        double sum = 0;
        for (QChar c : text)
            sum += fontEntry.advance(c);
        return LayoutDevice::toMm(sum);
    }
    return LayoutDevice::toMm(fontEntry.metrics.horizontalAdvance(text));
}

double FontMeasurer::underlinePosition(const ReportFont &font) const
{
    return LayoutDevice::toMm(metrics(font).underlinePos());
}

double FontMeasurer::strikeOutPosition(const ReportFont &font) const
{
    return LayoutDevice::toMm(metrics(font).strikeOutPos());
}

double FontMeasurer::decorationWidth(const ReportFont &font) const
{
    return LayoutDevice::toMm(metrics(font).lineWidth());
}

QString FontMeasurer::fit(const ReportFont &font, const QString &text, double maxWidth) const
{
    if (width(font, text) <= maxWidth)
        return text;
    // Binary search on the length: the advance grows with every character.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (width(font, text.left(mid)) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    return text.left(low);
}

} // namespace report
