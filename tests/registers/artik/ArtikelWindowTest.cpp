#include "ArtikFixture.h"

#include "documents/report/PageItem.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FilterDialog.h"
#include "frame/data/LocateDialog.h"
#include "registers/artik/ArtikDemo.h"
#include "registers/artik/window/TForm_ArtInv.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "registers/artik/window/TForm_ArtikAfdruk.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

using Answer = Dlg::Answer;
using Button = DbNavigator::Button;

class ArtikelWindowTest : public ArtikFixture {
protected:
    void SetUp() override
    {
        ArtikFixture::SetUp();
        if (HasFatalFailure())
            return;
        userSettings = std::make_unique<UserSettings>(dataFile(QStringLiteral("Pendrako.ini")));
    }

    void TearDown() override
    {
        window.reset();
        ArtikFixture::TearDown();
    }

    // Two groups with articles and one without, entered in the fixture's module.
    void addRegister()
    {
        paving = addGroup(QStringLiteral("Bestrating"), 20);
        tile = addArticle(QStringLiteral("B-100"), 8.00, 10.00, 0, 12);
        addArticle(QStringLiteral("B-200"), 1.50, 2.25, 0, 40);
        plants = addGroup(QStringLiteral("Planten"), 40);
        rose = addArticle(QStringLiteral("P-300"), 1.00, 1.95, 0, 25);
        beech = addArticle(QStringLiteral("P-400"), 2.10, 3.50, 0, 30);
        empty = addGroup(QStringLiteral("Zand"), 15);
    }

    TForm_Artikel &openWindow(bool copyMode = false, bool stockDeduction = false)
    {
        window = std::make_unique<TForm_Artikel>(*dbf, *system);
        window->setUserSettings(userSettings.get());
        if (copyMode)
            window->setCopyMode(stockDeduction);
        showActive(*window);
        return *window;
    }

    // Focus follows only inside the active window; a dialog shown before may have taken it.
    void focusTree()
    {
        QApplication::setActiveWindow(window.get());
        window->fcDBTreeView->setFocus();
    }
    void focusGrid()
    {
        QApplication::setActiveWindow(window.get());
        window->wwDBGrid->setFocus();
    }

    // Chooses a group in the tree, as a click on its node does.
    void chooseGroup(const QString &name)
    {
        const QAbstractItemModel *model = window->fcDBTreeView->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() == name) {
                window->fcDBTreeView->setCurrentIndex(index);
                return;
            }
        }
        ADD_FAILURE() << "no group " << name.toStdString();
    }

    QStringList shownArticleNumbers() const
    {
        QStringList numbers;
        const QAbstractItemModel *model = window->wwDBGrid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            numbers << model->index(row, 0).data().toString();
        return numbers;
    }

    // Searches through the locate dialog that F3 shows when no text is remembered.
    void searchFor(const QString &text)
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *locate = qobject_cast<LocateDialog *>(dialog);
            ASSERT_NE(locate, nullptr);
            locate->textEdit()->setText(text);
            locate->findFirst();
        });
        window->Action_StartZoek->trigger();
    }

    Table &buffer() { return system->dxCopy; }

    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<TForm_Artikel> window;
    qint64 paving = 0, plants = 0, empty = 0;
    qint64 tile = 0, rose = 0, beech = 0;
};

TEST_F(ArtikelWindowTest, OpensOnTheDemoRegisterWithItsGroupsColumnsActionsAndMenus)
{
    const ArtikDemo::Summary demo = ArtikDemo::fill(*artik);
    TForm_Artikel &form = openWindow();
    renderForReview(form, QStringLiteral("materialen"));
    EXPECT_EQ(form.windowTitle(), "Materialen");
    ASSERT_TRUE(form.artik().isReady());

    const QAbstractItemModel *tree = form.fcDBTreeView->model();
    ASSERT_EQ(tree->rowCount(), demo.groups);
    EXPECT_EQ(tree->index(0, 0).data().toString(), "Bemesting en bodemverbetering");
    EXPECT_EQ(form.fcDBTreeView->currentIndex().row(), 0);
    EXPECT_EQ(form.subject(), TForm_Artikel::Groepen);
    EXPECT_EQ(form.wwDBGrid->model()->rowCount(), form.artik().wwTable_Artikel.recordCount());
    EXPECT_GT(form.wwDBGrid->model()->rowCount(), 0);

    EXPECT_EQ(gridTitles(form.wwDBGrid),
              QStringList({"ArtikelNr", "Eh", "Omschrijving", "Inkoop", "Verkoop", "Gewijzigd", "Inclusief", "Voorraad",
                           "Min.Voor.", "Leverancier", "BTW", "Tijd", "EAN-Nummer", "Maat", "Soort", "Bloeitijd", "Kleur",
                           "Hoogte"}));
    EXPECT_EQ(form.wwDBGrid->columns().at(2).width, 50);
    EXPECT_EQ(form.wwDBGrid->columns().at(5).width, 10);
    EXPECT_GE(form.wwDBGrid->columnWidth(5), form.wwDBGrid->fontMetrics().horizontalAdvance("28/12/2026"));
    EXPECT_EQ(form.wwDBGrid->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(form.search().settings().field, "Artikelnr");

    const std::tuple<QAction *, const char *, const char *> actions[] = {
        {form.Action_Invoeren, "Invoeren", "Materiaal(groep) invoeren"},
        {form.Action_Wijzigen, "Wijzigen", "Materiaal(groep) wijzigen"},
        {form.Action_Wissen, "Wissen", "Regel(s) wissen"},
        {form.Action_GroepWis, "Wissen", "Materiaal groep wissen"},
        {form.Action_Print, "Afdrukken", "Materiaal(groep) afdrukken"},
        {form.Action_Kopieer, "Kopieer", "Kopieer de geselecteerde regels"},
        {form.Action_WyzigPrys, "Prijzen", "Groepsgewijs prijzen wijzigen"},
        {form.Action_Tabellen, "Tabellen", "Kleur, hoogte en bloeitijd tabellen"},
    };
    for (const auto &[action, caption, hint] : actions) {
        EXPECT_EQ(action->text(), QLatin1String(caption));
        EXPECT_EQ(action->statusTip(), QLatin1String(hint)) << caption;
    }
    EXPECT_EQ(form.Action_Kopieer->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_FALSE(form.Action_Kopieer->isEnabled());
    EXPECT_FALSE(form.wwDBGrid_Copy->isVisible());

    EXPECT_EQ(menuTexts(form.Menu_Bestand), QStringList({"Zoeken", "-", "Invoeren", "Wijzigen", "Wissen", "Tabellen", "-",
                                                       "Afdrukken", "-", "Sluiten"}));
    EXPECT_EQ(menuTexts(form.PopupMenu_Tree), QStringList({"Zoeken", "-", "Invoeren", "Wijzigen", "Wissen", "-",
                                                         "Afdrukken", "-", "Sluiten"}));
    EXPECT_TRUE(form.PopupMenu_Tree->actions().contains(form.Action_GroepWis));
    EXPECT_EQ(menuTexts(form.PopupMenu_Grid), QStringList({"Zoeken", "-", "Invoeren", "Wijzigen", "Prijzen", "-",
                                                         "Afdrukken", "-", "Sluiten"}));

    EXPECT_FALSE(form.BtnOpen->isVisible());
    EXPECT_TRUE(form.BtnKopieer->isVisible());
    const QList<Button> shown = form.wwDBNavigator->visibleButtons();
    for (const Button hidden : {Button::RecordView, Button::Locate, Button::Search})
        EXPECT_FALSE(shown.contains(hidden));
    EXPECT_EQ(form.wwDBNavigator->buttonAction(Button::Insert), form.Action_Invoeren);
    EXPECT_EQ(form.wwDBNavigator->buttonAction(Button::Delete), form.Action_Wissen);
    EXPECT_EQ(form.wwDBNavigator->buttonAction(Button::Edit), form.Action_Wijzigen);
}

TEST_F(ArtikelWindowTest, ChoosingAGroupShowsItsArticlesAndEmptyGroupsHaveTheirOwnPicture)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    EXPECT_EQ(shownArticleNumbers(), QStringList({"B-100", "B-200"}));

    chooseGroup(QStringLiteral("Planten"));
    EXPECT_EQ(form.artik().wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), plants);
    EXPECT_EQ(shownArticleNumbers(), QStringList({"P-300", "P-400"}));
    chooseGroup(QStringLiteral("Zand"));
    EXPECT_TRUE(shownArticleNumbers().isEmpty());

    const QAbstractItemModel *tree = form.fcDBTreeView->model();
    const qint64 filled = form.groupIcon(tree->index(0, 0)).cacheKey();
    EXPECT_EQ(form.groupIcon(tree->index(1, 0)).cacheKey(), filled);
    EXPECT_NE(form.groupIcon(tree->index(2, 0)).cacheKey(), filled);
}

TEST_F(ArtikelWindowTest, FocusDecidesTheSubjectOfInputAndPrint)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    focusGrid();
    EXPECT_EQ(form.subject(), TForm_Artikel::Artikelen);
    EXPECT_TRUE(form.wwDBNavigator->isEnabled());
    focusTree();
    EXPECT_EQ(form.subject(), TForm_Artikel::Groepen);
    EXPECT_FALSE(form.wwDBNavigator->isEnabled());

    // The input dialog opens on the subject's page, with insert on show for "Invoeren".
    struct Case {
        bool tree;
        QAction *action;
        int page;
        bool insert;
    };
    const Case cases[] = {
        {false, form.Action_Invoeren, TForm_ArtInv::Materialen, true},
        {false, form.Action_Wijzigen, TForm_ArtInv::Materialen, false},
        {true, form.Action_Invoeren, TForm_ArtInv::Materiaalgroepen, true},
        {true, form.Action_Wijzigen, TForm_ArtInv::Materiaalgroepen, false},
        {true, form.Action_Tabellen, TForm_ArtInv::Tabellen, false},
    };
    for (const Case &c : cases) {
        c.tree ? focusTree() : focusGrid();
        int page = -1;
        bool insert = false;
        {
            const ScopedModalHandler modal([&](QDialog *dialog) {
                auto *input = qobject_cast<TForm_ArtInv *>(dialog);
                if (input) {
                    page = input->StartPagina;
                    insert = input->InsertOnShow;
                }
                return int(QDialog::Rejected);
            });
            c.action->trigger();
        }
        EXPECT_EQ(page, c.page) << c.action->text().toStdString() << " tree " << c.tree;
        EXPECT_EQ(insert, c.insert) << c.action->text().toStdString() << " tree " << c.tree;
    }

    // The print window too.
    for (const bool tree : {false, true}) {
        tree ? focusTree() : focusGrid();
        QString caption;
        {
            const ScopedModalHandler modal([&](QDialog *dialog) {
                caption = dialog->windowTitle();
                return int(QDialog::Rejected);
            });
            form.Action_Print->trigger();
        }
        EXPECT_EQ(caption, tree ? "Materiaalgroepen afdrukken" : "Materialen afdrukken");
    }
}

// An article without a group would be stored where no window ever shows it.
TEST_F(ArtikelWindowTest, NoArticleIsEnteredBeforeThereIsAGroup)
{
    TForm_Artikel &form = openWindow();
    focusGrid();
    bool shown = false;
    {
        const ScopedModalHandler modal([&](QDialog *) {
            shown = true;
            return int(QDialog::Rejected);
        });
        form.Action_Invoeren->trigger();
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages.lastText(), "Voer eerst een materiaalgroep in.");
}

// Entered through the input dialog: the new group shows in the tree, and its first article
// changes its picture.
TEST_F(ArtikelWindowTest, WhatTheInputDialogPostsShowsInTheTreeAndTheGrid)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    Table &groups = form.artik().wwTable_ArtGroep;
    Table &articles = form.artik().wwTable_Artikel;
    const auto enter = [&](QAction *action, Table &table, const QString &field, const QString &value) {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *input = qobject_cast<TForm_ArtInv *>(dialog);
            ASSERT_NE(input, nullptr);
            ASSERT_EQ(table.state(), Table::State::Insert);
            table.setValue(field, value);
            input->Action_Post->trigger();
        });
        action->trigger();
    };

    focusTree();
    enter(form.Action_Invoeren, groups, QStringLiteral("Artikelgroep"), QStringLiteral("Hout"));
    const QAbstractItemModel *tree = form.fcDBTreeView->model();
    ASSERT_EQ(tree->rowCount(), 4);
    EXPECT_EQ(form.fcDBTreeView->currentIndex().data().toString(), "Hout");
    const auto woodIcon = [&] { return form.groupIcon(form.fcDBTreeView->currentIndex()).cacheKey(); };
    EXPECT_EQ(woodIcon(), form.groupIcon(tree->index(3, 0)).cacheKey());  // "Zand", empty

    focusGrid();
    enter(form.Action_Invoeren, articles, QStringLiteral("Artikelnr"), QStringLiteral("H-1"));
    EXPECT_EQ(shownArticleNumbers(), QStringList({"H-1"}));
    EXPECT_EQ(form.fcDBTreeView->currentIndex().data().toString(), "Hout");
    EXPECT_EQ(woodIcon(), form.groupIcon(tree->index(0, 0)).cacheKey());  // "Bestrating"
}

TEST_F(ArtikelWindowTest, SearchFromTheTreeFindsAnArticleInAnotherGroupAndShowsItsGroup)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    ASSERT_EQ(form.artik().wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), paving);
    focusTree();
    searchFor(QStringLiteral("400"));

    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(form.artik().wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), plants);
    EXPECT_EQ(form.artik().wwTable_Artikel.value(QStringLiteral("AutoId")).toLongLong(), beech);
    EXPECT_EQ(form.fcDBTreeView->currentIndex().data().toString(), "Planten");
    EXPECT_EQ(form.wwDBGrid->currentIndex().row(), 1);

    // F3 goes on from there: "B-" matches only in the first group, "P-" has no match after P-400.
    form.search().settings().text = QStringLiteral("P-");
    form.Action_Zoeken->trigger();
    EXPECT_EQ(messages.lastText(), "Zoekaktie voltooid");
    EXPECT_EQ(form.artik().wwTable_Artikel.value(QStringLiteral("AutoId")).toLongLong(), beech);
}

TEST_F(ArtikelWindowTest, SearchFromTheGridStaysInTheShownGroup)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    focusGrid();
    searchFor(QStringLiteral("P-300"));
    EXPECT_EQ(messages.lastText(), "Te zoeken waarde niet gevonden");
    EXPECT_EQ(form.artik().wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), paving);

    messages.clear();
    searchFor(QStringLiteral("200"));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(form.artik().wwTable_Artikel.value(QStringLiteral("Artikelnr")).toString(), "B-200");
}

TEST_F(ArtikelWindowTest, SearchOverAllArticlesSeesArticlesEnteredAfterTheWindowOpened)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    // An article entered through the window's own view, as the input dialog does.
    ASSERT_TRUE(form.artik().wwTable_ArtGroep.locate(QStringLiteral("Id"), {plants}));
    Table &articles = form.artik().wwTable_Artikel;
    articles.append();
    articles.setValue(QStringLiteral("Artikelnr"), QStringLiteral("P-999"));
    articles.setValue(QStringLiteral("OpslagCode"), plants);
    articles.post();
    ASSERT_TRUE(form.artik().wwTable_ArtGroep.locate(QStringLiteral("Id"), {paving}));

    focusTree();
    searchFor(QStringLiteral("P-999"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(articles.value(QStringLiteral("Artikelnr")).toString(), "P-999");
    EXPECT_EQ(form.fcDBTreeView->currentIndex().data().toString(), "Planten");
}

TEST_F(ArtikelWindowTest, TheFilterDialogOffersTheArticleFieldsAndMatchesAnywhere)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    chooseGroup(QStringLiteral("Planten"));
    QStringList offered;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *filter = qobject_cast<FilterDialog *>(dialog);
            ASSERT_NE(filter, nullptr);
            for (int row = 0; row < filter->fieldList()->count(); ++row) {
                if (!filter->fieldList()->item(row)->isHidden())
                    offered << filter->fieldList()->item(row)->text();
            }
            EXPECT_EQ(filter->fieldList()->currentItem()->text(), "Omschrijving");
            EXPECT_TRUE(filter->anywhereButton()->isChecked());
            filter->valueEdit()->setText(QStringLiteral("400"));
            filter->okButton()->click();
        });
        emit form.wwDBNavigator->filterRequested();
    }
    EXPECT_EQ(offered, QStringList({"Artikelnr", "Omschrijving", "OmschrijvingLang", "Inkoop", "Verkoop", "Voorraad",
                                    "MinVoorraad", "LaatstePrWijziging", "EAN_Nummer"}));
    EXPECT_EQ(shownArticleNumbers(), QStringList({"P-400"}));
}

// ---- Copy mode ----------------------------------------------------------------

class ArtikelCopyModeTest : public ArtikelWindowTest {
protected:
    // Opens in copy mode on "Planten", copies both articles with F5 and types their quantities.
    TForm_Artikel &pickPlants(bool stockDeduction)
    {
        TForm_Artikel &form = openWindow(true, stockDeduction);
        chooseGroup(QStringLiteral("Planten"));
        focusGrid();
        form.wwDBGrid->selectAll();
        QTest::keyClick(form.wwDBGrid, Qt::Key_F5);
        EXPECT_TRUE(form.wwDBGrid->selectionModel()->selectedRows().isEmpty());
        typeQuantity(0, QStringLiteral("4"));
        typeQuantity(1, QStringLiteral("7"));
        return form;
    }

    void typeQuantity(int row, const QString &text)
    {
        DbGrid *grid = window->wwDBGrid_Copy;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::keyClicks(grid, text);
    }

    QList<double> bufferQuantities()
    {
        QList<double> quantities;
        if (!buffer().isOpen())
            return quantities;
        const int field = buffer().fieldIndex(QStringLiteral("Tydelyk"));
        for (int row = 0; row < buffer().recordCount(); ++row)
            quantities << buffer().valueAt(row, field).toDouble();
        return quantities;
    }
};

TEST_F(ArtikelCopyModeTest, F5CopiesTheSelectedRowsIntoTheBufferGridWithAQuantityColumn)
{
    addRegister();
    TForm_Artikel &form = openWindow(true);
    EXPECT_TRUE(form.Action_Kopieer->isEnabled());
    EXPECT_TRUE(form.wwDBGrid_Copy->isVisible());
    EXPECT_EQ(gridTitles(form.wwDBGrid_Copy),
              QStringList({"Aantal", "Eh", "Omschrijving", "Inkoop", "Verkoop", "Btw", "ArtikelNr"}));
    ASSERT_TRUE(buffer().isOpen());
    EXPECT_EQ(buffer().recordCount(), 0);

    focusGrid();
    // Selected directly: selectRow() would read modifier keys that earlier key clicks left behind.
    form.wwDBGrid->selectionModel()->select(form.wwDBGrid->model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(form.wwDBGrid, Qt::Key_F5);
    chooseGroup(QStringLiteral("Planten"));
    focusGrid();
    form.wwDBGrid->selectAll();
    QTest::keyClick(form.wwDBGrid, Qt::Key_F5);

    ASSERT_EQ(buffer().recordCount(), 3);
    EXPECT_EQ(form.wwDBGrid_Copy->model()->rowCount(), 3);
    const int number = buffer().fieldIndex(QStringLiteral("Artikelnr"));
    const int key = buffer().fieldIndex(QStringLiteral("AutoId"));
    EXPECT_EQ(buffer().valueAt(0, number).toString(), "B-200");
    EXPECT_EQ(buffer().valueAt(1, key).toLongLong(), rose);
    EXPECT_EQ(buffer().valueAt(2, key).toLongLong(), beech);
    EXPECT_EQ(buffer().valueAt(2, buffer().fieldIndex(QStringLiteral("OmschrijvingLang"))).toString(), "Artikel P-400");

    // A row taken out of the buffer again.
    messages.answer(Answer::Yes);
    form.wwDBGrid_Copy->setFocus();
    form.wwDBGrid_Copy->setCurrentIndex(form.wwDBGrid_Copy->model()->index(1, 0));
    QTest::keyClick(form.wwDBGrid_Copy, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(buffer().recordCount(), 2);
    EXPECT_EQ(buffer().valueAt(1, key).toLongLong(), beech);
    EXPECT_EQ(form.artik().wwTable_Artikel.recordCount(), 2);
}

// "Sluiten" hands the buffer over, a quantity still in the grid's editor included; with stock
// deduction each article's stock goes down by its quantity.
TEST_F(ArtikelCopyModeTest, SluitenKeepsTheBufferAndLowersStockOnlyInStockDeductionMode)
{
    addRegister();
    for (const bool stockDeduction : {false, true}) {
        SCOPED_TRACE(stockDeduction ? "stock deduction" : "no stock deduction");
        TForm_Artikel &form = pickPlants(stockDeduction);
        form.BtnExit->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(bufferQuantities(), QList<double>({4, 7}));
    }
    // Lowered once, by the run with stock deduction.
    EXPECT_EQ(stored(rose, QStringLiteral("Voorraad")).toDouble(), 21);
    EXPECT_EQ(stored(beech, QStringLiteral("Voorraad")).toDouble(), 23);
    EXPECT_EQ(stored(tile, QStringLiteral("Voorraad")).toDouble(), 12);
}

TEST_F(ArtikelCopyModeTest, AnyOtherCloseEmptiesTheBufferAndLeavesTheStock)
{
    const std::pair<const char *, std::function<void(TForm_Artikel &)>> closes[] = {
        {"title bar", [](TForm_Artikel &form) { form.close(); }},
        {"Escape", [](TForm_Artikel &form) { form.reject(); }},
        {"Herstellen", [](TForm_Artikel &form) { form.Action_Herstellen->trigger(); }},
        {"window gone", [this](TForm_Artikel &) { window.reset(); }},
    };
    addRegister();
    for (const auto &[name, closeWindow] : closes) {
        SCOPED_TRACE(name);
        TForm_Artikel &form = pickPlants(true);
        closeWindow(form);
        EXPECT_EQ(bufferQuantities(), QList<double>());
        EXPECT_EQ(stored(rose, QStringLiteral("Voorraad")).toDouble(), 25);
    }
}

TEST_F(ArtikelCopyModeTest, OpenForCopyLeavesThePickedArticlesForTheOpener)
{
    addRegister();
    int rows = -1;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *form = qobject_cast<TForm_Artikel *>(dialog);
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(form->copyMode());
            EXPECT_TRUE(form->stockDeduction());
            form->wwDBGrid->setFocus();
            form->Action_Kopieer->trigger();
            form->Action_Close->trigger();
        });
        rows = TForm_Artikel::openForCopy(*dbf, *system, nullptr, true);
    }
    EXPECT_EQ(rows, 1);
    ASSERT_EQ(buffer().recordCount(), 1);
    EXPECT_EQ(buffer().valueAt(0, buffer().fieldIndex(QStringLiteral("AutoId"))).toLongLong(), tile);
}

// ---- Deleting -------------------------------------------------------------------

TEST_F(ArtikelWindowTest, DeletingTheSelectedArticlesAsksFirst)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    chooseGroup(QStringLiteral("Planten"));
    focusGrid();
    form.wwDBGrid->selectAll();

    messages.answer(Answer::No);
    QTest::keyClick(form.wwDBGrid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(messages.messages().size(), 1);
    // The question names the articles.
    EXPECT_EQ(messages.lastText(),
              "Weet u zeker dat u deze regel(s) wilt wissen?\n" + form.wwDBGrid->selectedCaptions().join(u'\n'));
    EXPECT_EQ(form.wwDBGrid->selectedCaptions().size(), 2);
    EXPECT_EQ(messages.messages()[0].caption, "Waarschuwing");
    EXPECT_EQ(form.artik().wwTable_Artikel.recordCount(), 2);

    messages.answer(Answer::Yes);
    form.wwDBGrid->selectAll();
    QTest::keyClick(form.wwDBGrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form.artik().wwTable_Artikel.recordCount(), 0);
    EXPECT_FALSE(stored(rose, QStringLiteral("AutoId")).isValid());
    EXPECT_TRUE(stored(tile, QStringLiteral("AutoId")).isValid());
}

TEST_F(ArtikelWindowTest, DeletingAGroupAsksTwiceAndTakesItsArticlesAlong)
{
    addRegister();
    TForm_Artikel &form = openWindow();
    chooseGroup(QStringLiteral("Planten"));
    focusTree();

    for (const Answer second : {Answer::No, Answer::Yes}) {
        messages.clear();
        messages.answer(Answer::Yes);
        messages.answer(second);
        form.Action_GroepWis->trigger();
        ASSERT_EQ(messages.messages().size(), 2);
        EXPECT_EQ(messages.messages()[0].text, "Weet u zeker dat u deze groep met inhoud wilt verwijderen?\nPlanten");
        EXPECT_EQ(messages.messages()[1].text, "Dit kan niet ongedaan gemaakt worden weet u het zeker?");
        EXPECT_EQ(messages.messages()[1].defaultAnswer, Answer::No);
    }
    EXPECT_EQ(form.fcDBTreeView->model()->rowCount(), 2);
    EXPECT_FALSE(stored(rose, QStringLiteral("AutoId")).isValid());
    EXPECT_FALSE(stored(beech, QStringLiteral("AutoId")).isValid());
    EXPECT_TRUE(stored(tile, QStringLiteral("AutoId")).isValid());
}

// ---- Layout -------------------------------------------------------------------------

TEST_F(ArtikelWindowTest, KeepsColumnWidthsAndOrderUntilHerstellen)
{
    addRegister();
    {
        TForm_Artikel &form = openWindow();
        form.wwDBGrid->setColumnWidth(2, form.wwDBGrid->pixelWidth(30));
        form.wwDBGrid->horizontalHeader()->moveSection(1, 0);
        form.close();
    }
    {
        TForm_Artikel &form = openWindow();
        EXPECT_EQ(gridTitles(form.wwDBGrid).mid(0, 3), QStringList({"Eh", "ArtikelNr", "Omschrijving"}));
        EXPECT_EQ(form.wwDBGrid->columns().at(2).width, 30);
        form.Action_Herstellen->trigger();
        EXPECT_FALSE(form.isVisible());
    }
    TForm_Artikel &form = openWindow();
    EXPECT_EQ(gridTitles(form.wwDBGrid).mid(0, 3), QStringList({"ArtikelNr", "Eh", "Omschrijving"}));
    EXPECT_EQ(form.wwDBGrid->columns().at(2).width, 50);
}

// ---- Printing -----------------------------------------------------------------------

TEST_F(ArtikelWindowTest, ThePrintWindowLaysOutTheChosenList)
{
    addVatCode(QStringLiteral("H"), 21);
    addRegister();
    ASSERT_TRUE(showGroup(plants));

    TForm_ArtikAfdruk articles(*artik, QStringLiteral("Hoveniersbedrijf Groen"), TForm_ArtikAfdruk::Artikelen);
    EXPECT_EQ(articles.windowTitle(), "Materialen afdrukken");
    EXPECT_TRUE(articles.RadioButton_Huidig->isChecked());
    EXPECT_TRUE(articles.CheckBox_NieuwePagina->isChecked());
    EXPECT_FALSE(articles.CheckBox_InclBtw->isEnabled());
    articles.CheckBox_Prijslijst->setChecked(true);
    articles.CheckBox_InclBtw->setChecked(true);
    std::optional<report::PageModel> model = articles.layoutDocument();
    ASSERT_TRUE(model);
    QStringList texts = model->page(0).texts();
    for (const char *text : {"Prijslijst inclusief BTW", "Planten", "P-300", "2,36", "Hoveniersbedrijf Groen"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(texts.contains(QStringLiteral("B-100")));
    articles.CheckBox_Prijslijst->setChecked(false);
    EXPECT_FALSE(articles.CheckBox_InclBtw->isChecked());
    EXPECT_FALSE(articles.CheckBox_InclBtw->isEnabled());

    articles.RadioButton_Alle->setChecked(true);
    model = articles.layoutDocument();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->setup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(model->pageCount(), 3);  // each group on a page of its own
    EXPECT_EQ(artik->wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), plants);
    articles.CheckBox_NieuwePagina->setChecked(false);
    model = articles.layoutDocument();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->pageCount(), 1);

    TForm_ArtikAfdruk groups(*artik, QString(), TForm_ArtikAfdruk::Groepen);
    EXPECT_EQ(groups.windowTitle(), "Materiaalgroepen afdrukken");
    model = groups.layoutDocument();
    ASSERT_TRUE(model);
    texts = model->page(0).texts();
    for (const char *text : {"Overzicht materiaalgroepen", "Bestrating", "Zand", "40,00 %"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;
}

} // namespace
