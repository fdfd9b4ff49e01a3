#include "PostcalcFixture.h"

#include "frame/UserSettings.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/TreeModel.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/window/TForm_Nacalculatie.h"
#include "postcalc/window/TFrm_NacInv.h"
#include "postcalc/window/TFrm_NacWyzig.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "support/CliRun.h"
#include "support/ScriptedPresenter.h"
#include "support/WindowTesting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTest>

namespace {

using Answer = Dlg::Answer;

class PostcalcWindowTest : public PostcalcFixture {
protected:
    void SetUp() override
    {
        PostcalcFixture::SetUp();
        if (HasFatalFailure())
            return;
        userSettings = std::make_unique<UserSettings>(dataFile(QStringLiteral("Pendrako.ini")));
    }

    void TearDown() override
    {
        window.reset();
        PostcalcFixture::TearDown();
    }

    // Lines of 8 h at 35 and 4 h at 30 and one material line of 120 in group 10 of 2026-01.
    void bookSample()
    {
        ASSERT_TRUE(module->bookBatch({row(1, PostcalcKind::Arbeid, data.jan, 8, 35), row(2, PostcalcKind::Arbeid, data.piet, 4, 30),
                                           row(3, PostcalcKind::Materiaal, data.groenhandel, 1, 120)})
                        .ok());
    }

    TForm_Nacalculatie &openWindow()
    {
        window = std::make_unique<TForm_Nacalculatie>(*dbf, *system);
        window->setUserSettings(userSettings.get());
        showActive(*window);
        return *window;
    }

    // Chooses the node with these keys, as a click does.
    void choose(const QVariantList &path)
    {
        const QModelIndex index = window->fcDBTreeView->treeModel()->find(path);
        ASSERT_TRUE(index.isValid());
        window->fcDBTreeView->setCurrentIndex(index);
    }

    qint64 groupOf(qint64 project) const
    {
        Table groups;
        dbf->OpenTable(groups, TableId::PostCalcGroups);
        return groups.lookup(QStringLiteral("ProjectId"), {project}, QStringLiteral("NacGrpId")).toLongLong();
    }

    void finish(qint64 project)
    {
        Table projects;
        dbf->OpenTable(projects, TableId::Projects);
        ASSERT_TRUE(projects.locate(QStringLiteral("ProjectId"), {project}));
        projects.edit();
        projects.setValue(QStringLiteral("NacalStatus"), 1);
        projects.post();
    }

    // Types text into a control, as the keyboard does.
    static void type(QWidget *control, const QString &text)
    {
        control->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->selectAll();
        QTest::keyClicks(control, text);
    }

    // Picks a performer by typing its name into the list and pressing Enter.
    static void choosePerformer(TFrm_NacInv *dialog, const QString &name)
    {
        QLineEdit *edit = dialog->performerCombo()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Types the quantity and saves the row with Ctrl+S, by keyboard only.
    static void saveRow(TFrm_NacInv *dialog, const QString &quantity)
    {
        type(dialog->Edit_Aantal, quantity);
        QTest::keyClick(dialog->Edit_Aantal, Qt::Key_S, Qt::ControlModifier);
    }

    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<TForm_Nacalculatie> window;
};

TEST_F(PostcalcWindowTest, groupShowsItsLinesWithTheFooterPerKind)
{
    bookSample();
    openWindow();
    choose({data.bakker, data.open, groupOf(data.open)});
    EXPECT_EQ(window->level(), TForm_Nacalculatie::GroupLevel);
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheet_Grid);
    EXPECT_EQ(gridTitles(window->wwDBGrid), (QStringList{"Aantal", "Eh", "Omschrijving", "Loon", "Materiaal", "Materieel",
                                                         "Derden", "Totaal", "Datum", "BTW", "Naam"}));
    EXPECT_EQ(window->wwDBGrid->model()->rowCount(), 3);
    EXPECT_EQ(window->footerText("Aantal"), QStringLiteral("12,00"));
    EXPECT_EQ(window->footerText("Uurloon"), QStringLiteral("400,00"));
    EXPECT_EQ(window->footerText("Materiaal"), QStringLiteral("120,00"));
    EXPECT_EQ(window->footerText("Derden"), QStringLiteral("0,00"));
    EXPECT_EQ(window->footerText("Totaal"), QStringLiteral("520,00"));
    EXPECT_EQ(window->Label_Caption->text(), QStringLiteral("Bakker, Ede - Tuin"));
    EXPECT_EQ(window->fcDBTreeView->currentIndex().data().toString(), QStringLiteral("10"));

    // Levels decide the page and the actions.
    choose({data.bakker});
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheet_Gegevens);
    EXPECT_FALSE(window->Panel_Project->isVisibleTo(window.get()));
    EXPECT_TRUE(window->Action_ProjectInvoeren->isEnabled());
    EXPECT_FALSE(window->Action_ProjectWissen->isEnabled());
    EXPECT_FALSE(window->Action_Invoer->isEnabled());
    choose({data.bakker, data.open});
    EXPECT_TRUE(window->Panel_Project->isVisibleTo(window.get()));
    EXPECT_FALSE(window->Action_ProjectInvoeren->isEnabled());
    EXPECT_TRUE(window->Action_ProjectWissen->isEnabled());
    EXPECT_TRUE(window->Action_Invoer->isEnabled());
    EXPECT_EQ(window->ComboBox_Status->currentText(), QStringLiteral("Onderhanden"));
}

TEST_F(PostcalcWindowTest, printOpensThePrintWindowForTheProjectShown)
{
    bookSample();
    openWindow();
    choose({data.bakker});
    EXPECT_FALSE(window->Action_Print->isEnabled());
    EXPECT_FALSE(window->BtnPrint->isEnabled());
    choose({data.bakker, data.open});
    EXPECT_TRUE(window->Action_Print->isEnabled());
    EXPECT_TRUE(window->BtnPrint->isEnabled());
    QString caption;
    qint64 project = 0;
    {
        const auto handler = handleDialog([&](QDialog *dialog) {
            caption = dialog->windowTitle();
            project = window->nacalc().currentProjectId();
            dialog->reject();
        });
        QTest::mouseClick(window->BtnPrint, Qt::LeftButton);
    }
    EXPECT_EQ(caption, QStringLiteral("Afdrukken"));
    EXPECT_EQ(project, data.open);
}

TEST_F(PostcalcWindowTest, aFinishedProjectCannotBeChangedFromTheWindow)
{
    ScriptedPresenter presenter;
    bookSample();
    finish(data.open);
    openWindow();
    choose({data.bakker, data.open, groupOf(data.open)});
    EXPECT_FALSE(window->Action_Invoer->isEnabled());
    EXPECT_FALSE(window->Action_Wijzigen->isEnabled());
    EXPECT_FALSE(window->Action_Wissen->isEnabled());
    EXPECT_FALSE(window->Action_GroepWissen->isEnabled());

    bool opened = false;
    const auto modal = handleDialog([&](QDialog *) { opened = true; });
    window->Action_Wijzigen->trigger();
    window->Action_Invoer->trigger();
    QApplication::setActiveWindow(window.get());
    window->wwDBGrid->setFocus();
    QTest::keyClick(window->wwDBGrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(opened);
    EXPECT_EQ(count(TableId::PostCalcLines), 3);

    // In-grid editing is refused too.
    window->wwDBGrid->setCurrentIndex(window->wwDBGrid->model()->index(0, 0));
    QTest::keyClicks(window->wwDBGrid, "9");
    QTest::keyClick(window->wwDBGrid, Qt::Key_Return);
    EXPECT_FALSE(module->wwTable_Nacalc.isEditing());
    Table lines;
    dbf->OpenTable(lines, TableId::PostCalcLines);
    double total = 0;
    for (lines.first(); !lines.eof(); lines.next())
        total += lines.value(QStringLiteral("Aantal")).toDouble();
    EXPECT_DOUBLE_EQ(total, 13.0);
}

TEST_F(PostcalcWindowTest, deletingLinesRecomputesTheFooter)
{
    ScriptedPresenter presenter;
    bookSample();
    openWindow();
    choose({data.bakker, data.open, groupOf(data.open)});
    presenter.answer(Answer::Yes);
    window->wwDBGrid->setCurrentIndex(window->wwDBGrid->model()->index(0, 0));
    window->Action_Wissen->trigger();
    EXPECT_EQ(count(TableId::PostCalcLines), 2);
    EXPECT_EQ(window->wwDBGrid->model()->rowCount(), 2);
    EXPECT_NE(window->footerText("Totaal"), QStringLiteral("520,00"));
}

TEST_F(PostcalcWindowTest, entryDialogKeepsTheHoursAndBooksOnYes)
{
    ScriptedPresenter presenter;
    bookSample();
    openWindow();
    choose({data.bakker, data.open, groupOf(data.open)});

    QString hoursAfterTwo, hoursAfterChange;
    QDate proposed;
    const auto modal = handleDialog([&](QDialog *shown) {
        auto *dialog = qobject_cast<TFrm_NacInv *>(shown);
        if (!dialog)
            return;  // the processing window runs by itself
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Nacalculatie invoeren"));
        proposed = dialog->dxInvoer.value(QStringLiteral("Datum")).toDate();
        EXPECT_EQ(dialog->dxInvoer.value(QStringLiteral("KlantId")).toLongLong(), data.bakker);
        EXPECT_EQ(dialog->dxInvoer.value(QStringLiteral("ProjectId")).toLongLong(), data.open);
        EXPECT_EQ(dialog->dxInvoer.value(QStringLiteral("GroepId")).toLongLong(), data.groep10);
        choosePerformer(dialog, QStringLiteral("Jan Hovenier"));
        EXPECT_DOUBLE_EQ(dialog->dxInvoer.value(QStringLiteral("Inkoop")).toDouble(), 35.0);
        EXPECT_DOUBLE_EQ(dialog->dxInvoer.value(QStringLiteral("Verkoop")).toDouble(), 45.0);
        EXPECT_EQ(dialog->dxInvoer.value(QStringLiteral("Eenheid")).toLongLong(), data.uur);
        saveRow(dialog, QStringLiteral("8"));
        saveRow(dialog, QStringLiteral("7,5"));
        hoursAfterTwo = dialog->Label_Uren->text();
        // Change the first row to 6 hours.
        dialog->Action_Cancel->trigger();
        dialog->dxInvoer.first();
        type(dialog->Edit_Aantal, QStringLiteral("6"));
        dialog->Action_Post->trigger();
        hoursAfterChange = dialog->Label_Uren->text();
        EXPECT_EQ(dialog->batch().size(), 2);
        presenter.answer(Answer::Yes);
        dialog->close();
    });
    window->Action_Invoer->trigger();
    EXPECT_EQ(proposed, PostcalcEntry::rememberedDate(QDate::currentDate()));
    EXPECT_EQ(hoursAfterTwo, QStringLiteral("Totaal uren: 15,50"));
    EXPECT_EQ(hoursAfterChange, QStringLiteral("Totaal uren: 13,50"));
    ASSERT_FALSE(presenter.messages().isEmpty());
    EXPECT_EQ(presenter.messages().last().text, QStringLiteral("Wilt u deze boekingen verwerken?"));
    EXPECT_EQ(presenter.messages().last().caption, QStringLiteral("Verwerken"));
    EXPECT_EQ(count(TableId::PostCalcLines), 5);
    EXPECT_EQ(window->footerText("Aantal"), QStringLiteral("25,50"));
}

TEST_F(PostcalcWindowTest, entryDialogAnsweredNoStoresNothingAndChecksInOrder)
{
    ScriptedPresenter presenter;
    openWindow();
    choose({data.bakker, data.open});
    const auto modal = handleDialog([&](QDialog *shown) {
        auto *dialog = qobject_cast<TFrm_NacInv *>(shown);
        ASSERT_NE(dialog, nullptr);
        // Without group and performer the performer is asked for first.
        type(dialog->Edit_Aantal, QStringLiteral("8"));
        dialog->Action_Post->trigger();
        ASSERT_FALSE(presenter.messages().isEmpty());
        EXPECT_EQ(presenter.lastText(), QStringLiteral("U dient een werknemer, leverancier of derde in te vullen!"));
        EXPECT_EQ(presenter.messages().last().caption, QStringLiteral("Invoer verplicht"));
        EXPECT_EQ(presenter.messages().last().kind, Dlg::Kind::Warning);
        choosePerformer(dialog, QStringLiteral("Piet Stratenmaker"));
        dialog->Action_Post->trigger();
        EXPECT_EQ(presenter.lastText(), QStringLiteral("U dient groep in te vullen!"));
        dialog->groupCombo()->lineEdit()->setFocus();
        QTest::keyClicks(dialog->groupCombo()->lineEdit(), QStringLiteral("Grondwerk"));
        QTest::keyClick(dialog->groupCombo()->lineEdit(), Qt::Key_Return);
        dialog->Action_Post->trigger();
        EXPECT_EQ(dialog->batch().size(), 1);

        // The performer goes with the register: an employee is no supplier.
        dialog->Action_Cancel->trigger();
        dialog->TabControl->setCurrentIndex(PostcalcKind::Materiaal);
        EXPECT_TRUE(dialog->dxInvoer.value(QStringLiteral("Uitvoerende")).isNull());
        EXPECT_EQ(dialog->dxInvoer.value(QStringLiteral("BTWCode")).toString(), QStringLiteral("L"));
        EXPECT_TRUE(dialog->Label_Uren->text().isEmpty());
        EXPECT_TRUE(dialog->Button_Materiaal->isVisibleTo(dialog));
        choosePerformer(dialog, QStringLiteral("Groenhandel"));
        dialog->TabControl->setCurrentIndex(PostcalcKind::Derden);  // refused: the row holds input
        EXPECT_EQ(dialog->kind(), PostcalcKind::Materiaal);
        dialog->Action_Cancel->trigger();
        dialog->TabControl->setCurrentIndex(PostcalcKind::Materieel);
        EXPECT_EQ(dialog->dxInvoer.value(QStringLiteral("Uitvoerende")).toLongLong(), 0);

        presenter.answer(Answer::No);
        dialog->close();
        EXPECT_FALSE(dialog->isVisible());
    });
    window->Action_Invoer->trigger();
    EXPECT_EQ(count(TableId::PostCalcLines), 0);
}

TEST_F(PostcalcWindowTest, aFailedBatchKeepsTheDialogAndItsRows)
{
    ScriptedPresenter presenter;
    bookSample();
    openWindow();
    choose({data.bakker, data.open, groupOf(data.open)});
    bool stillOpen = false;
    int rows = 0;
    const auto modal = handleDialog([&](QDialog *shown) {
        auto *dialog = qobject_cast<TFrm_NacInv *>(shown);
        if (!dialog)
            return;  // the processing window runs by itself
        choosePerformer(dialog, QStringLiteral("Jan Hovenier"));
        saveRow(dialog, QStringLiteral("8"));
        saveRow(dialog, QStringLiteral("2"));
        // Meanwhile the project is finished elsewhere.
        finish(data.open);
        presenter.answer(Answer::Yes);
        dialog->close();
        stillOpen = dialog->isVisible();
        rows = dialog->batch().size();
        EXPECT_TRUE(presenter.lastText().startsWith(QStringLiteral("Regel 1 is niet verwerkt: het project is afgerond.")))
            << presenter.lastText().toStdString();
        presenter.answer(Answer::No);
        dialog->close();
    });
    window->Action_Invoer->trigger();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(count(TableId::PostCalcLines), 3);
}

TEST_F(PostcalcWindowTest, changeDialogEditsTheCurrentLine)
{
    ScriptedPresenter presenter;
    bookSample();
    openWindow();
    choose({data.bakker, data.open, groupOf(data.open)});
    window->wwDBGrid->setCurrentIndex(window->wwDBGrid->model()->index(0, 0));
    const double first = module->wwTable_Nacalc.value(QStringLiteral("Aantal")).toDouble();
    const auto modal = handleDialog([&](QDialog *shown) {
        auto *dialog = qobject_cast<TFrm_NacWyzig *>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->performerCombo()->currentText(), module->wwTable_Nacalc.value(QStringLiteral("Naam")).toString());
        type(dialog->Edit_Aantal, QStringLiteral("10"));
        dialog->Edit_Omschrijving->setFocus();
        EXPECT_FALSE(dialog->Label_TotaalInk->text().isEmpty());
        dialog->Action_Post->trigger();
    });
    window->Action_Wijzigen->trigger();
    EXPECT_NE(first, 10.0);
    EXPECT_DOUBLE_EQ(module->wwTable_Nacalc.value(QStringLiteral("Aantal")).toDouble(), 10.0);
    EXPECT_NE(window->footerText("Aantal"), QStringLiteral("12,00"));
}

TEST_F(PostcalcWindowTest, newProjectFromTheWindowStoresItsNumberOnOk)
{
    ScriptedPresenter presenter;
    setSetting(QStringLiteral("ProjectNr"), QStringLiteral("7"));
    openWindow();
    choose({data.deVries});
    window->Action_ProjectInvoeren->trigger();
    EXPECT_EQ(window->level(), TForm_Nacalculatie::ProjectLevel);
    EXPECT_TRUE(window->DSProjct->isEditing());
    EXPECT_EQ(module->wwTable_Project.value(QStringLiteral("Projectnummer")).toString(), QStringLiteral("8"));
    EXPECT_TRUE(window->Button_Ok->isEnabled());
    type(window->findChild<QLineEdit *>(QStringLiteral("RzDBEdit_Omschrijving")), QStringLiteral("Schutting"));
    QTest::mouseClick(window->Button_Ok, Qt::LeftButton);
    EXPECT_FALSE(window->DSProjct->isEditing());
    EXPECT_EQ(system->setting(QStringLiteral("ProjectNr")).toString(), QStringLiteral("8"));
    Table projects;
    dbf->OpenTable(projects, TableId::Projects);
    EXPECT_EQ(projects.lookup(QStringLiteral("Projectnummer"), {QStringLiteral("8")}, QStringLiteral("Omschrijving")).toString(),
              QStringLiteral("Schutting"));
}

TEST_F(PostcalcWindowTest, projectWissenAsksAndDeletes)
{
    ScriptedPresenter presenter;
    EntryRow line = row(1, PostcalcKind::Arbeid, data.jan, 8, 35);
    line.ProjectId = data.noStatus;
    ASSERT_TRUE(module->bookBatch({line}).ok());
    openWindow();
    choose({data.bakker, data.noStatus});
    presenter.answer(Answer::No);
    window->Action_ProjectWissen->trigger();
    EXPECT_EQ(presenter.lastText(), QStringLiteral("Weet u zeker dat u dit project met alle gegevens wilt verwijderen?"));
    EXPECT_EQ(count(TableId::PostCalcLines), 1);
    presenter.answer(Answer::Yes);
    window->Action_ProjectWissen->trigger();
    EXPECT_EQ(count(TableId::PostCalcLines), 0);
    EXPECT_FALSE(module->projectFinished(data.noStatus));
    EXPECT_EQ(window->level(), TForm_Nacalculatie::CustomerLevel);
}

// Renders the window on the demo administration when WENDOLIN_PNG_DIR names a folder.
TEST(PostcalcWindowLook, rendersOnTheDemoData)
{
    const QString folder = qEnvironmentVariable("WENDOLIN_PNG_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "WENDOLIN_PNG_DIR not set";
    QTemporaryDir data;
    ASSERT_EQ(runCli({"--data", data.path(), "demo"}).code, 0);
    Administration administration(data.path());
    UserSettings settings(QDir(data.path()).filePath(QStringLiteral("Pendrako.ini")));
    TForm_Nacalculatie window(administration.dbf, administration.system);
    window.setUserSettings(&settings);
    showActive(window);
    TDm_Nacalc &module = window.nacalc();
    const QVariant customer = module.TbKlntHlp.lookup(QStringLiteral("Zoekcode"), {QStringLiteral("BAKKER")}, QStringLiteral("AdresId"));
    const QVariant project = module.TbProjHlp.lookup(QStringLiteral("AdresId"), {customer}, QStringLiteral("ProjectId"));
    Table groups;
    administration.dbf.OpenTable(groups, TableId::PostCalcGroups);
    const QVariant group = groups.lookup(QStringLiteral("ProjectId;GroepNr"), {project, 30}, QStringLiteral("NacGrpId"));
    window.fcDBTreeView->setCurrentIndex(window.fcDBTreeView->treeModel()->find({customer, project, group}));
    QApplication::processEvents();
    window.grab().save(QDir(folder).filePath(QStringLiteral("nacalculatie-groep.png")));
    window.fcDBTreeView->setCurrentIndex(window.fcDBTreeView->treeModel()->find({customer, project}));
    QApplication::processEvents();
    window.grab().save(QDir(folder).filePath(QStringLiteral("nacalculatie-project.png")));
    TFrm_NacInv entry(window.nacalc(), &window);
    showActive(entry);
    QApplication::processEvents();
    entry.grab().save(QDir(folder).filePath(QStringLiteral("nacalculatie-invoer.png")));
    ScriptedPresenter presenter;
    presenter.answer(Dlg::Answer::No);
    entry.close();
}

} // namespace

namespace {

// Articles are picked without lowering stock; booking the batch lowers it by the quantity typed.
TEST_F(PostcalcWindowTest, pickedArticlesLowerStockOnlyWhenBooked)
{
    ScriptedPresenter presenter;
    Table articles;
    const qint64 group = appendRecord(*dbf, TableId::ArticleGroups, {{"Artikelgroep", "Grind en split"}});
    dbf->OpenTable(articles, TableId::Articles);
    ASSERT_TRUE(articles.locate(QStringLiteral("AutoId"), {data.split}));
    articles.edit();
    articles.setValue(QStringLiteral("OpslagCode"), group);
    articles.setValue(QStringLiteral("Maat"), QStringLiteral("8-16"));
    articles.post();

    openWindow();
    choose({data.bakker, data.open});
    double stockWhilePicked = -1;
    QString text;
    const auto modal = handleDialog([&](QDialog *shown) {
        if (auto *picker = qobject_cast<TForm_Artikel *>(shown)) {
            picker->fcDBTreeView->selectCurrent();
            picker->wwDBGrid->setFocus();
            picker->Action_Kopieer->trigger();
            Table &buffer = system->dxCopy;
            buffer.first();
            buffer.edit();
            buffer.setValue(QStringLiteral("Tydelyk"), 4.0);
            buffer.post();
            picker->Action_Close->trigger();
            stockWhilePicked = stock(data.split);
            return;
        }
        auto *dialog = qobject_cast<TFrm_NacInv *>(shown);
        if (!dialog)
            return;
        dialog->TabControl->setCurrentIndex(PostcalcKind::Materiaal);
        choosePerformer(dialog, QStringLiteral("Groenhandel"));
        dialog->groupCombo()->lineEdit()->setFocus();
        QTest::keyClicks(dialog->groupCombo()->lineEdit(), QStringLiteral("Grondwerk"));
        QTest::keyClick(dialog->groupCombo()->lineEdit(), Qt::Key_Return);
        QTest::mouseClick(dialog->Button_Materiaal, Qt::LeftButton);
        const QList<EntryRow> rows = dialog->batch();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].ArtikId, data.split);
        EXPECT_DOUBLE_EQ(rows[0].Aantal, 4.0);
        EXPECT_EQ(rows[0].BTWCode, QStringLiteral("L"));
        text = rows[0].Omschrijving;
        presenter.answer(Answer::Yes);
        dialog->close();
    });
    window->Action_Invoer->trigger();
    EXPECT_DOUBLE_EQ(stockWhilePicked, 100.0);
    EXPECT_EQ(text, QStringLiteral("Split 8-16"));
    EXPECT_DOUBLE_EQ(stock(data.split), 96.0);
    EXPECT_EQ(count(TableId::PostCalcLines), 1);
}

} // namespace

namespace {

TEST_F(PostcalcWindowTest, finishingAProjectInThePanelLocksItsLines)
{
    ScriptedPresenter presenter;
    bookSample();
    openWindow();
    choose({data.bakker, data.open});
    EXPECT_TRUE(window->Action_Invoer->isEnabled());
    EXPECT_FALSE(window->Button_Ok->isEnabled());
    const qint64 openIcon = window->nodeIcon(window->fcDBTreeView->currentIndex()).cacheKey();
    window->ComboBox_Status->setFocus();
    window->ComboBox_Status->setCurrentIndex(1);
    emit window->ComboBox_Status->activated(1);
    EXPECT_TRUE(window->Button_Ok->isEnabled());
    QTest::mouseClick(window->Button_Ok, Qt::LeftButton);
    EXPECT_TRUE(module->projectFinished(data.open));
    EXPECT_FALSE(window->Action_Invoer->isEnabled());
    EXPECT_NE(window->nodeIcon(window->fcDBTreeView->currentIndex()).cacheKey(), openIcon);
    choose({data.bakker, data.open, groupOf(data.open)});
    EXPECT_FALSE(window->Action_Wissen->isEnabled());
    EXPECT_EQ(count(TableId::PostCalcLines), 3);
}

} // namespace
