/*
 * Builds the system settings window over the single record of the system table. It has a general
 * page with bound edits and three lookup grids, three document pages that share
 * DocumentSettingsPage with different field sets, and a company page. Each record control is bound
 * through the bound helper, which names the widget after its field, binds it to wwDataSource and
 * sets its tips. The grids use their own data sources, so the toolbar's accept and reject act only
 * on the record. Document files are resolved against the folder typed in the document folder edit.
 * A successful post then hands the data and export folders to the database functions.
 */
#include "settings/window/TForm_Systeem.h"

#include "database/TDm_DBFuncties.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbCheckBox.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbPathEdit.h"
#include "frame/data/DbSpinEdit.h"
#include "frame/data/TRtfEditor.h"
#include "frame/data/TableActions.h"
#include "settings/TDm_System.h"
#include "settings/window/DocumentSettingsPage.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void setHint(QWidget *widget, const QString &hint)
{
    // The same text goes to the tooltip and to the status bar.
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

template <typename Control>
Control *bound(Control *control, DataSource *source, const QString &field, const QString &hint = {})
{
    // The object name equals the field name, so a control can be found by its field.
    control->setObjectName(field);
    control->bind(source, field);
    // An empty hint leaves the control's existing tips untouched.
    if (!hint.isEmpty())
        setHint(control, hint);
    return control;
}

DocumentSettingsPage::Fields quoteFields()
{
    // Values are given by position in DocumentSettingsPage::Fields order: the layout field and its
    // hint, the footer field and its hint, the four font fields in SettingsFontField::Fields order
    // (name, size, colour, style), four margin fields, the logo name field, and four logo position
    // and size fields.
    return {QStringLiteral("OfferteLayout"), QStringLiteral("Naam van de offertelay-out"),
            QStringLiteral("OfferteVoet"), QStringLiteral("Naam van het voettekst bestand voor de offerte"),
            {QStringLiteral("OfferteFont"), QStringLiteral("OffFontGrootte"), QStringLiteral("OffFontKleur"),
             QStringLiteral("OffFontStyle")},
            {QStringLiteral("MargeLinks"), QStringLiteral("MargeTop"), QStringLiteral("MargeRechts"),
             QStringLiteral("MargeBottom")},
            QStringLiteral("LogoNaam"),
            {QStringLiteral("LogoLinks"), QStringLiteral("LogoTop"), QStringLiteral("LogoBreedte"),
             QStringLiteral("LogoHoogte")}};
}

DocumentSettingsPage::Fields invoiceFields()
{
    // Same shape as the quote fields; the margin and logo columns of the invoice carry an F
    // prefix.
    return {QStringLiteral("FactuurLayout"), QStringLiteral("Naam van de factuurlay-out"),
            QStringLiteral("FactuurVoet"), QStringLiteral("Voettekstbestand voor factuur"),
            {QStringLiteral("FactuurFont"), QStringLiteral("FacFontGrootte"), QStringLiteral("FacFontKleur"),
             QStringLiteral("FacFontStyle")},
            {QStringLiteral("FMargeLinks"), QStringLiteral("FMargeTop"), QStringLiteral("FMargeRechts"),
             QStringLiteral("FMargeBottom")},
            QStringLiteral("FLogoNaam"),
            {QStringLiteral("FLogoLinks"), QStringLiteral("FLogoTop"), QStringLiteral("FLogoBreedte"),
             QStringLiteral("FLogoHoogte")}};
}

DocumentSettingsPage::Fields postCalculationFields()
{
    // Same shape again, pointing at the post-calculation columns.
    return {QStringLiteral("NacalcLayout"), QStringLiteral("Naam van de factuurlay-out voor de nacalculatie"),
            QStringLiteral("NacalcVoet"), QStringLiteral("Naam van het voettekst bestand voor de nacalculatiefactuur"),
            {QStringLiteral("NacalcFont"), QStringLiteral("NacfontGrootte"), QStringLiteral("NacFontKleur"),
             QStringLiteral("NacFontStyle")},
            {QStringLiteral("NMargeLinks"), QStringLiteral("NMargeTop"), QStringLiteral("NMargeRechts"),
             QStringLiteral("NMargeBottom")},
            QStringLiteral("NLogoNaam"),
            {QStringLiteral("NLogoLinks"), QStringLiteral("NLogoTop"), QStringLiteral("NLogoBreedte"),
             QStringLiteral("NLogoHoogte")}};
}

} // namespace

TForm_Systeem::TForm_Systeem(TDm_System &system, QWidget *parent)
    : TBasisDbForm(parent), m_system(system)
{
    setObjectName(QStringLiteral("TForm_Systeem"));
    setWindowTitle(QStringLiteral("Systeeminstellingen"));
    // Each control bound through bound uses this source. The table gets a record appended first,
    // but only when it is open and has no rows, so an existing record is never touched here.
    wwDataSource->setTable(&system.wwTable_System);
    // An empty table gets its record first, so every field has something to edit.
    if (system.wwTable_System.isOpen() && system.wwTable_System.isEmpty())
        TableActions::run([&system] { system.wwTable_System.append(); });
    buildToolBar();

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(buildGeneralPage(), QStringLiteral("Diversen"));
    // Tooltips are set by index and so depend on the order in which tabs are added; the
    // post-calculation and company tabs get none.
    PageControl->setTabToolTip(0, QStringLiteral("Diverse instellingen wijzigen"));
    PageControl->addTab(buildQuotePage(), QStringLiteral("Offerte"));
    PageControl->setTabToolTip(1, QStringLiteral("Papier instellingen offertes"));
    PageControl->addTab(buildInvoicePage(), QStringLiteral("Factuur"));
    PageControl->setTabToolTip(2, QStringLiteral("Papier instellingen factuur"));
    PageControl->addTab(buildPostCalculationPage(), QStringLiteral("Nacalculatie"));
    PageControl->addTab(buildCompanyPage(), QStringLiteral("Bedrijf"));
    PageControl->setCurrentIndex(0);
    clientLayout()->addWidget(PageControl);
    // Runs after all pages are built, when every bound control already exists.
    wwDataSourceStateChange();
}

void TForm_Systeem::buildToolBar()
{
    // The record is the only one in view: no navigator, just accept and reject.
    for (QAction *action : toolBar()->actions()) {
        // Actions are matched by their widget, so only the navigator's action is hidden and the
        // other toolbar actions stay visible.
        if (toolBar()->widgetForAction(action) == wwDBNavigator)
            action->setVisible(false);
    }
    Action_Close->setToolTip(QStringLiteral("Verlaat dit scherm"));
    Action_Close->setStatusTip(Action_Close->toolTip());
    Action_Post->setText(QStringLiteral("Accepteren"));
    Action_Post->setToolTip(QStringLiteral("Wijzigingen accepteren"));
    Action_Post->setStatusTip(Action_Post->toolTip());
    Action_Cancel->setText(QStringLiteral("Negeren"));
    Action_Cancel->setToolTip(QStringLiteral("Wijzigingen negeren"));
    Action_Cancel->setStatusTip(Action_Cancel->toolTip());
    // Each button shows its action's text under its icon and is inserted just before the toolbar
    // spacer, so BtnAccept ends up before BtnReject and both sit ahead of the spacer.
    const auto addButton = [this](QAction *action, const char *name) {
        auto *button = new QToolButton(toolBar());
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolBar()->insertWidget(toolBarSpacer(), button);
        return button;
    };
    BtnAccept = addButton(Action_Post, "BtnAccept");
    BtnReject = addButton(Action_Cancel, "BtnReject");
}

QWidget *TForm_Systeem::buildGeneralPage()
{
    auto *page = new QWidget;
    // The form layout gets no parent here; it is added to the page's vertical layout further down.
    auto *form = new QFormLayout;
    DataSource *source = wwDataSource;
    form->addRow(QStringLiteral("Projectnummer"),
                 bound(new DbEdit(page), source, QStringLiteral("ProjectNr"), QStringLiteral("Eerst volgende projectnummer")));
    // A folder picker bound to DataPath; its current text is what documentFolder returns.
    DataPathEdit = bound(new DbPathEdit(DbPathEdit::Kind::Folder, page), source, QStringLiteral("DataPath"));
    form->addRow(QStringLiteral("Documentmap"), DataPathEdit);
    auto *decimals = new DbSpinEdit(page);
    // Quantities can have zero to three decimals.
    decimals->setRange(0, 3);
    form->addRow(QStringLiteral("Aantal decimalen"),
                 bound(decimals, source, QStringLiteral("Decimalen"),
                       QStringLiteral("Stel het aantal decimalen voor de aantallen in")));
    form->addRow(QStringLiteral("Relatienummer"),
                 bound(new DbEdit(page), source, QStringLiteral("Relnr"), QStringLiteral("Laatst gebruikte relatienummer")));
    ExportPathEdit = bound(new DbPathEdit(DbPathEdit::Kind::Folder, page), source, QStringLiteral("ExportPath"));
    form->addRow(QStringLiteral("Exportmap"), ExportPathEdit);
    // An empty label leaves the label column blank, so the check box lines up with the edits above
    // it.
    form->addRow(QString(), bound(new DbCheckBox(QStringLiteral("Locaties gebruiken"), page), source,
                                  QStringLiteral("Locaties"), QStringLiteral("Selecteer voor standaard locaties gebruiken")));
    form->addRow(QString(), bound(new DbCheckBox(QStringLiteral("BTW-nummer klant afdrukken"), page), source,
                                  QStringLiteral("BTWNrKlant"),
                                  QStringLiteral("BTW-nummer van de klant op de facturen afdrukken.")));
    form->addRow(QString(), bound(new DbCheckBox(QStringLiteral("Logo op volgvellen"), page), source,
                                  QStringLiteral("LogoVolgVel"), QStringLiteral("Logo op volgvellen afdrukken")));

    auto *tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("PageControl_Tabellen"));
    // The grids are created without a parent and become owned by the inner tab widget once added
    // as tabs.
    Grid_Btw = addGrid(m_system.wwTable_Btw, QStringLiteral("Grid_Btw"));
    setHint(Grid_Btw, QStringLiteral("Overzicht BTW percentages"));
    Grid_Btw->setColumns({{QStringLiteral("BtwId"), 1, QStringLiteral("BtwId")},
                          {QStringLiteral("Btw"), 10},
                          {QStringLiteral("Percentage"), 5, QStringLiteral("Perc."), QStringLiteral("0.0;-0.0;0.0")},
                          {QStringLiteral("Grootboek"), 10, {}, QStringLiteral("0")}});
    Grid_Eh = addGrid(m_system.wwTable_Eh, QStringLiteral("Grid_Eh"));
    Grid_Eh->setColumns({{QStringLiteral("EhAfkorting"), 7, QStringLiteral("Eh")}, {QStringLiteral("Eenheid"), 23}});
    Grid_Loon = addGrid(m_system.wwTable_loon, QStringLiteral("Grid_Loon"));
    Grid_Loon->setColumns({{QStringLiteral("Omschrijving"), 20}, {QStringLiteral("Uurloon"), 10}});
    tabs->addTab(Grid_Btw, QStringLiteral("BTW %"));
    tabs->addTab(Grid_Eh, QStringLiteral("Eenheden"));
    tabs->addTab(Grid_Loon, QStringLiteral("Uurlonen"));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    // The tab widget holding the grids takes all spare height.
    layout->addWidget(tabs, 1);
    return page;
}

DbGrid *TForm_Systeem::addGrid(Table &table, const QString &name)
{
    // The grids post their own rows; they do not take part in the record's accept and reject.
    auto *source = new DataSource(&table, this);
    // The source is parented to the form, so it lives as long as the form does; the grid gets its
    // parent only when placed in a tab.
    auto *grid = new DbGrid;
    grid->setObjectName(name);
    grid->setDataSource(source);
    storeLayoutOf(grid);
    return grid;
}

QWidget *TForm_Systeem::textButtons(const QString &title, const QString &opening, const QString &closing,
                                    const QString &openingHint, const QString &closingHint)
{
    auto *group = new QGroupBox(title);
    auto *layout = new QHBoxLayout(group);
    // Each button captures its field by value and, when clicked, opens StartEditor on the system
    // table for that field; its object name is Btn_ plus the field, such as Btn_OfferteAanhef.
    const auto add = [this, group, layout](const QString &caption, const QString &field, const QString &hint) {
        auto *button = new QPushButton(caption, group);
        button->setObjectName(QStringLiteral("Btn_") + field);
        setHint(button, hint);
        connect(button, &QPushButton::clicked, this, [this, field] { StartEditor(m_system.wwTable_System, field); });
        layout->addWidget(button);
    };
    add(QStringLiteral("Aanhef"), opening, openingHint);
    add(QStringLiteral("Slot"), closing, closingHint);
    return group;
}

QWidget *TForm_Systeem::buildQuotePage()
{
    // The folder is passed as a function, so the page asks for the typed folder when it needs it
    // rather than at construction.
    Page_Offerte = new DocumentSettingsPage(wwDataSource, quoteFields(), [this] { return documentFolder(); });
    connect(Page_Offerte, &DocumentSettingsPage::editRequested, this, &TForm_Systeem::editDocumentFile);
    // The two check boxes go into row 3 of the logo group's grid, each spanning two columns.
    auto *logoGrid = qobject_cast<QGridLayout *>(Page_Offerte->logoGroup()->layout());
    logoGrid->addWidget(bound(new DbCheckBox(QStringLiteral("Materiaal verkoop")), wwDataSource,
                              QStringLiteral("MateriaalVerk"), QStringLiteral("Materiaal verkoopprijzen gebruiken")),
                        3, 0, 1, 2);
    logoGrid->addWidget(bound(new DbCheckBox(QStringLiteral("Werknrs gebruiken")), wwDataSource,
                              QStringLiteral("Werknummers"), QStringLiteral("Werknummers gebruiken bij invoer programma")),
                        3, 2, 1, 2);
    const QString openingHint = QStringLiteral("Aanheftekst voor de offertes");
    const QString closingHint = QStringLiteral("Slottekst voor de offertes");
    // The two text groups share row 2 of the page grid, in columns 0 and 1, and both use the quote
    // hints.
    Page_Offerte->grid()->addWidget(textButtons(QStringLiteral(" Offerte "), QStringLiteral("OfferteAanhef"),
                                                QStringLiteral("OfferteSlot"), openingHint, closingHint),
                                    2, 0);
    Page_Offerte->grid()->addWidget(textButtons(QStringLiteral("Factuur"), QStringLiteral("OffFactAanhef"),
                                                QStringLiteral("OffFactSlot"), openingHint, closingHint),
                                    2, 1);
    return Page_Offerte;
}

QWidget *TForm_Systeem::buildInvoicePage()
{
    Page_Factuur = new DocumentSettingsPage(wwDataSource, invoiceFields(), [this] { return documentFolder(); });
    connect(Page_Factuur, &DocumentSettingsPage::editRequested, this, &TForm_Systeem::editDocumentFile);
    auto *group = new QGroupBox(QStringLiteral("Factuur"));
    auto *grid = new QGridLayout(group);
    DataSource *source = wwDataSource;
    grid->addWidget(new QLabel(QStringLiteral("Factuurnr")), 0, 0);
    // Number fields sit in column 1 beside their labels in column 0, on rows 0 to 2.
    grid->addWidget(bound(new DbNumberEdit, source, QStringLiteral("FactuurNr"), QStringLiteral("Laatst gebruikte factuurnummer")),
                    0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pakbonnr")), 1, 0);
    grid->addWidget(bound(new DbNumberEdit, source, QStringLiteral("PakbonNr"), QStringLiteral("Eerstvolgende pakbonnummer")),
                    1, 1);
    auto *copies = new DbSpinEdit;
    // Zero to a hundred printed copies.
    copies->setRange(0, 100);
    grid->addWidget(new QLabel(QStringLiteral("Aantal afdrukken")), 2, 0);
    grid->addWidget(bound(copies, source, QStringLiteral("FAantalAfdr")), 2, 1);
    grid->addWidget(bound(new DbCheckBox(QStringLiteral("Op inkoopprijs")), source, QStringLiteral("FactInkoop"),
                          QStringLiteral("Factureren op inkoopprijs")),
                    3, 0, 1, 2);
    // Starts at row 0, column 2 and spans two rows and three columns, above the credit limit and
    // payment rows.
    grid->addWidget(textButtons(QString(), QStringLiteral("AanhefTekst"), QStringLiteral("SlotTekst"),
                                QStringLiteral("Aanheftekst voor de facturen"), QStringLiteral("Slottekst voor de facturen")),
                    0, 2, 2, 3);
    // Columns 2 to 4 of rows 2 and 3 read as check box or label, then number, then unit.
    grid->addWidget(bound(new DbCheckBox(QStringLiteral("Kredietbeperking")), source, QStringLiteral("Kredietbep")), 2, 2);
    grid->addWidget(bound(new DbNumberEdit, source, QStringLiteral("CredBeperking")), 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("%")), 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("Betaling binnen")), 3, 2);
    grid->addWidget(bound(new DbNumberEdit, source, QStringLiteral("Conditie")), 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("dagen")), 3, 4);
    // The whole group takes row 2 of the page grid across two columns.
    Page_Factuur->grid()->addWidget(group, 2, 0, 1, 2);
    return Page_Factuur;
}

QWidget *TForm_Systeem::buildPostCalculationPage()
{
    Page_Nacalculatie =
        new DocumentSettingsPage(wwDataSource, postCalculationFields(), [this] { return documentFolder(); });
    connect(Page_Nacalculatie, &DocumentSettingsPage::editRequested, this, &TForm_Systeem::editDocumentFile);
    // This page adds no controls of its own beyond the shared page.
    return Page_Nacalculatie;
}

QWidget *TForm_Systeem::buildCompanyPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    DataSource *source = wwDataSource;
    // Field and hint arrive as C strings, and the hint is read as UTF-8.
    const auto edit = [page, source](const char *field, const char *hint) {
        return bound(new DbEdit(page), source, QString::fromLatin1(field), QString::fromUtf8(hint));
    };
    // The first widget gets twice the stretch of the second, and the label between them appears
    // only when given, so Postcode/Plaats has none while the G-Rekening row shows %.
    const auto pair = [page](QWidget *first, QWidget *second, const QString &between = {}) {
        auto *row = new QWidget(page);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(first, 2);
        if (!between.isEmpty())
            layout->addWidget(new QLabel(between, row));
        layout->addWidget(second, 1);
        return row;
    };
    form->addRow(QStringLiteral("Bedrijfsnaam"), edit("Bedrijf", "Vul hier uw bedrijfsnaam in"));
    form->addRow(QStringLiteral("Adres"), edit("Adres", "Vul hier het adres van het bedrijf in"));
    form->addRow(QStringLiteral("Postcode/Plaats"),
                 pair(edit("Postcode", "Vul hier de postcode in"), edit("Plaats", "Vul hier de plaats in")));
    form->addRow(QStringLiteral("LB-nummer"), edit("LBNummer", "Vul hier het loonbelastingnummer in"));
    form->addRow(QStringLiteral("Bedrijfsvereniging"), edit("Bedrijfsver", "Naam van de bedrijfsvereniging"));
    form->addRow(QStringLiteral("Aansluitnummer"), edit("Aansluitnr", "Aansluitnummer bedrijfsvereniging"));
    form->addRow(QStringLiteral("IBAN nummer"), edit("BankRek", "Vul hier uw IBAN nummer in"));
    form->addRow(QStringLiteral("G-Rekening"),
                 pair(edit("GRek", "Vul hier het IBAN nummer van de G-Rekening in"),
                      bound(new DbNumberEdit(page), source, QStringLiteral("GPercentage"),
                            QStringLiteral("Vul het % voor de G-Rekening in")),
                      QStringLiteral("%")));
    // The phone edit is given no hint, so it gets no tool or status tip.
    form->addRow(QStringLiteral("Telefoon"), bound(new DbEdit(page), source, QStringLiteral("Telefoon")));
    form->addRow(QStringLiteral("BTW-nummer"), edit("BTWNummer", "Vul hier het BTW-nummer in"));
    form->addRow(QStringLiteral("KvK-nummer"), edit("KvKNummer", "Vul hier het inschrijfnummer bij de Kamer van Koophandel in"));
    return page;
}

// Reads the edit's text rather than the stored field, so an unposted change to the folder already
// counts; surrounding spaces are dropped.
QString TForm_Systeem::documentFolder() const { return DataPathEdit->lineEdit()->text().trimmed(); }

void TForm_Systeem::editDocumentFile(const QString &fileName)
{
    // A blank name opens nothing.
    if (fileName.trimmed().isEmpty())
        return;
    // The same rule as printing, so the file edited is the file printed.
    const QString path = TDm_System::ResolveFileName(fileName.trimmed(), documentFolder());
    // The editor starts in the document folder on the resolved file and runs modally, so the call
    // returns only after the editor closes.
    TRtfEditor editor(this, &userSettings());
    editor.setOpenDirectory(documentFolder());
    editor.setFileName(path);
    showModal(&editor);
}

void TForm_Systeem::Action_PostExecute()
{
    // When posting fails, the database functions keep their previous folders.
    if (!postRecords())
        return;
    TDm_DBFuncties &dbf = m_system.databaseFunctions();
    // The settings are read back after the post, so the folders handed on are the stored ones.
    dbf.setLayoutDirectory(m_system.setting(QStringLiteral("DataPath")).toString());
    dbf.setExportDirectory(m_system.setting(QStringLiteral("ExportPath")).toString());
}
