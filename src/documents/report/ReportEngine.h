#pragma once

#include "documents/report/FontMeasurer.h"
#include "documents/report/PageModel.h"
#include "documents/report/PageSetup.h"
#include "documents/report/ReportFont.h"
#include "documents/report/TabRow.h"
#include "documents/report/TabStopList.h"
#include "documents/report/TextFlow.h"
#include "documents/report/TextPlacer.h"

#include <functional>
#include <optional>
#include <vector>

namespace report {

class RichTextBuffer;

// Lays a document out in millimetres, line by line, into a page model.
//
// The document is a function that prints from its first line to its last; `run` calls it and
// returns the pages. Positions are millimetres from the paper's top left corner. The engine
// keeps a current line (its top and, from the current font, its height and baseline); text is
// printed on that line, through the tab stops or at given positions, and the document moves
// down line by line. A line that no longer fits above the page footer starts a new page by
// itself; the document may also ask for lines left and start pages itself.
//
// Page header, report header (first page only) and page footer are callbacks run while the
// page is made; whatever font and tab stops they set is undone afterwards, so a page break in
// the middle of a line goes on in the font and columns of that line. They never break pages.
//
// The total page count is known only when the layout is done. When the document asks for it,
// `run` lays the document out again with the count of the previous pass (until the count
// stays the same), so the document must start from scratch every time it is called.
class ReportEngine {
public:
    using Callback = std::function<void(ReportEngine &)>;

    explicit ReportEngine(const PageSetup &setup = PageSetup());
    ReportEngine(const ReportEngine &) = delete;
    ReportEngine &operator=(const ReportEngine &) = delete;

    void setPageSetup(const PageSetup &setup) { m_setup = setup; }
    const PageSetup &pageSetup() const { return m_setup; }

    void setPageHeader(Callback callback, double minHeight = 0);
    void setReportHeader(Callback callback, double minHeight = 0);
    void setPageFooter(Callback callback, double minHeight = 0);
    // The page-footer band starts at this height instead of above the bottom margin.
    void setPageFooterTop(std::optional<double> top) { m_footerTop = top; }
    void setAutoPageBreak(bool on) { m_autoPageBreak = on; }
    bool autoPageBreak() const { return m_autoPageBreak; }
    // Pen width of box lines and drawn lines.
    void setLineWidth(double width) { m_lineWidth = width; }
    double lineWidth() const { return m_lineWidth; }

    PageModel run(const Callback &document);
    // How many times the last run laid the document out.
    int passes() const { return m_passes; }

    // Geometry.
    double pageWidth() const { return m_setup.pageWidth(); }
    double pageHeight() const { return m_setup.pageHeight(); }
    double leftMargin() const { return m_setup.margins.left(); }
    double topMargin() const { return m_setup.margins.top(); }
    double rightMargin() const { return m_setup.margins.right(); }
    double bottomMargin() const { return m_setup.margins.bottom(); }
    const QMarginsF &unprintable() const { return m_setup.unprintable; }
    double printableWidth() const { return m_setup.printableWidth(); }
    double printableHeight() const { return m_setup.printableHeight(); }
    double rightEdge() const { return pageWidth() - rightMargin(); }
    // Where the page-footer band starts; the body ends there.
    double pageFooterTop() const;

    int pageNumber() const { return static_cast<int>(m_pages.size()); }
    // The page count of the previous layout pass; 0 during the first pass.
    int totalPages() const;

    // Fonts.
    const ReportFont &font() const { return m_font; }
    void setFont(const ReportFont &font) { m_font = font; }
    void setFontName(const QString &name) { m_font.name = name; }
    void setFontSize(double points) { m_font.setSize(points); }
    void setBold(bool on) { m_font.bold = on; }
    void setItalic(bool on) { m_font.italic = on; }
    void setUnderline(bool on) { m_font.underline = on; }
    void setStrikeOut(bool on) { m_font.strikeOut = on; }
    void setFontColour(const QColor &colour) { m_font.colour = colour; }
    void pushFont();
    void popFont(); // no effect on an empty stack
    const FontMeasurer &measurer() const { return m_measurer; }

    // Tab stops. Stops added here continue where the previous one ends, the first at the left
    // margin.
    void setTabs(const TabStopList &tabs);
    const TabStopList &tabs() const { return m_tabs; }
    void clearTabs();
    void addTab(double width, TextAlign align, int innerMargin = 0, BoxLines boxLines = {},
                int shade = 0);
    void addTabAt(double left, double width, TextAlign align, int innerMargin = 0,
                  BoxLines boxLines = {}, int shade = 0);
    // While on, cells entered from now on centre their text whatever their own alignment.
    void setCentreCells(bool on) { m_centreCells = on; }
    bool centreCells() const { return m_centreCells; }

    // Text on the current line: '\t' moves on to the next tab stop, '\n' to the next line,
    // '\r' is dropped. Text before the first tab starts at the left margin, text after the
    // last stop runs on freely; text wider than its cell is cut to the characters that fit
    // (use a rich-text block where text must wrap).
    void print(const QString &text);
    void println(const QString &text = {});
    // Text anchored at x on the current line.
    void printAt(double x, const QString &text, TextAlign align = TextAlign::Left);

    // Lines. Line numbers count lines of the current font from the top margin.
    double lineTop() const { return m_lineTop; }
    void setLineTop(double top);
    double lineHeight() const;
    double baseline() const;
    void newLine();
    int lineNumber() const;
    // Moves up or down by whole lines to the given line number.
    void setLineNumber(int line);
    // Whole lines of the current font that still fit above the page footer.
    int linesLeft() const;
    void newPage();
    // Runs content as a band at least minHeight high; starts a new page first when the band's
    // minimum height no longer fits.
    void band(double minHeight, const std::function<void()> &content);

    // Graphics.
    void drawLine(QPointF from, QPointF to);
    void drawBox(const QRectF &rect, BoxLines lines, int shade = 0);
    void drawImage(const QRectF &rect, const QImage &image);

    // Rich text between two horizontal positions, starting at the current line and going on
    // over new pages where it does not fit.
    TextFlow layoutText(const RichTextBuffer &buffer, double left, double right) const;
    // Prints the next lines of the flow (all when maxLines < 0) and returns how many were
    // printed. The current line ends up where the next line of the flow would begin.
    int printText(TextFlow &flow, int maxLines = -1);
    void printText(const RichTextBuffer &buffer, double left, double right);

private:
    struct TextState {
        ReportFont font;
        std::vector<ReportFont> fontStack;
        TabStopList tabs;
        bool centreCells = false;
    };
    struct Band {
        Callback callback;
        double minHeight = 0;
    };

    void layoutOnce(const Callback &document);
    void resetState();
    void startPage();
    void finishPage();
    void runBand(const Band &band);
    void flushLine();
    void resetLine();
    void enterNextCell();
    void appendText(const QString &text);
    bool bodyIsEmpty() const;
    void makeRoom(double height);
    LineBox currentLineBox() const;
    Page &currentPage();

    PageSetup m_setup;
    Band m_pageHeader;
    Band m_reportHeader;
    Band m_pageFooter;
    std::optional<double> m_footerTop;
    bool m_autoPageBreak = true;
    double m_lineWidth = 0.2;

    FontMeasurer m_measurer;
    TextPlacer m_placer;
    TabRow m_row;
    ReportFont m_font;
    std::vector<ReportFont> m_fontStack;
    TabStopList m_tabs;
    bool m_centreCells = false;

    std::vector<Page> m_pages;
    double m_lineTop = 0;
    double m_bodyTop = 0;
    int m_pageBandDepth = 0; // inside a page header, report header or footer
    int m_totalPages = 0;
    mutable bool m_totalAsked = false;
    int m_passes = 0;
};

} // namespace report
