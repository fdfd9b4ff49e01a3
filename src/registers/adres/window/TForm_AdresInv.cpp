#include "registers/adres/window/TForm_AdresInv.h"

#include "core/NumberFormats.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbMemo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbPathEdit.h"
#include "frame/data/FieldRows.h"
#include "frame/data/TableActions.h"
#include "registers/adres/ClipboardAddress.h"
#include "registers/adres/TDm_Adres.h"
#include "registers/adres/window/UpperCaseValidator.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString postcodeHint = QStringLiteral("Vul hier de postcode in");
const QString placeHint = QStringLiteral("Vul hier de woonplaats in");
const QString ibanHint = QStringLiteral("Vul hier het IBAN nummer in");

const QStringList countryCodes[] = {
    {"NL", "D", "BE", "FR", "UK"},
    {"NL", "D", "B", "F", "E", "A", "DK", "FIN", "GB", "GR", "I", "IRL", "IS", "L", "N", "P", "S", "CH"},
    {"NL", "D", "BE", "FR", "E"},
    {"NL", "D", "B", "FR", "UK"},
};

// The address dialog's rows, on a form of their own on each sub-page: postcode and place on one
// row, dates, amounts, the folder, upper-case codes and an edit with a button.
class AddressRows : public FieldRows {
public:
    AddressRows(QWidget *page, DataSource *source, int pageIndex, QHash<QString, QWidget *> &fields)
        : FieldRows(new QFormLayout(page), page, source, pageIndex, fields)
    {
    }

    void postcodeAndPlace(const QString &label, const QString &postcodeField, const QString &placeField)
    {
        auto *row = new QWidget(page());
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        DbEdit *postcode = makeEdit(postcodeField, postcodeHint);
        postcode->setMaximumWidth(postcode->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 7);
        layout->addWidget(postcode);
        layout->addWidget(makeEdit(placeField, placeHint), 1);
        form()->addRow(label, row);
    }

    DbLookupCombo *combo(const QString &label, const QString &field, const QString &hint)
    {
        auto *combo = bound(new DbLookupCombo(page()), QStringLiteral("RzDBLookupCombo_"), field, hint);
        form()->addRow(label, combo);
        return combo;
    }

    DbDateEdit *date(const QString &label, const QString &field, const QString &hint, int centuryStart)
    {
        auto *edit = bound(new DbDateEdit(page()), QStringLiteral("RzDBDateTimeEdit_"), field, hint);
        edit->setCenturyStart(centuryStart);
        form()->addRow(label, edit);
        return edit;
    }

    DbNumberEdit *amount(const QString &label, const QString &field, const QString &hint)
    {
        return number(label, field, NumberFormats::amountFormat, hint);
    }

    DbPathEdit *folder(const QString &label, const QString &field)
    {
        auto *edit = bound(new DbPathEdit(DbPathEdit::Kind::Folder, page()), QStringLiteral("JvDBDirectoryEdit_"), field);
        form()->addRow(label, edit);
        return edit;
    }

    // An edit with a button beside it on the same row.
    DbEdit *editWithButton(const QString &label, const QString &field, const QString &hint, QWidget *button)
    {
        auto *row = new QWidget(page());
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        DbEdit *edit = makeEdit(field, hint);
        layout->addWidget(edit, 1);
        button->setParent(row);
        layout->addWidget(button);
        form()->addRow(label, row);
        return edit;
    }

    DbEdit *upperCase(const QString &label, const QString &field)
    {
        DbEdit *edit = this->edit(label, field);
        edit->setValidator(new UpperCaseValidator(edit));
        return edit;
    }
};

} // namespace

TForm_AdresInv::TForm_AdresInv(TDm_Adres &adres, QWidget *parent)
    : TInvoerForm(parent), m_adres(adres)
{
    setObjectName(QStringLiteral("Form_AdresInv"));

    PageControl_Adres = new QTabWidget(TabSheet_Invoer);
    PageControl_Adres->setObjectName(QStringLiteral("PageControl_Adres"));
    PageControl_Adres->tabBar()->hide();
    auto *layout = new QVBoxLayout(TabSheet_Invoer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl_Adres);

    for (int page = AdresPage::Klanten; page <= AdresPage::LeveranciersGroepen; ++page) {
        m_sources[page] = new DataSource(&m_adres.pageTable(page), this);
        m_sources[page]->setObjectName(QStringLiteral("wwDataSource_%1").arg(page));
    }
    for (int page = AdresPage::Klanten; page <= AdresPage::Derden; ++page) {
        m_countryCodes[page].createInMemory({{QStringLiteral("Landcode"), FieldType::Alpha, 3}});
        for (const QString &code : countryCodes[page])
            m_countryCodes[page].appendRecord({code});
        m_countryCodes[page].first();
    }

    buildCustomerPage();
    buildEmployeePage();
    buildSupplierPage(AdresPage::Leveranciers);
    buildSupplierPage(AdresPage::Derden);
    buildGroupPage();

    connect(m_sources[AdresPage::Klanten], &DataSource::stateChanged, this, &TForm_AdresInv::updatePasteButton);
    updatePasteButton();
    wwDBNavigator->setButtonAction(DbNavigator::Button::Delete, Action_Wissen);
    resize(520, 460);
}

TForm_AdresInv::~TForm_AdresInv() = default;

QWidget *TForm_AdresInv::addPage(int page)
{
    auto *sheet = new QWidget(PageControl_Adres);
    sheet->setObjectName(QStringLiteral("TabSheet_%1").arg(page));
    PageControl_Adres->addTab(sheet, AdresPage::caption(page));
    return sheet;
}

namespace {

QTabWidget *addSubPages(QWidget *sheet, QWidget **general, QWidget **extra)
{
    auto *tabs = new QTabWidget(sheet);
    tabs->setTabPosition(QTabWidget::South);
    *general = new QWidget(tabs);
    *extra = new QWidget(tabs);
    tabs->addTab(*general, QStringLiteral("Algemeen"));
    tabs->addTab(*extra, QStringLiteral("Extra"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    return tabs;
}

// The rows every address page has after its name, contact person and e-mail.
void addressRows(AddressRows &rows, const QString &addressLabel)
{
    rows.edit(addressLabel, QStringLiteral("Adres"), QStringLiteral("Eerste adresregel"));
    rows.postcodeAndPlace(QStringLiteral("Postcode/plaats"), QStringLiteral("Postcode"), QStringLiteral("Plaats"));
    rows.edit(QStringLiteral("Telefoonnummer"), QStringLiteral("Telnr"), QStringLiteral("Vul hier het telefoonnummer in"));
    rows.edit(QStringLiteral("Faxnummer"), QStringLiteral("Faxnr"), QStringLiteral("Vul hier het faxnummer in"));
    rows.edit(QStringLiteral("b.g.g."), QStringLiteral("Bgg"), QStringLiteral("Bij geen gehoor telefoonnummer"));
    rows.edit(QStringLiteral("Mobiel"), QStringLiteral("Mobiel"), QStringLiteral("Vul hier het nummer in van de mobiele telefoon"));
    rows.edit(QStringLiteral("Relatienr"), QStringLiteral("Relnr"), QStringLiteral("Vul hier het relatienummer in"));
}

DbLookupCombo *countryRow(AddressRows &rows, Table &codes)
{
    DbLookupCombo *combo = rows.combo(QStringLiteral("Land"), QStringLiteral("Landcode"), QStringLiteral("Selecteer een landcode"));
    combo->setLookup(&codes, QStringLiteral("Landcode"), QStringLiteral("Landcode"));
    combo->setFreeText(true);
    return combo;
}

DbEdit *searchCodeRow(AddressRows &rows)
{
    return rows.edit(QStringLiteral("Zoekcode"), QStringLiteral("Zoekcode"), QStringLiteral("Vul hier de zoekcode in"));
}

void visitingAddressRows(AddressRows &rows)
{
    rows.edit(QStringLiteral("Bezoekadres"), QStringLiteral("pAdres"), QStringLiteral("Eventueel post of bezoekadres"));
    rows.postcodeAndPlace(QStringLiteral("Postcode/plaats"), QStringLiteral("pPostcode"), QStringLiteral("pPlaats"));
}

void websiteAndRemarkRows(AddressRows &rows)
{
    rows.edit(QStringLiteral("Website"), QStringLiteral("WebSite"),
              QStringLiteral("Vul hier het adres van de website of homepage in"));
    rows.memo(QStringLiteral("Opmerking"), QStringLiteral("Opmerkingen"), QStringLiteral("Eventuele opmerkingen"));
}

void ibanRows(AddressRows &rows)
{
    rows.edit(QStringLiteral("IBAN nummer"), QStringLiteral("Banknr"), ibanHint);
    rows.edit(QStringLiteral("IBAN nummer"), QStringLiteral("Gironr"), ibanHint);
}

} // namespace

void TForm_AdresInv::buildCustomerPage()
{
    const int page = AdresPage::Klanten;
    QWidget *general = nullptr;
    QWidget *extra = nullptr;
    m_subPages[page] = addSubPages(addPage(page), &general, &extra);

    AddressRows rows(general, m_sources[page], page, m_fields);
    rows.edit(QStringLiteral("Naam"), QStringLiteral("Naam"), QStringLiteral("Vul hier de (achter)naam in"));
    rows.edit(QStringLiteral("Contactpersoon"), QStringLiteral("Contactpersoon"),
              QStringLiteral("Vul hier de naam van de contactpersoon in"));
    rows.edit(QStringLiteral("E-Mail"), QStringLiteral("eMail"), QStringLiteral("Vul hier het e-mail adres in"));
    addressRows(rows, QStringLiteral("Postadres"));
    countryRow(rows, m_countryCodes[page]);
    BtnPaste = new QToolButton;
    BtnPaste->setObjectName(QStringLiteral("BtnPaste"));
    BtnPaste->setText(QStringLiteral("Plakken"));
    BtnPaste->setFocusPolicy(Qt::NoFocus);
    FieldRows::setHint(BtnPaste, QStringLiteral("Adres van het klembord overnemen"));
    connect(BtnPaste, &QToolButton::clicked, this, &TForm_AdresInv::BtnPasteClick);
    rows.editWithButton(QStringLiteral("Zoekcode"), QStringLiteral("Zoekcode"), QStringLiteral("Vul hier de zoekcode in"),
                        BtnPaste);

    AddressRows more(extra, m_sources[page], page, m_fields);
    visitingAddressRows(more);
    websiteAndRemarkRows(more);
    more.upperCase(QStringLiteral("Kenmerk"), QStringLiteral("Kenmerk"));
    more.folder(QStringLiteral("Gegevensmap"), QStringLiteral("KlantMap"));
    more.edit(QStringLiteral("BTW-nummer"), QStringLiteral("BTWnr"));
}

void TForm_AdresInv::buildEmployeePage()
{
    const int page = AdresPage::Werknemers;
    QWidget *general = nullptr;
    QWidget *extra = nullptr;
    m_subPages[page] = addSubPages(addPage(page), &general, &extra);

    AddressRows rows(general, m_sources[page], page, m_fields);
    rows.edit(QStringLiteral("Naam"), QStringLiteral("Naam"), QStringLiteral("Vul hier de (achter)naam in"));
    rows.edit(QStringLiteral("E-Mail"), QStringLiteral("eMail"), QStringLiteral("Vul hier het e-mail adres in"));
    addressRows(rows, QStringLiteral("Adres"));
    countryRow(rows, m_countryCodes[page]);
    searchCodeRow(rows);

    AddressRows more(extra, m_sources[page], page, m_fields);
    more.date(QStringLiteral("Geboortedatum"), QStringLiteral("GeboorteDatum"), QStringLiteral("Geboorte datum werknemer"), 1930);
    more.edit(QStringLiteral("Sofinummer"), QStringLiteral("Sofinummer"), QStringLiteral("Sofinummer werknemer"));
    websiteAndRemarkRows(more);
    more.date(QStringLiteral("Datum in dienst"), QStringLiteral("DatumInDienst"),
              QStringLiteral("Vul hier de datum van in dienst treding in"), 1940);
    more.edit(QStringLiteral("SFB-nummer"), QStringLiteral("RegistratieSFB"), QStringLiteral("Vul hier het SFB-nummer in"));
    ibanRows(more);
    more.amount(QStringLiteral("Salaris"), QStringLiteral("Salaris"), QStringLiteral("Vul hier het salaris van de werknemer in"));
    more.amount(QStringLiteral("Loonkosten"), QStringLiteral("Loonkosten"), QStringLiteral("Vul hier de loonkosten per uur in"));
    more.amount(QStringLiteral("Uurtarief"), QStringLiteral("UurTarief"), QStringLiteral("Vul hier het te berekenen uurtarief in"));
    more.upperCase(QStringLiteral("Kenmerk"), QStringLiteral("Kenmerk"));
}

void TForm_AdresInv::buildSupplierPage(int page)
{
    QWidget *general = nullptr;
    QWidget *extra = nullptr;
    m_subPages[page] = addSubPages(addPage(page), &general, &extra);

    AddressRows rows(general, m_sources[page], page, m_fields);
    rows.edit(QStringLiteral("Naam"), QStringLiteral("Naam"), QStringLiteral("Vul hier de naam in"));
    rows.edit(QStringLiteral("Contactpersoon"), QStringLiteral("Contactpersoon"),
              QStringLiteral("Vul hier de naam van de contactpersoon in"));
    rows.edit(QStringLiteral("E-Mail"), QStringLiteral("eMail"), QStringLiteral("Vul hier het e-mail adres in"));
    addressRows(rows, QStringLiteral("Postadres"));
    countryRow(rows, m_countryCodes[page]);
    searchCodeRow(rows);
    // The group is chosen by name; the record keeps its number.
    DbLookupCombo *group = rows.combo(QStringLiteral("Groep"), QStringLiteral("RelatieType"), QStringLiteral("Selecteer een groep"));
    group->setLookup(&m_adres.wwTable_LevGrp, QStringLiteral("RelatieType"), QStringLiteral("Omschrijving"));

    AddressRows more(extra, m_sources[page], page, m_fields);
    visitingAddressRows(more);
    websiteAndRemarkRows(more);
    more.edit(QStringLiteral("BTW-nummer"), QStringLiteral("BTWnr"));
    ibanRows(more);
    more.edit(QStringLiteral("KvK-nummer"), QStringLiteral("KvKNummer"),
              QStringLiteral("Vul hier het inschrijfnummer bij de Kamer van Koophandel in"));
    more.upperCase(QStringLiteral("Kenmerk"), QStringLiteral("Kenmerk"));
}

void TForm_AdresInv::buildGroupPage()
{
    const int page = AdresPage::LeveranciersGroepen;
    QWidget *sheet = addPage(page);
    wwDBGrid_LevGrp = new DbGrid(sheet);
    wwDBGrid_LevGrp->setObjectName(QStringLiteral("wwDBGrid_LevGrp"));
    wwDBGrid_LevGrp->setDataSource(m_sources[page]);
    wwDBGrid_LevGrp->setColumns({{QStringLiteral("Omschrijving"), 25, QStringLiteral("Omschrijving")}});
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wwDBGrid_LevGrp);
    m_fields.insert(QString::number(page) + QStringLiteral("/Omschrijving"), wwDBGrid_LevGrp);
}

QWidget *TForm_AdresInv::fieldControl(int page, const QString &field) const
{
    return m_fields.value(FieldRows::fieldKey(page, field));
}

void TForm_AdresInv::showEvent(QShowEvent *event)
{
    const bool firstShow = !m_shown;
    if (firstShow) {
        m_shown = true;
        const int page = std::clamp(StartPagina, int(AdresPage::Klanten), int(AdresPage::LeveranciersGroepen));
        setWindowTitle(AdresPage::caption(page) + QStringLiteral(" invoeren/wijzigen"));
        PageControl_Adres->setCurrentIndex(page);
        if (m_subPages[page])
            m_subPages[page]->setCurrentIndex(0);
        wwDBNavigator->setDataSource(m_sources[page]);
        attachDataSource(m_sources[page]);
        QList<DbNavigator::Button> buttons = wwDBNavigator->visibleButtons();
        if (!DeleteButtonVisible)
            buttons.removeAll(DbNavigator::Button::Delete);
        wwDBNavigator->setVisibleButtons(buttons);
    }
    TInvoerForm::showEvent(event);
    const int page = PageControl_Adres->currentIndex();
    if (QWidget *name = fieldControl(page, page == AdresPage::LeveranciersGroepen ? QStringLiteral("Omschrijving")
                                                                                  : QStringLiteral("Naam")))
        name->setFocus();
    if (firstShow && InsertOnShow) {
        Table &table = m_adres.pageTable(page);
        TableActions::run([&table] { table.append(); });
    }
}

void TForm_AdresInv::Action_WissenExecute()
{
    const int page = PageControl_Adres->currentIndex();
    if (page == AdresPage::LeveranciersGroepen)
        m_adres.deleteSupplierGroup();
    else
        m_adres.deleteAddress(page);
}

void TForm_AdresInv::updatePasteButton()
{
    BtnPaste->setEnabled(m_sources[AdresPage::Klanten]->isEditing());
}

void TForm_AdresInv::BtnPasteClick()
{
    Table &customers = m_adres.wwTable_Klanten;
    ClipboardAddress::parse(QGuiApplication::clipboard()->text()).applyTo(customers);
}
