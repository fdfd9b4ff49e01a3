#pragma once

#include "documents/report/Page.h"
#include "documents/report/PageSetup.h"

#include <vector>

namespace report {

// The laid-out report: its pages and the set-up they were laid out for. Printer, PDF and
// preview all paint this same model.
class PageModel {
public:
    PageModel() = default;
    PageModel(const PageSetup &setup, std::vector<Page> pages);

    const PageSetup &setup() const { return m_setup; }
    QSizeF pageSizeMm() const { return m_setup.sizeMm(); }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const Page &page(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    const std::vector<Page> &pages() const { return m_pages; }

private:
    PageSetup m_setup;
    std::vector<Page> m_pages;
};

} // namespace report
