#include "registers/adres/window/TForm_AdresAfdruk.h"

#include "registers/adres/AddressListDocument.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/TDm_Adres.h"

#include <QPrinter>
#include <QTabWidget>

TForm_AdresAfdruk::TForm_AdresAfdruk(TDm_Adres &adres, const QString &firm, int page, QWidget *parent)
    : TAfdrukForm(parent), m_adres(adres), m_firm(firm), m_page(page)
{
    setObjectName(QStringLiteral("Form_AdresAfdruk"));
    setWindowTitle(QStringLiteral("Afdrukken ") + AdresPage::caption(page).toLower());
    printer().setPageOrientation(QPageLayout::Landscape);
    PageControl->hide();
}

std::optional<report::PageModel> TForm_AdresAfdruk::layoutDocument()
{
    QPageLayout layout = printer().pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    layout.setUnits(QPageLayout::Millimeter);
    AddressListDocument::Options options;
    options.group = m_adres.pageGroup(m_page);
    options.firm = m_firm;
    options.unprintable = layout.minimumMargins();
    options.copies = copies();
    return AddressListDocument(m_adres.pageTable(m_page), options).build();
}
