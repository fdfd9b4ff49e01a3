#include "documents/report/ReportEngine.h"

#include "documents/report/RichTextBuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace report {

namespace {

// Positions are compared with this slack, so sums of fractions do not lose a line.
constexpr double epsilon = 1e-6;
// The total page count normally settles in the second pass; this bounds a document whose
// page count keeps changing with the count it prints.
constexpr int maximumPasses = 4;

} // namespace

ReportEngine::ReportEngine(const PageSetup &setup)
    : m_setup(setup)
    , m_placer(m_measurer)
    , m_row(m_measurer)
{
}

void ReportEngine::setPageHeader(Callback callback, double minHeight)
{
    m_pageHeader = Band{std::move(callback), minHeight};
}

void ReportEngine::setReportHeader(Callback callback, double minHeight)
{
    m_reportHeader = Band{std::move(callback), minHeight};
}

void ReportEngine::setPageFooter(Callback callback, double minHeight)
{
    m_pageFooter = Band{std::move(callback), minHeight};
}

PageModel ReportEngine::run(const Callback &document)
{
    m_totalPages = 0;
    m_passes = 0;
    for (;;) {
        m_totalAsked = false;
        layoutOnce(document);
        ++m_passes;
        const int count = pageNumber();
        if (!m_totalAsked || count == m_totalPages || m_passes >= maximumPasses)
            break;
        m_totalPages = count;
    }
    PageModel model(m_setup, std::move(m_pages));
    m_pages.clear();
    return model;
}

void ReportEngine::layoutOnce(const Callback &document)
{
    resetState();
    m_pages.clear();
    startPage();
    if (document)
        document(*this);
    finishPage();
}

void ReportEngine::resetState()
{
    m_font = ReportFont();
    m_fontStack.clear();
    m_tabs = TabStopList(leftMargin());
    m_centreCells = false;
    m_pageBandDepth = 0;
}

double ReportEngine::pageFooterTop() const
{
    if (m_footerTop)
        return *m_footerTop;
    return pageHeight() - bottomMargin() - m_pageFooter.minHeight;
}

int ReportEngine::totalPages() const
{
    m_totalAsked = true;
    return m_totalPages;
}

void ReportEngine::startPage()
{
    m_pages.emplace_back();
    m_lineTop = topMargin();
    resetLine();
    runBand(m_pageHeader);
    if (pageNumber() == 1)
        runBand(m_reportHeader);
    m_bodyTop = m_lineTop;
}

void ReportEngine::finishPage()
{
    flushLine();
    if (!m_pageFooter.callback)
        return;
    m_lineTop = pageFooterTop();
    resetLine();
    runBand(m_pageFooter);
}

void ReportEngine::runBand(const Band &band)
{
    const double start = m_lineTop;
    if (band.callback) {
        const TextState saved{m_font, m_fontStack, m_tabs, m_centreCells};
        ++m_pageBandDepth;
        band.callback(*this);
        flushLine();
        --m_pageBandDepth;
        m_font = saved.font;
        m_fontStack = saved.fontStack;
        m_tabs = saved.tabs;
        m_centreCells = saved.centreCells;
    }
    m_lineTop = std::max(m_lineTop, start + band.minHeight);
    resetLine();
}

Page &ReportEngine::currentPage()
{
    // Outside a run output goes to a scratch page that the next run discards.
    if (m_pages.empty())
        m_pages.emplace_back();
    return m_pages.back();
}

void ReportEngine::flushLine()
{
    if (!m_pages.empty())
        m_row.flush(currentPage());
}

void ReportEngine::resetLine()
{
    m_row.reset(leftMargin());
}

bool ReportEngine::bodyIsEmpty() const
{
    return m_lineTop <= m_bodyTop + epsilon && !m_row.isStarted();
}

void ReportEngine::makeRoom(double height)
{
    if (m_pageBandDepth > 0 || !m_autoPageBreak || bodyIsEmpty())
        return;
    if (m_lineTop + height > pageFooterTop() + epsilon)
        newPage();
}

LineBox ReportEngine::currentLineBox() const
{
    return LineBox{m_lineTop, lineHeight(), m_measurer.ascent(m_font)};
}

void ReportEngine::pushFont()
{
    m_fontStack.push_back(m_font);
}

void ReportEngine::popFont()
{
    if (m_fontStack.empty())
        return;
    m_font = m_fontStack.back();
    m_fontStack.pop_back();
}

void ReportEngine::setTabs(const TabStopList &tabs)
{
    m_tabs = tabs;
}

void ReportEngine::clearTabs()
{
    m_tabs = TabStopList(leftMargin());
}

void ReportEngine::addTab(double width, TextAlign align, int innerMargin, BoxLines boxLines,
                          int shade)
{
    m_tabs.add(width, align, innerMargin, boxLines, shade);
}

void ReportEngine::addTabAt(double left, double width, TextAlign align, int innerMargin,
                            BoxLines boxLines, int shade)
{
    m_tabs.addAt(left, width, align, innerMargin, boxLines, shade);
}

void ReportEngine::print(const QString &text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        appendText(text.mid(start, i - start));
        if (c == u'\t')
            enterNextCell();
        else if (c == u'\n')
            newLine();
        start = i + 1;
    }
    appendText(text.mid(start));
}

void ReportEngine::enterNextCell()
{
    if (!m_row.isStarted())
        makeRoom(lineHeight());
    m_row.nextCell(currentPage(), m_tabs, m_centreCells, currentLineBox(), m_lineWidth);
}

void ReportEngine::appendText(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!m_row.isStarted())
        makeRoom(lineHeight());
    m_row.append(text, m_font, currentLineBox());
}

void ReportEngine::println(const QString &text)
{
    print(text);
    newLine();
}

void ReportEngine::printAt(double x, const QString &text, TextAlign align)
{
    if (!m_row.isStarted())
        makeRoom(lineHeight());
    const double width = m_measurer.width(m_font, text);
    double left = x;
    if (align == TextAlign::Right)
        left = x - width;
    else if (align == TextAlign::Centre)
        left = x - width / 2;
    m_placer.place(currentPage(), text, m_font, QPointF(left, baseline()), width,
                   QRectF(left, m_lineTop, width, lineHeight()), align);
}

void ReportEngine::setLineTop(double top)
{
    flushLine();
    m_lineTop = top;
    resetLine();
}

double ReportEngine::lineHeight() const
{
    return m_measurer.lineSpacing(m_font);
}

double ReportEngine::baseline() const
{
    return m_lineTop + m_measurer.ascent(m_font);
}

void ReportEngine::newLine()
{
    setLineTop(m_lineTop + lineHeight());
}

int ReportEngine::lineNumber() const
{
    return static_cast<int>(std::floor((m_lineTop - topMargin()) / lineHeight() + epsilon)) + 1;
}

void ReportEngine::setLineNumber(int line)
{
    setLineTop(m_lineTop + (line - lineNumber()) * lineHeight());
}

int ReportEngine::linesLeft() const
{
    const double lines = std::floor((pageFooterTop() - m_lineTop) / lineHeight() + epsilon);
    return std::max(0, static_cast<int>(lines));
}

void ReportEngine::newPage()
{
    if (m_pageBandDepth > 0 || m_pages.empty())
        return;
    finishPage();
    startPage();
}

void ReportEngine::band(double minHeight, const std::function<void()> &content)
{
    flushLine();
    makeRoom(minHeight);
    const int page = pageNumber();
    const double start = m_lineTop;
    if (content)
        content();
    if (pageNumber() == page && m_lineTop < start + minHeight)
        setLineTop(start + minHeight);
}

void ReportEngine::drawLine(QPointF from, QPointF to)
{
    currentPage().items.emplace_back(LineItem{from, to, m_lineWidth, Qt::black});
}

void ReportEngine::drawBox(const QRectF &rect, BoxLines lines, int shade)
{
    if (shade > 0)
        currentPage().items.emplace_back(RectItem{rect, shade});
    if (lines.testFlag(BoxLine::Left))
        drawLine(rect.topLeft(), rect.bottomLeft());
    if (lines.testFlag(BoxLine::Top))
        drawLine(rect.topLeft(), rect.topRight());
    if (lines.testFlag(BoxLine::Right))
        drawLine(rect.topRight(), rect.bottomRight());
    if (lines.testFlag(BoxLine::Bottom))
        drawLine(rect.bottomLeft(), rect.bottomRight());
}

void ReportEngine::drawImage(const QRectF &rect, const QImage &image)
{
    currentPage().items.emplace_back(ImageItem{rect, image});
}

TextFlow ReportEngine::layoutText(const RichTextBuffer &buffer, double left, double right) const
{
    QFont font = FontMeasurer::toQFont(m_font);
    font.setUnderline(m_font.underline);
    font.setStrikeOut(m_font.strikeOut);
    TextFlow flow(buffer, right - left, font, m_font.colour);
    flow.setLeft(left);
    return flow;
}

int ReportEngine::printText(TextFlow &flow, int maxLines)
{
    flushLine();
    resetLine();
    const int limit = maxLines < 0 ? flow.remainingLines()
                                   : std::min(maxLines, flow.remainingLines());
    const bool mayBreak = m_pageBandDepth == 0 && m_autoPageBreak;
    int printed = 0;
    while (printed < limit) {
        const int first = flow.nextLine();
        int count = limit - printed;
        if (mayBreak) {
            if (flow.line(first).pageBreakBefore && !bodyIsEmpty()) {
                newPage();
                continue;
            }
            const double room = pageFooterTop() - m_lineTop + epsilon;
            int fitting = 0;
            while (fitting < count && flow.heightOf(first, fitting + 1) <= room
                   && (fitting == 0 || !flow.line(first + fitting).pageBreakBefore))
                ++fitting;
            if (fitting == 0 && !bodyIsEmpty()) {
                newPage();
                continue;
            }
            count = std::max(fitting, 1);
        }
        RichTextItem item{QRectF(flow.left(), m_lineTop, flow.width(), flow.heightOf(first, count)),
                          flow.layout(), flow.line(first).top, flow.colour(), {}};
        for (int i = first; i < first + count; ++i) {
            const TextFlow::Line &line = flow.line(i);
            item.lines << line.text;
            item.lineStarts << QPointF(flow.left() + line.left, m_lineTop + line.textTop - flow.line(first).top);
            item.textStarts << flow.left() + line.textLeft;
        }
        currentPage().items.emplace_back(std::move(item));
        m_lineTop += flow.advanceOf(first, count);
        flow.advance(count);
        printed += count;
        if (printed < limit)
            newPage();
    }
    return printed;
}

void ReportEngine::printText(const RichTextBuffer &buffer, double left, double right)
{
    TextFlow flow = layoutText(buffer, left, right);
    printText(flow);
}

} // namespace report
