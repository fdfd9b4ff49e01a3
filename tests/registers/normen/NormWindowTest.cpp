#include "NormenFixture.h"

#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbTreeView.h"
#include "registers/normen/window/NormPage.h"
#include "registers/normen/window/TForm_Norm.h"
#include "registers/normen/window/TForm_NormAfdruk.h"
#include "registers/normen/window/TForm_NormInv.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using Answer = Dlg::Answer;

class NormWindowTest : public NormenFixture {
protected:
    void SetUp() override
    {
        NormenFixture::SetUp();
        if (HasFatalFailure())
            return;
        userSettings = std::make_unique<UserSettings>(dataFile(QStringLiteral("Pendrako.ini")));
        meter = addUnit(QStringLiteral("m2"));
        tegel = addArticle(QStringLiteral("Betontegel 30x30"), 3.00, 4.50, 0.2, meter);
        zand = addArticle(QStringLiteral("Straatzand"), 10.00, 12.00, 0.4, meter);
    }

    void TearDown() override
    {
        window.reset();
        NormenFixture::TearDown();
    }

    TForm_Norm &createWindow()
    {
        window = std::make_unique<TForm_Norm>(*dbf, *system);
        window->setUserSettings(userSettings.get());
        return *window;
    }

    // Group 10 with one norm; group 20 with three norms, the first with a material list.
    void fillRegister()
    {
        addGroup(10, QStringLiteral("Grondwerk"));
        addNorm(1, QStringLiteral("Ontgraven"), 0.5);
        addGroup(20, QStringLiteral("Bestrating"));
        bestrating = normen->wwTable_Groep.value(QStringLiteral("GroepId")).toLongLong();
        tiles = addNorm(1, QStringLiteral("Tegels leggen"), 0.35, 14.0);
        addDetail(tegel, 11);
        addDetail(zand, 0.05);
        addNorm(2, QStringLiteral("Klinkers leggen"), 0.6);
        edging = addNorm(3, QStringLiteral("Opsluitband zetten"), 0.25);
        for (const auto &[number, name] : {std::pair{1, "Voortuin"}, std::pair{2, "Achtertuin"}})
            normen->wwTable_Locatie.appendRecord({QVariant(), number, QString::fromUtf8(name)});
        normen->refreshViews();
    }

    static void selectRows(DbGrid *grid, const QList<int> &rows)
    {
        grid->clearRowSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // A dialog on the norm of the current group with this work number.
    TForm_NormInv &openDialog(int werknummer = 0, bool insert = false)
    {
        if (werknummer) {
            EXPECT_TRUE(normen->wwTable_Norm.locate(QStringLiteral("Werknummer"), {werknummer}));
        }
        dialog = std::make_unique<TForm_NormInv>(*normen);
        dialog->setUserSettings(userSettings.get());
        dialog->StartPagina = NormPage::Normen;
        dialog->InsertOnShow = insert;
        showActive(*dialog);
        return *dialog;
    }

    // The articles window in copy mode, as the user leaves it: the chosen articles with
    // their quantities in dxCopy.
    void pickArticles(TForm_NormInv &input, const QList<std::pair<qint64, double>> &chosen)
    {
        input.pickArticles = [this, chosen](QWidget *) {
            system->dxCopy.createInMemory(
                {{QStringLiteral("AutoId"), FieldType::Integer, 0}, {QStringLiteral("Tydelyk"), FieldType::Number, 0}});
            for (const auto &[article, quantity] : chosen)
                system->dxCopy.appendRecord({article, quantity});
        };
    }

    static bool isYellow(const QWidget *widget) { return widget->palette().color(QPalette::Base) == QColor(Qt::yellow); }

    ScriptedPresenter answers;
    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<TForm_Norm> window;
    std::unique_ptr<TForm_NormInv> dialog;
    qint64 meter = 0, tegel = 0, zand = 0, bestrating = 0, tiles = 0, edging = 0;
};

TEST_F(NormWindowTest, ShowsGroupsAndNormsWithColumnsMenusAndToolbar)
{
    fillRegister();
    TForm_Norm &form = createWindow();
    showActive(form);
    renderForReview(form, QStringLiteral("normen"));
    EXPECT_EQ(form.windowTitle(), "Groepen & Normen");
    EXPECT_EQ(&form.normen(), normen.get());
    EXPECT_EQ(form.subject(), TForm_Norm::Subject::Groepen);

    QStringList titles;
    QList<int> widths;
    for (const GridColumn &column : form.wwDBGrid->columns()) {
        titles << column.caption();
        widths << column.width;
    }
    EXPECT_EQ(titles, QStringList({"D", "Nr", "Omschrijving", "Eh", "Norm 1", "Materiaal", "Materieel", "Derden",
                                   "Gewijzigd", "Norm 2", "Norm 3", "Norm 4", "Norm 5"}));
    EXPECT_EQ(widths.mid(0, 9), QList<int>({5, 10, 50, 5, 10, 10, 10, 10, 10}));
    for (int column = 9; column < 13; ++column) {
        EXPECT_EQ(form.wwDBGrid->defaultColumns().at(column).width, 0);
        EXPECT_TRUE(form.wwDBGrid->isColumnHidden(column)) << column;    // kept for titles, not shown
        EXPECT_EQ(form.wwDBGrid->columns().at(column).width, 0);
    }
    const int changed = form.wwDBGrid->columnForField(QStringLiteral("LaatstePrWijziging"));
    EXPECT_GE(form.wwDBGrid->columnWidth(changed), form.wwDBGrid->fontMetrics().horizontalAdvance("28/12/2026"));

    EXPECT_EQ(menuTexts(form.Menu_Bestand),
              QStringList({"Invoeren", "Wijzigen", "Wissen", "Afdrukken", "-", "Locaties", "-", "Sluiten"}));
    EXPECT_EQ(menuTexts(form.Menu_Locaties), QStringList({"Invoeren", "Wijzigen", "Afdrukken"}));
    EXPECT_EQ(menuTexts(form.PopupMenu_Tree),
              QStringList({"Invoeren", "Wijzigen", "Wissen", "-", "Sorteer", "-", "Afdrukken", "-", "Sluiten"}));
    EXPECT_EQ(menuTexts(form.PopupMenu_Grid),
              QStringList({"Kopieren", "Plakken", "-", "Invoeren", "Wijzigen", "Wissen", "-", "Update prijzen", "-",
                           "Afdrukken", "-", "Sluiten"}));
    EXPECT_TRUE(form.MenuItem_Nummer->isChecked());

    // Outside copy mode there is nothing to copy to and no location to choose.
    EXPECT_FALSE(form.Action_Kopieer->isEnabled());
    EXPECT_EQ(form.Action_Kopieer->text(), "Kopiëer");
    EXPECT_EQ(form.Action_Kopieer->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_FALSE(form.ComboBox_Locatie->isEnabled());
    EXPECT_FALSE(form.BtnOpen->isVisible());

    // Groups in number order; the toggle shows the numbers and keeps its state.
    ASSERT_EQ(form.fcDBTreeView->model()->rowCount(), 2);
    EXPECT_EQ(form.fcDBTreeView->model()->index(0, 0).data().toString(), "Grondwerk");
    EXPECT_EQ(form.BtnWisselen->toolTip(), "Groepsnummer zichtbaar");
    form.BtnWisselen->click();
    EXPECT_EQ(form.BtnWisselen->toolTip(), "Groepsnummer NIET zichtbaar");
    EXPECT_EQ(form.fcDBTreeView->model()->index(1, 0).data().toString(), "20 - Bestrating");
    form.MenuItem_Alfabet->trigger();
    EXPECT_EQ(form.fcDBTreeView->model()->index(0, 0).data().toString(), "20 - Bestrating");
    form.Action_Close->trigger();

    TForm_Norm &again = createWindow();
    showActive(again);
    EXPECT_TRUE(again.groupNumberVisible());
    EXPECT_TRUE(again.MenuItem_Alfabet->isChecked());
    EXPECT_EQ(again.fcDBTreeView->model()->index(0, 0).data().toString(), "20 - Bestrating");
}

TEST_F(NormWindowTest, FocusDecidesTheSubjectOfTheActions)
{
    fillRegister();
    TForm_Norm &form = createWindow();
    showActive(form);
    form.wwDBGrid->setFocus();
    EXPECT_EQ(form.subject(), TForm_Norm::Subject::Normen);
    EXPECT_EQ(form.search().table(), &normen->wwTable_Norm);
    EXPECT_EQ(form.search().settings().field, "Omschrijving");

    int openedPage = -1;
    {
        const ScopedModalHandler modal([&](QDialog *shown) {
            auto *input = qobject_cast<TForm_NormInv *>(shown);
            EXPECT_NE(input, nullptr);
            openedPage = input ? input->StartPagina : -1;
            return int(QDialog::Rejected);
        });
        form.Action_Wijzig->trigger();
        EXPECT_EQ(openedPage, NormPage::Normen);
        form.fcDBTreeView->setFocus();
        EXPECT_EQ(form.subject(), TForm_Norm::Subject::Groepen);
        EXPECT_EQ(form.search().table(), &normen->wwTable_Groep);
        form.Action_Wijzig->trigger();
        EXPECT_EQ(openedPage, NormPage::Groepen);
    }

    // Deleting from the tree deletes the group with its contents, after two questions.
    ASSERT_TRUE(normen->showGroup(20));
    answers.answer(Answer::Yes);
    answers.answer(Answer::Yes);
    form.Action_Wissen->trigger();
    ASSERT_EQ(answers.messages().size(), 2);
    EXPECT_EQ(answers.messages()[1].text, "Dit kan niet ongedaan gemaakt worden weet u het zeker?");
    EXPECT_EQ(normen->wwTable_Groep.recordCount(), 1);
    EXPECT_EQ(storedCount(7), 1);
    EXPECT_EQ(storedCount(8), 0);
}

TEST_F(NormWindowTest, DeletingSelectedNormsAsksOnceAndKeepsTheOthers)
{
    fillRegister();
    TForm_Norm &form = createWindow();
    showActive(form);
    ASSERT_TRUE(normen->showGroup(20));
    form.wwDBGrid->setFocus();
    selectRows(form.wwDBGrid, {0, 2});
    answers.answer(Answer::Yes);
    QTest::keyClick(form.wwDBGrid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(answers.messages().size(), 1);
    EXPECT_EQ(answers.lastText(), "Weet u zeker dat u deze regel(s) wilt wissen?");
    ASSERT_EQ(normen->wwTable_Norm.recordCount(), 1);
    EXPECT_EQ(normen->wwTable_Norm.value(QStringLiteral("Omschrijving")).toString(), "Klinkers leggen");
    EXPECT_EQ(storedCount(8), 0);  // the material list went with its norm
    EXPECT_TRUE(form.wwDBGrid->selectionModel()->selectedRows().isEmpty());
}

// The estimate's hand-over: two norms chosen, F5, and the window is gone with the buffers full.
TEST_F(NormWindowTest, CopyModeFillsTheBuffersAndClosesOnF5)
{
    fillRegister();
    TForm_Norm &form = createWindow();
    form.GroepNummer = 20;
    form.LocatieNummer = 2;
    form.CopyMode = true;
    form.LocationChoice = true;
    showActive(form);
    EXPECT_TRUE(form.Action_Kopieer->isEnabled());
    EXPECT_TRUE(form.ComboBox_Locatie->isEnabled());
    EXPECT_EQ(form.ComboBox_Locatie->width(), 145);
    EXPECT_EQ(form.ComboBox_Locatie->currentText(), "Achtertuin");
    EXPECT_EQ(normen->wwTable_Groep.value(QStringLiteral("GroepNummer")).toInt(), 20);
    ASSERT_EQ(form.wwDBGrid->model()->rowCount(), 3);

    form.wwDBGrid->setFocus();
    selectRows(form.wwDBGrid, {0, 2});
    QTest::keyClick(form.wwDBGrid, Qt::Key_F5);

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.copied());
    EXPECT_EQ(form.GroepNummer, 20);
    EXPECT_EQ(form.LocatieNummer, 2);
    Table &norms = system->dxCopy;
    ASSERT_TRUE(norms.isOpen());
    ASSERT_EQ(norms.recordCount(), 2);
    norms.first();
    EXPECT_EQ(norms.value(QStringLiteral("AutoId")).toLongLong(), tiles);
    EXPECT_EQ(norms.value(QStringLiteral("Omschrijving")).toString(), "Tegels leggen");
    norms.next();
    EXPECT_EQ(norms.value(QStringLiteral("AutoId")).toLongLong(), edging);
    Table &details = system->dxCopy2;
    ASSERT_TRUE(details.isOpen());
    ASSERT_EQ(details.recordCount(), 2);
    for (details.first(); !details.eof(); details.next())
        EXPECT_EQ(details.value(QStringLiteral("NormId")).toLongLong(), tiles);
    EXPECT_TRUE(form.wwDBGrid->selectionModel()->selectedRows().isEmpty());
}

TEST_F(NormWindowTest, WithoutTheLocationChooserTheLocationReadsZero)
{
    fillRegister();
    TForm_Norm &form = createWindow();
    form.GroepNummer = 10;
    form.LocatieNummer = 2;
    form.CopyMode = true;
    showActive(form);
    EXPECT_FALSE(form.ComboBox_Locatie->isEnabled());
    form.Action_Kopieer->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.GroepNummer, 10);
    EXPECT_EQ(form.LocatieNummer, 0);
    ASSERT_EQ(system->dxCopy.recordCount(), 1);
    EXPECT_EQ(system->dxCopy.value(QStringLiteral("Omschrijving")).toString(), "Ontgraven");
}

TEST_F(NormWindowTest, CopiedNormsArePastedWithNegativeNumbers)
{
    fillRegister();
    TForm_Norm &form = createWindow();
    showActive(form);
    ASSERT_TRUE(normen->showGroup(20));
    form.wwDBGrid->setFocus();
    selectRows(form.wwDBGrid, {0, 1});
    emit form.PopupMenu_Grid->aboutToShow();
    EXPECT_TRUE(form.Action_RegelKopieren->isEnabled());
    EXPECT_FALSE(form.Action_RegelPlakken->isEnabled());
    form.Action_RegelKopieren->trigger();

    ASSERT_TRUE(normen->showGroup(10));
    emit form.PopupMenu_Grid->aboutToShow();
    EXPECT_TRUE(form.Action_RegelPlakken->isEnabled());
    form.Action_RegelPlakken->trigger();
    EXPECT_FALSE(form.Action_RegelPlakken->isEnabled());
    QList<int> numbers;
    for (normen->wwTable_Norm.first(); !normen->wwTable_Norm.eof(); normen->wwTable_Norm.next())
        numbers << normen->wwTable_Norm.value(QStringLiteral("Werknummer")).toInt();
    EXPECT_EQ(numbers, QList<int>({-2, -1, 1}));
    EXPECT_EQ(storedCount(8), 4);  // the tiles' material list came along
}

TEST_F(NormWindowTest, UpdatePricesAsksFirstAndCancelChangesNothing)
{
    fillRegister();
    TForm_Norm &form = createWindow();
    showActive(form);
    for (const Answer answer : {Answer::Cancel, Answer::Ok}) {
        answers.answer(answer);
        form.Action_Updateprijzen->trigger();
        EXPECT_EQ(answers.messages().constLast().caption, "Detailstaten aanpassen?");
        // 11 x 3,00 + 0,05 x 10,00 after OK; untouched after Cancel.
        EXPECT_DOUBLE_EQ(storedNorm(tiles, QStringLiteral("Materiaal")).toDouble(), answer == Answer::Ok ? 33.5 : 14.0);
    }
}

TEST_F(NormWindowTest, TheInputDialogRefusesADuplicateNumberAndStaysOnTheNormTab)
{
    addGroup(20, QStringLiteral("Bestrating"));
    addNorm(10, QStringLiteral("Tegels leggen"));
    TForm_NormInv &input = openDialog(0, true);
    EXPECT_EQ(input.windowTitle(), "Normen invoeren/wijzigen");
    EXPECT_EQ(normen->wwTable_Norm.state(), Table::State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), input.RzDBNumericEdit_Werknummer);
    EXPECT_EQ(input.chosenNorm(), 1);
    EXPECT_TRUE(input.normEdit(1)->isVisible());
    EXPECT_FALSE(input.normEdit(2)->isVisible());

    QTest::keyClicks(input.RzDBNumericEdit_Werknummer, QStringLiteral("10"));
    input.PageControl_Normen->setCurrentIndex(1);
    EXPECT_EQ(answers.lastText(), "Dit nummer bestaat al!");
    EXPECT_EQ(input.PageControl_Normen->currentIndex(), 0);
    EXPECT_FALSE(input.onMaterialTab());
    EXPECT_TRUE(normen->wwTable_Norm.isEditing());
    EXPECT_EQ(input.wwDBNavigator->dataSource()->table(), &normen->wwTable_Norm);
    EXPECT_EQ(storedCount(7), 1);

    // With a free number the norm is stored and the material tab opens on its list.
    input.RzDBNumericEdit_Werknummer->selectAll();
    QTest::keyClicks(input.RzDBNumericEdit_Werknummer, QStringLiteral("11"));
    input.PageControl_Normen->setCurrentIndex(1);
    EXPECT_TRUE(input.onMaterialTab());
    EXPECT_EQ(storedCount(7), 2);
    EXPECT_EQ(normen->wwTable_Norm.state(), Table::State::Edit);
    EXPECT_EQ(input.wwDBNavigator->dataSource()->table(), &normen->wwTable_Detail);
    EXPECT_FALSE(input.Action_Close->isEnabled());
}

TEST_F(NormWindowTest, ANormWithAMaterialListHasItsMaterialLocked)
{
    addGroup(20, QStringLiteral("Bestrating"));
    addNorm(1, QStringLiteral("Tegels leggen"));
    addDetail(tegel, 2);
    addNorm(2, QStringLiteral("Klinkers leggen"));
    normen->refreshViews();

    const struct {
        int werknummer;
        bool locked;
    } cases[] = {{1, true}, {2, false}};
    for (const auto &c : cases) {
        TForm_NormInv &input = openDialog(c.werknummer);
        EXPECT_EQ(input.materialLocked(), c.locked) << c.werknummer;
        EXPECT_EQ(input.RzDBNumericEdit_Materiaal->isReadOnly(), c.locked);
        EXPECT_EQ(isYellow(input.RzDBNumericEdit_Materiaal), c.locked);
        // Tab from the norm goes past a locked material amount.
        input.normEdit(1)->setFocus();
        QTest::keyClick(input.normEdit(1), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(),
                  c.locked ? static_cast<QWidget *>(input.RzDBNumericEdit_Materieel)
                           : static_cast<QWidget *>(input.RzDBNumericEdit_Materiaal))
            << c.werknummer;
        input.Action_Cancel->trigger();
    }
}

// 2 x 3,00 + 1 x 10,00 material, 2 x 0,2 + 1 x 0,4 hours: "Norm 3" gets the hours.
TEST_F(NormWindowTest, LeavingTheMaterialTabTakesTheTotalsIntoTheChosenNorm)
{
    addGroup(20, QStringLiteral("Bestrating"));
    const qint64 norm = addNorm(1, QStringLiteral("Tegels leggen"), 0.5, 0);
    normen->refreshViews();
    TForm_NormInv &input = openDialog(1);
    EXPECT_FALSE(input.materialLocked());
    input.RzRadioGroup_Norm->findChild<QRadioButton *>(QStringLiteral("RadioButton_Norm_3"))->click();
    EXPECT_EQ(input.chosenNorm(), 3);
    EXPECT_TRUE(input.normEdit(3)->isVisible());
    EXPECT_FALSE(input.normEdit(1)->isVisible());

    input.PageControl_Normen->setCurrentIndex(1);
    ASSERT_TRUE(input.onMaterialTab());
    pickArticles(input, {{tegel, 2}, {zand, 1}});
    input.wwDBNavigator->click(DbNavigator::Button::Insert);
    EXPECT_FALSE(system->dxCopy.isOpen());
    EXPECT_EQ(normen->wwTable_Detail.recordCount(), 2);
    EXPECT_EQ(input.wwDBGrid_Detail->footerText(QStringLiteral("Totaal")), "16,00");

    input.PageControl_Normen->setCurrentIndex(0);
    EXPECT_FALSE(input.onMaterialTab());
    EXPECT_DOUBLE_EQ(normen->wwTable_Norm.value(QStringLiteral("Materiaal")).toDouble(), 16.0);
    EXPECT_NEAR(normen->wwTable_Norm.value(QStringLiteral("Norm_3")).toDouble(), 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(normen->wwTable_Norm.value(QStringLiteral("Norm_1")).toDouble(), 0.5);
    EXPECT_TRUE(input.materialLocked());

    input.Action_Post->trigger();
    EXPECT_FALSE(input.isVisible());
    EXPECT_DOUBLE_EQ(storedNorm(norm, QStringLiteral("Materiaal")).toDouble(), 16.0);
    EXPECT_NEAR(storedNorm(norm, QStringLiteral("Norm_3")).toDouble(), 0.8, 1e-9);
}

TEST_F(NormWindowTest, GroupAndLocationPagesShowAlone)
{
    const struct {
        int page;
        const char *title;
        Table::State state;
    } cases[] = {
        {NormPage::Groepen, "Groepen invoeren/wijzigen", Table::State::Insert},
        {NormPage::Locaties, "Locaties invoeren/wijzigen", Table::State::Insert},
    };
    int normsHeight = 0;
    {
        TForm_NormInv input(*normen);
        input.setUserSettings(userSettings.get());
        showActive(input);
        normsHeight = input.height();
        input.Action_Cancel->trigger();
    }
    for (const auto &c : cases) {
        TForm_NormInv input(*normen);
        input.setUserSettings(userSettings.get());
        input.StartPagina = c.page;
        input.InsertOnShow = true;
        showActive(input);
        EXPECT_EQ(input.windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(input.PageControl_Norm->currentIndex(), c.page);
        EXPECT_LT(input.height(), normsHeight);  // the hidden norm page does not size the dialog
        Table &table = c.page == NormPage::Groepen ? normen->wwTable_Groep : normen->wwTable_Locatie;
        EXPECT_EQ(table.state(), c.state);
        input.Action_Cancel->trigger();
        EXPECT_FALSE(table.isEditing());
    }
}

TEST_F(NormWindowTest, ThePrintWindowTakesTheGridTitlesAndThePage)
{
    fillRegister();
    TForm_Norm &form = createWindow();
    showActive(form);
    form.wwDBGrid->setColumnTitle(form.wwDBGrid->columnForField(QStringLiteral("Norm_1")), QStringLiteral("Uren"));

    TForm_NormAfdruk norms(*normen, QStringLiteral("Groen & Grond"), NormPage::Normen, form.wwDBGrid);
    EXPECT_EQ(norms.windowTitle(), "Normen afdrukken");
    EXPECT_EQ(norms.columnTitles().at(3), "Uren");
    EXPECT_EQ(norms.columnTitles().at(0), "Nr");
    EXPECT_TRUE(norms.RadioButton_HuidigeGroep->isChecked());
    EXPECT_TRUE(norms.CheckBox_NieuwePagina->isChecked());
    EXPECT_FALSE(norms.CheckBox_Details->isChecked());
    const std::optional<report::PageModel> list = norms.layoutDocument();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->setup().orientation, QPageLayout::Landscape);
    EXPECT_TRUE(list->page(0).texts().contains("Uren"));

    TForm_NormAfdruk locations(*normen, QStringLiteral("Groen & Grond"), NormPage::Locaties, nullptr);
    EXPECT_EQ(locations.windowTitle(), "Locaties afdrukken");
    const std::optional<report::PageModel> places = locations.layoutDocument();
    ASSERT_TRUE(places);
    EXPECT_EQ(places->setup().orientation, QPageLayout::Portrait);
    EXPECT_TRUE(places->page(0).texts().contains("Achtertuin"));
}

} // namespace
