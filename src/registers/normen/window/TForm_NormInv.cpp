#include "registers/normen/window/TForm_NormInv.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "core/NumberFormats.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbMemo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/TableActions.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "registers/normen/TDm_Normen.h"
#include "settings/TDm_System.h"

#include <QAction>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString numberFormat = QStringLiteral(",0;(,0)");
constexpr int normTab = 0;
constexpr int materialTab = 1;

void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

template <typename Control>
Control *bound(Control *control, const QString &name, DataSource *source, const QString &field, const QString &hint)
{
    control->setObjectName(name);
    control->bind(source, field);
    setHint(control, hint);
    return control;
}

QVBoxLayout *fill(QWidget *sheet)
{
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

TForm_NormInv::TForm_NormInv(TDm_Normen &normen, QWidget *parent)
    : TInvoerForm(parent), m_normen(normen)
{
    setObjectName(QStringLiteral("Form_NormInv"));
    m_normSource = new DataSource(&m_normen.wwTable_Norm, this);
    m_detailSource = new DataSource(&m_normen.wwTable_Detail, this);
    m_groupSource = new DataSource(&m_normen.wwTable_Groep, this);
    m_locationSource = new DataSource(&m_normen.wwTable_Locatie, this);

    PageControl_Norm = new QTabWidget(TabSheet_Invoer);
    PageControl_Norm->setObjectName(QStringLiteral("PageControl_Norm"));
    PageControl_Norm->tabBar()->hide();
    fill(TabSheet_Invoer)->addWidget(PageControl_Norm);
    buildNormPage();
    buildGroupPage();
    buildLocationPage();

    Action_Invoeren = new QAction(QStringLiteral("Invoeren"), this);
    Action_Invoeren->setObjectName(QStringLiteral("Action_Invoeren"));
    connect(Action_Invoeren, &QAction::triggered, this, [this] { Action_InvoerenExecute(); });
    using Button = DbNavigator::Button;
    wwDBNavigator->setButtonAction(Button::Insert, Action_Invoeren);
    wwDBNavigator->setButtonAction(Button::Delete, Action_Wissen);
    wwDBNavigator->button(Button::Edit)->setText(QStringLiteral("Wijzigen"));
    connect(wwDBNavigator, &DbNavigator::buttonClicked, this, [this](DbNavigator::Button button) {
        if (button == DbNavigator::Button::Refresh && !onMaterialTab())
            updateMaterialLock();
    });
    connect(m_normSource, &DataSource::currentChanged, this, [this] {
        if (!onMaterialTab())
            updateMaterialLock();
    });
    connect(m_detailSource, &DataSource::stateChanged, wwDBGrid_Detail, &DbGrid::refreshFooters);

    pickArticles = [this](QWidget *owner) {
        TForm_Artikel::openForCopy(m_normen.databaseFunctions(), m_normen.system(), owner);
    };
    resize(560, 480);
}

TForm_NormInv::~TForm_NormInv() = default;

void TForm_NormInv::buildNormPage()
{
    auto *sheet = new QWidget(PageControl_Norm);
    sheet->setObjectName(QStringLiteral("TabSheet_Norm"));
    PageControl_Norm->addTab(sheet, NormPage::caption(NormPage::Normen));
    PageControl_Normen = new QTabWidget(sheet);
    PageControl_Normen->setObjectName(QStringLiteral("PageControl_Normen"));
    fill(sheet)->addWidget(PageControl_Normen);
    TabSheet_Normen = new QWidget(PageControl_Normen);
    TabSheet_Normen->setObjectName(QStringLiteral("TabSheet_Normen"));
    TabSheet_Materiaal = new QWidget(PageControl_Normen);
    TabSheet_Materiaal->setObjectName(QStringLiteral("TabSheet_Materiaal"));
    PageControl_Normen->addTab(TabSheet_Normen, QStringLiteral("Normen"));
    PageControl_Normen->addTab(TabSheet_Materiaal, QStringLiteral("Materiaal"));
    buildNormTab(TabSheet_Normen);
    buildMaterialTab(TabSheet_Materiaal);
    connect(PageControl_Normen, &QTabWidget::currentChanged, this, &TForm_NormInv::PageControl_NormenChange);
}

void TForm_NormInv::buildNormTab(QWidget *tab)
{
    auto *form = new QFormLayout(tab);
    RzDBNumericEdit_Werknummer = bound(new DbNumberEdit(tab), QStringLiteral("RzDBNumericEdit_Werknummer"),
                                       m_normSource, QStringLiteral("Werknummer"),
                                       QStringLiteral("Vul hier het werknummer in"));
    RzDBNumericEdit_Werknummer->setDisplayFormat(numberFormat);
    form->addRow(QStringLiteral("Werknummer"), RzDBNumericEdit_Werknummer);

    RzDBMemo_Omschrijving = bound(new DbMemo(tab), QStringLiteral("RzDBMemo_Omschrijving"), m_normSource,
                                  QStringLiteral("Omschrijving"), QStringLiteral("Vul hier de werkomschrijving in"));
    RzDBMemo_Omschrijving->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Omschrijving"), RzDBMemo_Omschrijving);

    RzDBLookupCombo_Eenheid = bound(new DbLookupCombo(tab), QStringLiteral("RzDBLookupCombo_Eenheid"), m_normSource,
                                    QStringLiteral("Eenheid"), QStringLiteral("Kies hier de eenheid"));
    RzDBLookupCombo_Eenheid->setLookup(&m_normen.system().wwTable_Eh, QStringLiteral("EenheidId"),
                                       QStringLiteral("EhAfkorting"));
    form->addRow(QStringLiteral("Eenheid"), RzDBLookupCombo_Eenheid);

    // One edit per norm; the radio group decides which one shows.
    auto *norms = new QWidget(tab);
    auto *normsLayout = new QHBoxLayout(norms);
    normsLayout->setContentsMargins(0, 0, 0, 0);
    for (int k = 1; k <= 5; ++k) {
        DbNumberEdit *edit = bound(new DbNumberEdit(norms), QStringLiteral("RzDBNumericEdit_Norm_%1").arg(k),
                                   m_normSource, QStringLiteral("Norm_%1").arg(k), QStringLiteral("Vul hier de norm in"));
        edit->setDisplayFormat(NumberFormats::normFormat);
        normsLayout->addWidget(edit);
        m_normEdits[k - 1] = edit;
    }
    form->addRow(QStringLiteral("Norm"), norms);

    const auto amount = [&](const QString &label, const QString &field, const QString &hint) {
        DbNumberEdit *edit =
            bound(new DbNumberEdit(tab), QStringLiteral("RzDBNumericEdit_") + field, m_normSource, field, hint);
        edit->setDisplayFormat(NumberFormats::amountFormat);
        form->addRow(label, edit);
        return edit;
    };
    RzDBNumericEdit_Materiaal = amount(QStringLiteral("Materiaal"), QStringLiteral("Materiaal"),
                                       QStringLiteral("Vul hier de materiaal kosten in"));
    RzDBNumericEdit_Materieel = amount(QStringLiteral("Materieel"), QStringLiteral("Materieel"),
                                       QStringLiteral("Vul hier de materieel kosten in"));
    RzDBNumericEdit_Derden =
        amount(QStringLiteral("Derden"), QStringLiteral("Derden"), QStringLiteral("Vul hier de kosten van derden in"));
    m_normalPalette = RzDBNumericEdit_Materiaal->palette();

    RzDBDateTimeEdit_Gewijzigd = bound(new DbDateEdit(tab), QStringLiteral("RzDBDateTimeEdit_Gewijzigd"), m_normSource,
                                       QStringLiteral("LaatstePrWijziging"),
                                       QStringLiteral("Datum laatste prijswijziging"));
    form->addRow(QStringLiteral("Datum laatste wijziging"), RzDBDateTimeEdit_Gewijzigd);

    RzRadioGroup_Norm = new QGroupBox(QStringLiteral("Norm"), tab);
    RzRadioGroup_Norm->setObjectName(QStringLiteral("RzRadioGroup_Norm"));
    setHint(RzRadioGroup_Norm, QStringLiteral("Kies hier de te gebruiken norm"));
    auto *choices = new QHBoxLayout(RzRadioGroup_Norm);
    m_normChoice = new QButtonGroup(this);
    for (int k = 1; k <= 5; ++k) {
        auto *choice = new QRadioButton(QStringLiteral("Norm %1").arg(k), RzRadioGroup_Norm);
        choice->setObjectName(QStringLiteral("RadioButton_Norm_%1").arg(k));
        m_normChoice->addButton(choice, k);
        choices->addWidget(choice);
    }
    connect(m_normChoice, &QButtonGroup::idClicked, this, &TForm_NormInv::RadioGroup_NormClick);
    form->addRow(RzRadioGroup_Norm);
    setChosenNorm(1);
}

void TForm_NormInv::buildMaterialTab(QWidget *tab)
{
    wwDBGrid_Detail = new DbGrid(tab);
    wwDBGrid_Detail->setObjectName(QStringLiteral("wwDBGrid_Detail"));
    wwDBGrid_Detail->setDataSource(m_detailSource);
    const QString amount = NumberFormats::amountFormat;
    wwDBGrid_Detail->setColumns({
        {QStringLiteral("Aantal"), 10, QStringLiteral("Aantal"), m_normen.system().quantityFormat()},
        {QStringLiteral("Eenheid"), 5, QStringLiteral("Eh"), {}, true},
        {QStringLiteral("Omschrijving"), 30, QStringLiteral("Omschrijving"), {}, true},
        {QStringLiteral("Prijs"), 10, QStringLiteral("Prijs"), amount, true},
        {QStringLiteral("Totaal"), 10, QStringLiteral("Totaal"), amount, true},
    });
    wwDBGrid_Detail->setFooterVisible(true);
    wwDBGrid_Detail->setFooter(QStringLiteral("Totaal"), [this] {
        return Formats::formatFixed(m_normen.detailTotals().Detailtotaal, 2);
    });
    fill(tab)->addWidget(wwDBGrid_Detail);
}

void TForm_NormInv::buildGroupPage()
{
    auto *sheet = new QWidget(PageControl_Norm);
    sheet->setObjectName(QStringLiteral("TabSheet_Groep"));
    PageControl_Norm->addTab(sheet, NormPage::caption(NormPage::Groepen));
    auto *form = new QFormLayout(sheet);
    RzDBNumericEdit_GroepNummer = bound(new DbNumberEdit(sheet), QStringLiteral("RzDBNumericEdit_GroepNummer"),
                                        m_groupSource, QStringLiteral("GroepNummer"), QStringLiteral("Groeps nummer"));
    RzDBNumericEdit_GroepNummer->setDisplayFormat(numberFormat);
    form->addRow(QStringLiteral("Nummer"), RzDBNumericEdit_GroepNummer);
    RzDBEdit_GroepOmschrijving = bound(new DbEdit(sheet), QStringLiteral("RzDBEdit_GroepOmschrijving"), m_groupSource,
                                       QStringLiteral("Omschrijving"), QStringLiteral("Groeps omschrijving"));
    form->addRow(QStringLiteral("Omschrijving"), RzDBEdit_GroepOmschrijving);
}

void TForm_NormInv::buildLocationPage()
{
    auto *sheet = new QWidget(PageControl_Norm);
    sheet->setObjectName(QStringLiteral("TabSheet_Locatie"));
    PageControl_Norm->addTab(sheet, NormPage::caption(NormPage::Locaties));
    wwDBGrid_Locatie = new DbGrid(sheet);
    wwDBGrid_Locatie->setObjectName(QStringLiteral("wwDBGrid_Locatie"));
    wwDBGrid_Locatie->setDataSource(m_locationSource);
    wwDBGrid_Locatie->setColumns({{QStringLiteral("LocatieNummer"), 10, QStringLiteral("Nr")},
                                  {QStringLiteral("Omschrijving"), 50, QStringLiteral("Omschrijving")}});
    fill(sheet)->addWidget(wwDBGrid_Locatie);
}

int TForm_NormInv::page() const
{
    return PageControl_Norm->currentIndex();
}

DataSource *TForm_NormInv::pageSource() const
{
    switch (page()) {
    case NormPage::Groepen:
        return m_groupSource;
    case NormPage::Locaties:
        return m_locationSource;
    default:
        return onMaterialTab() ? m_detailSource : m_normSource;
    }
}

bool TForm_NormInv::onMaterialTab() const
{
    return page() == NormPage::Normen && m_tab == materialTab;
}

int TForm_NormInv::chosenNorm() const
{
    return std::max(1, m_normChoice->checkedId());
}

void TForm_NormInv::setChosenNorm(int norm)
{
    norm = std::clamp(norm, 1, 5);
    m_normChoice->button(norm)->setChecked(true);
    RadioGroup_NormClick(norm);
}

void TForm_NormInv::RadioGroup_NormClick(int norm)
{
    for (int k = 1; k <= 5; ++k)
        m_normEdits[k - 1]->setVisible(k == norm);
}

void TForm_NormInv::bindNavigator(DataSource *source)
{
    wwDBNavigator->setDataSource(source);
    attachDataSource(source);
    wwDataSourceStateChange();
}

// Only the start page sizes the dialog: the others leave it before it is first laid out.
void TForm_NormInv::setVisible(bool visible)
{
    if (visible && !m_shown) {
        const int start = std::clamp(StartPagina, int(NormPage::Normen), int(NormPage::Locaties));
        for (int other = 0; other < PageControl_Norm->count(); ++other) {
            PageControl_Norm->setTabVisible(other, other == start);
            if (other != start)
                PageControl_Norm->widget(other)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        }
        const QSize sizes[] = {{560, 480}, {420, 160}, {460, 400}};
        resize(sizes[start]);
    }
    TInvoerForm::setVisible(visible);
}

void TForm_NormInv::showEvent(QShowEvent *event)
{
    const bool firstShow = !m_shown;
    if (firstShow) {
        m_shown = true;
        const int start = std::clamp(StartPagina, int(NormPage::Normen), int(NormPage::Locaties));
        setWindowTitle(NormPage::caption(start) + QStringLiteral(" invoeren/wijzigen"));
        PageControl_Norm->setCurrentIndex(start);
        setChosenNorm(1);
        {
            const QScopedValueRollback switching(m_switchingTab, true);
            PageControl_Normen->setCurrentIndex(normTab);
            m_tab = normTab;
        }
        bindNavigator(pageSource());
    }
    TInvoerForm::showEvent(event);  // sets the navigator's standard hints
    if (!firstShow)
        return;
    using Button = DbNavigator::Button;
    wwDBNavigator->setHint(Button::Insert, QStringLiteral("Regel invoeren"));
    wwDBNavigator->setHint(Button::Edit, QStringLiteral("Regel wijzigen"));
    if (InsertOnShow)
        Action_InvoerenExecute();
    if (page() == NormPage::Normen) {
        updateMaterialLock();
        RzDBNumericEdit_Werknummer->setFocus();
    } else if (page() == NormPage::Groepen) {
        RzDBNumericEdit_GroepNummer->setFocus();
    } else {
        wwDBGrid_Locatie->setFocus();
    }
}

// ---- The tabs "Normen" and "Materiaal" -----------------------------------------

void TForm_NormInv::PageControl_NormenChange(int tab)
{
    if (m_switchingTab || tab == m_tab)
        return;
    const bool entered = tab == materialTab ? enterMaterialTab() : leaveMaterialTab();
    const QScopedValueRollback switching(m_switchingTab, true);
    if (!entered) {
        PageControl_Normen->setCurrentIndex(m_tab);
        return;
    }
    m_tab = tab;
    bindNavigator(pageSource());
    if (tab == normTab) {
        updateMaterialLock();
        RzDBNumericEdit_Werknummer->setFocus();
    } else {
        wwDBGrid_Detail->refreshFooters();
        wwDBGrid_Detail->setFocus();
    }
}

// Material rows refer to the norm's key: a new norm is stored first. A norm that cannot be
// stored (a duplicate number) keeps the user on the norm tab.
bool TForm_NormInv::enterMaterialTab()
{
    return m_normSource->updateRecord() && m_normen.prepareMaterialTab();
}

bool TForm_NormInv::leaveMaterialTab()
{
    if (!m_detailSource->updateRecord() || !m_normen.post(m_normen.wwTable_Detail))
        return false;
    m_normen.takeDetailTotals(chosenNorm());
    return true;
}

void TForm_NormInv::updateMaterialLock()
{
    const bool locked = m_normen.materialLocked();
    DbNumberEdit *edit = RzDBNumericEdit_Materiaal;
    edit->setReadOnly(locked);
    edit->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    QPalette palette = m_normalPalette;
    if (locked)
        palette.setColor(QPalette::Base, Qt::yellow);
    edit->setPalette(palette);
}

bool TForm_NormInv::materialLocked() const
{
    return RzDBNumericEdit_Materiaal->isReadOnly();
}

// ---- Actions ----------------------------------------------------------------------

void TForm_NormInv::wwDataSourceStateChange()
{
    TInvoerForm::wwDataSourceStateChange();
    if (!onMaterialTab())
        return;
    // The norm may stay in edit while its material rows are kept; the dialog is closed from
    // the norm tab, which takes the totals into the norm.
    Action_Close->setEnabled(false);
    Action_Wissen->setEnabled(!m_detailSource->isEditing());
}

void TForm_NormInv::Action_InvoerenExecute()
{
    DataSource *source = pageSource();
    if (!source->updateRecord())
        return;
    if (onMaterialTab()) {
        if (!m_normen.post(m_normen.wwTable_Detail))
            return;
        if (pickArticles)
            pickArticles(this);
        m_normen.addArticlesFromCopyBuffer();
        wwDBGrid_Detail->refreshFooters();
        return;
    }
    if (page() == NormPage::Normen && m_normen.wwTable_Groep.isEmpty()) {
        Dlg::warning(QStringLiteral("Voer eerst een groep in."));
        return;
    }
    Table &table = *source->table();
    if (m_normen.post(table))
        TableActions::run([&table] { table.append(); });
}

// On the material tab the record being kept is a material row: storing it keeps the dialog
// open. Elsewhere the norm (with the totals of its material list) is stored and the dialog
// closes.
void TForm_NormInv::Action_PostExecute()
{
    if (onMaterialTab()) {
        if (m_detailSource->isEditing()) {
            if (m_detailSource->updateRecord())
                m_normen.post(m_normen.wwTable_Detail);
            return;
        }
        PageControl_Normen->setCurrentIndex(normTab);
        if (onMaterialTab())
            return;
    }
    TInvoerForm::Action_PostExecute();
}

void TForm_NormInv::Action_WissenExecute()
{
    if (page() == NormPage::Groepen) {
        m_normen.GroepWissen();
        return;
    }
    TInvoerForm::Action_WissenExecute();
    if (!deleteConfirmed())
        return;
    if (onMaterialTab()) {
        TableActions::run([this] { m_normen.deleteDetail(); });
        wwDBGrid_Detail->refreshFooters();
    } else if (page() == NormPage::Normen) {
        TableActions::run([this] { m_normen.deleteNorm(); });
        updateMaterialLock();
    } else {
        Table &locations = m_normen.wwTable_Locatie;
        TableActions::run([&locations] {
            if (locations.state() == Table::State::Insert)
                locations.cancel();
            else if (!locations.isEmpty())
                locations.remove();
        });
    }
}
