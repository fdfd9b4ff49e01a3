/*
 * A print dialog for post-calculation, built on TAfdrukForm, that works on the module's current
 * project. Clicks on the radio groups and the check list change a PostcalcPrintOptions value, and
 * showOptions() then redraws every widget from that value, so the options object holds the
 * dialog's state. layoutDocument() turns the chosen report into a page model for the preview; the
 * employee and period overviews use the period asked for in TFrm_NacAfdrWerkn. An invoice is
 * printed only through the print action, which checks the number, prints, asks for approval and
 * then books it. The report, VAT mode, price type, logo and copies are saved to and restored from
 * the user settings.
 */
#include "postcalc/window/TFrm_NacAfdruk.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/TableActions.h"
#include "invoicing/InvoiceBooking.h"
#include "postcalc/PostcalcReport.h"
#include "postcalc/TDm_Nacalc.h"
#include "postcalc/window/TFrm_NacAfdrWerkn.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using Options = PostcalcPrintOptions;

// These keys are written by saveLayout and read by restoreLayout inside the form's settings
// section.
const QString reportKey = QStringLiteral("Afdruk");
const QString vatKey = QStringLiteral("Btw");
const QString typeKey = QStringLiteral("Type");
const QString logoKey = QStringLiteral("Logo");
const QString copiesKey = QStringLiteral("AantalAfdruk");

} // namespace

// The period starts as PostcalcOverview's default for today and is kept between askPeriod() calls,
// so the next overview opens with the last period chosen.
TFrm_NacAfdruk::TFrm_NacAfdruk(TDm_Nacalc &module, QWidget *parent)
    : TAfdrukForm(parent), m_module(module), m_period(PostcalcOverview::defaultPeriod(QDate::currentDate()))
{
    setObjectName(QStringLiteral("Frm_NacAfdruk"));
    setWindowTitle(QStringLiteral("Afdrukken"));

    RzCheckBox_Logo = new QCheckBox(QStringLiteral("Logo"), toolBar());
    RzCheckBox_Logo->setObjectName(QStringLiteral("RzCheckBox_Logo"));
    RzCheckBox_Logo->setToolTip(QStringLiteral("Logo afdrukken"));
    RzCheckBox_Logo->setChecked(true);
    toolBar()->insertWidget(toolBarSpacer(), RzCheckBox_Logo);

    auto *sheet = new QWidget(PageControl);
    sheet->setObjectName(QStringLiteral("TabSheet_Afdrukken"));
    PageControl->addTab(sheet, QStringLiteral("Afdrukken"));
    // The dialog has a single page, so its tab bar is hidden.
    PageControl->tabBar()->hide();

    // Button ids are list positions, and showOptions() looks buttons up by int(m_options.report),
    // so each text must sit at its Report value. The empty fourth entry keeps Factuur at id 4 and
    // is disabled below.
    RzRadioGroup_Afdruk = radioGroup(sheet, "RzRadioGroup_Afdruk", QStringLiteral("Afdrukken"),
                                     QStringLiteral("Selecteer de gewenste afdruk"),
                                     {QStringLiteral("Nacalculatie"), QStringLiteral("Werknemers"), QStringLiteral("Periodeoverzicht"),
                                      QString(), QStringLiteral("Factuur")},
                                     reportButtons);
    reportButtons->button(3)->setEnabled(false);
    // The VAT ids 0 to 3 are the same range that restoreLayout accepts.
    RzRadioGroup_Btw = radioGroup(sheet, "RzRadioGroup_Btw", QStringLiteral("Btw (Afdruk)"),
                                  QStringLiteral("Selecteer hoe de BTW afgedrukt moet worden"),
                                  {QStringLiteral("Inclusief BTW"), QStringLiteral("Exclusief BTW"), QStringLiteral("BTW Verlegd"),
                                   QStringLiteral("Geen BTW")},
                                  vatButtons);
    RzRadioGroup_Type = radioGroup(sheet, "RzRadioGroup_Type", QStringLiteral("Afdruk"), QString(),
                                   {QStringLiteral("Inkoop"), QStringLiteral("Verkoop")}, priceButtons);

    auto *amounts = new QGroupBox(QStringLiteral("Bedragen afdrukken"), sheet);
    amounts->setObjectName(QStringLiteral("GroupBox_Bedragen"));
    RzCheckList = new QListWidget(amounts);
    RzCheckList->setObjectName(QStringLiteral("RzCheckList"));
    RzCheckList->setToolTip(QStringLiteral("Geef aan wat afgedrukt moet worden"));
    // There is one checkable row per option item, and the row index is the Item value. The
    // itemChanged handler relies on this when it converts RzCheckList->row(item) back to an Item.
    for (int item = 0; item < Options::itemCount; ++item) {
        auto *entry = new QListWidgetItem(Options::itemName(Options::Item(item)), RzCheckList);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    }
    auto *amountsLayout = new QVBoxLayout(amounts);
    amountsLayout->addWidget(RzCheckList);

    auto *invoice = new QGroupBox(QStringLiteral("Factuur"), sheet);
    invoice->setObjectName(QStringLiteral("GroupBox_Factuur"));
    RzEdit_FactNummer = new QLineEdit(invoice);
    RzEdit_FactNummer->setObjectName(QStringLiteral("RzEdit_FactNummer"));
    // The length is capped at InvoiceBooking::numberSize, so longer numbers cannot be typed.
    RzEdit_FactNummer->setMaxLength(InvoiceBooking::numberSize);
    RzEdit_FactNummer->setToolTip(QStringLiteral("Factuurnummer"));
    RzDateTimePicker_Datum = new QDateEdit(QDate::currentDate(), invoice);
    RzDateTimePicker_Datum->setObjectName(QStringLiteral("RzDateTimePicker_Datum"));
    RzDateTimePicker_Datum->setCalendarPopup(true);
    RzDateTimePicker_Datum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    CheckBox_Datum = addChoice<QCheckBox>(invoice, "CheckBox_Datum", QStringLiteral("Datum"), QStringLiteral("Datum afdrukken"));
    RzCheckBox_BTWKolom = addChoice<QCheckBox>(invoice, "RzCheckBox_BTWKolom", QStringLiteral("BTW Kolom"),
                                               QStringLiteral("BTW-code per regel afdrukken"));
    auto *numberLabel = new QLabel(QStringLiteral("Factuur&nummer"), invoice);
    numberLabel->setBuddy(RzEdit_FactNummer);
    auto *dateLabel = new QLabel(QStringLiteral("Factuur&datum"), invoice);
    dateLabel->setBuddy(RzDateTimePicker_Datum);
    auto *invoiceLayout = new QGridLayout(invoice);
    invoiceLayout->addWidget(numberLabel, 0, 0);
    invoiceLayout->addWidget(RzEdit_FactNummer, 0, 1);
    invoiceLayout->addWidget(dateLabel, 1, 0);
    invoiceLayout->addWidget(RzDateTimePicker_Datum, 1, 1);
    invoiceLayout->addWidget(CheckBox_Datum, 2, 0);
    invoiceLayout->addWidget(RzCheckBox_BTWKolom, 2, 1);
    invoiceLayout->setRowStretch(3, 1);

    auto *grid = new QGridLayout(sheet);
    grid->addWidget(RzRadioGroup_Afdruk, 0, 0, 2, 1);
    grid->addWidget(RzRadioGroup_Btw, 0, 1);
    grid->addWidget(RzRadioGroup_Type, 1, 1);
    grid->addWidget(amounts, 0, 2, 2, 1);
    grid->addWidget(invoice, 0, 3, 2, 1);

    // The rules answer the user's clicks only; showOptions() blocks the signals it causes.
    connect(reportButtons, &QButtonGroup::idClicked, this, [this](int id) { RzRadioGroup_AfdrukClick(id); });
    // A VAT click only stores the value; nothing is redrawn.
    connect(vatButtons, &QButtonGroup::idClicked, this, [this](int id) { m_options.vat = Options::Vat(id); });
    // A price click goes through choosePrices() and then a full redraw, so any options that the
    // price type changed are shown.
    connect(priceButtons, &QButtonGroup::idClicked, this, [this](int id) {
        m_options.choosePrices(Options::Prices(id));
        showOptions();
    });
    // itemChanged also fires when showOptions() sets check states and flags. The QSignalBlocker
    // there stops those changes from coming back into this handler.
    connect(RzCheckList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_options.checkItem(Options::Item(RzCheckList->row(item)), item->checkState() == Qt::Checked);
        showOptions();
    });
    // Draws the initial widget state from the default options.
    showOptions();
}

// Makes a titled box with one radio button per text, named name_0, name_1 and so on. Each button's
// id is its index, and the new QButtonGroup is handed back through the buttons reference.
QGroupBox *TFrm_NacAfdruk::radioGroup(QWidget *parent, const char *name, const QString &title, const QString &hint,
                                      const QStringList &items, QButtonGroup *&buttons)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    box->setStatusTip(hint);
    buttons = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        button->setObjectName(QLatin1String(name) + QStringLiteral("_") + QString::number(i));
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return box;
}

void TFrm_NacAfdruk::showOptions()
{
    // Only the list needs blocking: setChecked on a radio button does not emit
    // QButtonGroup::idClicked, which Qt sends only for user clicks.
    const QSignalBlocker blockList(RzCheckList);
    reportButtons->button(int(m_options.report))->setChecked(true);
    vatButtons->button(int(m_options.vat))->setChecked(true);
    priceButtons->button(int(m_options.prices))->setChecked(true);
    for (int item = 0; item < Options::itemCount; ++item) {
        QListWidgetItem *entry = RzCheckList->item(item);
        entry->setCheckState(m_options.checked[std::size_t(item)] ? Qt::Checked : Qt::Unchecked);
        const Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        // A disabled item keeps its checkbox and stays selectable, but without ItemIsEnabled it is
        // greyed out and cannot be toggled.
        entry->setFlags(m_options.enabled[std::size_t(item)] ? flags | Qt::ItemIsEnabled : flags);
    }
    RzCheckList->setEnabled(m_options.optionsEnabled);
    RzRadioGroup_Btw->setEnabled(m_options.optionsEnabled);
    RzRadioGroup_Type->setEnabled(m_options.optionsEnabled);
    RzCheckBox_BTWKolom->setEnabled(m_options.vatColumnEnabled);
    // The invoice number, date, date checkbox and logo can be changed only while the invoice
    // report is chosen.
    const bool invoice = m_options.isInvoice();
    RzEdit_FactNummer->setEnabled(invoice);
    RzDateTimePicker_Datum->setEnabled(invoice);
    CheckBox_Datum->setEnabled(invoice);
    RzCheckBox_Logo->setEnabled(invoice);
}

void TFrm_NacAfdruk::RzRadioGroup_AfdrukClick(int item)
{
    const Options::Report kind = Options::Report(item);
    // The period dialog's answer does not stop the report from being chosen. If the user cancels,
    // the previous period and choice stay.
    if (kind == Options::Report::Werknemers || kind == Options::Report::Periodeoverzicht)
        askPeriod();
    // When chooseReport() returns true, a proposed invoice number is filled in, replacing whatever
    // was typed.
    if (m_options.chooseReport(kind))
        RzEdit_FactNummer->setText(
            InvoiceBooking(m_module.databaseFunctions(), m_module.system()).proposedNumber(InvoiceBooking::Kind::Invoice));
    showOptions();
}

// Returns false on cancel and leaves the period and choice unchanged.
bool TFrm_NacAfdruk::askPeriod()
{
    TFrm_NacAfdrWerkn dialog(m_period, m_overviewChoice, this);
    if (showModal(&dialog) != QDialog::Accepted)
        return false;
    m_period = dialog.period();
    m_overviewChoice = dialog.choice();
    return true;
}

QMarginsF TFrm_NacAfdruk::unprintable()
{
    // The printer's minimum margins, in millimetres, are used as the unprintable area of the page
    // setup.
    QPageLayout layout = printer().pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

bool TFrm_NacAfdruk::invoiceNumberAccepted()
{
    InvoiceBooking::Booking planned;
    planned.number = RzEdit_FactNummer->text().trimmed();
    planned.date = RzDateTimePicker_Datum->date();
    // check() returns empty text when the planned number and date are acceptable. Otherwise the
    // text is shown as a warning.
    const QString problem = InvoiceBooking(m_module.databaseFunctions(), m_module.system()).check(planned);
    if (!problem.isEmpty()) {
        Dlg::warning(problem);
        RzEdit_FactNummer->setFocus();
        return false;
    }
    return true;
}

bool TFrm_NacAfdruk::previewMayPrint() const
{
    // Only the print action books an invoice.
    return !m_options.isInvoice();
}

// Each build runs inside TableActions::run, so if the build fails before setting the model, the
// result is nullopt. A nullopt model means there is nothing to preview.
std::optional<report::PageModel> TFrm_NacAfdruk::layoutDocument()
{
    std::optional<report::PageModel> model;
    report::PageSetup setup = pageSetup();
    setup.unprintable = unprintable();
    switch (m_options.report) {
    case Options::Report::Werknemers:
    case Options::Report::Periodeoverzicht: {
        // Periodeoverzicht maps to PeriodOverview. Werknemers maps to AllHours when "Alle
        // projecten" was chosen in the period dialog, otherwise to ManDays.
        const PostcalcOverview::Kind kind = m_options.report == Options::Report::Periodeoverzicht ? PostcalcOverview::Kind::PeriodOverview
                                            : m_overviewChoice == 1                              ? PostcalcOverview::Kind::AllHours
                                                                                                 : PostcalcOverview::Kind::ManDays;
        TableActions::run([&] {
            PostcalcOverview overview(m_module, kind, m_period, m_module.currentProjectId());
            overview.setPageSetup(setup);
            model = overview.build();
        });
        return model;
    }
    case Options::Report::Factuur: {
        // The invoice preview checks the number first and returns nothing when it is refused. It
        // never books anything.
        if (!invoiceNumberAccepted())
            return std::nullopt;
        TableActions::run([&] {
            PostcalcReport report(m_module, m_options);
            report.setPageSetup(setup);
            report.setInvoice({RzEdit_FactNummer->text().trimmed(), RzDateTimePicker_Datum->date(), CheckBox_Datum->isChecked(),
                               RzCheckBox_BTWKolom->isChecked(), RzCheckBox_Logo->isChecked()});
            model = report.buildInvoice();
        });
        return model;
    }
    case Options::Report::Nacalculatie:
        break;
    }
    // Only Nacalculatie breaks out of the switch to reach this general post-calculation report.
    TableActions::run([&] {
        PostcalcReport report(m_module, m_options);
        report.setPageSetup(setup);
        model = report.build();
    });
    return model;
}

void TFrm_NacAfdruk::Action_PrintExecute()
{
    // Reports other than the invoice use the base print unchanged.
    if (!m_options.isInvoice()) {
        TAfdrukForm::Action_PrintExecute();
        return;
    }
    // Each step below returns early and leaves the dialog open if it fails: number check, build,
    // print, approval, booking. Only a completed booking closes the dialog as accepted.
    if (!invoiceNumberAccepted())
        return;
    const QString number = RzEdit_FactNummer->text().trimmed();
    // The number warning is for information only; printing goes on after it.
    if (const QString warning = InvoiceBooking::numberWarning(number); !warning.isEmpty())
        Dlg::warning(warning);
    PostcalcReport report(m_module, m_options);
    report::PageSetup setup = pageSetup();
    setup.unprintable = unprintable();
    report.setPageSetup(setup);
    report.setInvoice({number, RzDateTimePicker_Datum->date(), CheckBox_Datum->isChecked(), RzCheckBox_BTWKolom->isChecked(),
                       RzCheckBox_Logo->isChecked()});
    std::optional<report::PageModel> model;
    if (!TableActions::run([&] { model = report.buildInvoice(); }) || !model)
        return;
    if (!printDocument(*model))
        return;
    // The default answer is No, so confirming without thinking does not book the lines.
    if (!Dlg::ask(QStringLiteral("Factuur akkoord en regels wegboeken?"), Dlg::captionConfirmation, Dlg::Answer::No))
        return;
    try {
        // The booking comes from the same report object that built the printed invoice. An
        // EngineError is reported and leaves the dialog open.
        InvoiceBooking(m_module.databaseFunctions(), m_module.system()).book(report.booking());
    } catch (const EngineError &failure) {
        Dlg::error(QStringLiteral("De factuur is niet geboekt: %1").arg(failure.message()));
        return;
    }
    closeWith(QDialog::Accepted);
}

void TFrm_NacAfdruk::saveLayout(UserSettings &settings, const QString &section)
{
    // The base layout is saved first; then this form's own choices are saved under their keys.
    TAfdrukForm::saveLayout(settings, section);
    settings.writeInteger(section, reportKey, int(m_options.report));
    settings.writeInteger(section, vatKey, int(m_options.vat));
    settings.writeInteger(section, typeKey, int(m_options.prices));
    settings.writeBool(section, logoKey, RzCheckBox_Logo->isChecked());
    settings.writeInteger(section, copiesKey, copies());
}

void TFrm_NacAfdruk::restoreLayout(const UserSettings &settings, const QString &section)
{
    TAfdrukForm::restoreLayout(settings, section);
    // A stored VAT value outside 0 to 3 is ignored, and the current VAT mode stays.
    const int vat = settings.readInteger(section, vatKey, int(Options::Vat::Exclusief));
    if (vat >= 0 && vat <= 3)
        m_options.vat = Options::Vat(vat);
    // The stored choices are put back as they were, without the rules of a click.
    m_options.prices = settings.readInteger(section, typeKey, 0) == 1 ? Options::Prices::Verkoop : Options::Prices::Inkoop;
    RzCheckBox_Logo->setChecked(settings.readBool(section, logoKey, true));
    // Copies are at least 1, even when the stored value is zero or negative.
    RzSpinEdit_AantalAfdruk->setValue(std::max(1, settings.readInteger(section, copiesKey, 1)));
    const int kind = settings.readInteger(section, reportKey, 0);
    // Only reports 0 to 2 and Factuur are restored; the placeholder id 3 and unknown values leave
    // the current report. No period is asked for here, so a restored overview uses the default
    // period.
    if (kind == int(Options::Report::Factuur) || (kind >= 0 && kind <= 2)) {
        if (m_options.chooseReport(Options::Report(kind)))
            RzEdit_FactNummer->setText(
                InvoiceBooking(m_module.databaseFunctions(), m_module.system()).proposedNumber(InvoiceBooking::Kind::Invoice));
    }
    showOptions();
}
