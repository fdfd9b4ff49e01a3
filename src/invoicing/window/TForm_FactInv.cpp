#include "invoicing/window/TForm_FactInv.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbMemo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/FieldLink.h"
#include "frame/data/FieldRows.h"
#include "frame/data/FooterSum.h"
#include "frame/data/TableActions.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/TDm_Factuur.h"
#include "settings/TDm_System.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString amountFormat = QStringLiteral("0.00;-0.00;#.##");
const QString percentageFormat = QStringLiteral("0.##;-0.##;#.##");
const QString requiredCaption = QStringLiteral("Invoer verplicht");
const QString timeFormat = QStringLiteral("H:mm");

// A drop-down of fixed choices bound to a field: "Nee"/"Ja" for a logical field, the journals
// for a number.
class ChoiceCombo final : public QComboBox {
public:
    ChoiceCombo(const QList<QPair<QString, QVariant>> &choices, QWidget *parent) : QComboBox(parent), m_link(new FieldLink(this))
    {
        for (const auto &[text, value] : choices)
            addItem(text, value);
        setCurrentIndex(-1);
        QObject::connect(m_link, &FieldLink::refresh, this, [this] { showValue(); });
        QObject::connect(this, &QComboBox::activated, this, [this](int index) {
            if (!m_loading && index >= 0)
                m_link->write(itemData(index));
        });
    }

    FieldLink *link() const { return m_link; }

private:
    void showValue()
    {
        m_loading = true;
        const QVariant value = m_link->value();
        int found = -1;
        for (int i = 0; i < count(); ++i) {
            const QVariant item = itemData(i);
            const bool same = item.typeId() == QMetaType::Bool ? value.toBool() == item.toBool()
                                                                : !value.isNull() && value.toInt() == item.toInt();
            if (same)
                found = i;
        }
        setCurrentIndex(found);
        m_loading = false;
    }

    FieldLink *m_link;
    bool m_loading = false;
};

// Rows that place controls of other kinds too.
class BoundRows : public FieldRows {
public:
    using FieldRows::FieldRows;
    using FieldRows::bound;
};

QList<QPair<QString, QVariant>> journalChoices()
{
    QList<QPair<QString, QVariant>> choices;
    for (int journal = InvoiceRules::firstJournal; journal <= InvoiceRules::lastJournal; ++journal)
        choices << qMakePair(InvoiceRules::journalName(journal), QVariant(journal));
    return choices;
}

} // namespace

TForm_FactInv::TForm_FactInv(TDm_Factuur &factuur, QWidget *parent)
    : TInvoerForm(parent), m_factuur(factuur)
{
    setObjectName(QStringLiteral("Form_FactInv"));
    setWindowTitle(QStringLiteral("Factuur regel invoeren/wijzigen"));
    PageControl->setTabText(0, QStringLiteral("Factuur"));
    auto *layout = new QVBoxLayout(TabSheet_Invoer);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *pages = new QTabWidget(TabSheet_Invoer);
    pages->setObjectName(QStringLiteral("PageControl_Fact"));
    pages->tabBar()->hide();
    layout->addWidget(pages);

    m_lineSource = new DataSource(&m_factuur.wwTable_Historie, this);
    m_lineSource->setObjectName(QStringLiteral("wwDataSource"));
    dxMemData_Betaling.addCalculatedField(QStringLiteral("DagboekNaam"), FieldType::Alpha, 10);
    dxMemData_Betaling.events.onCalcFields = [](Table &table) {
        table.setValue(QStringLiteral("DagboekNaam"), InvoiceRules::journalName(table.value(QStringLiteral("Dagboek")).toInt()));
    };
    dxMemData_Betaling.createInMemory(paymentFields());
    dxMemData_Betaling.setFieldChangeHandler(QStringLiteral("Betaling"), [](Table &table, int) {
        table.setValue(QStringLiteral("Nieuwopen"), table.value(QStringLiteral("Totaal")).toDouble()
                                                        - (table.value(QStringLiteral("Betaald")).toDouble()
                                                           + table.value(QStringLiteral("Betaling")).toDouble()));
    });
    m_paymentSource = new DataSource(&dxMemData_Betaling, this);
    m_paymentSource->setObjectName(QStringLiteral("wwDataSource_Betaling"));

    buildLinePage();
    buildPaymentPage();
}

TForm_FactInv::~TForm_FactInv()
{
    wwDBGrid_Betaling->setDataSource(nullptr);
    if (m_factuur.wwTable_Historie.isEditing())
        TableActions::cancel(m_factuur.wwTable_Historie);
}

FieldDefs TForm_FactInv::paymentFields()
{
    return {
        {QStringLiteral("Factuurnr"), FieldType::Alpha, 10},
        {QStringLiteral("Betaaldatum"), FieldType::Date, 0},
        {QStringLiteral("Betaling"), FieldType::Money, 0},
        {QStringLiteral("Dagboek"), FieldType::Integer, 0},
        {QStringLiteral("Nieuwopen"), FieldType::Money, 0},
        {QStringLiteral("Betaald"), FieldType::Number, 0},
        {QStringLiteral("Totaal"), FieldType::Number, 0},
        {QStringLiteral("OverzichtId"), FieldType::Integer, 0},
    };
}

QWidget *TForm_FactInv::addPage(int page, const QString &caption)
{
    auto *pages = findChild<QTabWidget *>(QStringLiteral("PageControl_Fact"));
    auto *sheet = new QWidget(pages);
    sheet->setObjectName(QStringLiteral("TabSheet_%1").arg(page));
    sheet->setProperty("page", page);
    pages->addTab(sheet, caption);
    return sheet;
}

QWidget *TForm_FactInv::fieldControl(int page, const QString &field) const
{
    return m_fields.value(FieldRows::fieldKey(page, field));
}

void TForm_FactInv::buildLinePage()
{
    QWidget *sheet = addPage(Factuur, QStringLiteral("Factuur"));
    auto *columns = new QHBoxLayout(sheet);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    // The rows keep their height; room to spare stays below them.
    for (QFormLayout *form : {left, right}) {
        auto *column = new QVBoxLayout;
        column->addLayout(form);
        column->addStretch(1);
        columns->addLayout(column, form == left ? 3 : 2);
    }
    TDm_System &system = m_factuur.system();

    FieldRows rows(left, sheet, m_lineSource, Factuur, m_fields);
    rows.edit(QStringLiteral("Artikelnr"), QStringLiteral("ArtikelNr"), QStringLiteral("Artikelnummer"));
    rows.number(QStringLiteral("Aantal"), QStringLiteral("Aantal"), system.quantityFormat(), QStringLiteral("Vul hier het aantal in"));
    auto *unit = new DbLookupCombo(sheet);
    unit->setObjectName(QStringLiteral("wwDBLookupCombo_Eenheid"));
    unit->bind(m_lineSource, QStringLiteral("Eenheid"));
    unit->setLookup(&system.wwTable_Eh, QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    FieldRows::setHint(unit, QStringLiteral("Kies hier de eenheid"));
    rows.remember(QStringLiteral("Eenheid"), unit);
    left->addRow(QStringLiteral("Eenheid"), unit);
    rows.memo(QStringLiteral("Omschrijving"), QStringLiteral("Omschrijving"), QStringLiteral("Vul hier de omschrijving in"), 4);

    Panel_Inkoop = new QWidget(sheet);
    Panel_Inkoop->setObjectName(QStringLiteral("Panel_Inkoop"));
    auto *purchase = new QFormLayout(Panel_Inkoop);
    purchase->setContentsMargins(0, 0, 0, 0);
    FieldRows purchaseRows(purchase, Panel_Inkoop, m_lineSource, Factuur, m_fields);
    purchaseRows.number(QStringLiteral("Inkoop"), QStringLiteral("Inkoop"), amountFormat, QStringLiteral("Vul hier de inkoopprijs in"));
    purchaseRows.number(QStringLiteral("Toeslag"), QStringLiteral("Toeslag"), percentageFormat,
                        QStringLiteral("Vul hier het toeslagpercentage in"));
    left->addRow(Panel_Inkoop);

    rows.number(QStringLiteral("Verkoop"), QStringLiteral("Verkoop"), amountFormat, QStringLiteral("Vul hier de verkoopprijs in"));
    rows.number(QStringLiteral("Korting"), QStringLiteral("Korting"), percentageFormat, QStringLiteral("Vul hier de korting in"));
    DbNumberEdit *total = rows.number(QStringLiteral("Totaal"), QStringLiteral("Totaal"), amountFormat);
    total->setReadOnly(true);
    total->link()->setReadOnly(true);
    total->setFocusPolicy(Qt::NoFocus);

    BoundRows more(right, sheet, m_lineSource, Factuur, m_fields);
    auto *vat = new DbLookupCombo(sheet);
    vat->setObjectName(QStringLiteral("wwDBLookupCombo_BtwCode"));
    vat->bind(m_lineSource, QStringLiteral("BtwCode"));
    vat->setLookup(&system.wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Btw"));
    FieldRows::setHint(vat, QStringLiteral("Kies hier het BTW tarief"));
    more.remember(QStringLiteral("BtwCode"), vat);
    right->addRow(QStringLiteral("BTW"), vat);
    auto *date = more.bound(new DbDateEdit(sheet), QStringLiteral("wwDBDateTimePicker_"), QStringLiteral("Datum"),
                            QStringLiteral("Datum van levering of werk"));
    right->addRow(QStringLiteral("Datum"), date);
    more.number(QStringLiteral("Volgnr"), QStringLiteral("VolgNr"), QStringLiteral("0"), QStringLiteral("Volgorde binnen de datum"));
    auto *gloon = new ChoiceCombo({{QStringLiteral("Nee"), false}, {QStringLiteral("Ja"), true}}, sheet);
    gloon->setObjectName(QStringLiteral("wwDBComboBox_GLoon"));
    gloon->link()->bind(m_lineSource, QStringLiteral("GLoon"));
    FieldRows::setHint(gloon, QStringLiteral("Geef aan al dan niet gloon"));
    more.remember(QStringLiteral("GLoon"), gloon);
    right->addRow(QStringLiteral("G-Loon"), gloon);

    TimeEdit_Van = new QTimeEdit(sheet);
    TimeEdit_Van->setObjectName(QStringLiteral("TimeEdit_Van"));
    TimeEdit_Tot = new QTimeEdit(sheet);
    TimeEdit_Tot->setObjectName(QStringLiteral("TimeEdit_Tot"));
    for (QTimeEdit *time : {TimeEdit_Van, TimeEdit_Tot}) {
        time->setDisplayFormat(timeFormat);
        time->setTime(QTime(0, 0));
        connect(time, &QTimeEdit::timeChanged, this, [this] { m_timeTyped = true; });
    }
    FieldRows::setHint(TimeEdit_Van, QStringLiteral("Werktijd van"));
    FieldRows::setHint(TimeEdit_Tot, QStringLiteral("Werktijd tot"));
    TimeEdit_Tot->installEventFilter(this);
    right->addRow(QStringLiteral("Van"), TimeEdit_Van);
    right->addRow(QStringLiteral("Tot"), TimeEdit_Tot);
    m_timeTyped = false;

    for (auto signal : {&DataSource::currentChanged, &DataSource::stateChanged})
        connect(m_lineSource, signal, this, [this] { paintQuantity(); });
    connect(m_lineSource, &DataSource::fieldChanged, this, [this] { paintQuantity(); });
}

void TForm_FactInv::buildPaymentPage()
{
    QWidget *sheet = addPage(Betaling, QStringLiteral("Betaling"));
    auto *layout = new QVBoxLayout(sheet);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    BoundRows rows(form, sheet, m_paymentSource, Betaling, m_fields);

    wwDBLookupCombo_Factuurnr = new QComboBox(sheet);
    wwDBLookupCombo_Factuurnr->setObjectName(QStringLiteral("wwDBLookupCombo_Factuurnr"));
    wwDBLookupCombo_Factuurnr->setEditable(true);
    wwDBLookupCombo_Factuurnr->setInsertPolicy(QComboBox::NoInsert);
    auto *list = new QTreeView(wwDBLookupCombo_Factuurnr);
    list->setRootIsDecorated(false);
    list->setHeaderHidden(false);
    wwDBLookupCombo_Factuurnr->setModel(new QStandardItemModel(0, 3, wwDBLookupCombo_Factuurnr));
    wwDBLookupCombo_Factuurnr->setView(list);
    wwDBLookupCombo_Factuurnr->setToolTip(QStringLiteral("Selecteer factuurnummer"));
    FieldRows::setHint(wwDBLookupCombo_Factuurnr, QStringLiteral("Selecteer factuurnummer|Vul hier het factuurnummer in"));
    wwDBLookupCombo_Factuurnr->installEventFilter(this);
    rows.remember(QStringLiteral("Factuurnr"), wwDBLookupCombo_Factuurnr);
    form->addRow(QStringLiteral("Factuurnr"), wwDBLookupCombo_Factuurnr);

    auto *date = rows.bound(new DbDateEdit(sheet), QStringLiteral("wwDBDateTimePicker_"), QStringLiteral("Betaaldatum"),
                            QStringLiteral("Selecteer de betaaldatum"));
    form->addRow(QStringLiteral("Betaaldatum"), date);
    rows.number(QStringLiteral("Bedrag"), QStringLiteral("Betaling"), amountFormat, QStringLiteral("Vul hier het betaalde bedrag in"));
    auto *journal = new ChoiceCombo(journalChoices(), sheet);
    journal->setObjectName(QStringLiteral("wwDBComboBox_Dagboek"));
    journal->link()->bind(m_paymentSource, QStringLiteral("Dagboek"));
    FieldRows::setHint(journal, QStringLiteral("Kies het dagboek"));
    rows.remember(QStringLiteral("Dagboek"), journal);
    form->addRow(QStringLiteral("Dagboek"), journal);
    Edit_Factuurbedrag = new QLineEdit(sheet);
    Edit_Factuurbedrag->setObjectName(QStringLiteral("Edit_Factuurbedrag"));
    Edit_Factuurbedrag->setReadOnly(true);
    Edit_Factuurbedrag->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Factuurbedrag"), Edit_Factuurbedrag);
    const auto showInvoiceTotal = [this] {
        const QVariant total = dxMemData_Betaling.isOpen() && !dxMemData_Betaling.isEmpty()
                                   ? dxMemData_Betaling.value(QStringLiteral("Totaal"))
                                   : QVariant();
        Edit_Factuurbedrag->setText(total.isNull() ? QString() : Money::format(total.toDouble()));
    };
    connect(m_paymentSource, &DataSource::currentChanged, this, showInvoiceTotal);
    connect(m_paymentSource, &DataSource::stateChanged, this, showInvoiceTotal);
    // Changing a payment row shows its invoice number in the box.
    connect(m_paymentSource, &DataSource::stateChanged, this, [this] {
        if (dxMemData_Betaling.state() == Table::State::Edit)
            wwDBLookupCombo_Factuurnr->setEditText(dxMemData_Betaling.value(QStringLiteral("Factuurnr")).toString());
    });

    wwDBGrid_Betaling = new DbGrid(sheet);
    wwDBGrid_Betaling->setObjectName(QStringLiteral("wwDBGrid_Betaling"));
    wwDBGrid_Betaling->setDataSource(m_paymentSource);
    wwDBGrid_Betaling->setReadOnly(true);
    wwDBGrid_Betaling->setColumns({
        {QStringLiteral("Factuurnr"), 13, QStringLiteral("Factuurnr")},
        {QStringLiteral("Betaaldatum"), 12, QStringLiteral("Betaaldatum")},
        {QStringLiteral("Betaling"), 12, QStringLiteral("Betaling"), amountFormat},
        {QStringLiteral("DagboekNaam"), 14, QStringLiteral("Dagboek")},
        {QStringLiteral("Nieuwopen"), 17, QStringLiteral("Nieuw openstaand"), amountFormat},
    });
    wwDBGrid_Betaling->setFooterVisible(true);
    wwDBGrid_Betaling->setFooter(QStringLiteral("Factuurnr"), [this] {
        return dxMemData_Betaling.isOpen() ? QString::number(dxMemData_Betaling.recordCount()) : QString();
    });
    wwDBGrid_Betaling->setFooter(QStringLiteral("Betaling"), FooterSum::viewSum(dxMemData_Betaling, QStringLiteral("Betaling")));
    connect(m_paymentSource, &DataSource::stateChanged, wwDBGrid_Betaling, &DbGrid::refreshFooters);
    layout->addWidget(wwDBGrid_Betaling, 1);
}

// ---- Showing -------------------------------------------------------------------------

void TForm_FactInv::setVisible(bool visible)
{
    if (visible && !m_pageStarted) {
        m_pageStarted = true;
        startPage(StartPagina == Betaling ? Betaling : Factuur);
    }
    TInvoerForm::setVisible(visible);
}

// Only the start page stays in the page control, so the dialog takes its size.
void TForm_FactInv::startPage(int page)
{
    m_page = page;
    auto *pages = findChild<QTabWidget *>(QStringLiteral("PageControl_Fact"));
    QWidget *sheet = nullptr;
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->property("page").toInt() == page)
            sheet = pages->widget(i);
    }
    while (pages->count() > 0) {
        QWidget *removed = pages->widget(0);
        pages->removeTab(0);
        removed->hide();
    }
    pages->addTab(sheet, page == Betaling ? QStringLiteral("Betaling") : QStringLiteral("Factuur"));
    sheet->show();
    using Button = DbNavigator::Button;
    if (page == Factuur) {
        setWindowTitle(QStringLiteral("Factuur invoeren"));
        Panel_Inkoop->setVisible(m_factuur.system().setting(QStringLiteral("FactInkoop")).toBool());
        wwDBNavigator->setDataSource(m_lineSource);
        attachDataSource(m_lineSource);
        resize(820, 420);
        return;
    }
    setWindowTitle(QStringLiteral("Betaling invoeren"));
    QList<Button> buttons = wwDBNavigator->visibleButtons();
    buttons.removeAll(Button::Insert);
    wwDBNavigator->setVisibleButtons(buttons);
    wwDBNavigator->setDataSource(m_paymentSource);
    attachDataSource(m_paymentSource);
    fillInvoiceList();
    resize(720, 480);
}

void TForm_FactInv::showEvent(QShowEvent *event)
{
    const bool firstShow = !m_shown;
    m_shown = true;
    TInvoerForm::showEvent(event);
    if (!firstShow)
        return;
    if (m_page == Betaling) {
        Table &invoices = m_factuur.wwTable_OverzchtHulp;
        const QVariant number = SelectedInvoice && invoices.isOpen()
                                    ? invoices.lookup(QStringLiteral("OverzichtId"), {SelectedInvoice}, QStringLiteral("FactNr"))
                                    : QVariant();
        wwDBLookupCombo_Factuurnr->setEditText(number.toString());
        wwDBLookupCombo_Factuurnr->setFocus();
        return;
    }
    Table &lines = m_factuur.wwTable_Historie;
    if (InsertOnShow && lines.isOpen() && !lines.isEditing()) {
        TableActions::run([&] {
            lines.append();
            lines.setValue(QStringLiteral("KlantId"), m_factuur.wwTable_Klanten.value(QStringLiteral("AdresId")));
        });
    }
    m_timeTyped = false;
    paintQuantity();
    fieldControl(Factuur, QStringLiteral("Aantal"))->setFocus();
}

void TForm_FactInv::paintQuantity()
{
    QWidget *quantity = fieldControl(Factuur, QStringLiteral("Aantal"));
    const Table &lines = m_factuur.wwTable_Historie;
    const bool hasLine = lines.isOpen() && (lines.isEditing() || !lines.isEmpty());
    const bool zero = hasLine && lines.value(QStringLiteral("Aantal")).toDouble() == 0;
    quantity->setStyleSheet(zero ? QStringLiteral("background-color: red;") : QString());
}

bool TForm_FactInv::eventFilter(QObject *watched, QEvent *event)
{
    // Opening a drop-down or a message box is no leaving of the field.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == TimeEdit_Tot)
            TotExit();
        else if (watched == wwDBLookupCombo_Factuurnr)
            FactuurnrExit();
    }
    return TInvoerForm::eventFilter(watched, event);
}

// Only a time the user typed fills the line: tabbing through the pickers changes nothing.
void TForm_FactInv::TotExit()
{
    if (!m_timeTyped || m_page != Factuur)
        return;
    const QTime van = TimeEdit_Van->time();
    const QTime tot = TimeEdit_Tot->time();
    if (tot < van) {
        Dlg::warning(QStringLiteral("De tijd bij \"Tot\" ligt voor de tijd bij \"Van\"; de werktijd is niet ingevuld."));
        return;
    }
    m_timeTyped = false;
    TableActions::run([&] { m_factuur.applyWorkTime(van, tot); });
}

// ---- Line page save and cancel -----------------------------------------------------------

void TForm_FactInv::Action_PostExecute()
{
    if (m_page == Betaling)
        savePayment();
    else
        TInvoerForm::Action_PostExecute();
}

void TForm_FactInv::Action_CancelExecute()
{
    if (m_page == Betaling)
        cancelPayment();
    else
        TInvoerForm::Action_CancelExecute();
}

// ---- Payments ------------------------------------------------------------------------------

// The invoices the window's overview selection offers (the open ones on the payment page).
void TForm_FactInv::fillInvoiceList()
{
    auto *model = static_cast<QStandardItemModel *>(wwDBLookupCombo_Factuurnr->model());
    model->clear();
    model->setHorizontalHeaderLabels({QStringLiteral("Factuurnr"), QStringLiteral("Fact.Datum"), QStringLiteral("Totaal")});
    const Table &invoices = m_factuur.wwTable_OverzchtHulp;
    if (!invoices.isOpen())
        return;
    const int number = invoices.fieldIndex(QStringLiteral("FactNr"));
    const int date = invoices.fieldIndex(QStringLiteral("FactDatum"));
    const int total = invoices.fieldIndex(QStringLiteral("Totaal"));
    const int id = invoices.fieldIndex(QStringLiteral("OverzichtId"));
    for (int row = 0; row < invoices.recordCount(); ++row) {
        auto *item = new QStandardItem(invoices.valueAt(row, number).toString());
        item->setData(invoices.valueAt(row, id), Qt::UserRole);
        auto *dateItem = new QStandardItem(Formats::formatShortDate(invoices.valueAt(row, date).toDate()));
        auto *totalItem = new QStandardItem(Money::format(invoices.valueAt(row, total).toDouble()));
        totalItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow({item, dateItem, totalItem});
    }
    wwDBLookupCombo_Factuurnr->setCurrentIndex(-1);
}

// The invoice chosen in the list, or the only one with the typed number; 0 when the number
// is unknown or stands for several invoices (the user has been told).
qint64 TForm_FactInv::chosenInvoice(const QString &factNr) const
{
    const int index = wwDBLookupCombo_Factuurnr->currentIndex();
    if (index >= 0 && wwDBLookupCombo_Factuurnr->itemText(index) == factNr)
        return wwDBLookupCombo_Factuurnr->itemData(index, Qt::UserRole).toLongLong();
    QList<qint64> found;
    for (int row = 0; row < wwDBLookupCombo_Factuurnr->count(); ++row) {
        if (wwDBLookupCombo_Factuurnr->itemText(row).compare(factNr, Qt::CaseInsensitive) == 0)
            found << wwDBLookupCombo_Factuurnr->itemData(row, Qt::UserRole).toLongLong();
    }
    if (found.size() == 1)
        return found[0];
    if (found.isEmpty())
        Dlg::warning(QStringLiteral("Factuur %1 staat niet bij de openstaande facturen.").arg(factNr));
    else
        Dlg::warning(QStringLiteral("Factuurnummer %1 komt meer dan eens voor; kies de factuur uit de lijst.").arg(factNr));
    return 0;
}

void TForm_FactInv::FactuurnrExit()
{
    const QString factNr = wwDBLookupCombo_Factuurnr->currentText().trimmed();
    if (m_page != Betaling || factNr.isEmpty() || dxMemData_Betaling.isEditing())
        return;
    if (const qint64 id = chosenInvoice(factNr))
        appendPayment(id);
}

void TForm_FactInv::appendPayment(qint64 overzichtId)
{
    Table &invoices = m_factuur.wwTable_OverzchtHulp;
    Table &payments = dxMemData_Betaling;
    TableActions::run([&] {
        if (!invoices.locate(QStringLiteral("OverzichtId"), {overzichtId}))
            return;
        const double totaal = invoices.value(QStringLiteral("Totaal")).toDouble();
        const double betaald = invoices.value(QStringLiteral("Betaald")).toDouble();
        payments.append();
        payments.setValue(QStringLiteral("Factuurnr"), invoices.value(QStringLiteral("FactNr")));
        payments.setValue(QStringLiteral("OverzichtId"), overzichtId);
        payments.setValue(QStringLiteral("Betaaldatum"), m_lastPaymentDate);
        payments.setValue(QStringLiteral("Dagboek"), m_lastJournal);
        payments.setValue(QStringLiteral("Betaald"), betaald);
        payments.setValue(QStringLiteral("Totaal"), totaal);
        payments.setValue(QStringLiteral("Betaling"), totaal - betaald);
        payments.setValue(QStringLiteral("Nieuwopen"), 0.0);
        const QVariant name = m_factuur.wwTable_KlantHulp.lookup(QStringLiteral("AdresId"), {invoices.value(QStringLiteral("KlantId"))},
                                                               QStringLiteral("Naam"));
        if (name.isValid())
            setWindowTitle(QStringLiteral("Betaling invoeren - ") + name.toString());
    });
}

// The checks of a payment row, in order; the first that fails is told and its field focused.
bool TForm_FactInv::checkPayment()
{
    const Table &payments = dxMemData_Betaling;
    struct Check {
        bool failed;
        const char *message;
        QWidget *field;
    };
    const int journal = payments.value(QStringLiteral("Dagboek")).toInt();
    const Check checks[] = {
        {payments.value(QStringLiteral("Factuurnr")).toString().trimmed().isEmpty(), "U dient een factuurnummer in te vullen",
         wwDBLookupCombo_Factuurnr},
        {!payments.value(QStringLiteral("Betaaldatum")).toDate().isValid(), "U dient een betaaldatum op te geven",
         fieldControl(Betaling, QStringLiteral("Betaaldatum"))},
        {payments.value(QStringLiteral("Betaling")).toDouble() == 0, "U dient een bedrag in te voeren",
         fieldControl(Betaling, QStringLiteral("Betaling"))},
        {journal < InvoiceRules::firstJournal || journal > InvoiceRules::lastJournal, "U dient een dagboek op te geven",
         fieldControl(Betaling, QStringLiteral("Dagboek"))},
    };
    for (const Check &check : checks) {
        if (check.failed) {
            Dlg::warning(QString::fromUtf8(check.message), requiredCaption);
            check.field->setFocus();
            return false;
        }
    }
    return true;
}

void TForm_FactInv::savePayment()
{
    Table &payments = dxMemData_Betaling;
    if (!payments.isEditing())
        return;
    if (!m_paymentSource->updateRecord() || !checkPayment())
        return;
    const QDate date = payments.value(QStringLiteral("Betaaldatum")).toDate();
    const int journal = payments.value(QStringLiteral("Dagboek")).toInt();
    if (!TableActions::post(payments))
        return;
    m_lastPaymentDate = date;
    m_lastJournal = journal;
    wwDBGrid_Betaling->refreshFooters();
    wwDBLookupCombo_Factuurnr->setCurrentIndex(-1);
    wwDBLookupCombo_Factuurnr->setEditText(QString());
    wwDBLookupCombo_Factuurnr->setFocus();
}

void TForm_FactInv::cancelPayment()
{
    Table &payments = dxMemData_Betaling;
    const bool inserting = payments.state() == Table::State::Insert;
    TableActions::cancel(payments);
    if (!inserting && !payments.isEmpty())
        TableActions::run([&] { payments.remove(); });
    wwDBGrid_Betaling->refreshFooters();
    wwDBLookupCombo_Factuurnr->setCurrentIndex(-1);
    wwDBLookupCombo_Factuurnr->setEditText(QString());
    wwDBLookupCombo_Factuurnr->setFocus();
}

bool TForm_FactInv::bookPayments()
{
    const Table &payments = dxMemData_Betaling;
    QList<TDm_Factuur::Payment> batch;
    const auto field = [&](int row, const char *name) { return payments.valueAt(row, payments.fieldIndex(QLatin1String(name))); };
    for (int row = 0; row < payments.recordCount(); ++row) {
        if (field(row, "Factuurnr").toString().trimmed().isEmpty())
            continue;
        batch << TDm_Factuur::Payment{field(row, "OverzichtId").toLongLong(), field(row, "Factuurnr").toString(),
                                      field(row, "Betaaldatum").toDate(), field(row, "Betaling").toDouble(),
                                      field(row, "Dagboek").toInt()};
    }
    QStringList problems;
    if (!TableActions::run([&] { problems = m_factuur.bookPayments(batch); }))
        return false;
    if (!problems.isEmpty()) {
        Dlg::warning(QStringLiteral("Er is niets geboekt:\n") + problems.join(QLatin1Char('\n')), QStringLiteral("Verwerken"));
        return false;
    }
    return true;
}

// Payments reach the overview only here, all of them or none.
bool TForm_FactInv::canClose()
{
    if (m_page != Betaling)
        return TInvoerForm::canClose();
    if (dxMemData_Betaling.isEditing()) {
        switch (Dlg::askYesNoCancel(QStringLiteral("Wijzigingen opslaan?"), QStringLiteral("Opslaan"))) {
        case Dlg::Answer::Yes:
            savePayment();
            if (dxMemData_Betaling.isEditing())
                return false;
            break;
        case Dlg::Answer::No:
            cancelPayment();
            break;
        default:
            return false;
        }
    }
    if (dxMemData_Betaling.isEmpty())
        return true;
    switch (Dlg::askYesNoCancel(QStringLiteral("Wilt u deze boekingen verwerken?"), QStringLiteral("Verwerken"),
                                Dlg::Answer::Cancel)) {
    case Dlg::Answer::Yes:
        if (!bookPayments())
            return false;
        dxMemData_Betaling.emptyTable();
        return true;
    case Dlg::Answer::No:
        dxMemData_Betaling.emptyTable();
        return true;
    default:
        return false;
    }
}
