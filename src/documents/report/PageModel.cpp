#include "documents/report/PageModel.h"

#include <utility>

namespace report {

PageModel::PageModel(const PageSetup &setup, std::vector<Page> pages)
    : m_setup(setup)
    , m_pages(std::move(pages))
{
}

} // namespace report
