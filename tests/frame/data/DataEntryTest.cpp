#include "DataUiFixture.h"
#include "UnitsWindow.h"

#include "frame/MenuKeys.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbMemo.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/TInvoerForm.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

namespace {

// An input dialog on the articles: a text, a number, a date and a memo field, in that order.
class ArticleEntry final : public TInvoerForm {
public:
    ArticleEntry(Table &articles)
    {
        wwDataSource->setTable(&articles);
        auto *form = new QFormLayout(TabSheet_Invoer);
        name = new DbEdit(TabSheet_Invoer);
        name->bind(wwDataSource, QStringLiteral("Omschrijving"));
        form->addRow(QStringLiteral("&Omschrijving"), name);
        price = new DbNumberEdit(TabSheet_Invoer);
        price->bind(wwDataSource, QStringLiteral("Prijs"));
        price->setDisplayFormat(QStringLiteral("0.00"));
        form->addRow(QStringLiteral("Inkoop:"), price);
        date = new DbDateEdit(TabSheet_Invoer);
        date->bind(wwDataSource, QStringLiteral("Datum"));
        form->addRow(QStringLiteral("Geboortedatum"), date);
        memo = new DbMemo(TabSheet_Invoer);
        memo->bind(wwDataSource, QStringLiteral("Notitie"));
        form->addRow(QStringLiteral("Notitie"), memo);
        factor = new DbNumberEdit(TabSheet_Invoer);
        factor->bind(wwDataSource, QStringLiteral("Factor"));
        form->addRow(QStringLiteral("Norm"), factor);
    }

    DbEdit *name;
    DbNumberEdit *price;
    DbDateEdit *date;
    DbMemo *memo;
    DbNumberEdit *factor;
};

class DataEntryTest : public DataUiFixture {
protected:
    void SetUp() override
    {
        DataUiFixture::SetUp();
        addArticles();
    }

    static void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    // A click into an edit, a little right of its left edge (before a short value).
    static void click(QWidget *edit)
    {
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    }

    double price() { return articles.value(QStringLiteral("Prijs")).toDouble(); }
};

} // namespace

// A double-click runs the window's "Wijzigen"; no cell editor may stay behind it to take the
// next key as the cell's new text.
TEST_F(DataEntryTest, DoubleClickOpensTheDialogAndLeavesNoCellEditor)
{
    addUnits();
    TForm_Eenheden window(units, settings.get());
    QObject::connect(window.wwDBGrid, &QAbstractItemView::doubleClicked, window.Action_Wijzigen, &QAction::trigger);
    showActive(window);
    DbGrid *grid = window.wwDBGrid;
    const QString before = units.valueAt(1, units.fieldIndex(QStringLiteral("Eenheid"))).toString();
    int dialogs = 0;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            ++dialogs;
            dialog->reject();
        });
        const QRect cell = grid->visualRect(grid->tableModel()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    EXPECT_EQ(dialogs, 1);
    const auto openEditors = [grid] {
        int open = 0;
        for (const QWidget *child : grid->viewport()->findChildren<QWidget *>())
            open += child->isVisible() ? 1 : 0;
        return open;
    };
    EXPECT_EQ(openEditors(), 0);
    EXPECT_EQ(units.state(), Table::State::Browse);

    // The next key and a click on another row change nothing: a grid whose rows are changed
    // in a dialog takes a typed letter as a search, not as the cell's new text.
    grid->setTypingStartsEdit(false);
    QTest::keyClick(grid, Qt::Key_V);
    EXPECT_EQ(openEditors(), 0);
    const QRect other = grid->visualRect(grid->tableModel()->index(3, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, other.center());
    EXPECT_EQ(units.valueAt(1, units.fieldIndex(QStringLiteral("Eenheid"))).toString(), before);
}

// Entering a filled number field by Enter or by a click selects its value, so typing replaces
// it: 12,40 and "10" give 10, never 12,41 or 1012,4.
TEST_F(DataEntryTest, TypingIntoAFilledNumberFieldReplacesTheValue)
{
    articles.moveTo(0); // Tegel grijs, 2,50
    ArticleEntry entry(articles);
    showActive(entry);
    articles.edit();
    articles.setValue(QStringLiteral("Prijs"), 12.40);
    articles.setValue(QStringLiteral("Factor"), 0.25);

    // By Enter from the field before.
    entry.name->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), entry.price);
    EXPECT_EQ(entry.price->selectedText(), "12,4");
    type(QStringLiteral("10"));
    key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(price(), 10.0);

    // By Tab, then by a click in front of the value.
    entry.name->setFocus();
    key(Qt::Key_Tab);
    type(QStringLiteral("7,5"));
    entry.name->setFocus();
    EXPECT_DOUBLE_EQ(price(), 7.5);

    click(entry.factor);
    ASSERT_EQ(QApplication::focusWidget(), entry.factor);
    EXPECT_EQ(entry.factor->selectedText(), "0,25");
    type(QStringLiteral("1"));
    entry.name->setFocus();
    EXPECT_DOUBLE_EQ(articles.value(QStringLiteral("Factor")).toDouble(), 1.0);

    // A zero field: the click puts no cursor before the "0".
    articles.setValue(QStringLiteral("Prijs"), 0.0);
    click(entry.price);
    type(QStringLiteral("5"));
    entry.name->setFocus();
    EXPECT_DOUBLE_EQ(price(), 5.0);

    // A text field likewise.
    entry.price->setFocus();
    click(entry.name);
    EXPECT_EQ(entry.name->selectedText(), entry.name->text());
    type(QStringLiteral("Klinker"));
    EXPECT_EQ(articles.value(QStringLiteral("Omschrijving")).toString(), "Klinker");
}

// Number fields take no letters; a refused value names the field by its caption and says why.
TEST_F(DataEntryTest, FieldsRefuseWhatTheyCanNeverHoldAndSayWhy)
{
    ArticleEntry entry(articles);
    showActive(entry);
    entry.price->setFocus();
    type(QStringLiteral("1a2b,5x"));
    EXPECT_EQ(entry.price->text(), "12,5");

    entry.date->setFocus();
    type(QStringLiteral("31-02-2026"));
    entry.name->setFocus();
    EXPECT_EQ(presenter.lastText(), "31-02-2026 is geen geldige datum (Geboortedatum)");

    entry.date->setFocus();
    type(QStringLiteral("28-02-2026"));
    entry.price->setFocus();
    type(QStringLiteral("1,2,3"));
    entry.name->setFocus();
    EXPECT_EQ(presenter.lastText(), "1,2,3 is geen geldig getal (Inkoop)");
}

// Enter in a memo moves on like in every field; Ctrl+Enter starts a new line.
TEST_F(DataEntryTest, EnterInAMemoMovesOnAndCtrlEnterBreaksTheLine)
{
    ArticleEntry entry(articles);
    showActive(entry);
    entry.memo->setFocus();
    type(QStringLiteral("Eerste regel"));
    key(Qt::Key_Return, Qt::ControlModifier);
    type(QStringLiteral("tweede"));
    EXPECT_EQ(articles.value(QStringLiteral("Notitie")).toString(), "Eerste regel\ntweede");
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), entry.factor);
    EXPECT_EQ(articles.value(QStringLiteral("Notitie")).toString(), "Eerste regel\ntweede");

    // Entering it again selects the whole text.
    entry.memo->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(entry.memo->textCursor().selectedText().size(), entry.memo->toPlainText().size());
}

// Ctrl+S stores and closes an input dialog, Escape drops the edit and closes it; Escape
// without an edit leaves the window to its close rules.
TEST_F(DataEntryTest, CtrlSSavesAndEscapeCancelsAnInputDialog)
{
    {
        ArticleEntry entry(articles);
        showActive(entry);
        entry.name->setFocus();
        type(QStringLiteral("Kei"));
        entry.price->setFocus();
        type(QStringLiteral("3,75"));
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(entry.isVisible());
        EXPECT_EQ(entry.result(), QDialog::Accepted);
    }
    EXPECT_EQ(articles.state(), Table::State::Browse);
    EXPECT_EQ(articles.value(QStringLiteral("Omschrijving")).toString(), "Kei");
    EXPECT_DOUBLE_EQ(price(), 3.75);

    {
        ArticleEntry entry(articles);
        showActive(entry);
        entry.price->setFocus();
        type(QStringLiteral("99"));
        key(Qt::Key_Escape);
        EXPECT_FALSE(entry.isVisible());
    }
    EXPECT_EQ(articles.state(), Table::State::Browse);
    EXPECT_DOUBLE_EQ(price(), 3.75);

    ArticleEntry entry(articles);
    showActive(entry);
    entry.name->setFocus();
    key(Qt::Key_Escape);
    EXPECT_TRUE(entry.isVisible());
}

// Ctrl+Home moves the highlight with the current record, so Ctrl+Delete deletes the row the
// user sees highlighted, and the question names it.
TEST_F(DataEntryTest, HighlightedRowIsAlwaysTheCurrentRecord)
{
    addUnits();
    TForm_Eenheden window(units, settings.get());
    showActive(window);
    DbGrid *grid = window.wwDBGrid;
    grid->setFocus();
    const QRect third = grid->visualRect(grid->tableModel()->index(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    ASSERT_EQ(units.row(), 2);

    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(units.row(), 0);
    EXPECT_EQ(grid->selectedRows(), QList<int>{0});
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->selectedRows(), QList<int>{units.recordCount() - 1});
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();

    // Ctrl+click on the highlighted current row: another row never stays current unmarked.
    const QRect first = grid->visualRect(grid->tableModel()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, first.center());
    QApplication::processEvents();
    EXPECT_EQ(grid->selectedRows(), QList<int>{units.row()});

    const QString first0 = units.valueAt(0, units.fieldIndex(QStringLiteral("EhAfkorting"))).toString();
    const QString third0 = units.valueAt(2, units.fieldIndex(QStringLiteral("EhAfkorting"))).toString();
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    presenter.answer(Dlg::Answer::Yes);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.lastText(), "Weet u zeker dat u deze regel(s) wilt wissen?\n" + first0);
    EXPECT_EQ(units.recordCount(), 4);
    EXPECT_FALSE(units.locate(QStringLiteral("EhAfkorting"), {first0}));
    EXPECT_TRUE(units.locate(QStringLiteral("EhAfkorting"), {third0}));
}

// Menus answer to Alt and their letter, entries to their letter; F10 opens the first menu;
// Tab goes from the tree to the grid, not to the page tabs.
TEST_F(DataEntryTest, MenusAndTabOrderWorkByKeyboard)
{
    addUnits();
    TForm_Eenheden window(units, settings.get());
    showActive(window);

    QStringList keys;
    for (QAction *menu : window.MainMenu->actions())
        keys << QString(MenuKeys::mnemonic(menu->text()));
    EXPECT_EQ(keys, QStringList({"b", "e", "h"}));

    int opened = 0;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            ++opened;
            dialog->reject();
        });
        QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, window.Menu_Bestand);
        QStringList letters;
        for (QAction *entry : menu->actions()) {
            if (!entry->isSeparator())
                letters << QString(MenuKeys::mnemonic(entry->text()));
        }
        EXPECT_EQ(letters.size(), QSet<QString>(letters.begin(), letters.end()).size()) << letters.join(u',').toStdString();
        EXPECT_EQ(MenuKeys::mnemonic(window.Action_Wijzigen->text()), u'w');
        QTest::keyClick(menu, Qt::Key_W);
    }
    EXPECT_EQ(opened, 1);

    QApplication::setActiveWindow(&window);
    window.fcDBTreeView->setFocus();
    QTest::keyClick(&window, Qt::Key_F10);
    ASSERT_EQ(QApplication::activePopupWidget(), window.Menu_Bestand);
    window.Menu_Bestand->close();

    window.fcDBTreeView->setFocus();
    QTest::keyClick(window.fcDBTreeView, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.wwDBGrid);
}

// Alt pressed and released alone selects the menu bar; Down then opens the first menu.
TEST_F(DataEntryTest, AltAloneSelectsTheMenuBar)
{
    MenuKeys::enableAltKeyNavigation();
    addUnits();
    TForm_Eenheden window(units, settings.get());
    showActive(window);
    window.fcDBTreeView->setFocus();
    QTest::keyPress(window.fcDBTreeView, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(window.fcDBTreeView, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(window.MainMenu->hasFocus());
    QTest::keyClick(window.MainMenu, Qt::Key_Down);
    EXPECT_EQ(QApplication::activePopupWidget(), window.Menu_Bestand);
    window.Menu_Bestand->close();
}

TEST_F(DataEntryTest, MnemonicsAreUniqueWithinAMenu)
{
    EXPECT_EQ(MenuKeys::withMnemonics({"Invoeren", "Wijzigen", "Wissen", "", "&Sluiten", "Afdrukken", "Kopie && plak"}),
              QStringList({"&Invoeren", "&Wijzigen", "Wiss&en", "", "&Sluiten", "&Afdrukken", "&Kopie && plak"}));
    EXPECT_EQ(MenuKeys::withMnemonics({"Bestand", "Beeld", "Beheer", "Help"}),
              QStringList({"&Bestand", "B&eeld", "Be&heer", "He&lp"}));
}

// The status bar says when a filter hides rows.
TEST_F(DataEntryTest, AnActiveFilterShowsInTheStatusBar)
{
    addUnits();
    TForm_Eenheden window(units, settings.get());
    showActive(window);
    EXPECT_FALSE(window.StatusPanel_Filter->isVisible());
    window.filter().set({QStringLiteral("EhAfkorting"), false, QStringLiteral("m")});
    ASSERT_TRUE(window.filter().apply(units));
    EXPECT_TRUE(window.StatusPanel_Filter->isVisible());
    EXPECT_EQ(window.StatusPanel_Filter->text(), "Filter actief");
    window.filter().criteria.clear();
    TableFilter::remove(units);
    EXPECT_FALSE(window.StatusPanel_Filter->isVisible());
}

// Columns are wide enough for codes in capitals and digits, and never narrower than their title.
TEST_F(DataEntryTest, ColumnsFitCapitalsDigitsAndTheirTitles)
{
    DataSource source(&articles);
    DbGrid grid;
    grid.setDataSource(&source);
    grid.setColumns({{QStringLiteral("Code"), 5, QStringLiteral("Code")},
                     {QStringLiteral("Prijs"), 4, QStringLiteral("Inkoopprijs")},
                     {QStringLiteral("Eenheid"), 3, QStringLiteral("BTW")}});
    grid.show();
    const QFontMetrics metrics = grid.fontMetrics();
    EXPECT_GE(grid.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("BLOEI")));
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Inkoopprijs")));
    EXPECT_GE(grid.columnWidth(2), grid.horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("BTW")) + 8);
    // The layout keeps the widths as they were given.
    EXPECT_EQ(grid.columns().at(1).width, 4);
    EXPECT_EQ(grid.columns().at(2).width, 3);
}
