#include "ArtikFixture.h"

#include "core/Formats.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbCheckBox.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbLookupDialog.h"
#include "frame/data/DbNavigator.h"
#include "registers/artik/window/TForm_ArtInv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using Answer = Dlg::Answer;
using Button = DbNavigator::Button;

class ArtInvWindowTest : public ArtikFixture {
protected:
    void TearDown() override
    {
        dialog.reset();
        ArtikFixture::TearDown();
    }

    TForm_ArtInv &open(int page, bool insert)
    {
        dialog = std::make_unique<TForm_ArtInv>(*artik);
        dialog->StartPagina = page;
        dialog->InsertOnShow = insert;
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return *dialog;
    }

    QWidget *control(int page, const char *field) const
    {
        QWidget *widget = dialog->fieldControl(page, QLatin1String(field));
        EXPECT_NE(widget, nullptr) << field;
        return widget;
    }

    QString shown(const char *field) const
    {
        return qobject_cast<QLineEdit *>(control(TForm_ArtInv::Materialen, field))->text();
    }

    // Types into a field and leaves it with Enter, as a user does.
    void type(int page, const char *field, const QString &text)
    {
        QWidget *widget = control(page, field);
        widget->setFocus();
        QTest::keyClicks(widget, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Runs the next window that showModal shows through act.
    static ScopedModalHandler handleDialog(std::function<void(QDialog *)> act)
    {
        return ScopedModalHandler([act](QDialog *shownDialog) {
            shownDialog->show();
            act(shownDialog);
            return shownDialog->result();
        });
    }

    static void chooseInList(QDialog *shownDialog, const QString &caption, const QString &search)
    {
        auto *list = qobject_cast<LookupListDialog *>(shownDialog);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), caption);
        ASSERT_NE(list->searchEdit(), nullptr);
        QTest::keyClicks(list->searchEdit(), search);
        list->accept();
    }

    std::unique_ptr<TForm_ArtInv> dialog;
};

TEST_F(ArtInvWindowTest, ArticlePageHasItsLabelsAndHints)
{
    TForm_ArtInv &form = open(TForm_ArtInv::Materialen, false);
    EXPECT_EQ(form.windowTitle(), "Materialen invoeren/wijzigen");
    EXPECT_EQ(form.currentPage(), TForm_ArtInv::Materialen);
    ASSERT_EQ(form.PageControl_Artik->count(), 1);
    EXPECT_EQ(form.PageControl_Artik->tabText(0), "Materialen");
    EXPECT_EQ(QApplication::focusWidget(), control(TForm_ArtInv::Materialen, "Artikelnr"));

    const struct {
        const char *field;
        const char *label;
        const char *hint;
    } rows[] = {
        {"Artikelnr", "Artikelnummer", "Vul hier het artikelnummer in"},
        {"OmschrijvingLang", "Omschrijving", "Vul hier de omschrijving in"},
        {"Eh", "Eenheid", "Kies hier de verkoopeenheid"},
        {"Tijdsduur", "Norm", "Vul hier eventueel een norm in"},
        {"Inkoop", "Inkoop", "Vul hier de inkoopprijs in"},
        {"Verkoop", "Verkoop", "Vul hier de verkoopprijs in"},
        {"Btw", "BTW", "Kies hier het BTW tarief"},
        {"OpslagCode", "Groep", "Kies hier de artikelgroep"},
        {"IdLeverancier", "Leverancier", "Kies hier de leverancier"},
        {"MinVoorraad", "Minimum", "Vul hier de minimumvoorraad in"},
        {"Voorraad", "Voorraad", "Vul hier de voorraad in"},
        {"Tydelyk", "Aankoop", "Vul hier de aangekochte hoeveelheid in"},
        {"Maat", "Maat", "Vul hier de aflevermaat in"},
        {"Soort", "Soort", "Vul hier de soort in "},
        {"Kleur", "Kleur", "Vul hier de kleur in"},
        {"Hoogte", "Hoogte", "Vul hier de hoogte in"},
        {"Bloei", "Bloeitijd", "Vul hier de bloeitijd in"},
    };
    for (const auto &row : rows) {
        QWidget *widget = control(TForm_ArtInv::Materialen, row.field);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->statusTip(), QLatin1String(row.hint)) << row.field;
        QWidget *label = nullptr;
        for (QFormLayout *layout : form.findChildren<QFormLayout *>()) {
            if (QWidget *found = layout->labelForField(widget))
                label = found;
        }
        ASSERT_NE(label, nullptr) << row.field;
        EXPECT_EQ(qobject_cast<QLabel *>(label)->text(), QLatin1String(row.label)) << row.field;
    }
    EXPECT_EQ(form.CheckBox_AutoVerkoop->text(), "Verkoopprijs automatisch");
    EXPECT_EQ(form.CheckBox_AutoVerkoop->statusTip(), "Automatisch verkoopprijs berekenen");
}

// With "Verkoopprijs automatisch" ticked in the dialog, the typed purchase price gives the
// sales price from the group's margin; OK stores the article with its short description and
// the setting.
TEST_F(ArtInvWindowTest, TypedPurchasePriceGivesTheSalesPriceAndOkStoresAll)
{
    addVatCode(QStringLiteral("H"), 21);
    const qint64 group = addGroup(QStringLiteral("Bestrating"), 25);
    TForm_ArtInv &form = open(TForm_ArtInv::Materialen, true);
    Table &articles = artik->wwTable_Artikel;
    EXPECT_EQ(articles.state(), Table::State::Insert);
    EXPECT_EQ(shown("LaatstePrWijziging"), Formats::formatLongDate(QDate::currentDate()));

    type(TForm_ArtInv::Materialen, "Artikelnr", QStringLiteral("B-100"));
    EXPECT_EQ(QApplication::focusWidget(), control(TForm_ArtInv::Materialen, "OmschrijvingLang"));
    const QString description = QStringLiteral("Betontegel 30x30x4,5 grijs met facet, per pallet van 80 stuks");
    QTest::keyClicks(QApplication::focusWidget(), description);
    form.CheckBox_AutoVerkoop->click();
    EXPECT_TRUE(system->setting(QStringLiteral("AutoVerkoop")).toBool());
    type(TForm_ArtInv::Materialen, "Inkoop", QStringLiteral("10"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(shown("Verkoop"), "12,50");
    EXPECT_EQ(qobject_cast<QComboBox *>(control(TForm_ArtInv::Materialen, "Btw"))->currentText(), "Hoog");

    form.Action_Post->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(articles.recordCount(), 1);
    const qint64 id = articles.value(QStringLiteral("AutoId")).toLongLong();
    EXPECT_EQ(stored(id, QStringLiteral("Artikelnr")).toString(), "B-100");
    EXPECT_EQ(stored(id, QStringLiteral("Omschrijving")).toString(), description.left(50));
    EXPECT_EQ(stored(id, QStringLiteral("OmschrijvingLang")).toString(), description);
    EXPECT_EQ(stored(id, QStringLiteral("Verkoop")).toDouble(), 12.5);
    EXPECT_EQ(stored(id, QStringLiteral("OpslagCode")).toLongLong(), group);
    EXPECT_EQ(stored(id, QStringLiteral("BtwCode")).toString(), "H");
    EXPECT_EQ(system->wwTable_System.state(), Table::State::Browse);
    EXPECT_TRUE(system->setting(QStringLiteral("AutoVerkoop")).toBool());
}

TEST_F(ArtInvWindowTest, CancelLeavesNoArticleAndDropsTheSetting)
{
    addGroup(QStringLiteral("Bestrating"), 25);
    TForm_ArtInv &form = open(TForm_ArtInv::Materialen, true);
    type(TForm_ArtInv::Materialen, "Artikelnr", QStringLiteral("B-100"));
    form.CheckBox_AutoVerkoop->click();
    EXPECT_FALSE(form.Action_Close->isEnabled());

    form.Action_Cancel->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(artik->wwTable_Artikel.isEmpty());
    EXPECT_EQ(system->wwTable_System.state(), Table::State::Browse);
    EXPECT_FALSE(system->setting(QStringLiteral("AutoVerkoop")).toBool());
    EXPECT_FALSE(form.CheckBox_AutoVerkoop->isChecked());
}

TEST_F(ArtInvWindowTest, AmountReceivedIsAddedToStockAndTheFieldEmptiesAgain)
{
    addGroup(QStringLiteral("Planten"), 0);
    const qint64 id = addArticle(QStringLiteral("P-1"), 2, 4, 0, 12);
    TForm_ArtInv &form = open(TForm_ArtInv::Materialen, false);
    type(TForm_ArtInv::Materialen, "Tydelyk", QStringLiteral("5"));
    EXPECT_EQ(shown("Voorraad"), "17,000");
    EXPECT_EQ(shown("Tydelyk"), QString());

    // By mouse as well: the click selects the "0" the empty field shows while typing, so 5
    // stays 5 and never becomes 50.
    QWidget *received = control(TForm_ArtInv::Materialen, "Tydelyk");
    control(TForm_ArtInv::Materialen, "Voorraad")->setFocus();
    QTest::mouseClick(received, Qt::LeftButton, Qt::NoModifier, QPoint(4, received->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), received);
    QTest::keyClicks(received, QStringLiteral("5"));
    QTest::keyClick(received, Qt::Key_Return);
    EXPECT_EQ(shown("Voorraad"), "22,000");
    form.Action_Post->trigger();
    EXPECT_EQ(stored(id, QStringLiteral("Voorraad")).toDouble(), 22);
    EXPECT_EQ(stored(id, QStringLiteral("Tydelyk")).toDouble(), 0);
}

// Each pick list gets an entry on the third page, where the navigator posts on the list
// itself and the dialog stays open; the article then chooses the entry from its combo.
TEST_F(ArtInvWindowTest, PickListsTakeNewEntriesThatAnArticleChooses)
{
    addGroup(QStringLiteral("Planten"), 0);
    const qint64 id = addArticle(QStringLiteral("P-1"), 2, 4);
    const struct {
        DbGrid *TForm_ArtInv::*grid;
        Table TDm_Artik::*table;
        const char *articleField;
        QString entry;
    } lists[] = {
        {&TForm_ArtInv::wwDBGrid_Kleur, &TDm_Artik::wwTable_Kleur, "Kleur", QStringLiteral("Paars")},
        {&TForm_ArtInv::wwDBGrid_Hoogte, &TDm_Artik::wwTable_Hoogte, "Hoogte", QStringLiteral("60-80 cm")},
        {&TForm_ArtInv::wwDBGrid_Bloei, &TDm_Artik::wwTable_Bloei, "Bloei", QStringLiteral("Juni - augustus")},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.articleField);
        TForm_ArtInv &tables = open(TForm_ArtInv::Tabellen, false);
        EXPECT_EQ(tables.windowTitle(), "Kleur, hoogte & bloeitijd invoeren/wijzigen");
        DbGrid *grid = tables.*list.grid;
        Table &table = *artik.*list.table;
        grid->setFocus();
        EXPECT_EQ(tables.wwDBNavigator->dataSource()->table(), &table);
        tables.wwDBNavigator->click(Button::Insert);
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 0), list.entry));
        EXPECT_FALSE(tables.Action_Close->isEnabled());
        tables.wwDBNavigator->click(Button::Post);
        EXPECT_TRUE(tables.isVisible());
        ASSERT_EQ(table.recordCount(), 1);
        EXPECT_TRUE(tables.Action_Close->isEnabled());
        tables.Action_Close->trigger();
        EXPECT_FALSE(tables.isVisible());

        TForm_ArtInv &form = open(TForm_ArtInv::Materialen, false);
        auto *combo = qobject_cast<DbLookupCombo *>(control(TForm_ArtInv::Materialen, list.articleField));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->itemText(0), list.entry);
        combo->activated(0);
        form.Action_Post->trigger();
        EXPECT_EQ(stored(id, QLatin1String(list.articleField)).toString(), list.entry);
    }

    // Text that is not in the list is kept as typed.
    TForm_ArtInv &form = open(TForm_ArtInv::Materialen, false);
    QWidget *colour = control(TForm_ArtInv::Materialen, "Kleur");
    colour->setFocus();
    QTest::keyClick(colour, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(colour, QStringLiteral("Wit"));
    form.Action_Post->trigger();
    EXPECT_EQ(stored(id, QStringLiteral("Kleur")).toString(), "Wit");
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The supplier is found by its search code in the "Leverancier" list, the group by name in
// the "Zoeken" list; the article stores their numbers. A cancelled list changes nothing.
TEST_F(ArtInvWindowTest, LookupDialogsSetTheSupplierAndTheGroup)
{
    Table &suppliers = artik->wwTable_LevHulp;
    const auto addSupplier = [&suppliers](const QString &code, const QString &name) {
        suppliers.append();
        suppliers.setValue(QStringLiteral("Zoekcode"), code);
        suppliers.setValue(QStringLiteral("Naam"), name);
        suppliers.setValue(QStringLiteral("RelatieCode"), 1);
        suppliers.post();
        return suppliers.value(QStringLiteral("AdresId")).toLongLong();
    };
    addSupplier(QStringLiteral("BOOM"), QStringLiteral("Boomkwekerij de Linde"));
    const qint64 groen = addSupplier(QStringLiteral("GROEN"), QStringLiteral("Groenhandel Jansen"));
    const qint64 bomen = addGroup(QStringLiteral("Bomen"), 30);
    addGroup(QStringLiteral("Planten"), 0);
    const qint64 id = addArticle(QStringLiteral("P-1"), 2, 4);

    TForm_ArtInv &form = open(TForm_ArtInv::Materialen, false);
    {
        const auto modal = handleDialog([](QDialog *shownDialog) { shownDialog->reject(); });
        form.wwDBLookupDlg_Leverancier->button()->click();
    }
    EXPECT_EQ(form.wwDBLookupDlg_Leverancier->text(), QString());
    EXPECT_EQ(artik->wwTable_Artikel.state(), Table::State::Browse);
    {
        const auto modal = handleDialog([](QDialog *shownDialog) {
            chooseInList(shownDialog, QStringLiteral("Leverancier"), QStringLiteral("gr"));
        });
        form.wwDBLookupDlg_Leverancier->button()->click();
    }
    EXPECT_EQ(form.wwDBLookupDlg_Leverancier->text(), "Groenhandel Jansen");
    EXPECT_EQ(artik->wwTable_Artikel.value(QStringLiteral("IdLeverancier")).toLongLong(), groen);
    EXPECT_EQ(form.wwDBLookupDlg_Groep->text(), "Planten");
    {
        const auto modal = handleDialog([](QDialog *shownDialog) {
            chooseInList(shownDialog, QStringLiteral("Zoeken"), QStringLiteral("Bo"));
        });
        form.wwDBLookupDlg_Groep->button()->click();
    }
    EXPECT_EQ(form.wwDBLookupDlg_Groep->text(), "Bomen");
    form.Action_Post->trigger();
    EXPECT_EQ(stored(id, QStringLiteral("IdLeverancier")).toLongLong(), groen);
    EXPECT_EQ(stored(id, QStringLiteral("OpslagCode")).toLongLong(), bomen);
}

TEST_F(ArtInvWindowTest, GroupPageStoresAGroupAndDeletesItOnlyAfterTwoYes)
{
    TForm_ArtInv &form = open(TForm_ArtInv::Materiaalgroepen, true);
    EXPECT_EQ(form.windowTitle(), "Materiaalgroepen invoeren/wijzigen");
    QWidget *name = control(TForm_ArtInv::Materiaalgroepen, "Artikelgroep");
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->toolTip(), "Naam materiaalgroep");
    EXPECT_EQ(name->statusTip(), "Vul hier de naam van de materiaalgroep in");
    QTest::keyClicks(name, QStringLiteral("Hagen"));
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12,5"));
    form.Action_Post->trigger();
    Table &groups = artik->wwTable_ArtGroep;
    ASSERT_EQ(groups.recordCount(), 1);
    EXPECT_EQ(groups.value(QStringLiteral("Artikelgroep")).toString(), "Hagen");
    EXPECT_EQ(groups.value(QStringLiteral("WinstPercentage")).toDouble(), 12.5);
    addArticle(QStringLiteral("H-1"), 1, 2);

    TForm_ArtInv &again = open(TForm_ArtInv::Materiaalgroepen, false);
    messages.answer(Answer::Yes);
    messages.answer(Answer::No);
    again.wwDBNavigator->click(Button::Delete);
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, "Weet u zeker dat u deze groep met inhoud wilt verwijderen?\nHagen");
    EXPECT_EQ(messages.messages()[1].text, "Dit kan niet ongedaan gemaakt worden weet u het zeker?");
    EXPECT_EQ(groups.recordCount(), 1);

    messages.answer(Answer::Yes);
    messages.answer(Answer::Yes);
    again.wwDBNavigator->click(Button::Delete);
    EXPECT_TRUE(groups.isEmpty());
    EXPECT_TRUE(artik->wwTable_ArtHulp.isEmpty());
}

} // namespace
