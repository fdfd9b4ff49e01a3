#include "postcalc/window/TForm_Nacalculatie.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FieldLink.h"
#include "frame/data/LocateDialog.h"
#include "frame/data/TableActions.h"
#include "frame/data/TreeModel.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/window/BoundControl.h"
#include "postcalc/window/TFrm_NacAfdruk.h"
#include "postcalc/window/TFrm_NacInv.h"
#include "postcalc/window/TFrm_NacWyzig.h"
#include "registers/adres/AdresModuleRef.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/window/TForm_AdresInv.h"
#include "settings/TDm_System.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString moneyFormat = QStringLiteral("0.00;-0.00;#.##");
const QColor subcontractorColour(240, 251, 255);

QList<GridColumn> lineColumns(const QString &quantityFormat)
{
    return {
        {"Aantal", 10, "Aantal", quantityFormat},
        {"Eh", 5, "Eh", {}, true},
        {"Omschrijving", 50, "Omschrijving"},
        {"Uurloon", 10, "Loon", moneyFormat, true},
        {"Materiaal", 10, "Materiaal", moneyFormat, true},
        {"Materieel", 10, "Materieel", moneyFormat, true},
        {"Derden", 10, "Derden", moneyFormat, true},
        {"Totaal", 10, "Totaal", moneyFormat, true},
        {"Datum", 10, "Datum"},
        {"BtwCode", 3, "BTW"},
        {"Naam", 40, "Naam", {}, true},
    };
}

// Draws each node of the tree with the picture of its kind and a group with its number and
// the work group's name.
class NodeDelegate final : public QStyledItemDelegate {
public:
    NodeDelegate(std::function<QIcon(const QModelIndex &)> icon, std::function<QString(const QModelIndex &)> text,
                 QObject *parent)
        : QStyledItemDelegate(parent), m_icon(std::move(icon)), m_text(std::move(text))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = m_icon(index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
        const QString text = m_text(index);
        if (!text.isNull())
            option->text = text;
    }

private:
    std::function<QIcon(const QModelIndex &)> m_icon;
    std::function<QString(const QModelIndex &)> m_text;
};

QLabel *label(const QString &text, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    return result;
}

} // namespace

TForm_Nacalculatie::TForm_Nacalculatie(TDm_DBFuncties &databaseFunctions, TDm_System &system, QWidget *parent)
    : THoofdScherm(parent), m_dbf(databaseFunctions), m_system(system)
{
    m_module = TDm_Nacalc::instance();
    if (!m_module) {
        m_ownModule = std::make_unique<TDm_Nacalc>(databaseFunctions, system);
        m_module = m_ownModule.get();
    }
    build();
}

TForm_Nacalculatie::~TForm_Nacalculatie()
{
    fcDBTreeView->setLevels({});
    wwDataSource->setTable(nullptr);
    DSKlant->setTable(nullptr);
    DSProjct->setTable(nullptr);
}

void TForm_Nacalculatie::build()
{
    setObjectName(QStringLiteral("Form_Nacalculatie"));
    setWindowTitle(QStringLiteral("Nacalculatie"));
    m_customerIcon = style()->standardIcon(QStyle::SP_DirHomeIcon);
    m_openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    m_finishedIcon = style()->standardIcon(QStyle::SP_DialogApplyButton);
    m_groupIcon = style()->standardIcon(QStyle::SP_FileIcon);
    DSKlant = new DataSource(this);
    DSKlant->setObjectName(QStringLiteral("wwDataSource_TreeView"));
    DSProjct = new DataSource(this);
    DSProjct->setObjectName(QStringLiteral("DSProjct"));
    buildGrid();
    buildPages();
    buildActions();
    buildMenus();

    search().settings().field = QStringLiteral("Naam");
    search().settings().match = FindOptions::Match::Anywhere;
    hintPanel()->setText(QStringLiteral("Nacalculatie"));

    if (nacalc().isReady()) {
        Table &lines = nacalc().wwTable_Nacalc;
        // Before the data source is bound, so the footer reads fresh sums.
        connect(&lines, &Table::viewChanged, this, [this] { ++m_generation; });
        wwDataSource->setTable(&lines);
        DSKlant->setTable(&nacalc().wwTable_Klanten);
        DSProjct->setTable(&nacalc().wwTable_Project);
        attachDataSource(DSProjct);
        fcDBTreeView->setLevels({
            {&nacalc().wwTable_Klanten, QStringLiteral("AdresId"), QStringLiteral("Naam"), {}},
            {&nacalc().wwTable_Project, QStringLiteral("ProjectId"), QStringLiteral("Omschrijving"), QStringLiteral("AdresId")},
            {&nacalc().wwTable_NacGrp, QStringLiteral("NacGrpId"), QStringLiteral("GroepNr"), QStringLiteral("ProjectId")},
        });
        connect(fcDBTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { treeChanged(); });
        connect(DSProjct, &DataSource::stateChanged, this, [this] { applyRules(); });
        connect(DSProjct, &DataSource::currentChanged, this, [this] { showStatus(); });
        connect(DSProjct, &DataSource::fieldChanged, this, [this] { showStatus(); });
    }
    resize(1100, 650);
    applyRules();
}

void TForm_Nacalculatie::buildGrid()
{
    wwDBGrid->setObjectName(QStringLiteral("wwDBGrid"));
    wwDBGrid->setColumns(lineColumns(nacalc().quantityFormat()));
    wwDBGrid->setFooterVisible(true);
    for (const char *field : {"Aantal", "Uurloon", "Materiaal", "Derden", "Materieel", "Totaal"}) {
        const QString name = QLatin1String(field);
        wwDBGrid->setFooter(name, [this, name] { return footerText(name); });
    }
    wwDBGrid->setCellStyler([this](const Table &table, int row, int column, CellStyle &style) {
        const QList<GridColumn> &columns = wwDBGrid->tableModel()->columns();
        if (column < 0 || column >= columns.size())
            return;
        const QString &field = columns[column].field;
        if (field != QLatin1String("Aantal") && field != QLatin1String("Naam"))
            return;
        const int kind = table.valueAt(row, table.fieldIndex(QStringLiteral("RelatieCode"))).toInt();
        if (kind == PostcalcKind::Arbeid) {
            style.foreground = palette().color(QPalette::WindowText);
            style.background = palette().color(QPalette::ToolTipBase);
        } else if (kind == PostcalcKind::Derden && field == QLatin1String("Naam")) {
            style.background = subcontractorColour;
        }
    });
    connect(wwDBGrid, &QAbstractItemView::doubleClicked, this, [this] { Action_Wijzigen->trigger(); });
    fcDBTreeView->setItemDelegate(new NodeDelegate([this](const QModelIndex &index) { return nodeIcon(index); },
                                                   [this](const QModelIndex &index) -> QString {
                                                       if (fcDBTreeView->treeModel()->levelOf(index) != GroupLevel
                                                           || !nacalc().isReady())
                                                           return {};
                                                       const QVariant key = fcDBTreeView->treeModel()->keyOf(index);
                                                       QString name;
                                                       try {
                                                           const QVariant groupNumber = nacalc().wwTable_NacGrp.lookup(
                                                               QStringLiteral("NacGrpId"), {key}, QStringLiteral("GroepId"));
                                                           name = nacalc().TbGrpHlp.lookup(QStringLiteral("GroepId"), {groupNumber},
                                                                                           QStringLiteral("Omschrijving"))
                                                                      .toString();
                                                       } catch (const EngineError &) {
                                                           // painting goes on; the tables tell their own errors
                                                       }
                                                       return index.data().toString() + QLatin1Char(' ') + name;
                                                   },
                                                   fcDBTreeView));
}

// The pages get a caption above them: customer, place and the project.
void TForm_Nacalculatie::buildPages()
{
    auto *right = new QWidget(Splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Label_Caption = new QLabel(right);
    Label_Caption->setObjectName(QStringLiteral("Label_Caption"));
    QFont bold = Label_Caption->font();
    bold.setBold(true);
    Label_Caption->setFont(bold);
    Label_Caption->setContentsMargins(4, 2, 4, 2);
    rightLayout->addWidget(Label_Caption);
    Splitter->insertWidget(1, right);
    rightLayout->addWidget(PageControl, 1);
    Splitter->setStretchFactor(1, 1);

    TabSheet_Gegevens = new QWidget(PageControl);
    TabSheet_Gegevens->setObjectName(QStringLiteral("TabSheet_Gegevens"));
    PageControl->addTab(TabSheet_Gegevens, QStringLiteral("Gegevens"));
    auto *layout = new QVBoxLayout(TabSheet_Gegevens);

    Panel_Klant = new QGroupBox(QStringLiteral("Klantgegevens"), TabSheet_Gegevens);
    Panel_Klant->setObjectName(QStringLiteral("Panel_Klant"));
    auto *customer = new QGridLayout(Panel_Klant);
    const auto readOnly = [&](const char *field, const char *name) {
        DbEdit *edit = boundControl<DbEdit>(Panel_Klant, DSKlant, field, name);
        edit->setFieldReadOnly(true);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        return edit;
    };
    customer->addWidget(label(QStringLiteral("Naam"), Panel_Klant), 0, 0);
    customer->addWidget(readOnly("Naam", "RzDBEdit_Naam"), 0, 1, 1, 3);
    customer->addWidget(label(QStringLiteral("Contact"), Panel_Klant), 1, 0);
    customer->addWidget(readOnly("Contactpersoon", "RzDBEdit_Contactpersoon"), 1, 1, 1, 3);
    customer->addWidget(label(QStringLiteral("Adres"), Panel_Klant), 2, 0);
    customer->addWidget(readOnly("Adres", "RzDBEdit_Adres"), 2, 1, 1, 3);
    customer->addWidget(label(QStringLiteral("PC/Plaats"), Panel_Klant), 3, 0);
    customer->addWidget(readOnly("Postcode", "RzDBEdit_Postcode"), 3, 1);
    customer->addWidget(readOnly("Plaats", "RzDBEdit_Plaats"), 3, 2, 1, 2);
    customer->addWidget(label(QStringLiteral("Telefoon"), Panel_Klant), 4, 0);
    customer->addWidget(readOnly("Telnr", "RzDBEdit_Telnr"), 4, 1);
    customer->addWidget(label(QStringLiteral("Mobiel"), Panel_Klant), 4, 2);
    customer->addWidget(readOnly("Mobiel", "RzDBEdit_Mobiel"), 4, 3);
    customer->addWidget(label(QStringLiteral("Fax"), Panel_Klant), 5, 0);
    customer->addWidget(readOnly("Faxnr", "RzDBEdit_Faxnr"), 5, 1);
    customer->addWidget(label(QStringLiteral("e-Mail"), Panel_Klant), 5, 2);
    customer->addWidget(readOnly("eMail", "RzDBEdit_eMail"), 5, 3);
    customer->setColumnStretch(1, 1);
    customer->setColumnStretch(3, 1);
    layout->addWidget(Panel_Klant);

    Panel_Project = new QGroupBox(QStringLiteral("Projectgegevens"), TabSheet_Gegevens);
    Panel_Project->setObjectName(QStringLiteral("Panel_Project"));
    buildProjectPanel(Panel_Project);
    layout->addWidget(Panel_Project);
    layout->addStretch(1);
}

void TForm_Nacalculatie::buildProjectPanel(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->addWidget(label(QStringLiteral("Project nummer"), panel), 0, 0);
    grid->addWidget(boundControl<DbEdit>(panel, DSProjct, "Projectnummer", "RzDBEdit_Projectnummer",
                                  QStringLiteral("Vul hier het projectnummer in")),
                    0, 1);
    grid->addWidget(label(QStringLiteral("Status"), panel), 0, 2);
    ComboBox_Status = new QComboBox(panel);
    ComboBox_Status->setObjectName(QStringLiteral("ComboBox_Status"));
    ComboBox_Status->addItems({QStringLiteral("Onderhanden"), QStringLiteral("Afgerond")});
    ComboBox_Status->setToolTip(QStringLiteral("Geef hier de status aan"));
    ComboBox_Status->setStatusTip(QStringLiteral("Geef hier de status aan"));
    connect(ComboBox_Status, &QComboBox::activated, this, [this](int status) {
        if (!DSProjct->isActive() || nacalc().currentProjectId() == 0 || !DSProjct->edit())
            return;
        TableActions::run([&] { nacalc().wwTable_Project.setValue(QStringLiteral("NacalStatus"), status); });
    });
    grid->addWidget(ComboBox_Status, 0, 3);
    grid->addWidget(label(QStringLiteral("Project omschrijving"), panel), 1, 0);
    grid->addWidget(boundControl<DbEdit>(panel, DSProjct, "Omschrijving", "RzDBEdit_Omschrijving",
                                  QStringLiteral("Vul hier de projectomschrijving in")),
                    1, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Contactpersoon"), panel), 2, 0);
    grid->addWidget(boundControl<DbEdit>(panel, DSProjct, "Contactpersoon", "RzDBEdit_Contactpersoon2",
                                  QStringLiteral("Vul hier de projectomschrijving in")),
                    2, 1, 1, 3);

    auto *vat = new QGroupBox(QStringLiteral("BTW"), panel);
    auto *vatGrid = new QGridLayout(vat);
    const struct {
        const char *caption, *field, *name, *hint;
    } vats[] = {
        {"Lonen", "BtwId", "DBLookup_BtwLoon", "Selecteer het BTW percentage over het uurloon"},
        {"Materiaal", "BtwIdMa", "DBLookup_BtwMateriaal", "Selecteer het BTW percentage over het materiaal"},
        {"Materieel", "BtwIdMe", "DBLookup_BtwMaterieel", "Selecteer het BTW percentage over het materieel"},
        {"Derden", "BtwIdDe", "DBLookup_BtwDerden", "BTW tarief over kosten derden"},
    };
    int row = 0;
    for (const auto &v : vats) {
        vatGrid->addWidget(label(QLatin1String(v.caption), vat), row, 0);
        DbLookupCombo *combo = boundControl<DbLookupCombo>(vat, DSProjct, v.field, v.name, QString::fromUtf8(v.hint));
        combo->setLookup(&m_system.wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Btw"));
        vatGrid->addWidget(combo, row++, 1);
    }

    auto *surcharges = new QGroupBox(QStringLiteral("Opslagen"), panel);
    auto *surchargeGrid = new QGridLayout(surcharges);
    const struct {
        const char *caption, *field, *name, *hint;
    } opslagen[] = {
        {"Lonen", "NacOpslagLonen", "RzDBNumEdit_Lonen", "Vul hier de opslag over het uurloon in"},
        {"Materiaal", "NacOpslagMateriaal", "RzDBNumEdit_Materiaal", "Vul hier de opslag over de materiaalkosten in"},
        {"Materieel", "NacOpslagMaterieel", "RzDBNumEdit_Materieel", "Vul hier de opslag over de materieel kosten in"},
        {"Derden", "NacOpslagDerden", "RzDBNumEdit_Derden", "Opslag percentage over de kosten voor derden"},
    };
    row = 0;
    for (const auto &o : opslagen) {
        surchargeGrid->addWidget(label(QLatin1String(o.caption), surcharges), row, 0);
        DbNumberEdit *edit = boundControl<DbNumberEdit>(surcharges, DSProjct, o.field, o.name, QString::fromUtf8(o.hint));
        edit->setDisplayFormat(moneyFormat);
        edit->setAlignment(Qt::AlignRight);
        surchargeGrid->addWidget(edit, row++, 1);
    }

    auto *estimate = new QGroupBox(QStringLiteral("Voorcalculatie"), panel);
    auto *estimateGrid = new QGridLayout(estimate);
    const struct {
        const char *caption, *field;
    } totals[] = {{"Uren", "VcUren"}, {"Lonen", "VcLoon"}, {"Materiaal", "VcMateriaal"}, {"Materieel", "VcMaterieel"},
                  {"Onderaann.", "VcDerden"}};
    row = 0;
    for (const auto &t : totals) {
        estimateGrid->addWidget(label(QLatin1String(t.caption), estimate), row, 0);
        DbNumberEdit *edit = boundControl<DbNumberEdit>(estimate, DSProjct, t.field, t.field);
        edit->link()->setReadOnly(true);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setDisplayFormat(moneyFormat);
        edit->setAlignment(Qt::AlignRight);
        estimateGrid->addWidget(edit, row++, 1);
    }

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(vat);
    boxes->addWidget(surcharges);
    boxes->addWidget(estimate);
    grid->addLayout(boxes, 3, 0, 1, 4);

    auto *buttons = new QHBoxLayout;
    const struct {
        const char *caption, *field, *hint;
    } texts[] = {{"Aanhef", "NacAanhefTekst", "Aanheftekst wijzigen"},
                 {"Slot", "NacSlotTekst", "Slottekst wijzigen"},
                 {"Notitie", "Notitie", "Notitie wijzigen"}};
    for (const auto &t : texts) {
        auto *button = new QPushButton(QLatin1String(t.caption), panel);
        button->setObjectName(QStringLiteral("Button_") + QLatin1String(t.caption));
        button->setToolTip(QLatin1String(t.hint));
        button->setStatusTip(QLatin1String(t.hint));
        const QString field = QLatin1String(t.field);
        connect(button, &QPushButton::clicked, this, [this, field] {
            if (nacalc().isReady() && nacalc().currentProjectId() != 0)
                StartEditor(nacalc().wwTable_Project, field);
        });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    Button_Ok = new QPushButton(QStringLiteral("Ok"), panel);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Ok->setToolTip(QStringLiteral("Wijzigingen opslaan"));
    Button_Ok->setStatusTip(QStringLiteral("Wijzigingen opslaan"));
    connect(Button_Ok, &QPushButton::clicked, this, [this] { Action_PostExecute(); });
    buttons->addWidget(Button_Ok);
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void TForm_Nacalculatie::buildActions()
{
    Action_Invoer = makeAction(this, "Action_Invoer", "Invoeren", "Nacalculatie gegevens invoeren");
    Action_Wijzigen = makeAction(this, "Action_Wijzigen", "Wijzigen", "Nacalculatie gegevens wijzigen");
    Action_Print = makeAction(this, "Action_Print", "Afdrukken", "Nacalculatie afdrukken");
    Action_ProjectInvoeren = makeAction(this, "Action_ProjectInvoeren", "Invoeren", "Nieuw project invoeren");
    Action_ProjectWissen = makeAction(this, "Action_ProjectWissen", "Wissen", "Huidige project wissen");
    Action_ProjectZoeken = makeAction(this, "Action_ProjectZoeken", "Zoeken", "Project zoeken op projectnummer");
    Action_GroepWissen = makeAction(this, "Action_GroepWissen", "Wissen", "Huidige groep wissen");
    Action_NieuweKlant = makeAction(this, "Action_NieuweKlant", "Klant", "Nieuwe klant invoeren");
    Action_NieuweWerknemer = makeAction(this, "Action_NieuweWerknemer", "Werknemer", "Nieuwe werknemer invoeren");
    Action_NieuweLeverancier = makeAction(this, "Action_NieuweLeverancier", "Leverancier", "Nieuwe leverancier invoeren");
    Action_NieuweOnderaannemer =
        makeAction(this, "Action_NieuweOnderaannemer", "Onderaannemer", "Nieuwe onderaannemer invoeren");
    Action_Print->setEnabled(false);  // until a project is shown

    connect(Action_Print, &QAction::triggered, this, [this] { Action_PrintExecute(); });
    connect(Action_Invoer, &QAction::triggered, this, [this] { Action_InvoerExecute(); });
    connect(Action_Wijzigen, &QAction::triggered, this, [this] { Action_WijzigenExecute(); });
    connect(Action_ProjectInvoeren, &QAction::triggered, this, [this] { Action_ProjectInvoerenExecute(); });
    connect(Action_ProjectWissen, &QAction::triggered, this, [this] { Action_ProjectWissenExecute(); });
    connect(Action_ProjectZoeken, &QAction::triggered, this, [this] { Action_ProjectZoekenExecute(); });
    connect(Action_GroepWissen, &QAction::triggered, this, [this] { Action_GroepWissenExecute(); });
    connect(Action_NieuweKlant, &QAction::triggered, this, [this] { newAddress(AdresPage::Klanten); });
    connect(Action_NieuweWerknemer, &QAction::triggered, this, [this] { newAddress(AdresPage::Werknemers); });
    connect(Action_NieuweLeverancier, &QAction::triggered, this, [this] { newAddress(AdresPage::Leveranciers); });
    connect(Action_NieuweOnderaannemer, &QAction::triggered, this, [this] { newAddress(AdresPage::Derden); });

    describePrintButton(Action_Print);
    BtnPrint->setEnabled(false);
    connect(Action_Print, &QAction::changed, this, [this] { BtnPrint->setEnabled(Action_Print->isEnabled()); });
    setNavigatorActions(Action_Invoer, Action_Wissen, Action_Wijzigen);
}

void TForm_Nacalculatie::buildMenus()
{
    QMenu *project = new QMenu(QStringLiteral("Project"), this);
    project->setObjectName(QStringLiteral("Menu_Project"));
    project->addActions({Action_ProjectInvoeren, Action_ProjectWissen, Action_ProjectZoeken});
    QMenu *group = new QMenu(QStringLiteral("Groep"), this);
    group->setObjectName(QStringLiteral("Menu_Groep"));
    group->addAction(Action_GroepWissen);
    QMenu *address = new QMenu(QStringLiteral("Nieuw adres"), this);
    address->setObjectName(QStringLiteral("Menu_NieuwAdres"));
    address->addActions({Action_NieuweKlant, Action_NieuweWerknemer, Action_NieuweLeverancier, Action_NieuweOnderaannemer});

    Menu_Bestand->insertMenu(Action_Close, project);
    Menu_Bestand->insertMenu(Action_Close, group);
    Menu_Bestand->insertMenu(Action_Close, address);
    Menu_Bestand->insertSeparator(Action_Close);
    Menu_Bestand->insertActions(Action_Close, {Action_Invoer, Action_Wijzigen, Action_Wissen});
    Menu_Bestand->insertSeparator(Action_Close);
    Menu_Bestand->insertAction(Action_Close, Action_Print);
    Menu_Bestand->insertSeparator(Action_Close);

    QMenu *treeProject = new QMenu(QStringLiteral("Project"), PopupMenu_Tree);
    treeProject->addActions({Action_ProjectInvoeren, Action_ProjectWissen});
    QMenu *treeGroup = new QMenu(QStringLiteral("Groep"), PopupMenu_Tree);
    treeGroup->addAction(Action_GroepWissen);
    addPopupAction(PopupMenu_Tree, Action_Zoeken);
    addPopupAction(PopupMenu_Tree, treeProject->menuAction());
    addPopupAction(PopupMenu_Tree, treeGroup->menuAction());
    for (QAction *action : {Action_Zoeken, separator(PopupMenu_Grid), Action_Invoer, Action_Wijzigen, Action_Wissen,
                            separator(PopupMenu_Grid), Action_Print})
        addPopupAction(PopupMenu_Grid, action);
}

// ---- Showing ---------------------------------------------------------------------------

void TForm_Nacalculatie::showEvent(QShowEvent *event)
{
    const bool firstShow = !m_shownOnce;
    m_shownOnce = true;
    THoofdScherm::showEvent(event);
    if (firstShow && nacalc().isReady()) {
        TableActions::run([this] { nacalc().wwTable_Klanten.first(); });
        fcDBTreeView->selectCurrent();
        treeChanged();
    }
}

QString TForm_Nacalculatie::captionText() const
{
    if (!nacalc().isReady() || nacalc().wwTable_Klanten.isEmpty())
        return {};
    const Table &customer = nacalc().wwTable_Klanten;
    QString text = customer.value(QStringLiteral("Naam")).toString() + QStringLiteral(", ")
                   + customer.value(QStringLiteral("Plaats")).toString();
    if (m_level != CustomerLevel && nacalc().currentProjectId() != 0)
        text += QStringLiteral(" - ") + nacalc().wwTable_Project.value(QStringLiteral("Omschrijving")).toString();
    return text;
}

QIcon TForm_Nacalculatie::nodeIcon(const QModelIndex &index) const
{
    switch (fcDBTreeView->treeModel()->levelOf(index)) {
    case CustomerLevel:
        return m_customerIcon;
    case ProjectLevel: {
        bool finished = false;
        try {
            finished = nacalc().projectFinished(fcDBTreeView->treeModel()->keyOf(index).toLongLong());
        } catch (const EngineError &) {
            finished = false;  // painting must go on; the tables tell their own errors
        }
        return finished ? m_finishedIcon : m_openIcon;
    }
    default:
        return m_groupIcon;
    }
}

void TForm_Nacalculatie::treeChanged()
{
    const QModelIndex current = fcDBTreeView->currentIndex();
    const int level = current.isValid() ? fcDBTreeView->treeModel()->levelOf(current) : 0;
    m_level = Level(std::clamp(level, 0, 2));
    PageControl->setCurrentWidget(m_level == GroupLevel ? TabSheet_Grid : TabSheet_Gegevens);
    Panel_Project->setVisible(m_level == ProjectLevel);
    applyRules();
}

// The enabling rules of the level shown and the project's status; a finished project takes no
// new, changed or deleted lines.
void TForm_Nacalculatie::applyRules()
{
    const bool ready = nacalc().isReady();
    const bool hasProject = ready && nacalc().currentProjectId() != 0;
    const bool open = hasProject && !nacalc().currentProjectFinished();
    const bool linesLevel = m_level == ProjectLevel || m_level == GroupLevel;
    const bool hasLines = ready && m_level == GroupLevel && !nacalc().wwTable_Nacalc.isEmpty();
    Label_Caption->setText(captionText());
    Action_ProjectInvoeren->setEnabled(ready && m_level == CustomerLevel && nacalc().currentKlantId() != 0);
    Action_ProjectWissen->setEnabled(hasProject && m_level == ProjectLevel);
    Action_Print->setEnabled(hasProject && linesLevel);
    Action_GroepWissen->setEnabled(open && m_level == GroupLevel && nacalc().currentGroepId() != 0);
    Action_Invoer->setEnabled(open && linesLevel);
    Action_Wijzigen->setEnabled(open && hasLines);
    Action_Wissen->setEnabled(open && hasLines);
    wwDBGrid->setReadOnly(!open);
    Button_Ok->setEnabled(DSProjct->isEditing());
    wwDBNavigator->updateButtons();
}

void TForm_Nacalculatie::showStatus()
{
    const QVariant status = nacalc().isReady() && nacalc().currentProjectId() != 0
                                ? nacalc().wwTable_Project.value(QStringLiteral("NacalStatus"))
                                : QVariant();
    ComboBox_Status->setCurrentIndex(TDm_Nacalc::isFinished(status) ? 1 : 0);
    applyRules();
    fcDBTreeView->viewport()->update();
}

// Lines, groups and the tree may have changed: the views are read again from the customer
// down, and the tree shows the same node.
void TForm_Nacalculatie::refreshAfterChange()
{
    TableActions::run([this] { nacalc().refreshViews(); });
    ++m_generation;
    fcDBTreeView->selectCurrent();
    const QModelIndex shown = fcDBTreeView->currentIndex();
    if (shown.isValid() && !fcDBTreeView->isExpanded(shown))
        fcDBTreeView->expand(shown);
    wwDBGrid->refreshFooters();
    treeChanged();
}

// ---- Footer ------------------------------------------------------------------------------

const TDm_Nacalc::FooterSums &TForm_Nacalculatie::footerSums() const
{
    const qint64 group = nacalc().isReady() ? nacalc().currentGroepId() : 0;
    if (group != m_footerGroup || m_generation != m_footerGeneration) {
        m_footer = {};
        if (group != 0) {
            try {
                m_footer = nacalc().groupSums(group);
            } catch (const EngineError &) {
                m_footer = {};  // the footer stays empty; the tables tell their own errors
            }
        }
        m_footerGroup = group;
        m_footerGeneration = m_generation;
    }
    return m_footer;
}

QString TForm_Nacalculatie::footerText(const QString &field) const
{
    const TDm_Nacalc::FooterSums &sums = footerSums();
    double value = 0;
    if (field == QLatin1String("Aantal"))
        value = sums.hours;
    else if (field == QLatin1String("Totaal"))
        value = sums.totaal();
    else {
        for (int kind = 0; kind < PostcalcKind::count; ++kind) {
            if (PostcalcKind::info(kind).column == field)
                value = sums.costs[std::size_t(kind)];
        }
    }
    return Formats::formatNumber(value, 2);
}

// ---- Actions -------------------------------------------------------------------------------

void TForm_Nacalculatie::BtnPrintClick() { Action_Print->trigger(); }

void TForm_Nacalculatie::Action_PrintExecute()
{
    if (!nacalc().isReady() || !Action_Print->isEnabled())
        return;
    TFrm_NacAfdruk window(nacalc(), this);
    showModal(&window);
}

void TForm_Nacalculatie::Action_InvoerExecute()
{
    if (!nacalc().isReady() || !Action_Invoer->isEnabled())
        return;
    {
        TFrm_NacInv dialog(nacalc(), this);
        showModal(&dialog);
    }
    refreshAfterChange();
}

void TForm_Nacalculatie::Action_WijzigenExecute()
{
    if (!nacalc().isReady() || nacalc().wwTable_Nacalc.isEmpty() || nacalc().currentProjectFinished())
        return;
    {
        TFrm_NacWyzig dialog(nacalc(), this);
        showModal(&dialog);
    }
    ++m_generation;
    wwDBGrid->refreshFooters();
    applyRules();
}

void TForm_Nacalculatie::Action_WissenExecute()
{
    if (!nacalc().isReady() || nacalc().wwTable_Nacalc.isEmpty())
        return;
    if (nacalc().currentProjectFinished()) {
        Dlg::warning(TDm_Nacalc::finishedText());
        return;
    }
    THoofdScherm::Action_WissenExecute();
    if (!deleteConfirmed())
        return;
    const QList<int> rows = wwDBGrid->selectedRows();
    nacalc().deleteLines(rows);
    wwDBGrid->clearRowSelection();
    refreshAfterChange();
}

void TForm_Nacalculatie::Action_PostExecute()
{
    if (DSProjct->isEditing()) {
        if (!DSProjct->updateRecord())
            return;
        nacalc().saveProject();
        fcDBTreeView->viewport()->update();
        applyRules();
        return;
    }
    THoofdScherm::Action_PostExecute();
}

void TForm_Nacalculatie::Action_CancelExecute()
{
    if (DSProjct->isEditing()) {
        const bool nieuw = nacalc().isNewProject();
        nacalc().cancelProject();
        if (nieuw)
            refreshAfterChange();
        showStatus();
        return;
    }
    THoofdScherm::Action_CancelExecute();
}

// A project being edited is stored (with its number for a new one) or dropped as the user says.
bool TForm_Nacalculatie::canClose()
{
    if (DSProjct->isEditing()) {
        switch (Dlg::askYesNoCancel(QStringLiteral("Wijzigingen opslaan?"), QStringLiteral("Opslaan"))) {
        case Dlg::Answer::Yes:
            Action_PostExecute();
            if (DSProjct->isEditing())
                return false;
            break;
        case Dlg::Answer::No:
            nacalc().cancelProject();
            break;
        default:
            return false;
        }
    }
    return THoofdScherm::canClose();
}

void TForm_Nacalculatie::Action_ProjectInvoerenExecute()
{
    if (!Action_ProjectInvoeren->isEnabled())
        return;
    if (!nacalc().insertProject())
        return;
    const qint64 project = nacalc().currentProjectId();
    fcDBTreeView->selectCurrent();
    treeChanged();
    // Still the new project, in edit mode, for the user to fill in.
    if (nacalc().currentProjectId() == project && !DSProjct->isEditing())
        DSProjct->edit();
    if (QWidget *number = findChild<QWidget *>(QStringLiteral("RzDBEdit_Projectnummer")))
        number->setFocus();
}

void TForm_Nacalculatie::Action_ProjectWissenExecute()
{
    if (!Action_ProjectWissen->isEnabled())
        return;
    if (!Dlg::ask(QStringLiteral("Weet u zeker dat u dit project met alle gegevens wilt verwijderen?"), Dlg::captionWarning,
                  Dlg::Answer::No, Dlg::Kind::Warning))
        return;
    nacalc().ProjectWissen();
    refreshAfterChange();
    showCustomer();
}

// Back on the customer's node, as after deleting one of its projects.
void TForm_Nacalculatie::showCustomer()
{
    QModelIndex node = fcDBTreeView->currentIndex();
    while (node.isValid() && node.parent().isValid())
        node = node.parent();
    if (node.isValid())
        fcDBTreeView->setCurrentIndex(node);
    treeChanged();
}

void TForm_Nacalculatie::Action_GroepWissenExecute()
{
    if (!Action_GroepWissen->isEnabled())
        return;
    if (!Dlg::ask(QStringLiteral("Weet u zeker dat u deze groep met inhoud wilt verwijderen?"), Dlg::captionWarning,
                  Dlg::Answer::No, Dlg::Kind::Warning))
        return;
    nacalc().GroepWissen();
    refreshAfterChange();
}

void TForm_Nacalculatie::Action_ProjectZoekenExecute()
{
    if (!nacalc().isReady())
        return;
    Table &projects = nacalc().TbProjHlp;
    TableActions::run([&] { projects.refresh(); });
    TableSearch projectSearch;
    projectSearch.setTable(&projects);
    projectSearch.settings().field = QStringLiteral("Projectnummer");
    LocateDialog dialog(projectSearch, {QStringLiteral("Projectnummer")}, this);
    showModal(&dialog);
    if (dialog.result() != TableSearch::Result::Found)
        return;
    const qint64 project = projects.value(QStringLiteral("ProjectId")).toLongLong();
    bool shown = false;
    TableActions::run([&] { shown = nacalc().goToProject(project); });
    if (shown) {
        fcDBTreeView->selectCurrent();
        treeChanged();
    }
}

void TForm_Nacalculatie::newAddress(int page)
{
    {
        AdresModuleRef adres(m_dbf, m_system);
        TForm_AdresInv dialog(adres.module(), this);
        dialog.StartPagina = page;
        dialog.InsertOnShow = true;
        showModal(&dialog);
    }
    refreshAfterChange();
}

// The file dialog starts in the customer's own folder.
void TForm_Nacalculatie::BtnOpenClick()
{
    const QString folder = nacalc().isReady() ? nacalc().wwTable_Klanten.value(QStringLiteral("KlantMap")).toString() : QString();
    QFileDialog dialog(this, QStringLiteral("Openen"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (showModal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(dialog.selectedFiles().constFirst()));
}
