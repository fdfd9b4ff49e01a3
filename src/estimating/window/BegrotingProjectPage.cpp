// The project data page of the estimating window: the customer, the project's own data and
// defaults, its surcharges, wage rates and texts.
#include "estimating/window/TForm_Begroting.h"
#include "estimating/window/WindowControls.h"

#include "core/Dlg.h"
#include "core/NumberFormats.h"
#include "estimating/TDm_Begroten.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbCheckBox.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/FieldRows.h"
#include "frame/data/TableActions.h"
#include "settings/TDm_System.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using EstimateWindow::named;

namespace {

const QString percentageFormat = NumberFormats::amountFormat;


} // namespace

void TForm_Begroting::buildProjectPage()
{
    TabSheet_Gegevens = new QWidget(PageControl);
    TabSheet_Gegevens->setObjectName(QStringLiteral("TabSheet_Gegevens"));
    PageControl->addTab(TabSheet_Gegevens, QStringLiteral("Gegevens"));

    auto *scroll = new QScrollArea(TabSheet_Gegevens);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    auto *columns = new QHBoxLayout(content);
    auto *left = new QVBoxLayout;
    left->addWidget(buildCustomerPanel());
    left->addWidget(buildProjectPanel(), 1);
    columns->addLayout(left, 3);
    auto *right = new QVBoxLayout;
    right->addWidget(buildSurchargePanel());
    columns->addLayout(right, 2);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(TabSheet_Gegevens);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QWidget *TForm_Begroting::buildCustomerPanel()
{
    Panel_Klant = named(new QGroupBox(QStringLiteral("Klantgegevens"), TabSheet_Gegevens), QStringLiteral("Panel_Klant"));
    auto *grid = new QGridLayout(Panel_Klant);
    const auto shown = [this](const char *field) {
        auto *edit = named(new DbEdit(Panel_Klant), QStringLiteral("DBText_") + QLatin1String(field));
        edit->bind(wwDataSource_TreeView, QLatin1String(field));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        return edit;
    };
    const auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), Panel_Klant); };
    grid->addWidget(label("Naam"), 0, 0);
    grid->addWidget(shown("Naam"), 0, 1, 1, 2);
    grid->addWidget(label("Contact"), 1, 0);
    grid->addWidget(shown("Contactpersoon"), 1, 1, 1, 2);
    grid->addWidget(label("Adres"), 2, 0);
    grid->addWidget(shown("Adres"), 2, 1, 1, 2);
    grid->addWidget(label("PC/Plaats"), 3, 0);
    QWidget *postcode = shown("Postcode");
    postcode->setMaximumWidth(90);
    grid->addWidget(postcode, 3, 1);
    grid->addWidget(shown("Plaats"), 3, 2);
    grid->addWidget(label("Telefoon"), 0, 3);
    grid->addWidget(shown("Telnr"), 0, 4);
    grid->addWidget(label("Mobiel"), 1, 3);
    grid->addWidget(shown("Mobiel"), 1, 4);
    grid->addWidget(label("Fax"), 2, 3);
    grid->addWidget(shown("Faxnr"), 2, 4);
    grid->addWidget(label("e-Mail"), 3, 3);
    grid->addWidget(shown("eMail"), 3, 4);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(4, 2);
    return Panel_Klant;
}

QWidget *TForm_Begroting::buildProjectPanel()
{
    Panel_Project = named(new QGroupBox(QStringLiteral("Projectgegevens"), TabSheet_Gegevens), QStringLiteral("Panel_Project"));
    auto *layout = new QVBoxLayout(Panel_Project);
    auto *form = new QFormLayout;
    RzDBEdit_Projectnummer = named(new DbEdit(Panel_Project), QStringLiteral("RzDBEdit_Projectnummer"),
                                   QStringLiteral("Vul hier het projectnummer in"));
    RzDBEdit_Projectnummer->bind(DSProjct, QStringLiteral("Projectnummer"));
    RzDBEdit_Projectnummer->setMaximumWidth(140);
    form->addRow(QStringLiteral("Project nummer"), RzDBEdit_Projectnummer);
    RzDBEdit_Omschrijving = named(new DbEdit(Panel_Project), QStringLiteral("RzDBEdit_Omschrijving"),
                                  QStringLiteral("Vul hier de projectomschrijving in"));
    RzDBEdit_Omschrijving->bind(DSProjct, QStringLiteral("Omschrijving"));
    form->addRow(QStringLiteral("Project omschrijving"), RzDBEdit_Omschrijving);
    RzDBEdit_Contactpersoon = named(new DbEdit(Panel_Project), QStringLiteral("RzDBEdit_Contactpersoon"));
    RzDBEdit_Contactpersoon->bind(DSProjct, QStringLiteral("Contactpersoon"));
    form->addRow(QStringLiteral("Contactpersoon"), RzDBEdit_Contactpersoon);
    DateEdit_ProjectDatum = named(new DbDateEdit(Panel_Project), QStringLiteral("DateEdit_ProjectDatum"));
    DateEdit_ProjectDatum->bind(DSProjct, QStringLiteral("ProjectDatum"));
    DateEdit_ProjectDatum->setMaximumWidth(110);
    form->addRow(QStringLiteral("Datum"), DateEdit_ProjectDatum);

    auto *statusRow = new QHBoxLayout;
    ComboBox_Status = named(new QComboBox(Panel_Project), QStringLiteral("ComboBox_Status"), QStringLiteral("Geef hier de status aan"));
    ComboBox_Status->addItems({QStringLiteral("Begroting"), QStringLiteral("Opdracht"), QStringLiteral("Afgerond"),
                               QStringLiteral("Geen opdracht"), QStringLiteral("Niet uitvoeren")});
    connect(ComboBox_Status, &QComboBox::activated, this, [this](int status) {
        if (DSProjct->edit())
            TableActions::run([&] { m_module->wwTable_Project.setValue(QStringLiteral("Status"), status); });
        updateNavigator();
    });
    statusRow->addWidget(ComboBox_Status);
    CheckBox_Locatie = named(new DbCheckBox(QStringLiteral("Locaties"), Panel_Project), QStringLiteral("CheckBox_Locatie"),
                             QStringLiteral("Locaties gebruiken"));
    CheckBox_Locatie->bind(DSProjct, QStringLiteral("Locatie"));
    statusRow->addSpacing(16);
    statusRow->addWidget(CheckBox_Locatie);
    statusRow->addStretch();
    form->addRow(QStringLiteral("Status"), statusRow);

    auto *normRow = new QHBoxLayout;
    RadioGroup_Norm = new QButtonGroup(Panel_Project);
    RadioGroup_Norm->setObjectName(QStringLiteral("RadioGroup_Norm"));
    for (int column = 0; column < 5; ++column) {
        auto *button = named(new QRadioButton(QStringLiteral("Norm %1").arg(column + 1), Panel_Project),
                             QStringLiteral("RadioButton_Norm%1").arg(column + 1), QStringLiteral("Kies de standaard norm"));
        RadioGroup_Norm->addButton(button, column);
        normRow->addWidget(button);
    }
    normRow->addStretch();
    connect(RadioGroup_Norm, &QButtonGroup::idClicked, this, [this](int column) {
        if (DSProjct->edit())
            TableActions::run([&] { m_module->wwTable_Project.setValue(QStringLiteral("Norm"), column); });
    });
    form->addRow(QStringLiteral("Standaard norm"), normRow);
    layout->addLayout(form);

    // VAT defaults, each changeable for the existing lines too.
    auto *vat = named(new QGroupBox(QStringLiteral("BTW"), Panel_Project), QStringLiteral("GroupBox_Btw"));
    auto *vatForm = new QGridLayout(vat);
    const struct {
        const char *label;
        const char *field;
        const char *hint;
        DbLookupCombo **combo;
    } vatFields[] = {
        {"Lonen", "BtwId", "Selecteer het BTW percentage over het uurloon", &Combo_BtwLoon},
        {"Materiaal", "BtwIdMa", "Selecteer het BTW percentage over het materiaal", &Combo_BtwMateriaal},
        {"Materieel", "BtwIdMe", "BTW Tarief over materieel", &Combo_BtwMaterieel},
        {"Derden", "BtwIdDe", "BTW tarief over kosten derden", &Combo_BtwDerden},
    };
    int category = 0;
    for (const auto &field : vatFields) {
        auto *combo = named(new DbLookupCombo(vat), QStringLiteral("Combo_") + QLatin1String(field.field),
                            QString::fromUtf8(field.hint));
        combo->setLookup(&m_module->system().wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Btw"));
        combo->bind(DSProjct, QLatin1String(field.field));
        combo->setMinimumWidth(110);
        *field.combo = combo;
        vatForm->addWidget(new QLabel(QString::fromUtf8(field.label), vat), 0, category);
        vatForm->addWidget(combo, 1, category);
        connect(combo, &QComboBox::activated, this, [this, category] { vatCodeChosen(category); });
        ++category;
    }
    layout->addWidget(vat);

    auto *buttons = new QHBoxLayout;
    const auto button = [this](const char *name, const char *text, const char *hint) {
        auto *result = named(new QPushButton(QString::fromUtf8(text), Panel_Project), QLatin1String(name), QString::fromUtf8(hint));
        result->setAutoDefault(false);
        return result;
    };
    BtnOk = button("BtnOk", "Ok", "Wijzigingen opslaan");
    BtnOk->setEnabled(false);
    BtnAanhef = button("BtnAanhef", "Aanhef", "Aanheftekst wijzigen");
    BtnSlot = button("BtnSlot", "Slot", "Slottekst wijzigen");
    BtnNotitie = button("BtnNotitie", "Notitie", "Notities");
    auto *invoice = named(new QGroupBox(QStringLiteral("Factuur"), Panel_Project), QStringLiteral("GroupBox_Factuur"));
    auto *invoiceRow = new QHBoxLayout(invoice);
    BtnFacAanhef = button("BtnFacAanhef", "Aanhef", "Aanheftekst factuur wijzigen");
    BtnFacSlot = button("BtnFacSlot", "Slot", "Slottekst factuur wijzigen");
    invoiceRow->addWidget(BtnFacAanhef);
    invoiceRow->addWidget(BtnFacSlot);
    buttons->addWidget(BtnOk);
    buttons->addSpacing(12);
    buttons->addWidget(BtnAanhef);
    buttons->addWidget(BtnSlot);
    buttons->addWidget(BtnNotitie);
    buttons->addWidget(invoice);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    const auto editor = [this](QPushButton *source, const char *field) {
        connect(source, &QPushButton::clicked, this, [this, field] {
            if (!m_module->isReady() || m_module->wwTable_Project.isEmpty() || !DSProjct->updateRecord())
                return;
            if (!TableActions::post(m_module->wwTable_Project))
                return;
            StartEditor(m_module->wwTable_Project, QLatin1String(field));
        });
    };
    editor(BtnAanhef, "AanhefTekst");
    editor(BtnSlot, "SlotTekst");
    editor(BtnNotitie, "Notitie");
    editor(BtnFacAanhef, "FacAanhefTekst");
    editor(BtnFacSlot, "FacSlotTekst");
    return Panel_Project;
}

QWidget *TForm_Begroting::buildSurchargePanel()
{
    auto *panel = new QWidget(TabSheet_Gegevens);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    GroupBox_Opslagen = named(new QGroupBox(QStringLiteral("Opslagen"), panel), QStringLiteral("GroupBox_Opslagen"));
    auto *form = new QFormLayout(GroupBox_Opslagen);
    const struct {
        const char *label;
        const char *field;
        const char *hint;
    } surcharges[] = {
        {"Lonen", "OpslagLonen", "Vul hier de opslag over het uurloon in"},
        {"Materiaal", "OpslagMateriaal", "Vul hier de opslag over de materiaalkosten in"},
        {"Materieel", "OpslagMaterieel", "Vul hier de opslag over de materieelkosten in"},
        {"Derden", "OpslagDerden", "Opslag percentage over de kosten voor derden"},
        {"Algemene Kosten", "OpslagAK", "Vul hier de algemene kosten in"},
        {"Risico & Winst", "OpslagRW", "Vul hier de Risico & Winst opslag in"},
        {"Car verzekering", "OpslagCar", "Vul hier het percentage CAR verzekering in"},
    };
    for (const auto &surcharge : surcharges) {
        auto *edit = named(new DbNumberEdit(GroupBox_Opslagen), QStringLiteral("RzDBNumericEdit_") + QLatin1String(surcharge.field),
                           QString::fromUtf8(surcharge.hint));
        edit->setDisplayFormat(percentageFormat);
        edit->bind(DSProjct, QLatin1String(surcharge.field));
        edit->setMaximumWidth(90);
        edit->setAlignment(Qt::AlignRight);
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(QStringLiteral("%"), GroupBox_Opslagen));
        row->addStretch();
        form->addRow(QString::fromUtf8(surcharge.label), row);
    }
    // CAR insurance and the provisional-sum surcharges are kept but not offered.
    form->setRowVisible(form->rowCount() - 1, false);
    layout->addWidget(GroupBox_Opslagen);

    auto *wages = named(new QGroupBox(QStringLiteral("Uurlonen"), panel), QStringLiteral("GroupBox_Uurlonen"));
    auto *wageLayout = new QVBoxLayout(wages);
    wwDBGrid_Uurloon = named(new DbGrid(wages), QStringLiteral("wwDBGrid_Uurloon"), QStringLiteral("Uurlonen van dit project"));
    wwDBGrid_Uurloon->setDataSource(DS_Uurloon);
    wwDBGrid_Uurloon->setColumns({{QStringLiteral("Omschrijving"), 20, QStringLiteral("Omschrijving")},
                                  {QStringLiteral("Uurloon"), 10, QStringLiteral("Uurloon"), NumberFormats::amountFormat}});
    wwDBGrid_Uurloon->setMinimumHeight(110);
    wageLayout->addWidget(wwDBGrid_Uurloon);
    layout->addWidget(wages, 1);
    attachGrid(wwDBGrid_Uurloon);
    return panel;
}

// The controls without a binding of their own follow the project; the VAT labels follow the
// settings' captions.
void TForm_Begroting::updateProjectControls()
{
    if (!m_module->isReady())
        return;
    const Table &project = m_module->wwTable_Project;
    const bool has = !project.isEmpty();
    ComboBox_Status->setCurrentIndex(has ? qBound(0, project.value(QStringLiteral("Status")).toInt(), 4) : -1);
    if (QAbstractButton *norm = RadioGroup_Norm->button(has ? qBound(0, project.value(QStringLiteral("Norm")).toInt(), 4) : 0))
        norm->setChecked(true);
    Panel_Project->setEnabled(has);
}

void TForm_Begroting::vatCodeChosen(int category)
{
    if (!m_module->isReady() || m_module->wwTable_Project.isEmpty())
        return;
    static const char *fields[] = {"BtwId", "BtwIdMa", "BtwIdMe", "BtwIdDe"};
    if (!Dlg::ask(QStringLiteral("Wijziging doorvoeren in bestaande regels?")))
        return;
    const QString code = m_module->wwTable_Project.value(QLatin1String(fields[category])).toString();
    m_module->applyVatCodeToLines(TDm_Begroten::VatCategory(category), code);
}
