#include "estimating/window/TForm_BegrAfdruk.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "database/EngineError.h"
#include "documents/layout/PrintOperations.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/print/EstimateCsvExport.h"
#include "estimating/print/EstimatePrint.h"
#include "frame/UserSettings.h"
#include "invoicing/InvoiceBooking.h"
#include "settings/TDm_System.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString keyLogo = QStringLiteral("Logo");
const QString keyAfbreken = QStringLiteral("Afbreken");
const QString keyDocument = QStringLiteral("Afdruk");
const QString keyVat = QStringLiteral("Btw");
const QString keyCopies = QStringLiteral("AantalAfdruk");
const QString keyAdjust = QStringLiteral("Aanpassen");
const QString keyInclVat = QStringLiteral("InclBtw");
const QString keyChecks = QStringLiteral("Bedragen");

QString sumText(double value) { return value == 0 ? QString() : Formats::formatFixed(value, 2); }

} // namespace

TForm_BegrAfdruk::TForm_BegrAfdruk(TDm_Begroten &module, const QString &firm, QWidget *parent)
    : TAfdrukForm(parent), m_module(module), m_firm(firm)
{
    setObjectName(QStringLiteral("Form_BegrAfdruk"));
    setWindowTitle(QStringLiteral("Begroting/offerte afdrukken"));
    m_locations = module.projectLocatie();

    RzChckBx_Afbreken = new QCheckBox(QStringLiteral("Afbreken"), toolBar());
    RzChckBx_Afbreken->setObjectName(QStringLiteral("RzChckBx_Afbreken"));
    RzChckBx_Afbreken->setToolTip(QStringLiteral("Een omschrijving mag over twee pagina's verdeeld worden"));
    RzChckBx_Afbreken->setChecked(true);
    toolBar()->insertWidget(toolBarSpacer(), RzChckBx_Afbreken);
    RzCheckBox_Logo = new QCheckBox(QStringLiteral("Logo"), toolBar());
    RzCheckBox_Logo->setObjectName(QStringLiteral("RzCheckBox_Logo"));
    RzCheckBox_Logo->setToolTip(QStringLiteral("Logo afdrukken"));
    RzCheckBox_Logo->setStatusTip(QStringLiteral("Logo afdrukken"));
    toolBar()->insertWidget(toolBarSpacer(), RzCheckBox_Logo);
    Action_Formulieren = new QAction(QStringLiteral("Formulieren"), this);
    Action_Formulieren->setObjectName(QStringLiteral("Action_Formulieren"));
    Action_Formulieren->setToolTip(QStringLiteral("Formulieren"));
    Action_Formulieren->setStatusTip(QStringLiteral("Formulieren"));
    toolBar()->insertAction(toolBarSpacer(), Action_Formulieren);
    if (QWidget *button = toolBar()->widgetForAction(Action_Formulieren))
        button->setObjectName(QStringLiteral("BtnNote"));
    Action_Export = new QAction(QStringLiteral("Exporteren"), this);
    Action_Export->setObjectName(QStringLiteral("Action_Export"));
    Action_Export->setToolTip(QStringLiteral("Exporteren naar csv bestand"));
    Action_Export->setStatusTip(QStringLiteral("Exporteren naar csv bestand"));
    toolBar()->insertAction(toolBarSpacer(), Action_Export);
    if (QWidget *button = toolBar()->widgetForAction(Action_Export))
        button->setObjectName(QStringLiteral("BtnExport"));
    connect(Action_Export, &QAction::triggered, this, [this] { Action_ExportExecute(); });
    connect(Action_Formulieren, &QAction::triggered, this, [this] { Action_FormulierenExecute(); });

    buildPage();

    // The project's totals are computed (and stored on it) as the window opens.
    EstimateCalculation calculation([this](const QString &code) { return m_module.system().vatPercentage(code); });
    calculation.surcharges = module.projectSurcharges();
    try {
        module.ZetLocatieModus(m_locations);
        module.BerekenProjectTotalen(calculation);
    } catch (const EngineError &error) {
        Dlg::error(QStringLiteral("De projecttotalen zijn niet berekend.\r\n") + error.message());
    }
    m_costTotal = calculation.Rekenbedrag;
    m_costVat = calculation.RekenBtw;
    m_contractTotal = calculation.Aanneemsom;
    m_contractVat = calculation.AanneemBtw;
    m_desired = Money::round(m_contractTotal);
    showPreviousRounding();
    RzRadioGroup_AfdrukClick();
    showSums();
}

void TForm_BegrAfdruk::buildPage()
{
    auto *sheet = new QWidget(PageControl);
    sheet->setObjectName(QStringLiteral("TabSheet_Afdruk"));
    PageControl->addTab(sheet, QStringLiteral("Afdrukken"));
    auto *grid = new QGridLayout(sheet);

    auto *documents = new QGroupBox(QStringLiteral("Afdrukken"), sheet);
    documents->setObjectName(QStringLiteral("RzRadioGroup_Afdruk"));
    documents->setToolTip(QStringLiteral("Selecteer de gewenste afdruk"));
    auto *documentLayout = new QVBoxLayout(documents);
    RzRadioGroup_Afdruk = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(EstimatePrintOptions::documentCaption(EstimateDocument(i)), documents);
        button->setObjectName(QStringLiteral("RadioButton_Afdruk%1").arg(i));
        RzRadioGroup_Afdruk->addButton(button, i);
        documentLayout->addWidget(button);
    }
    RzRadioGroup_Afdruk->button(0)->setChecked(true);
    RzEdit_FactNummer = new QLineEdit(documents);
    RzEdit_FactNummer->setObjectName(QStringLiteral("RzEdit_FactNummer"));
    RzEdit_FactNummer->setMaxLength(InvoiceBooking::numberSize);
    RzEdit_FactNummer->setToolTip(QStringLiteral("Factuurnummer"));
    documentLayout->addWidget(RzEdit_FactNummer);

    auto *vat = new QGroupBox(QStringLiteral("Btw (Afdruk)"), sheet);
    vat->setObjectName(QStringLiteral("RzRadioGroup_Btw"));
    vat->setToolTip(QStringLiteral("Selecteer hoe de BTW afgedrukt moet worden"));
    auto *vatLayout = new QVBoxLayout(vat);
    RzRadioGroup_Btw = new QButtonGroup(this);
    const QStringList vatCaptions{QStringLiteral("Inclusief BTW"), QStringLiteral("Exclusief BTW"), QStringLiteral("BTW Verlegd"),
                                  QStringLiteral("Geen BTW")};
    for (int i = 0; i < vatCaptions.size(); ++i) {
        auto *button = new QRadioButton(vatCaptions[i], vat);
        button->setObjectName(QStringLiteral("RadioButton_Btw%1").arg(i));
        RzRadioGroup_Btw->addButton(button, i);
        vatLayout->addWidget(button);
    }
    RzRadioGroup_Btw->button(int(VatChoice::Exclusief))->setChecked(true);
    RzCheckBox_Verkort = new QCheckBox(QStringLiteral("Verkort"), vat);
    RzCheckBox_Verkort->setObjectName(QStringLiteral("RzCheckBox_Verkort"));
    RzCheckBox_Verkort->setTristate(true);
    RzCheckBox_Verkort->setToolTip(QStringLiteral("Aangevinkt: verkorte offerte; grijs: prijslijst"));
    vatLayout->addWidget(RzCheckBox_Verkort);
    vatLayout->addStretch(1);

    auto *sums = new QGroupBox(QStringLiteral("Berekening"), sheet);
    sums->setObjectName(QStringLiteral("GroupBox_Berekening"));
    auto *sumsLayout = new QGridLayout(sums);
    sumsLayout->addWidget(new QLabel(QStringLiteral("Rekenbedrag "), sums), 0, 0);
    Label_Rekenbedrag = new QLabel(sums);
    Label_Rekenbedrag->setObjectName(QStringLiteral("Label_Rekenbedrag"));
    Label_Rekenbedrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sumsLayout->addWidget(Label_Rekenbedrag, 0, 1);
    auto *contractLabel = new QLabel(QStringLiteral("&Aanneemsom"), sums);
    sumsLayout->addWidget(contractLabel, 1, 0);
    RzNumericEdit_GewenstTotaal = new QLineEdit(sums);
    RzNumericEdit_GewenstTotaal->setObjectName(QStringLiteral("RzNumericEdit_GewenstTotaal"));
    RzNumericEdit_GewenstTotaal->setAlignment(Qt::AlignRight);
    RzNumericEdit_GewenstTotaal->setToolTip(QStringLiteral("Vul hier een nieuwe aanneemsom in"));
    contractLabel->setBuddy(RzNumericEdit_GewenstTotaal);
    sumsLayout->addWidget(RzNumericEdit_GewenstTotaal, 1, 1);
    RzCheckBox_InclBtw = new QCheckBox(QStringLiteral("Inclusief BTW"), sums);
    RzCheckBox_InclBtw->setObjectName(QStringLiteral("RzCheckBox_InclBtw"));
    RzCheckBox_InclBtw->setToolTip(QStringLiteral("Weergave aanneemsom incl. BTW"));
    sumsLayout->addWidget(RzCheckBox_InclBtw, 2, 0);
    RzCheckBox_GewenstTotaal = new QCheckBox(QStringLiteral("Aanpassen"), sums);
    RzCheckBox_GewenstTotaal->setObjectName(QStringLiteral("RzCheckBox_GewenstTotaal"));
    RzCheckBox_GewenstTotaal->setToolTip(QStringLiteral("Aanneemsom op afdruk aanpassen"));
    RzCheckBox_GewenstTotaal->setEnabled(false);
    sumsLayout->addWidget(RzCheckBox_GewenstTotaal, 2, 1);

    auto *amounts = new QGroupBox(QStringLiteral("Bedragen afdrukken"), sheet);
    amounts->setObjectName(QStringLiteral("GroupBox_Bedragen"));
    auto *amountsLayout = new QVBoxLayout(amounts);
    JvxCheckListBox = new QListWidget(amounts);
    JvxCheckListBox->setObjectName(QStringLiteral("JvxCheckListBox"));
    for (int i = 0; i < amountItemCount; ++i) {
        auto *item = new QListWidgetItem(EstimatePrintOptions::amountCaption(AmountItem(i)), JvxCheckListBox);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(i <= int(AmountItem::Begrotingstotaal) ? Qt::Checked : Qt::Unchecked);
    }
    amountsLayout->addWidget(JvxCheckListBox);

    auto *dateLabel = new QLabel(QStringLiteral("&Datum"), sheet);
    RzDateTimePicker_Datum = new QDateEdit(QDate::currentDate(), sheet);
    RzDateTimePicker_Datum->setObjectName(QStringLiteral("RzDateTimePicker_Datum"));
    RzDateTimePicker_Datum->setCalendarPopup(true);
    RzDateTimePicker_Datum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    dateLabel->setBuddy(RzDateTimePicker_Datum);

    GroupBox_Werkbegroting = new QGroupBox(QStringLiteral("Werkbegroting"), sheet);
    GroupBox_Werkbegroting->setObjectName(QStringLiteral("GroupBox_Werkbegroting"));
    GroupBox_Werkbegroting->setToolTip(QStringLiteral("Werkbegroting (met uren, zonder prijzen)"));
    auto *workLayout = new QHBoxLayout(GroupBox_Werkbegroting);
    CheckBox_Werkbegroting = new QCheckBox(QStringLiteral("Afdrukken"), GroupBox_Werkbegroting);
    CheckBox_Werkbegroting->setObjectName(QStringLiteral("CheckBox_Werkbegroting"));
    workLayout->addWidget(CheckBox_Werkbegroting);
    workLayout->addWidget(new QLabel(QStringLiteral("Aantal uren verhogen of verlagen met"), GroupBox_Werkbegroting));
    SpinEdit_Uren = new QSpinBox(GroupBox_Werkbegroting);
    SpinEdit_Uren->setObjectName(QStringLiteral("SpinEdit_Uren"));
    SpinEdit_Uren->setRange(-99, 1000);
    SpinEdit_Uren->setSuffix(QStringLiteral(" %"));
    workLayout->addWidget(SpinEdit_Uren);

    grid->addWidget(documents, 0, 0);
    grid->addWidget(vat, 0, 1);
    grid->addWidget(sums, 0, 2);
    grid->addWidget(amounts, 1, 0, 1, 2);
    auto *side = new QVBoxLayout;
    side->addWidget(dateLabel);
    side->addWidget(RzDateTimePicker_Datum);
    side->addStretch(1);
    grid->addLayout(side, 1, 2);
    grid->addWidget(GroupBox_Werkbegroting, 2, 0, 1, 3);

    connect(RzRadioGroup_Afdruk, &QButtonGroup::idClicked, this, [this] { RzRadioGroup_AfdrukClick(); });
    connect(RzCheckBox_InclBtw, &QCheckBox::toggled, this, [this] { RzCheckBox_InclBtwClick(); });
    connect(RzNumericEdit_GewenstTotaal, &QLineEdit::editingFinished, this, [this] { GewenstTotaalEdited(); });
    connect(JvxCheckListBox, &QListWidget::itemChanged, this, [this] { CheckListChanged(); });
}

bool TForm_BegrAfdruk::itemChecked(AmountItem item) const
{
    return JvxCheckListBox->item(int(item))->checkState() == Qt::Checked;
}

bool TForm_BegrAfdruk::itemEnabled(AmountItem item) const
{
    return JvxCheckListBox->item(int(item))->flags().testFlag(Qt::ItemIsEnabled);
}

void TForm_BegrAfdruk::setItemChecked(AmountItem item, bool checked)
{
    JvxCheckListBox->item(int(item))->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TForm_BegrAfdruk::setItemEnabled(AmountItem item, bool enabled)
{
    QListWidgetItem *entry = JvxCheckListBox->item(int(item));
    entry->setFlags(enabled ? entry->flags() | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable
                            : entry->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
}

EstimateDocument TForm_BegrAfdruk::document() const { return EstimateDocument(std::max(0, RzRadioGroup_Afdruk->checkedId())); }

void TForm_BegrAfdruk::RzRadioGroup_AfdrukClick()
{
    m_updating = true;
    const EstimateDocument chosen = document();
    GroupBox_Werkbegroting->setEnabled(false);
    for (int i = 0; i < amountItemCount; ++i)
        setItemEnabled(AmountItem(i), true);
    RzEdit_FactNummer->setEnabled(chosen == EstimateDocument::Factuur);
    switch (chosen) {
    case EstimateDocument::Begroting:
        setItemChecked(AmountItem::Aantallen, true);
        setItemEnabled(AmountItem::Aantallen, false);
        setItemEnabled(AmountItem::Regeltotalen, false);
        GroupBox_Werkbegroting->setEnabled(true);
        break;
    case EstimateDocument::Offerte:
    case EstimateDocument::Factuur:
        setItemChecked(AmountItem::InclusiefOpslagen, true);
        setItemEnabled(AmountItem::InclusiefOpslagen, false);
        if (chosen == EstimateDocument::Factuur) {
            InvoiceBooking booking(m_module.databaseFunctions(), m_module.system());
            RzEdit_FactNummer->setText(booking.proposedNumber(InvoiceBooking::Kind::Invoice));
        }
        break;
    case EstimateDocument::Opmeetstaat:
    case EstimateDocument::Detailstaat:
        for (int i = 0; i < amountItemCount; ++i)
            setItemEnabled(AmountItem(i), false);
        break;
    }
    if (!m_locations)
        setItemEnabled(AmountItem::Locatietotalen, false);
    m_updating = false;
    CheckListChanged();
}

void TForm_BegrAfdruk::CheckListChanged()
{
    if (m_updating)
        return;
    m_updating = true;
    // Unit prices only go with quantities.
    const bool quantities = itemChecked(AmountItem::Aantallen);
    if (itemEnabled(AmountItem::Aantallen) || document() == EstimateDocument::Begroting) {
        setItemEnabled(AmountItem::Stuksprijzen, quantities && document() != EstimateDocument::Opmeetstaat
                                                     && document() != EstimateDocument::Detailstaat);
        if (!quantities)
            setItemChecked(AmountItem::Stuksprijzen, false);
    }
    m_updating = false;
}

void TForm_BegrAfdruk::showSums()
{
    const bool incl = RzCheckBox_InclBtw->isChecked();
    Label_Rekenbedrag->setText(sumText(Money::round(incl ? m_costTotal + m_costVat : m_costTotal)));
    RzNumericEdit_GewenstTotaal->setText(sumText(Money::round(incl ? m_contractTotal + m_contractVat : m_contractTotal)));
}

void TForm_BegrAfdruk::RzCheckBox_InclBtwClick()
{
    showSums();
    m_desired = RzNumericEdit_GewenstTotaal->text().isEmpty() ? 0 : Formats::parseNumber(RzNumericEdit_GewenstTotaal->text()).value_or(0);
    RzCheckBox_GewenstTotaal->setChecked(false);
    CheckListChanged();
}

void TForm_BegrAfdruk::GewenstTotaalEdited()
{
    const QString text = RzNumericEdit_GewenstTotaal->text().trimmed();
    if (text.isEmpty()) {
        showSums();
        return;
    }
    const std::optional<double> value = Formats::parseAmount(text);
    if (!value || *value <= 0) {
        Dlg::warning(QStringLiteral("Ongeldige invoer"));
        showSums();
        return;
    }
    const double shown = Money::round(RzCheckBox_InclBtw->isChecked() ? m_contractTotal + m_contractVat : m_contractTotal);
    if (*value == m_desired || (*value == shown && !RzCheckBox_GewenstTotaal->isEnabled()))
        return;
    m_desired = *value;
    RzNumericEdit_GewenstTotaal->setText(sumText(m_desired));
    RzCheckBox_GewenstTotaal->setEnabled(true);
}

void TForm_BegrAfdruk::showPreviousRounding()
{
    const Table &project = m_module.wwTable_Project;
    if (!project.value(QStringLiteral("VcAanpassing")).toBool())
        return;
    const QString country = m_module.wwTable_Klanten.value(QStringLiteral("Landcode")).toString();
    const QString pattern = project.value(QStringLiteral("VcAfrondIncl")).toBool() ? QStringLiteral(" incl. %s") : QStringLiteral(" excl. %s");
    statusBar()->showMessage(QStringLiteral("Afgerond bedrag vorige afdruk € ")
                             + Formats::formatFixed(project.value(QStringLiteral("VcAanneemSom")).toDouble(), 2)
                             + layout::PrintOperations::GetBTWInfo(country, pattern));
}

EstimatePrintOptions TForm_BegrAfdruk::options() const
{
    EstimatePrintOptions o;
    o.document = document();
    o.vat = VatChoice(std::max(0, RzRadioGroup_Btw->checkedId()));
    switch (RzCheckBox_Verkort->checkState()) {
    case Qt::Unchecked: o.form = QuoteForm::Full; break;
    case Qt::Checked: o.form = QuoteForm::Short; break;
    case Qt::PartiallyChecked: o.form = QuoteForm::PriceList; break;
    }
    for (int i = 0; i < amountItemCount; ++i)
        o.amounts[std::size_t(i)] = itemChecked(AmountItem(i));
    o.logo = RzCheckBox_Logo->isChecked();
    o.afbreken = RzChckBx_Afbreken->isChecked();
    o.date = RzDateTimePicker_Datum->date();
    o.aanpassen = RzCheckBox_GewenstTotaal->isChecked();
    o.desiredSum = m_desired;
    o.desiredInclVat = RzCheckBox_InclBtw->isChecked();
    o.werkbegroting = o.document == EstimateDocument::Begroting && CheckBox_Werkbegroting->isChecked();
    o.hoursPercent = SpinEdit_Uren->value();
    o.invoiceNumber = RzEdit_FactNummer->text().trimmed();
    return o;
}

QMarginsF TForm_BegrAfdruk::unprintable()
{
    QPageLayout page = printer().pageLayout();
    page.setUnits(QPageLayout::Millimeter);
    return page.minimumMargins();
}

std::optional<report::PageModel> TForm_BegrAfdruk::layoutDocument()
{
    EstimatePrint run(m_module, options());
    return run.build(unprintable(), copies());
}

bool TForm_BegrAfdruk::previewMayPrint() const { return document() != EstimateDocument::Factuur; }

void TForm_BegrAfdruk::Action_PreviewExecute()
{
    EstimatePrint run(m_module, options());
    if (const std::optional<report::PageModel> model = run.build(unprintable()))
        previewDocument(*model, previewMayPrint());
}

void TForm_BegrAfdruk::Action_PrintExecute()
{
    const EstimatePrintOptions chosen = options();
    EstimatePrint run(m_module, chosen);
    if (chosen.isInvoice()) {
        // The number is checked before anything is printed.
        if (const QString problem = run.checkInvoice(); !problem.isEmpty()) {
            Dlg::warning(problem);
            RzEdit_FactNummer->setFocus();
            return;
        }
        if (const QString warning = InvoiceBooking::numberWarning(chosen.invoiceNumber); !warning.isEmpty())
            Dlg::warning(warning);
    }
    const std::optional<report::PageModel> model = run.build(unprintable(), copies());
    if (!model)
        return;
    if (!printDocument(*model))
        return;
    if (!chosen.isInvoice()) {
        run.storeContractSum();
        showPreviousRounding();
        return;
    }
    if (!Dlg::ask(EstimatePrint::bookQuestion(), Dlg::captionConfirmation, Dlg::Answer::No))
        return;
    if (run.bookInvoice())
        close();
}

void TForm_BegrAfdruk::Action_ExportExecute()
{
    const EstimatePrintOptions chosen = options();
    EstimatePrint run(m_module, chosen);
    QString folder = m_module.system().setting(QStringLiteral("ExportPath")).toString().trimmed();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = EstimateCsvExport::fileName(folder, m_module.wwTable_Klanten.value(QStringLiteral("Naam")).toString(),
                                                     m_module.wwTable_Project.value(QStringLiteral("Projectnummer")).toString(), chosen);
    EstimateCsvExport csv(m_module, run.sheet(), chosen);
    QString problem;
    if (!csv.write(path, &problem)) {
        Dlg::error(problem);
        return;
    }
    Dlg::information(EstimateCsvExport::doneText(chosen.document, QDir::toNativeSeparators(path)));
    run.storeContractSum();
    showPreviousRounding();
}

void TForm_BegrAfdruk::Action_FormulierenExecute()
{
    if (!openContractDocuments) {
        Dlg::information(QStringLiteral("Deze functie is nog niet beschikbaar."));
        return;
    }
    openContractDocuments(*this);
}

void TForm_BegrAfdruk::saveLayout(UserSettings &settings, const QString &section)
{
    TAfdrukForm::saveLayout(settings, section);
    settings.writeBool(section, keyLogo, RzCheckBox_Logo->isChecked());
    settings.writeBool(section, keyAfbreken, RzChckBx_Afbreken->isChecked());
    settings.writeInteger(section, keyDocument, RzRadioGroup_Afdruk->checkedId());
    settings.writeInteger(section, keyVat, RzRadioGroup_Btw->checkedId());
    settings.writeInteger(section, keyCopies, copies());
    settings.writeBool(section, keyAdjust, RzCheckBox_GewenstTotaal->isChecked());
    settings.writeBool(section, keyInclVat, RzCheckBox_InclBtw->isChecked());
    QString checks;
    for (int i = 0; i < amountItemCount; ++i)
        checks += itemChecked(AmountItem(i)) ? QLatin1Char('1') : QLatin1Char('0');
    settings.writeString(section, keyChecks, checks);
}

void TForm_BegrAfdruk::restoreLayout(const UserSettings &settings, const QString &section)
{
    TAfdrukForm::restoreLayout(settings, section);
    RzCheckBox_Logo->setChecked(settings.readBool(section, keyLogo, RzCheckBox_Logo->isChecked()));
    RzChckBx_Afbreken->setChecked(settings.readBool(section, keyAfbreken, RzChckBx_Afbreken->isChecked()));
    if (QAbstractButton *button = RzRadioGroup_Afdruk->button(settings.readInteger(section, keyDocument, -1)))
        button->setChecked(true);
    if (QAbstractButton *button = RzRadioGroup_Btw->button(settings.readInteger(section, keyVat, -1)))
        button->setChecked(true);
    RzSpinEdit_AantalAfdruk->setValue(std::clamp(settings.readInteger(section, keyCopies, copies()), 1, 9999));
    RzCheckBox_InclBtw->setChecked(settings.readBool(section, keyInclVat, RzCheckBox_InclBtw->isChecked()));
    const QString checks = settings.readString(section, keyChecks);
    m_updating = true;
    for (int i = 0; i < amountItemCount && i < checks.size(); ++i)
        setItemChecked(AmountItem(i), checks.at(i) == QLatin1Char('1'));
    m_updating = false;
    RzRadioGroup_AfdrukClick();
    // "Aanpassen" only after a new contract sum is typed: the stored choice is the box's state.
    if (RzCheckBox_GewenstTotaal->isEnabled())
        RzCheckBox_GewenstTotaal->setChecked(settings.readBool(section, keyAdjust, false));
}
