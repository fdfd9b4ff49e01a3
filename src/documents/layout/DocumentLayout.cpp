#include "documents/layout/DocumentLayout.h"

#include "core/Dlg.h"
#include "documents/layout/BodyFont.h"
#include "documents/layout/DocumentMargins.h"
#include "documents/layout/LayoutFileName.h"
#include "documents/layout/LayoutMarkers.h"
#include "documents/layout/MemoText.h"
#include "documents/layout/Placeholders.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/TextFlow.h"
#include "documents/report/TextProperties.h"

#include <QFileInfo>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

namespace layout {

namespace {

const QString pagePlaceholder = QStringLiteral("[PAGINA]");
const QString totalPlaceholder = QStringLiteral("[TOTAAL]");
const QString transportPlaceholder = QStringLiteral("[TRANSPORT]");

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The page header or footer a word processor wrote into the layout file.
std::optional<report::RichTextBuffer> pagePart(const report::RichTextBuffer &layout, int property)
{
    const QByteArray rtf = layout.document().rootFrame()->frameFormat().property(property).toByteArray();
    report::RichTextBuffer part;
    if (rtf.isEmpty() || !part.loadData(rtf, MemoText::rtfLoader()) || part.isEmpty())
        return std::nullopt;
    return part;
}

} // namespace

DocumentLayout::DocumentLayout(const LayoutSettings &settings, const PlaceholderValues &values)
    : m_settings(settings)
    , m_values(values)
    , m_logo(settings.logo, settings.logoOnFollowingPages)
{
}

bool DocumentLayout::prepare()
{
    m_layout.reset();
    m_followingLayout.reset();
    m_footer.reset();
    m_header.reset();
    if (!fileExists(m_settings.layoutFile)) {
        Dlg::warning(QStringLiteral("Lay-outbestand niet aanwezig!"));
        return false;
    }
    m_layout = m_reader.read(m_settings.layoutFile);
    if (!m_layout)
        return false;
    m_header = pagePart(*m_layout, report::TextProperty::PageHeader);
    if (const QString following = LayoutFileName::followingPages(m_settings.layoutFile);
        fileExists(following)) {
        m_followingLayout = m_reader.read(following);
        if (!m_followingLayout)
            return false;
    }
    if (fileExists(m_settings.footerFile)) {
        m_footer = m_reader.read(m_settings.footerFile);
        if (!m_footer)
            return false;
    }
    // Without a footer file of its own, the footer of the layout file is the page footer.
    if (!m_footer)
        m_footer = pagePart(*m_layout, report::TextProperty::PageFooter);
    m_logo.load();
    return true;
}

report::PageSetup DocumentLayout::pageSetup(report::PageSetup setup) const
{
    setup.margins = DocumentMargins::compute(m_settings.margins, setup.unprintable);
    return setup;
}

void DocumentLayout::install(report::ReportEngine &engine)
{
    engine.setPageHeader([this](report::ReportEngine &r) { printPageHeader(r); });
    engine.setPageFooter([this](report::ReportEngine &r) { printPageFooter(r); },
                         footerHeight(engine));
}

double DocumentLayout::footerHeight(const report::ReportEngine &engine) const
{
    if (!m_footer)
        return 0;
    const report::TextFlow flow(*m_footer, engine.rightEdge() - engine.leftMargin(),
                                report::FontMeasurer::toQFont(bodyFont()));
    return flow.height();
}

PlaceholderList DocumentLayout::pagePlaceholders(const report::RichTextBuffer &buffer,
                                                 const report::ReportEngine &report) const
{
    PlaceholderList result{{pagePlaceholder, QString::number(report.pageNumber())}};
    // Asking for the page count costs a second layout pass; only when it is printed.
    if (buffer.contains(totalPlaceholder))
        result.append({totalPlaceholder, QString::number(report.totalPages())});
    return result;
}

void DocumentLayout::printPageHeader(report::ReportEngine &report)
{
    const int page = report.pageNumber();
    if (page == 1) {
        m_transport.reset();
        m_gap = 0;
    }
    m_logo.print(report);

    const std::optional<report::RichTextBuffer> &source =
        page > 1 && m_followingLayout ? m_followingLayout : m_layout;
    if (!source)
        return;
    report::RichTextBuffer letterhead = *source;
    m_gap = LayoutMarkers::gap(letterhead);
    LayoutMarkers::makeLetterhead(letterhead, page == 1 && m_openingText ? &*m_openingText : nullptr);

    PlaceholderList placeholders = m_values.layoutPlaceholders(m_settings);
    placeholders << pagePlaceholders(letterhead, report);
    placeholders.append({transportPlaceholder, m_transport.headerText(page)});
    Placeholders::fill(letterhead, placeholders);

    applyBodyFont(report);
    report.setLineTop(report.topMargin());
    if (m_header) {
        report::RichTextBuffer header = *m_header;
        PlaceholderList values = placeholders;
        values << pagePlaceholders(header, report);
        Placeholders::fill(header, values);
        report.printText(header, report.leftMargin(), report.rightEdge());
    }
    report.printText(letterhead, report.leftMargin(), report.rightEdge());
}

void DocumentLayout::printPageFooter(report::ReportEngine &report)
{
    if (!m_footer)
        return;
    report::RichTextBuffer footer = *m_footer;
    PlaceholderList placeholders = m_values.footerPlaceholders(m_settings);
    placeholders << pagePlaceholders(footer, report);
    placeholders.append({transportPlaceholder, m_transport.footerText()});
    Placeholders::fill(footer, placeholders);

    applyBodyFont(report);
    report.printText(footer, report.leftMargin(), report.rightEdge());
}

report::ReportFont DocumentLayout::bodyFont() const
{
    return BodyFont::font(m_settings.font);
}

void DocumentLayout::applyBodyFont(report::ReportEngine &report) const
{
    report.setFont(bodyFont());
}

void DocumentLayout::printClosingText(report::ReportEngine &report,
                                      const report::RichTextBuffer &text)
{
    if (text.isEmpty())
        return;
    report::TextFlow flow = report.layoutText(text, report.leftMargin(), report.rightEdge());
    if (report.linesLeft() < flow.lineCount() + m_gap) {
        report.newPage();
    } else {
        for (int i = 0; i < std::max(m_gap - 1, 0); ++i)
            report.newLine();
    }
    report.printText(flow);
}

} // namespace layout
