/*
 * The invoicing print dialog, with three tabs of which only the chosen one is enabled: a new
 * invoice or packing slip, or a copy of a booked invoice; reminders and the list of open invoices;
 * and the VAT overview for a period. Printing and saving as PDF take one path.
 * checkBeforeRealPrint checks the number to be booked, and layoutDocument builds the page model
 * and records in m_lastPrinted what can be booked. After output, confirmBooking asks to book the
 * invoice lines or the reminder and closes the dialog. The widgets read the TDm_Factuur module's
 * history and customer tables.
 */
#include "invoicing/window/TForm_FactAfdruk.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "frame/UserSettings.h"
#include "invoicing/InvoiceReports.h"
#include "invoicing/TDm_Factuur.h"
#include "settings/TDm_System.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString dateDisplay = QStringLiteral("dd/MM/yyyy");

// A date field in dd/MM/yyyy with a calendar popup; the hint serves as both tooltip and status
// tip.
QDateEdit *dateEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(dateDisplay);
    edit->setCalendarPopup(true);
    edit->setToolTip(hint);
    edit->setStatusTip(hint);
    return edit;
}

} // namespace

// invoicingPage picks the sheet: 1 or less is an invoice (exactly 1 a copy), 2–3 the open
// invoices, anything higher the VAT overview.
TForm_FactAfdruk::TForm_FactAfdruk(TDm_Factuur &factuur, int invoicingPage, QWidget *parent)
    : TAfdrukForm(parent), m_factuur(factuur)
{
    setObjectName(QStringLiteral("Form_FactAfdruk"));
    // Two copies by default.
    RzSpinEdit_AantalAfdruk->setValue(2);
    RzCheckBox_Logo = new QCheckBox(QStringLiteral("Logo"), toolBar());
    RzCheckBox_Logo->setObjectName(QStringLiteral("RzCheckBox_Logo"));
    RzCheckBox_Logo->setToolTip(QStringLiteral("Logo afdrukken"));
    RzCheckBox_Logo->setStatusTip(RzCheckBox_Logo->toolTip());
    RzCheckBox_Logo->setChecked(true);
    // The logo box sits in the toolbar, in front of its spacer.
    toolBar()->insertWidget(toolBarSpacer(), RzCheckBox_Logo);

    // Built in this order, so tab indices 0, 1 and 2 match Factuur, Openstaand and Btw as used
    // below.
    buildInvoiceSheet();
    buildOpenSheet();
    buildVatSheet();
    m_sheet = invoicingPage <= 1 ? Factuur : invoicingPage <= 3 ? Openstaand : Btw;
    m_copy = invoicingPage == 1;
    PageControl->setCurrentIndex(m_sheet == Factuur ? 0 : m_sheet == Openstaand ? 1 : 2);
    // Only the chosen tab is enabled, so the user cannot switch to another report.
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabEnabled(i, i == PageControl->currentIndex());

    // A copy shows the number and date of the current history row, locked. Packing slip is
    // disabled, and invoiceOptions forces an invoice for a copy anyway.
    if (m_sheet == Factuur && m_copy) {
        setWindowTitle(QStringLiteral("Kopiefactuur"));
        PageControl->setTabText(0, QStringLiteral("Kopiefactuur"));
        const Table &history = m_factuur.wwTable_Historie;
        RzEdit_FactNummer->setText(history.value(QStringLiteral("FactuurNr")).toString().trimmed());
        DateTimePicker->setDate(history.value(QStringLiteral("FactDatum")).toDate());
        RzEdit_FactNummer->setEnabled(false);
        DateTimePicker->setEnabled(false);
        RadioButton_Pakbon->setEnabled(false);
    } else if (m_sheet == Factuur) {
        setWindowTitle(QStringLiteral("Facturen/Pakbonnen afdrukken"));
        // Proposes the first number for the default kind.
        kindChanged();
    } else if (m_sheet == Openstaand) {
        setWindowTitle(QStringLiteral("Overzicht openstaande facturen afdrukken"));
    } else {
        setWindowTitle(QStringLiteral("BTW-overzicht afdrukken"));
    }
}

void TForm_FactAfdruk::buildInvoiceSheet()
{
    auto *sheet = new QWidget(PageControl);
    sheet->setObjectName(QStringLiteral("TabSheet_Factuur"));
    PageControl->addTab(sheet, QStringLiteral("Factuur"));

    auto *kind = new QGroupBox(QStringLiteral("Afdrukken"), sheet);
    kind->setObjectName(QStringLiteral("RzRadioGroup"));
    RadioButton_Pakbon = addChoice<QRadioButton>(kind, "RadioButton_Pakbon", QStringLiteral("Pakbon"),
                                                 QStringLiteral("Een pakbon afdrukken"));
    RadioButton_Factuur = addChoice<QRadioButton>(kind, "RadioButton_Factuur", QStringLiteral("Factuur"),
                                                  QStringLiteral("Een factuur afdrukken"), true);
    auto *kindLayout = new QVBoxLayout(kind);
    kindLayout->addWidget(RadioButton_Pakbon);
    kindLayout->addWidget(RadioButton_Factuur);

    auto *vat = new QGroupBox(QStringLiteral("Btw (Afdruk)"), sheet);
    vat->setObjectName(QStringLiteral("RzRadioGroup_Btw"));
    // The ids are the positions in vatItems. invoiceOptions casts the checked id straight to
    // VatTreatment, so this order must follow that enum.
    RzRadioGroup_Btw = new QButtonGroup(vat);
    auto *vatLayout = new QVBoxLayout(vat);
    const QStringList vatItems{QStringLiteral("Inclusief BTW"), QStringLiteral("Exclusief BTW"),
                               QStringLiteral("BTW Verlegd"), QStringLiteral("Geen BTW")};
    for (int i = 0; i < vatItems.size(); ++i) {
        auto *button = new QRadioButton(vatItems[i], vat);
        button->setObjectName(QStringLiteral("RzRadioGroup_Btw_%1").arg(i));
        RzRadioGroup_Btw->addButton(button, i);
        vatLayout->addWidget(button);
    }
    RzRadioGroup_Btw->button(int(VatTreatment::Exclusive))->setChecked(true);

    RzEdit_FactNummer = new QLineEdit(sheet);
    RzEdit_FactNummer->setObjectName(QStringLiteral("RzEdit_FactNummer"));
    RzEdit_FactNummer->setMaxLength(InvoiceBooking::numberSize);
    DateTimePicker = dateEdit(sheet, "DateTimePicker", QStringLiteral("Vul hier de factuurdatum in"));
    // The date defaults to the module's today.
    DateTimePicker->setDate(m_factuur.today());
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nummer"), RzEdit_FactNummer);
    fields->addRow(QStringLiteral("Datum"), DateTimePicker);

    // Each check box uses its text as its tooltip too.
    const auto check = [&](const char *name, const QString &text, bool on) {
        return addChoice<QCheckBox>(sheet, name, text, text, on);
    };
    RzCheckBox_Aantallen = check("RzCheckBox_Aantallen", QStringLiteral("Aantallen afdrukken"), true);
    RzCheckBox_Prijsperstuk = check("RzCheckBox_Prijsperstuk", QStringLiteral("Prijs per stuk"), true);
    RzCheckBox_Kortingskolom = check("RzCheckBox_Kortingskolom", QStringLiteral("Kortings kolom"), false);
    RzCheckBox_Datumafdrukken = check("RzCheckBox_Datumafdrukken", QStringLiteral("Datum afdrukken"), false);
    RzCheckBox_BTWkolom = check("RzCheckBox_BTWkolom", QStringLiteral("BTW Kolom"), true);
    RzCheckBox_Prijzen = check("RzCheckBox_Prijzen", QStringLiteral("Prijzen afdrukken"), true);
    RzCheckBox_Handtekening = check("RzCheckBox_Handtekening", QStringLiteral("Handtekening"), false);
    auto *checks = new QVBoxLayout;
    for (QCheckBox *box : {RzCheckBox_Aantallen, RzCheckBox_Prijsperstuk, RzCheckBox_Kortingskolom,
                           RzCheckBox_Datumafdrukken, RzCheckBox_BTWkolom, RzCheckBox_Prijzen, RzCheckBox_Handtekening})
        checks->addWidget(box);

    RzBitBtn_Aanhef = new QPushButton(QStringLiteral("Aanhef"), sheet);
    RzBitBtn_Aanhef->setObjectName(QStringLiteral("RzBitBtn_Aanhef"));
    RzBitBtn_Aanhef->setToolTip(QStringLiteral("Aanheftekst wijzigen"));
    RzBitBtn_Slot = new QPushButton(QStringLiteral("Slot"), sheet);
    RzBitBtn_Slot->setObjectName(QStringLiteral("RzBitBtn_Slot"));
    RzBitBtn_Slot->setToolTip(QStringLiteral("Slottekst wijzigen"));
    // Enter moves on; it never opens the text editor by surprise.
    RzBitBtn_Aanhef->setAutoDefault(false);
    RzBitBtn_Slot->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn_Aanhef);
    buttons->addWidget(RzBitBtn_Slot);
    buttons->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(kind);
    left->addWidget(vat);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(checks);
    right->addLayout(buttons);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(sheet);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // Switching between Factuur and Pakbon proposes a new number of the other kind.
    connect(RadioButton_Factuur, &QRadioButton::toggled, this, [this] { kindChanged(); });
    // Both text buttons go through this replaceable member, which opens the editor on a field of
    // the system table; with the member empty, the buttons do nothing.
    editText = [](TForm_FactAfdruk &window, const QString &field) {
        window.StartEditor(window.m_factuur.system().wwTable_System, field);
    };
    connect(RzBitBtn_Aanhef, &QPushButton::clicked, this, [this] {
        if (editText)
            editText(*this, QStringLiteral("AanhefTekst"));
    });
    connect(RzBitBtn_Slot, &QPushButton::clicked, this, [this] {
        if (editText)
            editText(*this, QStringLiteral("SlotTekst"));
    });
}

void TForm_FactAfdruk::buildOpenSheet()
{
    auto *sheet = new QWidget(PageControl);
    sheet->setObjectName(QStringLiteral("TabSheet_Openstaand"));
    PageControl->addTab(sheet, QStringLiteral("Openstaand"));
    auto *overzicht = new QGroupBox(QStringLiteral("Overzicht"), sheet);
    overzicht->setObjectName(QStringLiteral("Overzicht"));
    overzicht->setToolTip(QStringLiteral("Overzicht openstaande facturen"));
    RadioButton_Klant = addChoice<QRadioButton>(overzicht, "RadioButton_Klant", QStringLiteral("Klant"),
                                                QStringLiteral("Herinnering aan de gekozen klant"), true);
    RadioButton_Alles = addChoice<QRadioButton>(overzicht, "RadioButton_Alles", QStringLiteral("Alles"),
                                                QStringLiteral("Lijst van alle openstaande facturen"));
    auto *overzichtLayout = new QVBoxLayout(overzicht);
    overzichtLayout->addWidget(RadioButton_Klant);
    overzichtLayout->addWidget(RadioButton_Alles);

    Aanmaning = new QComboBox(sheet);
    Aanmaning->setObjectName(QStringLiteral("Aanmaning"));
    Aanmaning->setToolTip(QStringLiteral("Selecteer het model van de herinnering"));
    // Four reminder models; the model number used later is the combo index plus one.
    for (int model = 1; model <= 4; ++model)
        Aanmaning->addItem(QStringLiteral("Model %1").arg(model));
    CheckBox_Adres = addChoice<QCheckBox>(sheet, "CheckBox_Adres", QStringLiteral("Adres afdrukken"),
                                          QStringLiteral("Adres afdrukken"));
    CheckBox_Euros = addChoice<QCheckBox>(sheet, "CheckBox_Euros", QStringLiteral("Euro's"),
                                          QStringLiteral("Lijst in euro's afdrukken"), true);
    // Euro's is always on and cannot be changed.
    CheckBox_Euros->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Herinnering"), Aanmaning);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(overzicht);
    layout->addLayout(form);
    layout->addWidget(CheckBox_Adres);
    layout->addWidget(CheckBox_Euros);
    layout->addStretch(1);
    connect(RadioButton_Klant, &QRadioButton::toggled, this, [this] { overzichtChanged(); });
    // Called once so the model and address controls start in the state that matches the default
    // choice.
    overzichtChanged();
}

void TForm_FactAfdruk::buildVatSheet()
{
    auto *sheet = new QWidget(PageControl);
    sheet->setObjectName(QStringLiteral("TabSheet_Btw"));
    PageControl->addTab(sheet, QStringLiteral("BTW"));
    // The VAT period defaults to the month before today.
    const auto [from, to] = InvoiceReports::previousMonth(m_factuur.today());
    RzDateTimePicker_Van = dateEdit(sheet, "RzDateTimePicker_Van", QStringLiteral("Selecteer de begindatum"));
    RzDateTimePicker_Van->setDate(from);
    RzDateTimePicker_Tot = dateEdit(sheet, "RzDateTimePicker_Tot", QStringLiteral("Selecteer de einddatum"));
    RzDateTimePicker_Tot->setDate(to);
    CheckBox_Euro2 = addChoice<QCheckBox>(sheet, "CheckBox_Euro2", QStringLiteral("Euro's"),
                                          QStringLiteral("Lijst in euro's afdrukken"), true);
    CheckBox_Euro2->setEnabled(false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("van"), RzDateTimePicker_Van);
    form->addRow(QStringLiteral("tot en met"), RzDateTimePicker_Tot);
    auto *layout = new QVBoxLayout(sheet);
    layout->addLayout(form);
    layout->addWidget(CheckBox_Euro2);
    layout->addStretch(1);
}

// "Factuur" proposes the next invoice number, "Pakbon" the next packing-slip number.
void TForm_FactAfdruk::kindChanged()
{
    if (m_copy)
        return;
    const bool invoice = RadioButton_Factuur->isChecked();
    InvoiceBooking booking(m_factuur.databaseFunctions(), m_factuur.system());
    RzEdit_FactNummer->setText(
        booking.proposedNumber(invoice ? InvoiceBooking::Kind::Invoice : InvoiceBooking::Kind::PackingSlip));
    RzCheckBox_Handtekening->setEnabled(!invoice);
}

void TForm_FactAfdruk::overzichtChanged()
{
    // A reminder for one customer uses a model but never the address option, which is unchecked
    // and disabled; the list of all open invoices is the reverse.
    const bool customer = RadioButton_Klant->isChecked();
    Aanmaning->setEnabled(customer);
    if (customer)
        CheckBox_Adres->setChecked(false);
    CheckBox_Adres->setEnabled(!customer);
}

qint64 TForm_FactAfdruk::currentCustomer() const
{
    const Table &customers = m_factuur.wwTable_Klanten;
    // 0 when the customer table is closed or empty.
    return customers.isOpen() && !customers.isEmpty() ? customers.value(QStringLiteral("AdresId")).toLongLong() : 0;
}

InvoicePrintOptions TForm_FactAfdruk::invoiceOptions() const
{
    InvoicePrintOptions options;
    // A copy is always an invoice, whatever the radio buttons show.
    options.kind = RadioButton_Factuur->isChecked() || m_copy ? InvoiceBooking::Kind::Invoice
                                                              : InvoiceBooking::Kind::PackingSlip;
    // checkedId is -1 with no button checked; it is clamped to 0, the first item.
    options.vat = VatTreatment(std::max(RzRadioGroup_Btw->checkedId(), 0));
    options.number = RzEdit_FactNummer->text().trimmed();
    options.date = DateTimePicker->date();
    options.quantities = RzCheckBox_Aantallen->isChecked();
    options.unitPrice = RzCheckBox_Prijsperstuk->isChecked();
    options.discountColumn = RzCheckBox_Kortingskolom->isChecked();
    options.dates = RzCheckBox_Datumafdrukken->isChecked();
    options.vatColumn = RzCheckBox_BTWkolom->isChecked();
    options.prices = RzCheckBox_Prijzen->isChecked();
    options.signature = RzCheckBox_Handtekening->isChecked();
    options.logo = RzCheckBox_Logo->isChecked();
    options.copies = copies();
    options.unprintable = pageSetup().unprintable;
    return options;
}

std::optional<report::PageModel> TForm_FactAfdruk::layoutDocument()
{
    // Reset first, so a failed layout, or a report that books nothing, leaves nothing for
    // confirmBooking.
    m_lastPrinted = Printed::Nothing;
    TDm_System &system = m_factuur.system();
    TDm_DBFuncties &dbf = m_factuur.databaseFunctions();
    if (m_sheet == Factuur) {
        m_factuur.wwTable_Historie.checkBrowseMode();
        InvoiceDocument document(dbf, system);
        const InvoicePrintOptions options = invoiceOptions();
        std::optional<report::PageModel> model =
            m_copy ? document.buildCopy(options.number, options) : document.build(currentCustomer(), options);
        // A new invoice whose customer has no lines to book is refused with a message; copies skip
        // this check.
        if (model && !m_copy && document.booking().lineIds.isEmpty()) {
            Dlg::information(QStringLiteral("Deze klant heeft geen regels om af te drukken."));
            return std::nullopt;
        }
        if (model && !m_copy) {
            // What was laid out is kept, so confirmBooking books exactly those lines and does not
            // read them again.
            m_printed = document.booking();
            m_lastPrinted = Printed::Invoice;
        }
        return model;
    }
    InvoiceReports reports(dbf, system);
    reports.setUnprintable(pageSetup().unprintable);
    reports.setCopies(copies());
    if (m_sheet == Openstaand) {
        if (RadioButton_Alles->isChecked())
            return reports.openItems(CheckBox_Adres->isChecked());
        std::optional<report::PageModel> model = reports.reminder(currentCustomer(), Aanmaning->currentIndex() + 1);
        if (model) {
            // The reminded invoices and the model are kept for bookReminder.
            m_reminded = reports.openFigures().invoices;
            m_remindedModel = Aanmaning->currentIndex() + 1;
            m_lastPrinted = Printed::Reminder;
        }
        return model;
    }
    // An end date before the start date is refused before anything is built.
    if (RzDateTimePicker_Tot->date() < RzDateTimePicker_Van->date()) {
        Dlg::warning(QStringLiteral("De einddatum ligt voor de begindatum."));
        return std::nullopt;
    }
    return reports.vatOverview(RzDateTimePicker_Van->date(), RzDateTimePicker_Tot->date());
}

// A new invoice or packing slip needs a number that can be booked before it goes out.
bool TForm_FactAfdruk::checkBeforeRealPrint()
{
    // Copies and reports book no number, so they need no check.
    if (m_sheet != Factuur || m_copy)
        return true;
    InvoiceBooking booking(m_factuur.databaseFunctions(), m_factuur.system());
    InvoiceBooking::Booking planned;
    planned.kind = invoiceOptions().kind;
    planned.number = RzEdit_FactNummer->text();
    planned.date = DateTimePicker->date();
    // A problem with the number stops the output and puts the focus on the number field.
    if (const QString problem = booking.check(planned); !problem.isEmpty()) {
        Dlg::warning(problem);
        RzEdit_FactNummer->setFocus();
        return false;
    }
    if (planned.kind != InvoiceBooking::Kind::Invoice)
        return true;
    // Warnings from here on are shown but do not stop the output.
    if (const QString warning = InvoiceBooking::numberWarning(planned.number); !warning.isEmpty())
        Dlg::warning(warning);
    const Table &customers = m_factuur.wwTable_Klanten;
    // Reverse charge without a customer VAT number only warns.
    if (RzRadioGroup_Btw->checkedId() == int(VatTreatment::Shifted)
        && customers.value(QStringLiteral("BTWnr")).toString().trimmed().isEmpty())
        Dlg::warning(QStringLiteral("De klant heeft geen BTW-nummer; bij BTW Verlegd hoort dat nummer op de factuur."));
    return true;
}

void TForm_FactAfdruk::Action_PrintExecute()
{
    // Order: check, lay out, print, then confirm. When printing fails or is cancelled, nothing is
    // booked.
    if (!checkBeforeRealPrint())
        return;
    const std::optional<report::PageModel> model = layoutDocument();
    if (!model || !printDocument(*model))
        return;
    confirmBooking();
}

void TForm_FactAfdruk::Action_PdfOpslaanExecute()
{
    // The same path as printing, with the PDF as output.
    if (!checkBeforeRealPrint())
        return;
    const std::optional<report::PageModel> model = layoutDocument();
    if (!model || !saveDocumentAsPdf(*model))
        return;
    confirmBooking();
}

void TForm_FactAfdruk::confirmBooking()
{
    // Nothing to book: a copy closes the dialog, other sheets stay open for more output.
    if (m_lastPrinted == Printed::Nothing) {
        if (m_copy)
            accept();
        return;
    }
    const bool invoice = m_printed.kind == InvoiceBooking::Kind::Invoice;
    const QString question = m_lastPrinted == Printed::Invoice && !invoice
                                 ? QStringLiteral("Pakbon akkoord en regels boeken?")
                                 : QStringLiteral("Factuur akkoord en regels wegboeken?");
    // The default answer is No; declining leaves everything unbooked and the dialog open.
    if (!Dlg::ask(question, Dlg::captionConfirmation, Dlg::Answer::No))
        return;
    try {
        if (m_lastPrinted == Printed::Invoice) {
            InvoiceBooking(m_factuur.databaseFunctions(), m_factuur.system()).book(m_printed);
        } else {
            InvoiceReports reports(m_factuur.databaseFunctions(), m_factuur.system());
            reports.bookReminder(m_reminded, m_remindedModel);
        }
    } catch (const EngineError &error) {
        Dlg::error(error.message());
        return;
    }
    // Cleared before closing, so the same output cannot be booked twice.
    m_lastPrinted = Printed::Nothing;
    accept();
}

void TForm_FactAfdruk::saveLayout(UserSettings &settings, const QString &section)
{
    TAfdrukForm::saveLayout(settings, section);
    settings.writeBool(section, QStringLiteral("Factuur"), RadioButton_Factuur->isChecked());
    settings.writeInteger(section, QStringLiteral("Btw"), RzRadioGroup_Btw->checkedId());
    // Check boxes are stored under their object names, so renaming an object loses its saved
    // value.
    const QList<QCheckBox *> boxes{RzCheckBox_Aantallen, RzCheckBox_Prijsperstuk, RzCheckBox_Kortingskolom,
                                   RzCheckBox_Datumafdrukken, RzCheckBox_BTWkolom, RzCheckBox_Prijzen,
                                   RzCheckBox_Handtekening, RzCheckBox_Logo};
    for (QCheckBox *box : boxes)
        settings.writeBool(section, box->objectName(), box->isChecked());
    settings.writeInteger(section, QStringLiteral("Copies"), copies());
}

void TForm_FactAfdruk::restoreLayout(const UserSettings &settings, const QString &section)
{
    TAfdrukForm::restoreLayout(settings, section);
    const QList<QCheckBox *> boxes{RzCheckBox_Aantallen, RzCheckBox_Prijsperstuk, RzCheckBox_Kortingskolom,
                                   RzCheckBox_Datumafdrukken, RzCheckBox_BTWkolom, RzCheckBox_Prijzen,
                                   RzCheckBox_Handtekening, RzCheckBox_Logo};
    // A value missing from the settings keeps the box's current state.
    for (QCheckBox *box : boxes)
        box->setChecked(settings.readBool(section, box->objectName(), box->isChecked()));
    // An unknown or missing Btw id gives no button, and the default choice stays.
    if (QAbstractButton *vat = RzRadioGroup_Btw->button(settings.readInteger(section, QStringLiteral("Btw"), -1)))
        vat->setChecked(true);
    RzSpinEdit_AantalAfdruk->setValue(settings.readInteger(section, QStringLiteral("Copies"), copies()));
    // A copy keeps its invoice kind and the number from the history, so neither is restored.
    if (!m_copy) {
        const bool invoice = settings.readBool(section, QStringLiteral("Factuur"), true);
        (invoice ? RadioButton_Factuur : RadioButton_Pakbon)->setChecked(true);
        // Called explicitly because setChecked on a button that is already checked emits no
        // toggled, and the number would not be proposed.
        kindChanged();
    }
}
