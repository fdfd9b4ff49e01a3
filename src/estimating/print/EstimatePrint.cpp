/*
 * Drives one print of the estimate print window. The constructor prices the project once into
 * m_sheet and warns about lines without VAT and about a desired sum that cannot be reached. build
 * dispatches by document to QuoteDocument through buildQuote, to EstimateWorksheet or to
 * EstimateStatements, all reading that one sheet. After printing, storeContractSum writes the
 * contract sum into the project row and bookInvoice books through InvoiceBooking; each reports
 * failure in a dialog and returns false.
 */
#include "estimating/print/EstimatePrint.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "database/EngineError.h"
#include "documents/layout/DocumentLayout.h"
#include "documents/layout/LayoutFileName.h"
#include "documents/layout/MemoText.h"
#include "documents/report/ReportEngine.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/print/EstimateStatements.h"
#include "estimating/print/EstimateWorksheet.h"
#include "estimating/print/QuoteDocument.h"
#include "settings/TDm_System.h"

#include <QDateTime>
#include <QFileInfo>

EstimatePrint::EstimatePrint(TDm_Begroten &module, const EstimatePrintOptions &options)
    : m_module(module), m_options(options), m_sheet(EstimateSheet::build(module, options))
{
    if (!m_sheet.linesWithoutVat.isEmpty()) {
        // At most ten lines are listed, and "…" is added when there are more; with 12 lines the
        // warning shows the first ten and then "…".
        QStringList shown = m_sheet.linesWithoutVat.mid(0, 10);
        if (m_sheet.linesWithoutVat.size() > 10)
            shown << QStringLiteral("…");
        Dlg::warning(TDm_Begroten::btwNietIngevuldText() + QStringLiteral(":\r\n") + shown.join(QStringLiteral("\r\n")));
    }
    // This is only a warning: the sheet is used with its unadjusted prices.
    if (!m_sheet.factorReached)
        Dlg::warning(QStringLiteral("De aanneemsom kan niet tot het gewenste bedrag aangepast worden: er blijft dan niets over "
                                    "naast de stelposten. De prijzen worden niet aangepast."));
}

QString EstimatePrint::jobTitle() const
{
    // The time stamp is precise to the hour; quotes name the project number, invoices the invoice
    // number from the options, and all other documents use "Project" and the project number.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhh"));
    const QString naam = m_module.wwTable_Klanten.value(QStringLiteral("Naam")).toString();
    const QString nummer = m_module.wwTable_Project.value(QStringLiteral("Projectnummer")).toString();
    switch (m_options.document) {
    case EstimateDocument::Offerte:
        return stamp + QStringLiteral(" Offerte ") + nummer + QLatin1Char(' ') + naam;
    case EstimateDocument::Factuur:
        return stamp + QStringLiteral(" Factuur ") + m_options.invoiceNumber + QLatin1Char(' ') + naam;
    default:
        break;
    }
    return stamp + QStringLiteral(" Project ") + nummer + QLatin1Char(' ') + naam;
}

std::optional<report::PageModel> EstimatePrint::build(const QMarginsF &unprintable, int copies)
{
    m_built = true;
    // This page setup is shared by every document; each builder derives its own pages from it, and
    // a document value outside the switch yields nullopt.
    report::PageSetup base;
    base.unprintable = unprintable;
    base.copies = copies;
    base.jobTitle = jobTitle();
    switch (m_options.document) {
    case EstimateDocument::Offerte:
    case EstimateDocument::Factuur:
        return buildQuote(base);
    case EstimateDocument::Begroting:
        return EstimateWorksheet(m_module, m_sheet, m_options).build(base);
    case EstimateDocument::Opmeetstaat:
    case EstimateDocument::Detailstaat:
        return EstimateStatements(m_module, m_sheet, m_options).build(base);
    }
    return std::nullopt;
}

std::optional<report::PageModel> EstimatePrint::buildQuote(const report::PageSetup &base)
{
    TDm_System &system = m_module.system();
    const bool invoice = m_options.isInvoice();
    const layout::LayoutSettings quote = layout::LayoutSettings::read(system, layout::DocumentKind::Quote);
    // Invoices read their own layout settings but keep the quote's logo and font, and take the
    // fact.rtf variant of the quote layout only when that name points to an existing file.
    layout::LayoutSettings settings = quote;
    if (invoice) {
        settings = layout::LayoutSettings::read(system, layout::DocumentKind::Invoice);
        settings.logo = quote.logo;
        settings.font = quote.font;
        const QString variant = layout::LayoutFileName::variant(quote.layoutFile, QStringLiteral("fact.rtf"));
        if (!variant.isEmpty() && QFileInfo(variant).isFile())
            settings.layoutFile = variant;
    }
    const Table &project = m_module.wwTable_Project;
    layout::PlaceholderValues values;
    values.setCustomer(m_module.wwTable_Klanten);
    values.setProject(project);
    values.invoiceNumber = m_options.invoiceNumber;
    values.date = m_options.date;
    values.isInvoice = invoice;
    // The placeholders mark VAT as shifted only for VatChoice::Verlegd.
    values.vatShifted = m_options.vat == VatChoice::Verlegd;
    layout::DocumentLayout documentLayout(settings, values);
    documentLayout.setLogoEnabled(m_options.logo);
    // The opening text comes from the project's FacAanhefTekst for invoices and AanhefTekst for
    // quotes; the closing text below follows the same pattern with FacSlotTekst and SlotTekst.
    documentLayout.setOpeningText(
        layout::MemoText::toBuffer(project.value(invoice ? QStringLiteral("FacAanhefTekst") : QStringLiteral("AanhefTekst"))));
    // When prepare fails, no pages are built and the caller gets nullopt.
    if (!documentLayout.prepare())
        return std::nullopt;

    QuoteDocument::Settings quoteSettings;
    quoteSettings.countryCode = values.countryCode;
    quoteSettings.customerName = values.name;
    quoteSettings.customerVatNumber = values.vatNumber;
    quoteSettings.kredietbep = system.setting(QStringLiteral("Kredietbep")).toBool();
    quoteSettings.credBeperking = system.setting(QStringLiteral("CredBeperking")).toDouble();
    quoteSettings.gPercentage = system.setting(QStringLiteral("GPercentage")).toDouble();
    quoteSettings.gRek = system.setting(QStringLiteral("GRek")).toString();
    quoteSettings.bankRek = system.setting(QStringLiteral("BankRek")).toString();
    quoteSettings.decimals = system.Decimalen();
    QuoteDocument document(m_sheet, m_options, quoteSettings, documentLayout,
                           layout::MemoText::toBuffer(project.value(invoice ? QStringLiteral("FacSlotTekst") : QStringLiteral("SlotTekst"))));

    // The engine's page setup comes from the layout applied to base, and the layout is installed
    // before run so every page carries it.
    report::ReportEngine engine(documentLayout.pageSetup(base));
    documentLayout.install(engine);
    report::PageModel model = engine.run([&document](report::ReportEngine &r) { document.print(r); });
    m_printedLines = Money::round(document.printedLineTotal());
    return model;
}

// When adjusting, the rounded desired sum is returned whatever desiredInclVat says; otherwise the
// contract total is used, for example a total of 1000 with VAT of 210 gives 1210 when shown with
// VAT.
double EstimatePrint::contractSumShown() const
{
    if (m_options.aanpassen)
        return Money::round(m_options.desiredSum);
    return Money::round(m_options.desiredInclVat ? m_sheet.contractTotal + m_sheet.contractVat : m_sheet.contractTotal);
}

bool EstimatePrint::storeContractSum()
{
    Table &project = m_module.wwTable_Project;
    try {
        // The row is found again by the sheet's project id, so the value goes to the priced
        // project even if the current row has moved.
        if (!project.locate(QStringLiteral("ProjectId"), {m_sheet.projectId}))
            throw EngineError(EngineError::General, QStringLiteral("Het project bestaat niet meer."));
        project.edit();
        project.setValue(QStringLiteral("VcAanpassing"), m_options.aanpassen);
        project.setValue(QStringLiteral("VcAanneemSom"), contractSumShown());
        project.setValue(QStringLiteral("VcAfrondIncl"), m_options.desiredInclVat);
        project.post();
    } catch (const EngineError &error) {
        // An edit left open by a failure is cancelled so the table does not stay in edit mode.
        if (project.isEditing())
            project.cancel();
        Dlg::error(QStringLiteral("De aanneemsom is niet bij het project bewaard.\r\n") + error.message());
        return false;
    }
    return true;
}

InvoiceBooking::Booking EstimatePrint::invoiceBooking() const
{
    InvoiceBooking::Booking booking;
    booking.kind = InvoiceBooking::Kind::Invoice;
    booking.klantId = m_module.wwTable_Project.value(QStringLiteral("AdresId")).toLongLong();
    booking.number = m_options.invoiceNumber.trimmed();
    booking.date = m_options.date;
    // VAT rows are booked only for inclusive or exclusive VAT; for the other choices the net total
    // is booked without VAT rows.
    if (m_options.vat == VatChoice::Inclusief || m_options.vat == VatChoice::Exclusief)
        booking.vat = m_sheet.vatRows;
    else
        booking.netWithoutVat = m_sheet.estimate.Totaal;
    booking.aanhefTekst = m_module.wwTable_Project.value(QStringLiteral("FacAanhefTekst")).toString();
    booking.slotTekst = m_module.wwTable_Project.value(QStringLiteral("FacSlotTekst")).toString();
    // The contract sum travels with the booking, so it is stored together with the invoice.
    booking.project = InvoiceBooking::Booking::ProjectSum{m_sheet.projectId, m_options.aanpassen, contractSumShown(), m_options.desiredInclVat};
    return booking;
}

QString EstimatePrint::checkInvoice() const
{
    // Each check builds a fresh InvoiceBooking from the same booking data that bookInvoice uses.
    InvoiceBooking booking(m_module.databaseFunctions(), m_module.system());
    return booking.check(invoiceBooking());
}

bool EstimatePrint::bookInvoice()
{
    InvoiceBooking booking(m_module.databaseFunctions(), m_module.system());
    try {
        booking.book(invoiceBooking());
    } catch (const EngineError &error) {
        Dlg::error(QStringLiteral("De factuur is niet geboekt.\r\n") + error.message());
        return false;
    }
    // The project row is reread after booking so it shows what the booking wrote.
    m_module.wwTable_Project.refresh();
    return true;
}
