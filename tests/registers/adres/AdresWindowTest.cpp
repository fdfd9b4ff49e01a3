#include "AdresFixture.h"

#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FilterDialog.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/window/TForm_Adres.h"
#include "registers/adres/window/TForm_AdresAfdruk.h"
#include "registers/adres/window/TForm_AdresInv.h"
#include "registers/adres/window/TForm_EtiketAfdruk.h"
#include "frame/MenuKeys.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using Answer = Dlg::Answer;
using Button = DbNavigator::Button;

class AdresWindowTest : public AdresFixture {
protected:
    void SetUp() override
    {
        AdresFixture::SetUp();
        userSettings = std::make_unique<UserSettings>(dataFile(QStringLiteral("Pendrako.ini")));
    }

    void TearDown() override
    {
        window.reset();
        AdresFixture::TearDown();
    }

    TForm_Adres &openWindow()
    {
        window = std::make_unique<TForm_Adres>(*dbf, *system);
        window->setUserSettings(userSettings.get());
        showActive(*window);
        return *window;
    }

    static void typeInto(QWidget *widget, const QString &text)
    {
        QTest::keyClicks(widget, text);
    }

    static void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<TForm_Adres> window;
};

TEST_F(AdresWindowTest, ShowsTheCustomerPageWithItsColumnsActionsAndMenus)
{
    TForm_Adres &form = openWindow();
    renderForReview(form, QStringLiteral("adressen"));
    EXPECT_EQ(form.windowTitle(), "Adressen");
    EXPECT_EQ(form.pageIndex(), AdresPage::Klanten);
    EXPECT_TRUE(form.adres().isReady());
    EXPECT_EQ(TDm_Adres::instance(), &form.adres());

    ASSERT_EQ(form.PageControl->count(), 4);
    EXPECT_EQ(form.PageControl->tabPosition(), QTabWidget::South);
    QStringList tabs;
    for (int i = 0; i < 4; ++i)
        tabs << form.PageControl->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Klanten", "Werknemers", "Leveranciers", "Derden"}));
    EXPECT_EQ(gridTitles(form.grid(AdresPage::Klanten)),
              QStringList({"Zoekcode", "Klantnr", "Naam", "Contact", "Adres", "Postc.", "Plaats", "Telefoon", "Mobiel",
                           "Fax", "e-mail", "webadres"}));
    EXPECT_EQ(gridTitles(form.grid(AdresPage::Werknemers)),
              QStringList({"Zoekcode", "Naam", "Adres", "Postc.", "Plaats", "Telefoon", "BGG", "Mobiel", "Fax", "e-mail",
                           "Rel.nr."}));
    EXPECT_EQ(gridTitles(form.grid(AdresPage::Derden)),
              QStringList({"Zoekcode", "Naam", "Contact", "Adres", "Postc.", "Plaats", "Telefoon", "BGG", "Mobiel", "Fax",
                           "e-mail", "Rel.nr.", "Groep"}));
    EXPECT_EQ(form.grid(AdresPage::Klanten)->columns().at(2).width, 40);

    const std::tuple<QAction *, const char *, const char *> actions[] = {
        {form.Action_Invoeren, "Invoeren", "Adres invoeren"},
        {form.Action_Wijzigen, "Wijzigen", ""},
        {form.Action_Wissen, "Wissen", ""},
        {form.Action_Afdrukken, "Afdrukken", "Adressen afdrukken"},
        {form.Action_Etiket, "Etiket", "Adresetiketten afdrukken"},
        {form.Action_LevGrpInvoer, "Invoeren", "Leveranciersgroep invoeren"},
        {form.Action_LevGrpWyzig, "Wijzigen", "Leveranciersgroep wijzigen"},
        {form.Action_LevGrpWis, "Wissen", "Leveranciersgroep wissen"},
    };
    for (const auto &[action, caption, hint] : actions) {
        EXPECT_EQ(action->text(), QLatin1String(caption));
        EXPECT_EQ(action->statusTip(), QLatin1String(hint)) << caption;
    }
    EXPECT_EQ(form.Action_Wissen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));

    EXPECT_EQ(menuTexts(form.Menu_Bestand), QStringList({"Invoeren", "Wijzigen", "Wissen", "Afdrukken", "-", "Lev. Groep", "-", "Sluiten"}));
    EXPECT_EQ(menuTexts(form.PopupMenu_Grid), QStringList({"Zoeken", "-", "Invoeren", "Wijzigen", "Wissen", "-", "Afdrukken"}));
    EXPECT_EQ(form.PopupMenu_Tree->actions().constLast(), form.Action_Close);

    const QList<Button> shown = form.wwDBNavigator->visibleButtons();
    for (const Button hidden : {Button::RecordView, Button::Locate, Button::Search})
        EXPECT_FALSE(shown.contains(hidden));
    EXPECT_EQ(form.wwDBNavigator->buttonAction(Button::Insert), form.Action_Invoeren);
    EXPECT_EQ(form.wwDBNavigator->buttonAction(Button::Delete), form.Action_Wissen);
    EXPECT_EQ(form.wwDBNavigator->buttonAction(Button::Edit), form.Action_Wijzigen);
    EXPECT_TRUE(form.BtnOpen->isEnabled());
}

TEST_F(AdresWindowTest, ChoosingATreeNodeShowsItsPage)
{
    TForm_Adres &form = openWindow();
    TDm_Adres &adres = form.adres();
    adres.dxMemData.moveTo(AdresPage::Werknemers);  // as choosing the node "Werknemers" does
    EXPECT_EQ(form.pageIndex(), AdresPage::Werknemers);
    EXPECT_EQ(form.PageControl->currentIndex(), AdresPage::Werknemers);
    EXPECT_EQ(form.wwDataSource->table(), &adres.wwTable_Werknemers);
    EXPECT_FALSE(form.BtnOpen->isEnabled());
    EXPECT_EQ(form.search().settings().field, "Naam");

    form.PageControl->setCurrentIndex(AdresPage::Derden);
    EXPECT_EQ(form.pageIndex(), AdresPage::Derden);
    EXPECT_EQ(adres.dxMemData.row(), AdresPage::Derden);
    EXPECT_EQ(form.wwDataSource->table(), &adres.wwTable_Derden);
}

// A customer entered through the input dialog, with Enter moving from field to field, and
// deleted again after both questions.
TEST_F(AdresWindowTest, EntersACustomerAndDeletesItAfterTwoQuestions)
{
    setSetting(QStringLiteral("Relnr"), QStringLiteral("17"));
    TForm_Adres &form = openWindow();
    bool shown = false;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *input = qobject_cast<TForm_AdresInv *>(dialog);
            ASSERT_NE(input, nullptr);
            shown = true;
            EXPECT_EQ(input->windowTitle(), "Klanten invoeren/wijzigen");
            EXPECT_EQ(input->PageControl_Adres->currentIndex(), AdresPage::Klanten);
            EXPECT_EQ(input->subPages(AdresPage::Klanten)->currentIndex(), 0);
            EXPECT_EQ(form.adres().wwTable_Klanten.state(), Table::State::Insert);
            EXPECT_FALSE(input->wwDBNavigator->visibleButtons().contains(Button::Delete));
            EXPECT_TRUE(input->BtnPaste->isEnabled());

            QWidget *name = input->fieldControl(AdresPage::Klanten, QStringLiteral("Naam"));
            EXPECT_EQ(QApplication::focusWidget(), name);
            typeInto(name, QStringLiteral("Hoveniersbedrijf Bakker"));
            enter();
            EXPECT_EQ(QApplication::focusWidget(), input->fieldControl(AdresPage::Klanten, QStringLiteral("Contactpersoon")));
            typeInto(QApplication::focusWidget(), QStringLiteral("J. Bakker"));
            enter();
            EXPECT_EQ(QApplication::focusWidget(), input->fieldControl(AdresPage::Klanten, QStringLiteral("eMail")));
            enter();
            EXPECT_EQ(QApplication::focusWidget(), input->fieldControl(AdresPage::Klanten, QStringLiteral("Adres")));
            typeInto(QApplication::focusWidget(), QStringLiteral("Dorpsstraat 1"));
            enter();
            typeInto(QApplication::focusWidget(), QStringLiteral("3761 AB"));
            enter();
            EXPECT_EQ(QApplication::focusWidget(), input->fieldControl(AdresPage::Klanten, QStringLiteral("Plaats")));
            typeInto(QApplication::focusWidget(), QStringLiteral("Soest"));
            auto *code = qobject_cast<QLineEdit *>(input->fieldControl(AdresPage::Klanten, QStringLiteral("Zoekcode")));
            ASSERT_NE(code, nullptr);
            code->setFocus();
            typeInto(code, QStringLiteral("BAKKER"));
            input->Action_Post->trigger();
            EXPECT_FALSE(input->isVisible());
        });
        form.Action_Invoeren->trigger();
    }
    ASSERT_TRUE(shown);
    Table &customers = form.adres().wwTable_Klanten;
    ASSERT_EQ(customers.recordCount(), 1);
    EXPECT_EQ(customers.value(QStringLiteral("Naam")).toString(), "Hoveniersbedrijf Bakker");
    EXPECT_EQ(customers.value(QStringLiteral("Contactpersoon")).toString(), "J. Bakker");
    EXPECT_EQ(customers.value(QStringLiteral("Postcode")).toString(), "3761 AB");
    EXPECT_EQ(customers.value(QStringLiteral("Plaats")).toString(), "Soest");
    EXPECT_EQ(customers.value(QStringLiteral("Relnr")).toString(), "18");
    EXPECT_EQ(storedRelationNumber(), "18");
    EXPECT_EQ(form.grid(AdresPage::Klanten)->model()->rowCount(), 1);

    messages.clear();
    messages.answer(Answer::Yes);
    messages.answer(Answer::Yes);
    QApplication::setActiveWindow(&form);
    form.grid(AdresPage::Klanten)->setFocus();
    QTest::keyClick(form.grid(AdresPage::Klanten), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, "Weet u zeker dat u dit adres wilt verwijderen?\nHoveniersbedrijf Bakker");
    EXPECT_EQ(messages.messages()[1].text, "Dit kan niet ongedaan gemaakt worden weet u het zeker?");
    EXPECT_EQ(customers.recordCount(), 0);
}

// Alt+B opens "Bestand", the entry's letter opens the dialog; Enter moves from field to field,
// Ctrl+S stores the address and Escape drops a change: no mouse needed.
TEST_F(AdresWindowTest, AnAddressIsEnteredSavedAndCancelledByKeyboardAlone)
{
    TForm_Adres &form = openWindow();
    Table &customers = form.adres().wwTable_Klanten;
    const auto runFromMenu = [&](QAction *action) {
        QApplication::setActiveWindow(&form);
        QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_EQ(menu, form.Menu_Bestand);
        const QChar letter = MenuKeys::mnemonic(action->text());
        ASSERT_FALSE(letter.isNull());
        QTest::keyClick(menu, Qt::Key(letter.toUpper().unicode()));
    };
    int shown = 0;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            ++shown;
            typeInto(QApplication::focusWidget(), QStringLiteral("D. Blom"));
            enter();
            typeInto(QApplication::focusWidget(), QStringLiteral("Dirk Blom"));
            enter();
            enter();
            typeInto(QApplication::focusWidget(), QStringLiteral("Laan 4"));
            enter();
            typeInto(QApplication::focusWidget(), QStringLiteral("1234 AB"));
            enter();
            typeInto(QApplication::focusWidget(), QStringLiteral("Baarn"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(dialog->isVisible());
        });
        runFromMenu(form.Action_Invoeren);
    }
    ASSERT_EQ(shown, 1);
    ASSERT_EQ(customers.recordCount(), 1);
    EXPECT_EQ(customers.state(), Table::State::Browse);
    EXPECT_EQ(customers.value(QStringLiteral("Naam")).toString(), "D. Blom");
    EXPECT_EQ(customers.value(QStringLiteral("Contactpersoon")).toString(), "Dirk Blom");
    EXPECT_EQ(customers.value(QStringLiteral("Adres")).toString(), "Laan 4");
    EXPECT_EQ(customers.value(QStringLiteral("Plaats")).toString(), "Baarn");

    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            ++shown;
            typeInto(QApplication::focusWidget(), QStringLiteral("Z"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
        });
        runFromMenu(form.Action_Wijzigen);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(customers.state(), Table::State::Browse);
    EXPECT_EQ(customers.value(QStringLiteral("Naam")).toString(), "D. Blom");
}

// Ctrl+Home moves the highlight along with the current customer: Ctrl+Delete then deletes the
// customer the user sees highlighted, and the question names that customer.
TEST_F(AdresWindowTest, CtrlHomeThenCtrlDeleteDeletesTheHighlightedCustomer)
{
    TDm_Adres &adres = openModule();
    Table &customers = adres.wwTable_Klanten;
    for (const char *name : {"Aarts", "Blom", "Claes"}) {
        customers.append();
        customers.setValue(QStringLiteral("Naam"), QString::fromLatin1(name));
        customers.setValue(QStringLiteral("Zoekcode"), QString::fromLatin1(name).toUpper());
        customers.post();
    }
    module.reset();
    TForm_Adres &form = openWindow();
    DbGrid *grid = form.grid(AdresPage::Klanten);
    grid->setFocus();
    const QRect third = grid->visualRect(grid->tableModel()->index(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    Table &shown = form.adres().wwTable_Klanten;
    const QString highlighted = grid->rowCaption(grid->selectedRows().value(0, -1));
    EXPECT_EQ(grid->selectedRows(), QList<int>{shown.row()});
    EXPECT_EQ(highlighted, shown.value(QStringLiteral("Naam")).toString());

    messages.answer(Answer::Yes);
    messages.answer(Answer::Yes);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, "Weet u zeker dat u dit adres wilt verwijderen?\n" + highlighted);
    EXPECT_EQ(shown.recordCount(), 2);
    EXPECT_FALSE(shown.locate(QStringLiteral("Naam"), {highlighted}));
}

TEST_F(AdresWindowTest, ThePasteButtonFillsTheCustomerFromTheClipboard)
{
    TDm_Adres &adres = openModule();
    TForm_AdresInv input(adres);
    input.InsertOnShow = true;
    input.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("2024-8\r\nde Groot Tuinen\r\nBeukenlaan 19\r\n3833 AR Leusden"));
    input.BtnPaste->click();
    EXPECT_EQ(adres.wwTable_Klanten.value(QStringLiteral("Naam")).toString(), "de Groot Tuinen");
    EXPECT_EQ(adres.wwTable_Klanten.value(QStringLiteral("Zoekcode")).toString(), "DE GROOT");
    EXPECT_EQ(qobject_cast<QLineEdit *>(input.fieldControl(AdresPage::Klanten, QStringLiteral("Plaats")))->text(), "Leusden");
    input.Action_Cancel->trigger();
    EXPECT_FALSE(input.BtnPaste->isEnabled());
    EXPECT_TRUE(adres.wwTable_Klanten.isEmpty());
}

TEST_F(AdresWindowTest, TheInputDialogPostsSubcontractorsWithTheirGroup)
{
    TDm_Adres &adres = openModule();
    adres.wwTable_LevGrp.appendRecord({QVariant(), QStringLiteral("Grondwerk")});
    TForm_AdresInv input(adres);
    input.StartPagina = AdresPage::Derden;
    input.InsertOnShow = true;
    input.show();
    EXPECT_EQ(input.windowTitle(), "Onderaannemers invoeren/wijzigen");
    EXPECT_EQ(adres.wwTable_Derden.state(), Table::State::Insert);
    typeInto(input.fieldControl(AdresPage::Derden, QStringLiteral("Naam")), QStringLiteral("Van Dam Grondverzet"));
    auto *group = qobject_cast<DbLookupCombo *>(input.fieldControl(AdresPage::Derden, QStringLiteral("RelatieType")));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->toolTip(), "Selecteer een groep");
    ASSERT_EQ(group->count(), 1);
    group->activated(0);
    input.Action_Post->trigger();

    ASSERT_EQ(adres.wwTable_Derden.recordCount(), 1);
    EXPECT_EQ(adres.wwTable_Derden.value(QStringLiteral("RelatieCode")).toInt(), 2);
    EXPECT_EQ(adres.wwTable_Derden.value(QStringLiteral("Groep")).toString(), "Grondwerk");
}

TEST_F(AdresWindowTest, EachPageHasItsLabelsHintsAndCountryCodes)
{
    TDm_Adres &adres = openModule();
    TForm_AdresInv input(adres);
    const struct {
        int page;
        const char *field;
        const char *hint;
    } hints[] = {
        {AdresPage::Klanten, "Naam", "Vul hier de (achter)naam in"},
        {AdresPage::Klanten, "Adres", "Eerste adresregel"},
        {AdresPage::Klanten, "Bgg", "Bij geen gehoor telefoonnummer"},
        {AdresPage::Klanten, "Landcode", "Selecteer een landcode"},
        {AdresPage::Klanten, "pAdres", "Eventueel post of bezoekadres"},
        {AdresPage::Werknemers, "GeboorteDatum", "Geboorte datum werknemer"},
        {AdresPage::Werknemers, "Loonkosten", "Vul hier de loonkosten per uur in"},
        {AdresPage::Werknemers, "Gironr", "Vul hier het IBAN nummer in"},
        {AdresPage::Leveranciers, "Naam", "Vul hier de naam in"},
        {AdresPage::Leveranciers, "KvKNummer", "Vul hier het inschrijfnummer bij de Kamer van Koophandel in"},
    };
    for (const auto &h : hints) {
        QWidget *control = input.fieldControl(h.page, QLatin1String(h.field));
        ASSERT_NE(control, nullptr) << h.field;
        EXPECT_EQ(control->statusTip(), QLatin1String(h.hint)) << h.field;
    }
    EXPECT_EQ(input.fieldControl(AdresPage::Werknemers, QStringLiteral("Contactpersoon")), nullptr);
    EXPECT_EQ(input.fieldControl(AdresPage::Klanten, QStringLiteral("KlantMap"))->objectName(), "JvDBDirectoryEdit_KlantMap");
    EXPECT_EQ(input.subPages(AdresPage::Werknemers)->tabText(1), "Extra");
    EXPECT_EQ(input.subPages(AdresPage::Werknemers)->tabPosition(), QTabWidget::South);

    const struct {
        int page;
        QStringList codes;
    } countries[] = {
        {AdresPage::Klanten, {"NL", "D", "BE", "FR", "UK"}},
        {AdresPage::Leveranciers, {"NL", "D", "BE", "FR", "E"}},
        {AdresPage::Derden, {"NL", "D", "B", "FR", "UK"}},
    };
    for (const auto &c : countries) {
        auto *combo = qobject_cast<QComboBox *>(input.fieldControl(c.page, QStringLiteral("Landcode")));
        ASSERT_NE(combo, nullptr);
        QStringList codes;
        for (int i = 0; i < combo->count(); ++i)
            codes << combo->itemText(i);
        EXPECT_EQ(codes, c.codes) << c.page;
    }

    // Kenmerk is entered in capitals.
    input.StartPagina = AdresPage::Werknemers;
    input.InsertOnShow = true;
    input.show();
    input.subPages(AdresPage::Werknemers)->setCurrentIndex(1);
    QWidget *mark = input.fieldControl(AdresPage::Werknemers, QStringLiteral("Kenmerk"));
    mark->setFocus();
    typeInto(mark, QStringLiteral("v"));
    EXPECT_EQ(adres.wwTable_Werknemers.value(QStringLiteral("Kenmerk")).toString(), "V");
    input.Action_Cancel->trigger();
}

TEST_F(AdresWindowTest, TheFilterOnTheSupplierPageKeepsOutSubcontractors)
{
    TForm_Adres &form = openWindow();
    TDm_Adres &adres = form.adres();
    for (Table *view : {&adres.wwTable_Leverancier, &adres.wwTable_Derden}) {
        view->append();
        view->setValue(QStringLiteral("Naam"), view == &adres.wwTable_Derden ? QStringLiteral("Derde") : QStringLiteral("Leverancier"));
        view->setValue(QStringLiteral("Plaats"), QStringLiteral("Zeist"));
        view->post();
    }
    adres.wwTable_Leverancier.refresh();
    form.showPage(AdresPage::Leveranciers);
    QStringList offered;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *filter = qobject_cast<FilterDialog *>(dialog);
            ASSERT_NE(filter, nullptr);
            for (int i = 0; i < filter->fieldList()->count(); ++i) {
                if (!filter->fieldList()->item(i)->isHidden())
                    offered << filter->fieldList()->item(i)->text();
            }
            filter->selectField(QStringLiteral("Plaats"));
            filter->valueEdit()->setText(QStringLiteral("Zei"));
            filter->applyFilter();
        });
        form.wwDBNavigator->setEnabled(true);
        form.wwDBNavigator->click(Button::Filter);
    }
    EXPECT_TRUE(offered.contains("BTWnr"));
    EXPECT_FALSE(offered.contains("AdresId"));
    EXPECT_FALSE(offered.contains("KvKNummer"));
    ASSERT_EQ(adres.wwTable_Leverancier.recordCount(), 1);
    EXPECT_EQ(adres.wwTable_Leverancier.value(QStringLiteral("Naam")).toString(), "Leverancier");

    // Employees have no VAT number or contact person to filter on.
    form.showPage(AdresPage::Werknemers);
    offered.clear();
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *filter = qobject_cast<FilterDialog *>(dialog);
            ASSERT_NE(filter, nullptr);
            for (int i = 0; i < filter->fieldList()->count(); ++i) {
                if (!filter->fieldList()->item(i)->isHidden())
                    offered << filter->fieldList()->item(i)->text();
            }
            dialog->reject();
        });
        form.wwDBNavigator->click(Button::Filter);
    }
    EXPECT_FALSE(offered.contains("BTWnr"));
    EXPECT_FALSE(offered.contains("Contactpersoon"));
    EXPECT_TRUE(offered.contains("Kenmerk"));
}

TEST_F(AdresWindowTest, PrintWindowsTakeTheirPageAndLimitTheLabelMargins)
{
    TDm_Adres &adres = openModule();
    adres.wwTable_Derden.append();
    adres.wwTable_Derden.setValue(QStringLiteral("Naam"), QStringLiteral("Van Dam"));
    adres.wwTable_Derden.post();

    TForm_AdresAfdruk list(adres, QStringLiteral("Groen & Grond"), AdresPage::Derden);
    EXPECT_EQ(list.windowTitle(), "Afdrukken onderaannemers");
    const std::optional<report::PageModel> model = list.layoutDocument();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->setup().orientation, QPageLayout::Landscape);
    EXPECT_TRUE(model->page(0).texts().contains("Overzicht derden"));
    EXPECT_TRUE(model->page(0).texts().contains("Van Dam"));

    TForm_EtiketAfdruk labels(adres, AdresPage::Derden);
    EXPECT_EQ(labels.windowTitle(), "Etiketten afdrukken");
    EXPECT_EQ(labels.SpinEdit_Rijen->value(), 6);
    EXPECT_EQ(labels.SpinEdit_Kolommen->value(), 1);
    EXPECT_EQ(labels.SpinEdit_MargeBoven->maximum(), 79);
    labels.SpinEdit_MargeBoven->setValue(60);
    labels.SpinEdit_Rijen->setValue(9);
    EXPECT_EQ(labels.SpinEdit_MargeBoven->maximum(), 44);
    EXPECT_EQ(labels.SpinEdit_MargeBoven->value(), 44);
    EXPECT_EQ(labels.SpinEdit_MargeLinks->maximum(), 104);
    EXPECT_EQ(labels.sheet().labelHeight(), 87);
    const std::optional<report::PageModel> sheet = labels.layoutDocument();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->page(0).texts().contains("Van Dam"));

    QString previewTitle;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            previewTitle = dialog->windowTitle();
            dialog->reject();
        });
        labels.Action_Preview->trigger();
    }
    EXPECT_EQ(previewTitle, "Etiketten preview");
}

} // namespace
