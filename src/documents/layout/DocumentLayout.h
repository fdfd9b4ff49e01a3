#pragma once

#include "documents/layout/DocumentLogo.h"
#include "documents/layout/LayoutFileReader.h"
#include "documents/layout/LayoutSettings.h"
#include "documents/layout/PlaceholderValues.h"
#include "documents/layout/TransportAmount.h"
#include "documents/report/PageSetup.h"
#include "documents/report/ReportFont.h"
#include "documents/report/RichTextBuffer.h"

#include <optional>

namespace report {
class ReportEngine;
}

namespace layout {

// The firm's stationery around a quote, invoice or post-calculation document: margins, logo,
// the page layout with its placeholders on every page ("volg.rtf" from page 2 on when it
// exists), the opening text on page 1, the footer layout, the running transport amount, the
// body font and the closing text.
//
// Use: fill the values, call prepare() (nothing may be printed when it fails), lay the run
// out with pageSetup(), install() the page header and footer, and print the body with
// applyBodyFont(), transport().add() per line, transport().setTotalsPrinted() after the
// totals and printClosingText() at the end. The page header of page 1 starts the run state
// afresh, so every layout pass of the engine starts from zero.
class DocumentLayout {
public:
    explicit DocumentLayout(const LayoutSettings &settings,
                            const PlaceholderValues &values = PlaceholderValues());

    const LayoutSettings &settings() const { return m_settings; }
    const PlaceholderValues &values() const { return m_values; }
    void setValues(const PlaceholderValues &values) { m_values = values; }
    // Printed on page 1 at "[AANHEF]".
    void setOpeningText(const report::RichTextBuffer &text) { m_openingText = text; }
    // The print window's "Logo" box.
    void setLogoEnabled(bool on) { m_logo.setEnabled(on); }
    void setReader(const LayoutFileReader &reader) { m_reader = reader; }

    // Reads the page layout, its variant for the following pages, the footer layout and the
    // logo. A missing page layout shows "Lay-outbestand niet aanwezig!"; a file that cannot be
    // read shows a warning naming it. False in both cases: print nothing and book nothing.
    // A missing footer or logo is simply left out.
    bool prepare();

    // The set-up with the document's margins against its unprintable bands.
    report::PageSetup pageSetup(report::PageSetup setup) const;
    // Installs the page header and footer; the footer band is as high as the footer layout.
    // The engine calls back into this object, which must stay in place while it runs.
    void install(report::ReportEngine &engine);

    void printPageHeader(report::ReportEngine &report);
    void printPageFooter(report::ReportEngine &report);

    report::ReportFont bodyFont() const;
    void applyBodyFont(report::ReportEngine &report) const;

    TransportAmount &transport() { return m_transport; }
    const TransportAmount &transport() const { return m_transport; }

    // Text lines between "[REGEL]" and "[SLOT]" in the layout of the current page.
    int gap() const { return m_gap; }
    // After the totals: a new page when the text and the gap do not fit on this one, else
    // down gap - 1 lines (never up); then the text between the margins.
    void printClosingText(report::ReportEngine &report, const report::RichTextBuffer &text);

private:
    double footerHeight(const report::ReportEngine &engine) const;
    PlaceholderList pagePlaceholders(const report::RichTextBuffer &buffer,
                                     const report::ReportEngine &report) const;

    LayoutSettings m_settings;
    PlaceholderValues m_values;
    std::optional<report::RichTextBuffer> m_openingText;
    LayoutFileReader m_reader;
    DocumentLogo m_logo;
    std::optional<report::RichTextBuffer> m_layout;
    std::optional<report::RichTextBuffer> m_followingLayout;
    std::optional<report::RichTextBuffer> m_footer;
    std::optional<report::RichTextBuffer> m_header; // the page header inside the layout file
    TransportAmount m_transport;
    int m_gap = 0;
};

} // namespace layout
