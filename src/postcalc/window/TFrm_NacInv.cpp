#include "postcalc/window/TFrm_NacInv.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "database/EngineError.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/LocateDialog.h"
#include "frame/data/TableActions.h"
#include "frame/data/TableSearch.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/TDm_Nacalc.h"
#include "postcalc/window/BoundControl.h"
#include "postcalc/window/LookupStack.h"
#include "postcalc/window/TFrm_NacVerwerk.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "settings/TDm_System.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString moneyFormat = QStringLiteral("0.00;-0.00;#.##");
const QString requiredCaption = QStringLiteral("Invoer verplicht");

qint64 keyOf(const QVariant &value) { return value.isValid() ? value.toLongLong() : 0; }

FieldDefs batchFields()
{
    return {
        {QStringLiteral("ID"), FieldType::Integer},         {QStringLiteral("KlantId"), FieldType::Integer},
        {QStringLiteral("ProjectId"), FieldType::Integer},  {QStringLiteral("GroepId"), FieldType::Integer},
        {QStringLiteral("Datum"), FieldType::Date},          {QStringLiteral("Aantal"), FieldType::Number},
        {QStringLiteral("Eenheid"), FieldType::Integer},    {QStringLiteral("Omschrijving"), FieldType::Alpha, 240},
        {QStringLiteral("Inkoop"), FieldType::Money},        {QStringLiteral("Verkoop"), FieldType::Money},
        {QStringLiteral("Uitvoerende"), FieldType::Integer}, {QStringLiteral("Relatiecode"), FieldType::Integer},
        {QStringLiteral("BTWCode"), FieldType::Alpha, 1},    {QStringLiteral("ArtikId"), FieldType::Integer},
        {QStringLiteral("GLoon"), FieldType::Logical},
    };
}

QList<GridColumn> batchColumns(const QString &quantityFormat)
{
    return {
        {"ID", 4, "Nr", {}, true},
        {"Datum", 10, "Datum", {}, true},
        {"Soort", 9, "Soort", {}, true},
        {"Aantal", 9, "Aantal", quantityFormat, true},
        {"Eh", 5, "Eh", {}, true},
        {"Omschrijving", 30, "Omschrijving", {}, true},
        {"Inkoop", 9, "Inkoop", moneyFormat, true},
        {"Verkoop", 9, "Verkoop", moneyFormat, true},
        {"TotaalInk", 10, "Tot. inkoop", moneyFormat, true},
        {"BTW", 6, "BTW", {}, true},
        {"Naam", 25, "Uitvoerende", {}, true},
        {"Groep", 20, "Groep", {}, true},
    };
}

// Sets a field of the row being entered; the dialog's own changes are not the user's typing.
class Applying {
public:
    explicit Applying(bool &flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~Applying() { m_flag = m_previous; }
    Applying(const Applying &) = delete;
    Applying &operator=(const Applying &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

} // namespace

TFrm_NacInv::TFrm_NacInv(TDm_Nacalc &module, QWidget *parent) : TBasisDbForm(parent), m_module(module)
{
    // The window's customer, project and group are where entry starts.
    m_remembered.customer = module.currentKlantId();
    m_remembered.project = module.currentProjectFinished() ? 0 : module.currentProjectId();
    if (m_remembered.project != 0 && module.currentGroepId() != 0)
        m_remembered.group = keyOf(module.wwTable_NacGrp.value(QStringLiteral("GroepId")));
    m_remembered.date = PostcalcEntry::rememberedDate(QDate::currentDate());
    createBatch();
    build();
    TableActions::run([&] {
        module.TbKlntHlp.refresh();
        module.TbPrjHlp.refresh();
        if (m_remembered.customer != 0)
            module.TbKlntHlp.locate(QStringLiteral("AdresId"), {m_remembered.customer});
    });
    newRow();
    showKindControls();
}

TFrm_NacInv::~TFrm_NacInv()
{
    wwDataSource->setTable(nullptr);
}

void TFrm_NacInv::createBatch()
{
    TDm_System &system = m_module.system();
    dxInvoer.setObjectName(QStringLiteral("dxInvoer"));
    dxInvoer.addLookupField(QStringLiteral("Eh"), FieldType::Alpha, 5, QStringLiteral("Eenheid"), &system.wwTable_Eh,
                            QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    dxInvoer.addLookupField(QStringLiteral("BTW"), FieldType::Alpha, 10, QStringLiteral("BTWCode"), &system.wwTable_Btw,
                            QStringLiteral("BtwId"), QStringLiteral("Btw"));
    dxInvoer.addLookupField(QStringLiteral("Groep"), FieldType::Alpha, 50, QStringLiteral("GroepId"), &m_module.TbGrpHlp,
                            QStringLiteral("GroepId"), QStringLiteral("Omschrijving"));
    dxInvoer.addCalculatedField(QStringLiteral("TotaalInk"), FieldType::Money);
    dxInvoer.addCalculatedField(QStringLiteral("TotaalVerk"), FieldType::Money);
    dxInvoer.addCalculatedField(QStringLiteral("Soort"), FieldType::Alpha, 10);
    dxInvoer.addCalculatedField(QStringLiteral("Naam"), FieldType::Alpha, 40);
    dxInvoer.events.onCalcFields = [this](Table &table) {
        const double quantity = table.value(QStringLiteral("Aantal")).toDouble();
        const int kind = table.value(QStringLiteral("Relatiecode")).toInt();
        table.setValue(QStringLiteral("TotaalInk"), quantity * table.value(QStringLiteral("Inkoop")).toDouble());
        table.setValue(QStringLiteral("TotaalVerk"), quantity * table.value(QStringLiteral("Verkoop")).toDouble());
        table.setValue(QStringLiteral("Soort"), PostcalcKind::isValid(kind) ? PostcalcKind::info(kind).caption : QString());
        table.setValue(QStringLiteral("Naam"), m_module.performerName(kind, keyOf(table.value(QStringLiteral("Uitvoerende")))));
    };
    dxInvoer.events.onNewRecord = [this](Table &table) { fillNewRow(table); };
    dxInvoer.events.beforeEdit = [this](Table &table) {
        m_oldLabourHours = table.value(QStringLiteral("ID")).toInt() > 0
                                   && table.value(QStringLiteral("Relatiecode")).toInt() == PostcalcKind::Arbeid
                               ? table.value(QStringLiteral("Aantal")).toDouble()
                               : 0;
    };
    // Every way a row is stored runs the same checks; the post button shows them first.
    dxInvoer.events.beforePost = [this](Table &) {
        QWidget *field = nullptr;
        const QString problem = rowProblem(&field);
        if (!problem.isEmpty())
            throw EngineError(EngineError::InvalidState, problem);
    };
    dxInvoer.createInMemory(batchFields());
    dxInvoer.setFieldChangeHandler(QStringLiteral("KlantId"), [this](Table &, int) { customerChanged(); });
    dxInvoer.setFieldChangeHandler(QStringLiteral("Uitvoerende"), [this](Table &, int) { performerChanged(); });
    connect(&dxInvoer, &Table::fieldChanged, this, [this] {
        if (!m_applying && dxInvoer.isEditing())
            m_typed = true;
        showTotals();
    });
}

void TFrm_NacInv::build()
{
    setObjectName(QStringLiteral("Frm_NacInv"));
    setWindowTitle(QStringLiteral("Nacalculatie invoeren"));
    using Button = DbNavigator::Button;
    wwDBNavigator->setVisibleButtons({Button::First, Button::Prior, Button::Next, Button::Last, Button::Insert, Button::Delete,
                                      Button::Edit, Button::Post, Button::Cancel});
    buildControls();
    wwDataSource->setTable(&dxInvoer);
    resize(900, 600);
}

void TFrm_NacInv::buildControls()
{
    TDm_System &system = m_module.system();
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    clientLayout()->addWidget(page, 1);

    TabControl = new QTabBar(page);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    for (int kind = 0; kind < PostcalcKind::count; ++kind)
        TabControl->addTab(PostcalcKind::info(kind).caption);
    TabControl->setFocusPolicy(Qt::NoFocus);
    connect(TabControl, &QTabBar::currentChanged, this, [this](int tab) { tabChanged(tab); });
    layout->addWidget(TabControl);

    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    const auto add = [&](const char *caption, QWidget *control, int column = 0, int span = 1) {
        auto *text = new QLabel(QString::fromUtf8(caption), page);
        text->setBuddy(control);
        grid->addWidget(text, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1, 1, span);
    };

    Combo_Klant = boundControl<DbLookupCombo>(page, wwDataSource, "KlantId", "Combo_Klant", "Selecteer een klant");
    Combo_Klant->setPlaceholderText(QStringLiteral("Kies een klant"));
    Combo_Klant->setLookup(&m_module.TbKlntHlp, QStringLiteral("AdresId"), QStringLiteral("Naam"));
    add("Klant", Combo_Klant, 0, 3);
    ++row;
    Combo_Project = boundControl<DbLookupCombo>(page, wwDataSource, "ProjectId", "Combo_Project", "Kies een project");
    Combo_Project->setPlaceholderText(QStringLiteral("Kies een project"));
    Combo_Project->setLookup(&m_module.TbPrjHlp, QStringLiteral("ProjectId"), QStringLiteral("Omschrijving"));
    add("Project", Combo_Project, 0, 3);
    ++row;
    Edit_Datum = boundControl<DbDateEdit>(page, wwDataSource, "Datum", "Edit_Datum", "Datum van het werk of de levering");
    add("Datum", Edit_Datum);
    Stack_Groep = new LookupStack(wwDataSource, QStringLiteral("GroepId"), QStringLiteral("Combo_Groep"),
                                  QStringLiteral("Selecteer een groep"), page);
    TableActions::run([this] {
        m_module.wwTable_Groep.setIndexName(QStringLiteral("GroepNm"));
        m_module.TbGrpHlp.setIndexName(QStringLiteral("GroepNr"));
    });
    Stack_Groep->addLookup(&m_module.wwTable_Groep, QStringLiteral("GroepId"), QStringLiteral("Omschrijving"));
    Stack_Groep->addLookup(&m_module.TbGrpHlp, QStringLiteral("GroepId"), QStringLiteral("GroepNummer"));
    add("Groep", Stack_Groep, 1);
    CheckBox_OpNummer = new QCheckBox(QStringLiteral("Op nummer"), page);
    CheckBox_OpNummer->setObjectName(QStringLiteral("CheckBox_OpNummer"));
    CheckBox_OpNummer->setFocusPolicy(Qt::NoFocus);
    connect(CheckBox_OpNummer, &QCheckBox::toggled, this, [this](bool on) { Stack_Groep->showLookup(on ? 1 : 0); });
    grid->addWidget(CheckBox_OpNummer, row, 4);
    ++row;
    Stack_Uitvoerende = new LookupStack(wwDataSource, QStringLiteral("Uitvoerende"), QStringLiteral("Combo_Uitvoerende"),
                                        QStringLiteral("Kies een werknemer, leverancier of derde"), page);
    for (Table *performers : {&m_module.wwTable_Werkn, &m_module.wwTable_Lever, &m_module.wwTable_Derden})
        Stack_Uitvoerende->addLookup(performers, QStringLiteral("AdresId"), QStringLiteral("Naam"));
    add("Uitvoerende", Stack_Uitvoerende, 0, 2);
    Button_Zoeken = new QToolButton(page);
    Button_Zoeken->setObjectName(QStringLiteral("Button_Zoeken"));
    Button_Zoeken->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Button_Zoeken->setToolTip(QStringLiteral("Zoeken (F3)"));
    Button_Zoeken->setFocusPolicy(Qt::NoFocus);
    connect(Button_Zoeken, &QToolButton::clicked, this, [this] { searchPerformer(); });
    // By keyboard: Ctrl+S or Ctrl+Enter saves the row, Ctrl+PgUp/PgDn change the tab.
    Action_Post->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_Return)});
    addAction(Action_Post);
    auto *nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    connect(nextTab, &QShortcut::activated, this, [this] { TabControl->setCurrentIndex((m_kind + 1) % PostcalcKind::count); });
    auto *priorTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    connect(priorTab, &QShortcut::activated, this,
            [this] { TabControl->setCurrentIndex((m_kind + PostcalcKind::count - 1) % PostcalcKind::count); });
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] { searchPerformer(); });
    grid->addWidget(Button_Zoeken, row, 3, Qt::AlignLeft);
    ++row;
    Edit_Aantal = boundControl<DbNumberEdit>(page, wwDataSource, "Aantal", "Edit_Aantal", "Vul het aantal in");
    Edit_Aantal->setDisplayFormat(m_module.quantityFormat());
    Edit_Aantal->setAlignment(Qt::AlignRight);
    add("Aantal", Edit_Aantal);
    Combo_Eenheid = boundControl<DbLookupCombo>(page, wwDataSource, "Eenheid", "Combo_Eenheid", "Selecteer hier de eenheid");
    Combo_Eenheid->setLookup(&system.wwTable_Eh, QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    add("Eenheid", Combo_Eenheid, 1);
    ++row;
    Combo_Btw = boundControl<DbLookupCombo>(page, wwDataSource, "BTWCode", "Combo_Btw", "BTW Tarief over uurloon");
    Combo_Btw->setLookup(&system.wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Btw"));
    add("BTW", Combo_Btw);
    Label_GLoon = new QLabel(QStringLiteral("G-Loon"), page);
    Combo_GLoon = new QComboBox(page);
    Combo_GLoon->setObjectName(QStringLiteral("Combo_GLoon"));
    Combo_GLoon->addItems({QStringLiteral("Nee"), QStringLiteral("Ja")});
    Combo_GLoon->setToolTip(QStringLiteral("Geef aan al dan niet gloon"));
    Combo_GLoon->setStatusTip(QStringLiteral("Geef aan al dan niet gloon"));
    connect(Combo_GLoon, &QComboBox::activated, this, [this](int index) {
        if (wwDataSource->edit())
            TableActions::run([&] { dxInvoer.setValue(QStringLiteral("GLoon"), index == 1); });
    });
    Label_GLoon->setBuddy(Combo_GLoon);
    grid->addWidget(Label_GLoon, row, 2);
    grid->addWidget(Combo_GLoon, row, 3);
    ++row;
    Edit_Omschrijving = boundControl<DbEdit>(page, wwDataSource, "Omschrijving", "Edit_Omschrijving", "Vul de omschrijving in");
    add("Omschrijving", Edit_Omschrijving, 0, 3);
    ++row;
    Edit_Inkoop = boundControl<DbNumberEdit>(page, wwDataSource, "Inkoop", "Edit_Inkoop", "Inkoopprijs per eenheid");
    Edit_Inkoop->setDisplayFormat(moneyFormat);
    Edit_Inkoop->setAlignment(Qt::AlignRight);
    add("Inkoop", Edit_Inkoop);
    Edit_Verkoop = boundControl<DbNumberEdit>(page, wwDataSource, "Verkoop", "Edit_Verkoop", "Verkoopprijs per eenheid");
    Edit_Verkoop->setDisplayFormat(moneyFormat);
    Edit_Verkoop->setAlignment(Qt::AlignRight);
    add("Verkoop", Edit_Verkoop, 1);
    ++row;
    Label_TotaalInk = new QLabel(page);
    Label_TotaalInk->setObjectName(QStringLiteral("Label_TotaalInk"));
    Label_TotaalVerk = new QLabel(page);
    Label_TotaalVerk->setObjectName(QStringLiteral("Label_TotaalVerk"));
    for (QLabel *total : {Label_TotaalInk, Label_TotaalVerk}) {
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setFrameShape(QFrame::StyledPanel);
    }
    add("Totaal inkoop", Label_TotaalInk);
    add("Totaal verkoop", Label_TotaalVerk, 1);
    ++row;
    Button_Materiaal = new QPushButton(QStringLiteral("Zoeken"), page);
    Button_Materiaal->setObjectName(QStringLiteral("Button_Materiaal"));
    Button_Materiaal->setToolTip(QStringLiteral("Materialen uit het materialenbestand kiezen"));
    Button_Materiaal->setStatusTip(QStringLiteral("Materialen uit het materialenbestand kiezen"));
    connect(Button_Materiaal, &QPushButton::clicked, this, [this] { pickArticles(); });
    grid->addWidget(Button_Materiaal, row, 1);
    Label_Uren = new QLabel(page);
    Label_Uren->setObjectName(QStringLiteral("Label_Uren"));
    QFont bold = Label_Uren->font();
    bold.setBold(true);
    Label_Uren->setFont(bold);
    grid->addWidget(Label_Uren, row, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    Grid_Invoer = new DbGrid(page);
    Grid_Invoer->setObjectName(QStringLiteral("Grid_Invoer"));
    Grid_Invoer->setColumns(batchColumns(m_module.quantityFormat()));
    Grid_Invoer->setReadOnly(true);
    Grid_Invoer->setDataSource(wwDataSource);
    storeLayoutOf(Grid_Invoer);
    layout->addWidget(Grid_Invoer, 1);
    showHours();
}

DbLookupCombo *TFrm_NacInv::groupCombo() const { return Stack_Groep->combo(); }

DbLookupCombo *TFrm_NacInv::performerCombo() const { return Stack_Uitvoerende->combo(); }

void TFrm_NacInv::showEvent(QShowEvent *event)
{
    TBasisDbForm::showEvent(event);
    Edit_Aantal->setFocus();
}

int TFrm_NacInv::kind() const { return m_kind; }

QList<EntryRow> TFrm_NacInv::batch() const
{
    QList<EntryRow> rows;
    const auto at = [&](int row, const char *field) { return dxInvoer.valueAt(row, dxInvoer.fieldIndex(QLatin1String(field))); };
    for (int row = 0; row < dxInvoer.recordCount(); ++row) {
        EntryRow r;
        r.ID = at(row, "ID").toInt();
        if (r.ID <= 0)
            continue;
        r.KlantId = keyOf(at(row, "KlantId"));
        r.ProjectId = keyOf(at(row, "ProjectId"));
        r.GroepId = keyOf(at(row, "GroepId"));
        r.Datum = at(row, "Datum").toDate();
        r.Aantal = at(row, "Aantal").toDouble();
        r.Eenheid = keyOf(at(row, "Eenheid"));
        r.Omschrijving = at(row, "Omschrijving").toString();
        r.Inkoop = at(row, "Inkoop").toDouble();
        r.Verkoop = at(row, "Verkoop").toDouble();
        r.Uitvoerende = keyOf(at(row, "Uitvoerende"));
        r.Relatiecode = at(row, "Relatiecode").toInt();
        r.BTWCode = at(row, "BTWCode").toString();
        r.ArtikId = keyOf(at(row, "ArtikId"));
        r.GLoon = at(row, "GLoon").toBool();
        rows << r;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const EntryRow &a, const EntryRow &b) { return a.ID < b.ID; });
    return rows;
}

// ---- The row being entered -----------------------------------------------------------

void TFrm_NacInv::newRow()
{
    if (dxInvoer.isEditing())
        return;
    TableActions::run([this] {
        Applying applying(m_applying);
        dxInvoer.append();
    });
    m_typed = false;
    showTotals();
}

void TFrm_NacInv::fillNewRow(Table &table)
{
    Applying applying(m_applying);
    table.setValue(QStringLiteral("ID"), 0);
    table.setValue(QStringLiteral("KlantId"), m_remembered.customer ? QVariant(m_remembered.customer) : QVariant());
    table.setValue(QStringLiteral("ProjectId"), m_remembered.project ? QVariant(m_remembered.project) : QVariant());
    table.setValue(QStringLiteral("GroepId"), m_remembered.group ? QVariant(m_remembered.group) : QVariant());
    table.setValue(QStringLiteral("Datum"), m_remembered.date);
    table.setValue(QStringLiteral("Uitvoerende"), m_remembered.performer ? QVariant(m_remembered.performer) : QVariant());
    table.setValue(QStringLiteral("Eenheid"), m_remembered.unit ? QVariant(m_remembered.unit) : QVariant());
    table.setValue(QStringLiteral("Inkoop"), m_remembered.cost);
    table.setValue(QStringLiteral("Verkoop"), m_remembered.price);
    table.setValue(QStringLiteral("Aantal"), 0.0);
    table.setValue(QStringLiteral("Relatiecode"), m_kind);
    table.setValue(QStringLiteral("GLoon"), false);
    table.setValue(QStringLiteral("ArtikId"), 0);
    table.setValue(QStringLiteral("BTWCode"), m_module.projectVatCode(m_remembered.project, m_kind));
    if (m_kind == PostcalcKind::Arbeid) {
        if (m_remembered.unit == 0)
            table.setValue(QStringLiteral("Eenheid"), m_module.hourUnit());
        takeEmployeeRates();
    }
    Combo_GLoon->setCurrentIndex(0);
}

// On "Arbeid" the chosen employee brings his cost and hourly rate.
void TFrm_NacInv::takeEmployeeRates()
{
    const qint64 employee = keyOf(dxInvoer.value(QStringLiteral("Uitvoerende")));
    if (m_kind != PostcalcKind::Arbeid || employee == 0 || !dxInvoer.isEditing())
        return;
    Applying applying(m_applying);
    const Table &employees = m_module.wwTable_Werkn;
    dxInvoer.setValue(QStringLiteral("Inkoop"), employees.lookup(QStringLiteral("AdresId"), {employee}, QStringLiteral("Loonkosten")));
    dxInvoer.setValue(QStringLiteral("Verkoop"), employees.lookup(QStringLiteral("AdresId"), {employee}, QStringLiteral("UurTarief")));
    dxInvoer.setValue(QStringLiteral("BTWCode"),
                      m_module.projectVatCode(keyOf(dxInvoer.value(QStringLiteral("ProjectId"))), PostcalcKind::Arbeid));
}

void TFrm_NacInv::performerChanged()
{
    if (!m_applying)
        TableActions::run([this] { takeEmployeeRates(); });
}

// The project list shows the chosen customer's projects that are not finished; a project of
// another customer is no longer the row's.
void TFrm_NacInv::customerChanged()
{
    const qint64 customer = keyOf(dxInvoer.value(QStringLiteral("KlantId")));
    TableActions::run([&] {
        if (customer != 0)
            m_module.TbKlntHlp.locate(QStringLiteral("AdresId"), {customer});
        const qint64 project = keyOf(dxInvoer.value(QStringLiteral("ProjectId")));
        if (project != 0 && !m_module.TbPrjHlp.locate(QStringLiteral("ProjectId"), {project})) {
            Applying applying(m_applying);
            dxInvoer.setValue(QStringLiteral("ProjectId"), QVariant());
        }
    });
}

void TFrm_NacInv::tabChanged(int tab)
{
    if (tab == m_kind)
        return;
    if (dxInvoer.isEditing() && m_typed) {
        const QSignalBlocker blocker(TabControl);
        TabControl->setCurrentIndex(m_kind);
        Dlg::warning(QStringLiteral("Sla eerst de ingevoerde regel op of negeer hem."));
        return;
    }
    applyKind(tab);
}

// The tab is the kind: it decides the register of the performer, the unit, the prices and
// the VAT code of the row. A performer of another register is cleared, never kept.
void TFrm_NacInv::applyKind(int kind)
{
    const bool sameRegister = PostcalcKind::sameRegister(m_kind, kind);
    m_kind = kind;
    if (!sameRegister)
        m_remembered.performer = 0;
    newRow();
    TableActions::run([&] {
        Applying applying(m_applying);
        if (!dxInvoer.isEditing())
            dxInvoer.edit();
        dxInvoer.setValue(QStringLiteral("Relatiecode"), kind);
        if (!sameRegister)
            dxInvoer.setValue(QStringLiteral("Uitvoerende"), QVariant());
        if (kind == PostcalcKind::Arbeid) {
            dxInvoer.setValue(QStringLiteral("Eenheid"), m_module.hourUnit());
            takeEmployeeRates();
        } else {
            dxInvoer.setValue(QStringLiteral("Inkoop"), 0.0);
            dxInvoer.setValue(QStringLiteral("Verkoop"), 0.0);
        }
        dxInvoer.setValue(QStringLiteral("BTWCode"),
                          m_module.projectVatCode(keyOf(dxInvoer.value(QStringLiteral("ProjectId"))), kind));
    });
    showKindControls();
    m_typed = false;
}

void TFrm_NacInv::showKindControls()
{
    Stack_Uitvoerende->showLookup(int(PostcalcKind::info(m_kind).performers));
    Combo_GLoon->setVisible(m_kind == PostcalcKind::Arbeid);
    Label_GLoon->setVisible(m_kind == PostcalcKind::Arbeid);
    Button_Materiaal->setVisible(m_kind == PostcalcKind::Materiaal);
    showHours();
}

void TFrm_NacInv::showTotals()
{
    const bool any = dxInvoer.isOpen() && (dxInvoer.isEditing() || !dxInvoer.isEmpty());
    const double quantity = any ? dxInvoer.value(QStringLiteral("Aantal")).toDouble() : 0;
    Label_TotaalInk->setText(Formats::formatNumber(quantity * (any ? dxInvoer.value(QStringLiteral("Inkoop")).toDouble() : 0), 2));
    Label_TotaalVerk->setText(Formats::formatNumber(quantity * (any ? dxInvoer.value(QStringLiteral("Verkoop")).toDouble() : 0), 2));
    if (any && !m_applying)
        Combo_GLoon->setCurrentIndex(dxInvoer.value(QStringLiteral("GLoon")).toBool() ? 1 : 0);
}

void TFrm_NacInv::showHours()
{
    Label_Uren->setText(m_kind == PostcalcKind::Arbeid ? m_hours.label() : QString());
}

// ---- Saving rows -------------------------------------------------------------------------

QString TFrm_NacInv::rowProblem(QWidget **field) const
{
    const auto empty = [&](const char *name) { return keyOf(dxInvoer.value(QLatin1String(name))) == 0; };
    const int kind = dxInvoer.value(QStringLiteral("Relatiecode")).toInt();
    const qint64 performer = keyOf(dxInvoer.value(QStringLiteral("Uitvoerende")));
    if (!dxInvoer.value(QStringLiteral("Datum")).toDate().isValid()) {
        *field = Edit_Datum;
        return QStringLiteral("U dient datum in te vullen!");
    }
    if (empty("KlantId")) {
        *field = Combo_Klant;
        return QStringLiteral("U dient klant in te vullen!");
    }
    if (empty("ProjectId")) {
        *field = Combo_Project;
        return QStringLiteral("U dient project in te vullen!");
    }
    if (performer == 0 || !m_module.performerExists(kind, performer)) {
        *field = Stack_Uitvoerende->combo();
        return QStringLiteral("U dient een werknemer, leverancier of derde in te vullen!");
    }
    if (empty("GroepId")) {
        *field = Stack_Groep->combo();
        return QStringLiteral("U dient groep in te vullen!");
    }
    if (dxInvoer.value(QStringLiteral("BTWCode")).toString().trimmed().isEmpty()) {
        *field = Combo_Btw;
        return QStringLiteral("U dient de BTW in te vullen!");
    }
    return {};
}

bool TFrm_NacInv::checkRow()
{
    QWidget *field = nullptr;
    const QString problem = rowProblem(&field);
    if (problem.isEmpty())
        return true;
    Dlg::warning(problem, requiredCaption);
    if (field)
        field->setFocus();
    return false;
}

// The row gets its number, the hours total follows a labour row, and the row's date,
// customer, project, group, performer and unit are remembered for the next.
bool TFrm_NacInv::saveRow()
{
    if (!dxInvoer.isEditing())
        return true;
    if (!wwDataSource->updateRecord() || !checkRow())
        return false;
    const bool wasSaved = dxInvoer.value(QStringLiteral("ID")).toInt() > 0;
    const double oldHours = wasSaved ? m_oldLabourHours : 0;
    const int kind = dxInvoer.value(QStringLiteral("Relatiecode")).toInt();
    const double quantity = dxInvoer.value(QStringLiteral("Aantal")).toDouble();
    {
        Applying applying(m_applying);
        if (!wasSaved)
            dxInvoer.setValue(QStringLiteral("ID"), m_nextId);
    }
    if (!TableActions::post(dxInvoer))
        return false;
    if (!wasSaved)
        ++m_nextId;
    m_hours.remove(oldHours);
    if (kind == PostcalcKind::Arbeid)
        m_hours.add(quantity);
    m_oldLabourHours = 0;
    m_remembered.date = dxInvoer.value(QStringLiteral("Datum")).toDate();
    m_remembered.customer = keyOf(dxInvoer.value(QStringLiteral("KlantId")));
    m_remembered.project = keyOf(dxInvoer.value(QStringLiteral("ProjectId")));
    m_remembered.group = keyOf(dxInvoer.value(QStringLiteral("GroepId")));
    m_remembered.performer = keyOf(dxInvoer.value(QStringLiteral("Uitvoerende")));
    m_remembered.unit = keyOf(dxInvoer.value(QStringLiteral("Eenheid")));
    m_remembered.cost = 0;
    m_remembered.price = 0;
    m_typed = false;
    showHours();
    return true;
}

void TFrm_NacInv::Action_PostExecute()
{
    if (!saveRow())
        return;
    newRow();
    Edit_Aantal->setFocus();
    Edit_Aantal->selectAll();
}

void TFrm_NacInv::Action_CancelExecute()
{
    TableActions::cancel(dxInvoer);
    m_typed = false;
    m_oldLabourHours = 0;
    showTotals();
}

void TFrm_NacInv::Action_WissenExecute()
{
    if (dxInvoer.state() == Table::State::Insert || dxInvoer.isEmpty()) {
        Action_CancelExecute();
        return;
    }
    TBasisDbForm::Action_WissenExecute();
    if (!deleteConfirmed())
        return;
    const bool labour = dxInvoer.value(QStringLiteral("Relatiecode")).toInt() == PostcalcKind::Arbeid;
    const double quantity = dxInvoer.value(QStringLiteral("Aantal")).toDouble();
    if (dxInvoer.isEditing())
        TableActions::cancel(dxInvoer);
    if (TableActions::run([this] { dxInvoer.remove(); }) && labour)
        m_hours.remove(quantity);
    showHours();
}

// Closing is always offered: the row being entered is saved when it holds input, or the
// user is told why it cannot be.
void TFrm_NacInv::wwDataSourceStateChange()
{
    TBasisDbForm::wwDataSourceStateChange();
    Action_Close->setEnabled(true);
}

// ---- Articles ----------------------------------------------------------------------------

void TFrm_NacInv::pickArticles()
{
    if (m_kind != PostcalcKind::Materiaal)
        return;
    wwDataSource->updateRecord();
    QWidget *field = nullptr;
    if (!dxInvoer.isEditing() || !rowProblem(&field).isEmpty()) {
        Dlg::warning(QStringLiteral("U dient eerst de klant, het project, de uitvoerende, de groep en de BTW in te vullen!"),
                     requiredCaption);
        return;
    }
    TDm_System &system = m_module.system();
    // Stock is not lowered here: booking the batch lowers it, in the same transaction.
    if (TForm_Artikel::openForCopy(m_module.databaseFunctions(), system, this, false) == 0)
        return;
    const QDate date = dxInvoer.value(QStringLiteral("Datum")).toDate();
    const QVariant customer = dxInvoer.value(QStringLiteral("KlantId"));
    const QVariant project = dxInvoer.value(QStringLiteral("ProjectId"));
    const QVariant groupNumber = dxInvoer.value(QStringLiteral("GroepId"));
    const QVariant performer = dxInvoer.value(QStringLiteral("Uitvoerende"));
    TableActions::cancel(dxInvoer);
    Table &picked = system.dxCopy;
    TableActions::run([&] {
        Applying applying(m_applying);
        for (picked.first(); !picked.eof(); picked.next()) {
            const auto text = [&](const char *name) { return picked.value(QLatin1String(name)).toString(); };
            dxInvoer.append();
            dxInvoer.setValue(QStringLiteral("ID"), m_nextId);
            dxInvoer.setValue(QStringLiteral("Datum"), date);
            dxInvoer.setValue(QStringLiteral("KlantId"), customer);
            dxInvoer.setValue(QStringLiteral("ProjectId"), project);
            dxInvoer.setValue(QStringLiteral("GroepId"), groupNumber);
            dxInvoer.setValue(QStringLiteral("Uitvoerende"), performer);
            dxInvoer.setValue(QStringLiteral("Relatiecode"), int(PostcalcKind::Materiaal));
            dxInvoer.setValue(QStringLiteral("Aantal"), picked.value(QStringLiteral("Tydelyk")).toDouble());
            dxInvoer.setValue(QStringLiteral("Eenheid"), picked.value(QStringLiteral("Eenheid")));
            dxInvoer.setValue(QStringLiteral("Omschrijving"),
                              PostcalcEntry::articleText(text("OmschrijvingLang"), text("Maat"), text("Soort"), text("Kleur"),
                                                         text("Hoogte"), text("Bloei")));
            dxInvoer.setValue(QStringLiteral("BTWCode"), m_module.projectVatCode(keyOf(project), PostcalcKind::Materiaal));
            dxInvoer.setValue(QStringLiteral("Inkoop"), picked.value(QStringLiteral("Inkoop")).toDouble());
            dxInvoer.setValue(QStringLiteral("Verkoop"), picked.value(QStringLiteral("Verkoop")).toDouble());
            dxInvoer.setValue(QStringLiteral("ArtikId"), picked.value(QStringLiteral("AutoId")));
            dxInvoer.post();
            ++m_nextId;
        }
    });
    picked.close();
    newRow();
}

// ---- Performer search ----------------------------------------------------------------------

void TFrm_NacInv::searchPerformer()
{
    Table &performers = m_module.performers(m_kind);
    TableSearch performerSearch;
    performerSearch.setTable(&performers);
    performerSearch.settings().field = QStringLiteral("Naam");
    performerSearch.settings().match = FindOptions::Match::Anywhere;
    performerSearch.settings().caseSensitive = false;
    LocateDialog dialog(performerSearch, {QStringLiteral("Naam")}, this);
    dialog.setWindowTitle(QStringLiteral("Zoeken"));
    showModal(&dialog);
    if (dialog.result() != TableSearch::Result::Found || !wwDataSource->edit())
        return;
    TableActions::run([&] { dxInvoer.setValue(QStringLiteral("Uitvoerende"), performers.value(QStringLiteral("AdresId"))); });
}

// ---- Closing and processing ------------------------------------------------------------------

bool TFrm_NacInv::processBatch()
{
    const QList<EntryRow> rows = batch();
    const TDm_Nacalc::BookingResult result = TFrm_NacVerwerk::verwerk(m_module, rows, this);
    if (result.ok()) {
        m_processed = true;
        return true;
    }
    const QString where = result.failedRow >= 0 ? QStringLiteral("Regel %1 is niet verwerkt: ").arg(rows[result.failedRow].ID)
                                                : QStringLiteral("De invoer is niet verwerkt: ");
    Dlg::error(where + result.error + QStringLiteral("\r\nEr is niets geboekt; de invoer staat nog klaar."));
    return false;
}

bool TFrm_NacInv::canClose()
{
    if (dxInvoer.isEditing()) {
        if (m_typed) {
            if (!saveRow())
                return false;
        } else {
            TableActions::cancel(dxInvoer);
        }
    }
    if (!batch().isEmpty()) {
        switch (Dlg::askYesNoCancel(QStringLiteral("Wilt u deze boekingen verwerken?"), QStringLiteral("Verwerken"))) {
        case Dlg::Answer::Yes:
            if (!processBatch()) {
                newRow();
                return false;
            }
            break;
        case Dlg::Answer::No:
            break;
        default:
            newRow();
            return false;
        }
    }
    return TBasisDbForm::canClose();
}
