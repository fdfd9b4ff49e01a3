#include "EstimateWindowFixture.h"

#include "cli/CommandLine.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbCheckBox.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbRichEdit.h"
#include "frame/data/LocateDialog.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/window/TForm_AdresInv.h"
#include "registers/artik/TDm_Artik.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "registers/normen/window/TForm_Norm.h"
#include "support/CliRun.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using Answer = Dlg::Answer;

class BegrotingWindowTest : public EstimateWindowFixture {
protected:
    // The norm register in copy mode: "Tegels leggen" chosen with F5.
    ScopedModalHandler pickTiles()
    {
        return handleDialog([this](QDialog *dialog) {
            auto *norms = qobject_cast<TForm_Norm *>(dialog);
            ASSERT_NE(norms, nullptr);
            EXPECT_TRUE(norms->CopyMode);
            ASSERT_TRUE(norms->normen().showGroup(10));
            norms->wwDBGrid->setFocus();
            norms->wwDBGrid->setCurrentIndex(norms->wwDBGrid->model()->index(0, 1));
            QTest::keyClick(norms->wwDBGrid, Qt::Key_F5);
            EXPECT_TRUE(norms->copied());
        });
    }

    // The article register in copy mode: 3 of "Straatzand" chosen, closed with "Sluiten".
    ScopedModalHandler pickSand(double quantity = 3)
    {
        return handleDialog([this, quantity](QDialog *dialog) {
            auto *articles = qobject_cast<TForm_Artikel *>(dialog);
            ASSERT_NE(articles, nullptr);
            EXPECT_TRUE(articles->copyMode());
            TDm_Artik &artik = articles->artik();
            ASSERT_TRUE(artik.showArticle(zand));
            artik.copyRows({artik.wwTable_Artikel.row()});
            Table &buffer = system->dxCopy;
            buffer.last();
            buffer.edit();
            buffer.setValue(QStringLiteral("Tydelyk"), quantity);
            buffer.post();
            articles->Action_Close->trigger();
        });
    }

    // A project of the customer with the tiles norm inserted, shown at its group.
    void projectWithTiles(qint64 customer)
    {
        chooseNode({customer});
        window->Action_ProjectInvoeren->trigger();
        const auto modal = pickTiles();
        window->BtnOk->click();
    }

    // Types into a grid cell: the first key opens the editor, Enter closes it.
    static void typeInCell(DbGrid *grid, int row, int column, const QString &text)
    {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        if (text.size() > 1)
            QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor hands its text over after the key
    }

    QVariant stored(int table, const QString &keyField, qint64 key, const QString &field) const
    {
        Table rows;
        dbf->OpenTable(rows, table);
        return rows.lookup(keyField, {key}, field);
    }
};

TEST_F(BegrotingWindowTest, ActionsMenusAndColumnsAreThoseOfTheEstimatingWindow)
{
    addCustomer(QStringLiteral("Jansen"));
    TForm_Begroting &form = openWindow();
    EXPECT_EQ(form.windowTitle().startsWith(QStringLiteral("Jansen, Zeist")), true);
    EXPECT_EQ(gridTitles(form.wwDBGrid),
              QStringList({"D", "O", "Aantal", "Eh", "Omschrijving", "Norm", "Materiaal", "Materieel", "Derden", "Totaal", "Loon",
                           "Lo", "Ma", "Me", "De", "Volgnr"}));
    const struct {
        QAction *action;
        const char *caption;
        const char *hint;
    } actions[] = {
        {form.Action_AdresInvoer, "Invoeren", "Nieuw adres invoeren"},
        {form.Action_AdresWyzigen, "Wijzigen", "Adres wijzigen"},
        {form.Action_ProjectInvoeren, "Invoeren", "Nieuw project invoeren"},
        {form.Action_ProjectWissen, "Wissen", "Project wissen"},
        {form.Action_ProjectKopie, "Kopiëren", "Project kopiëren"},
        {form.Action_ProjectPlakken, "Plakken", "Project plakken"},
        {form.Action_LocatieWissen, "Wissen", "Locatie wissen"},
        {form.Action_GroepWissen, "Wissen", "Groep wissen"},
        {form.Action_WerkInvoer, "Invoeren", "Invoeren materiaal/werkomschrijvingen"},
        {form.Action_WerkWyzigen, "Wijzigen", "Begrotingsregel wijzigen"},
        {form.Action_Afdrukken, "Afdrukken", "Begroting of offerte afdrukken"},
        {form.Action_Export, "Bestand", "Calculatie naar disk"},
        {form.Action_Import, "Import", "Calculatie van disk"},
        {form.Action_ExportPlanningKort, "Planning (verkort)", "Exporteren naar planning (korte versie)"},
        {form.Action_ExportPlanningLang, "Planning (uitgebreid)", "Exporteren naar planning (uitgebreide versie)"},
        {form.Action_UpdatePrijzen, "Update prijzen", "Update prijzen"},
    };
    for (const auto &a : actions) {
        EXPECT_EQ(a.action->text(), QString::fromUtf8(a.caption)) << a.action->objectName().toStdString();
        EXPECT_EQ(a.action->statusTip(), QString::fromUtf8(a.hint)) << a.action->objectName().toStdString();
    }
    EXPECT_EQ(form.Action_Zoeken->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(form.BtnNormen->toolTip(), "Selecteer invoer werkomschrijvingen");
    EXPECT_TRUE(form.BtnNormen->isChecked());
    EXPECT_EQ(menuTexts(form.Menu_Project),
              QStringList({"Wissen", "Invoeren", "-", "Kopiëren", "Plakken", "-", "Exporteren", "Importeren", "-", "Zoeken"}));
    EXPECT_EQ(menuTexts(form.Menu_Exporteren),
              QStringList({"Bestand", "Planning (verkort)", "Planning (uitgebreid)", "Export Rijksformat"}));
    EXPECT_EQ(menuTexts(form.Menu_Bestand).mid(0, 6), QStringList({"Adres", "Project", "Locatie", "Groep", "Regels", "-"}));
    EXPECT_EQ(menuTexts(form.PopupMenu_Grid),
              QStringList({"Kopieren", "Plakken", "-", "Invoeren", "Wijzigen", "Wissen", "-", "Update prijzen", "-", "Sluiten"}));
}

// A new customer's project, three lines typed by keyboard (a picked norm with material details,
// a picked article, a line by hand with a measurement sheet), and footers that agree with the
// project totals.
TEST_F(BegrotingWindowTest, NewProjectWithThreeLinesAgreesWithTheProjectTotals)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen Tuinen"));
    TForm_Begroting &form = openWindow();
    chooseNode({customer});
    EXPECT_EQ(form.currentLevel(), 0);
    EXPECT_EQ(form.PageControl->currentWidget(), form.TabSheet_Gegevens);
    EXPECT_FALSE(form.Panel_Project->isVisible());
    EXPECT_FALSE(form.Action_ProjectPlakken->isEnabled());

    // Ctrl+N: a new project with the next number, its description typed over the default.
    QTest::keyClick(form.fcDBTreeView, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(form.currentLevel(), 1);
    EXPECT_TRUE(form.Panel_Project->isVisible());
    EXPECT_TRUE(form.RzDBEdit_Omschrijving->hasFocus());
    EXPECT_EQ(module().wwTable_Project.value(QStringLiteral("Projectnummer")).toString(), "101");
    EXPECT_TRUE(form.BtnOk->isEnabled());
    QTest::keyClicks(form.RzDBEdit_Omschrijving, QStringLiteral("Tuin Jansen"));

    // "Ok" stores the number and opens the norm register at once.
    {
        const auto modal = pickTiles();
        QTest::mouseClick(form.BtnOk, Qt::LeftButton);
    }
    EXPECT_EQ(system->setting(QStringLiteral("ProjectNr")).toString(), "101");
    const qint64 project = module().wwTable_Project.value(QStringLiteral("ProjectId")).toLongLong();
    EXPECT_EQ(stored(15, QStringLiteral("ProjectId"), project, QStringLiteral("Omschrijving")).toString(), "Tuin Jansen");
    ASSERT_EQ(form.currentLevel(), 2);  // the project group of the norm, without locations
    EXPECT_EQ(form.PageControl->currentWidget(), form.TabSheet_Grid);
    ASSERT_EQ(form.wwDBGrid->model()->rowCount(), 1);
    EXPECT_EQ(module().wwTable_ProWerk.value(QStringLiteral("Det")).toInt(), 1);
    // An empty quantity stands out.
    const QModelIndex quantity = form.wwDBGrid->model()->index(0, 2);
    EXPECT_EQ(form.wwDBGrid->model()->data(quantity, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));

    // Line 1: the norm's quantity typed in the entry dialog; its details agree with its
    // material amount, so leaving the material page asks nothing.
    {
        const auto modal = handleDialog([this](QDialog *dialog) {
            auto *entry = qobject_cast<TForm_BegrInv *>(dialog);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->windowTitle(), "Begroting invoeren/wijzigen");
            EXPECT_TRUE(entry->RzDBNumericEdit_Aantal->hasFocus());
            EXPECT_EQ(entry->RzDBNumericEdit_Materiaal->focusPolicy(), Qt::NoFocus);  // computed from the details
            QTest::keyClicks(entry->RzDBNumericEdit_Aantal, QStringLiteral("8"));
            QTest::keyClick(entry->RzDBNumericEdit_Aantal, Qt::Key_Return);
            EXPECT_FALSE(entry->RzDBNumericEdit_Aantal->hasFocus());
            EXPECT_EQ(entry->RzNumericEdit_TotaalUren->text(), "2,80");
            QTest::keyClick(entry->PageControl, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(entry->PageControl->currentIndex(), TForm_BegrInv::Materiaal);
            EXPECT_EQ(entry->wwDBGrid_Materiaal->model()->rowCount(), 2);
            entry->PageControl->setCurrentIndex(TForm_BegrInv::Werkomschrijving);
            EXPECT_TRUE(messages.messages().isEmpty());
            entry->Action_Post->trigger();
        });
        activate();
        QTest::keyClick(form.wwDBGrid, Qt::Key_Return, Qt::ControlModifier);
    }
    EXPECT_DOUBLE_EQ(module().wwTable_ProWerk.value(QStringLiteral("Aantal")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(module().wwTable_ProWerk.value(QStringLiteral("Norm")).toDouble(), 0.35);
    const double tilesMaterial = module().wwTable_ProWerk.value(QStringLiteral("Materiaal")).toDouble();
    EXPECT_GT(tilesMaterial, 0);

    // Line 2: an article picked through the materials button and Insert.
    form.BtnMaterialen->click();
    {
        const auto modal = pickSand(3);
        activate();
        form.wwDBGrid->setFocus();
        QTest::keyClick(form.wwDBGrid, Qt::Key_Insert);
    }
    ASSERT_EQ(form.wwDBGrid->model()->rowCount(), 2);

    // Line 3: typed by hand in the entry dialog, its quantity from a measurement sheet of
    // 2 × 3 and 1 × 4.
    {
        const auto modal = handleDialog([this](QDialog *dialog) {
            auto *entry = qobject_cast<TForm_BegrInv *>(dialog);
            ASSERT_NE(entry, nullptr);
            entry->wwDBNavigator->button(DbNavigator::Button::Insert)->click();
            ASSERT_EQ(module().wwTable_ProWerk.state(), Table::State::Edit);
            entry->RichEdit_Omschrijving->setFocus();
            QTest::keyClicks(entry->RichEdit_Omschrijving, QStringLiteral("Grond afvoeren"));
            entry->RzDBNumericEdit_Aantal->setFocus();
            QTest::keyClicks(entry->RzDBNumericEdit_Aantal, QStringLiteral("5"));
            entry->RzDBNumericEdit_Norm->setFocus();
            QTest::keyClicks(entry->RzDBNumericEdit_Norm, QStringLiteral("0,5"));
            QTest::keyClick(entry->RzDBNumericEdit_Norm, Qt::Key_Tab);
            entry->PageControl->setCurrentIndex(TForm_BegrInv::Opmeetstaat);
            DbGrid *sheet = entry->wwDBGrid_Opmeet;
            sheet->setFocus();
            QTest::keyClick(sheet, Qt::Key_Insert);
            typeInCell(sheet, 0, 0, QStringLiteral("2"));
            typeInCell(sheet, 0, 2, QStringLiteral("3"));
            QTest::keyClick(sheet, Qt::Key_Insert);
            typeInCell(sheet, 1, 0, QStringLiteral("1"));
            typeInCell(sheet, 1, 2, QStringLiteral("4"));
            messages.answer(Answer::Yes);
            entry->PageControl->setCurrentIndex(TForm_BegrInv::Werkomschrijving);
            EXPECT_EQ(messages.lastText(), "Aantal is gewijzigd, aanpassen?");
            EXPECT_DOUBLE_EQ(module().wwTable_ProWerk.value(QStringLiteral("Aantal")).toDouble(), 10);
            EXPECT_EQ(entry->RzDBNumericEdit_Aantal->focusPolicy(), Qt::NoFocus);  // computed from the sheet
            entry->Action_Post->trigger();
        });
        form.wwDBGrid->setFocus();
        form.Action_WerkWyzigen->trigger();
    }
    ASSERT_EQ(form.wwDBGrid->model()->rowCount(), 3);

    // Wage 45: 8 × 0,35 + 3 × 0,4 + 10 × 0,5 = 9 hours.
    EXPECT_DOUBLE_EQ(footer("Norm"), 9);
    EXPECT_DOUBLE_EQ(footer("Loon"), 405);
    EXPECT_NEAR(footer("Materiaal"), 8 * tilesMaterial + 3 * 12.0, 0.005);
    EXPECT_NEAR(footer("Totaal"), footer("Loon") + footer("Materiaal") + footer("Materieel") + footer("Derden"), 0.005);

    const CliRun totals = runCli({"--data", m_data.path(), "project-totals", "101"});
    ASSERT_EQ(totals.code, 0) << totals.err.toStdString();
    const auto figure = [&](const QString &key) {
        for (const QString &line : totals.out.split(QLatin1Char('\n'))) {
            if (line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1).toDouble();
        }
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(figure(QStringLiteral("VcUren")), footer("Norm"));
    EXPECT_DOUBLE_EQ(figure(QStringLiteral("VcLoon")), footer("Loon"));
    EXPECT_DOUBLE_EQ(figure(QStringLiteral("VcMateriaal")), footer("Materiaal"));
    EXPECT_DOUBLE_EQ(figure(QStringLiteral("Rekenbedrag")), footer("Totaal"));
}

TEST_F(BegrotingWindowTest, TotalHoursSetTheNormUnlessThereIsNoQuantity)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    openWindow();
    projectWithTiles(customer);
    // With no quantity the norm keeps what it was.
    for (const auto &[quantity, expected] : {std::pair{QStringLiteral("8"), 1.5}, std::pair{QStringLiteral("0"), 1.5}}) {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *entry = qobject_cast<TForm_BegrInv *>(dialog);
            ASSERT_NE(entry, nullptr);
            entry->RzDBNumericEdit_Aantal->selectAll();
            QTest::keyClicks(entry->RzDBNumericEdit_Aantal, quantity);
            QTest::keyClick(entry->RzDBNumericEdit_Aantal, Qt::Key_Return);
            entry->RzNumericEdit_TotaalUren->setFocus();
            entry->RzNumericEdit_TotaalUren->selectAll();
            QTest::keyClicks(entry->RzNumericEdit_TotaalUren, QStringLiteral("12"));
            EXPECT_DOUBLE_EQ(module().wwTable_ProWerk.value(QStringLiteral("Norm")).toDouble(), expected) << quantity.toStdString();
            if (quantity == QStringLiteral("0")) {  // a quantity of 0 is shown red
                EXPECT_EQ(entry->RzDBNumericEdit_Aantal->palette().color(QPalette::Base), QColor(Qt::red));
            }
            // Letters are refused with a message; the record stays in edit.
            entry->RzNumericEdit_TotaalUren->setText(QStringLiteral("twaalf"));
            entry->RzDBNumericEdit_Norm->setFocus();
            EXPECT_TRUE(messages.lastText().contains(QStringLiteral("geen geldig aantal uren")));
            entry->Action_Post->trigger();
        });
        window->Action_WerkWyzigen->trigger();
    }
}

// An article added as a material detail changes the details' sums: leaving the page asks about
// the material amount first, then about the norm (the details' time).
TEST_F(BegrotingWindowTest, MaterialPageAsksAboutTheAmountFirstThenTheNorm)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    openWindow();
    projectWithTiles(customer);
    const double before = module().wwTable_ProWerk.value(QStringLiteral("Materiaal")).toDouble();
    const auto modal = handleDialog([&](QDialog *dialog) {
        auto *entry = qobject_cast<TForm_BegrInv *>(dialog);
        ASSERT_NE(entry, nullptr);
        entry->PageControl->setCurrentIndex(TForm_BegrInv::Materiaal);
        EXPECT_FALSE(entry->Action_Close->isEnabled());
        {
            const auto articles = pickSand(2);
            entry->wwDBNavigator->button(DbNavigator::Button::Insert)->click();
        }
        ASSERT_EQ(entry->wwDBGrid_Materiaal->model()->rowCount(), 3);
        showActive(*entry);
        messages.clear();
        messages.answer(Answer::Yes);
        messages.answer(Answer::Yes);
        entry->PageControl->setCurrentIndex(TForm_BegrInv::Werkomschrijving);
        ASSERT_EQ(messages.messages().size(), 2);
        EXPECT_EQ(messages.messages()[0].text, "Materiaalbedrag is gewijzigd, aanpassen?");
        EXPECT_EQ(messages.messages()[1].text, "Norm is gewijzigd, aanpassen?");
        EXPECT_NEAR(module().wwTable_ProWerk.value(QStringLiteral("Materiaal")).toDouble(), before + 2 * 12.0, 1e-9);
        EXPECT_NEAR(module().wwTable_ProWerk.value(QStringLiteral("Norm")).toDouble(), 2 * 0.4, 1e-9);
        EXPECT_TRUE(entry->Action_Close->isEnabled() || module().wwTable_ProWerk.isEditing());
        entry->Action_Post->trigger();
    });
    window->Action_WerkWyzigen->trigger();
    EXPECT_NEAR(module().wwTable_ProWerk.value(QStringLiteral("Norm")).toDouble(), 0.8, 1e-9);
}

TEST_F(BegrotingWindowTest, DefaultVatCodeReachesTheLinesOnlyAfterYes)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    TForm_Begroting &form = openWindow();
    projectWithTiles(customer);
    window->BtnMaterialen->click();
    {
        const auto modal = pickSand();
        form.Action_WerkInvoer->trigger();
    }
    const QVariantList group = currentGroupPath();
    const QVariantList projectPath = group.mid(0, 2);
    const auto materialCodes = [&] {
        QStringList codes;
        Table lines;
        dbf->OpenTable(lines, 19);
        for (int row = 0; row < lines.recordCount(); ++row)
            codes << lines.valueAt(row, lines.fieldIndex(QStringLiteral("BtwMateriaal"))).toString();
        return codes;
    };
    chooseNode(projectPath);
    ASSERT_EQ(form.currentLevel(), 1);
    for (const auto &[answer, expected] : {std::pair{Answer::No, QStringList({"H", "H"})}, std::pair{Answer::Yes, QStringList({"L", "L"})}}) {
        messages.clear();
        messages.answer(answer);
        form.Combo_BtwMateriaal->setFocus();
        form.Combo_BtwMateriaal->setCurrentIndex(-1);
        const int low = form.Combo_BtwMateriaal->findText(QStringLiteral("Laag"));
        ASSERT_GE(low, 0);
        form.Combo_BtwMateriaal->setCurrentIndex(low == 0 ? 1 : 0);
        QTest::keyClick(form.Combo_BtwMateriaal, low == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(form.Combo_BtwMateriaal->currentText(), "Laag");
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastText(), "Wijziging doorvoeren in bestaande regels?");
        EXPECT_EQ(materialCodes(), expected);
        EXPECT_EQ(module().wwTable_Project.value(QStringLiteral("BtwIdMa")).toString(), "L");
        form.BtnOk->click();
        form.Combo_BtwMateriaal->setCurrentIndex(form.Combo_BtwMateriaal->findText(QStringLiteral("Hoog")));
        module().wwTable_Project.edit();
        module().wwTable_Project.setValue(QStringLiteral("BtwIdMa"), QStringLiteral("H"));
        module().wwTable_Project.post();
    }
}

TEST_F(BegrotingWindowTest, DeletingTheLastLineOfAGroupRemovesTheGroup)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    TForm_Begroting &form = openWindow();
    projectWithTiles(customer);
    ASSERT_EQ(form.currentLevel(), 2);
    const qint64 group = module().wwTable_ProGrp.value(QStringLiteral("ProGrpId")).toLongLong();
    activate();
    form.wwDBGrid->setFocus();

    messages.answer(Answer::No);
    QTest::keyClick(form.wwDBGrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.lastText().section(QLatin1Char('\n'), 0, 0), "Weet u zeker dat u deze regel(s) wilt wissen?");
    EXPECT_EQ(form.wwDBGrid->model()->rowCount(), 1);

    messages.answer(Answer::Yes);
    QTest::keyClick(form.wwDBGrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(stored(18, QStringLiteral("ProGrpId"), group, QStringLiteral("ProGrpId")).isValid());
    EXPECT_LE(form.currentLevel(), 1);
    const QModelIndex gone =
        form.fcDBTreeView->treeModel()->find({customer, module().wwTable_Project.value(QStringLiteral("ProjectId")), group});
    EXPECT_LT(form.fcDBTreeView->treeModel()->levelOf(gone), 2);
}

TEST_F(BegrotingWindowTest, FinishedProjectLinesCannotBeChanged)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    TForm_Begroting &form = openWindow();
    projectWithTiles(customer);
    const QVariantList group = currentGroupPath();
    chooseNode(group.mid(0, 2));
    form.ComboBox_Status->setFocus();
    form.ComboBox_Status->setCurrentIndex(1);
    QTest::keyClick(form.ComboBox_Status, Qt::Key_Down);  // "Afgerond"
    ASSERT_EQ(module().wwTable_Project.value(QStringLiteral("Status")).toInt(), 2);
    form.BtnOk->click();
    chooseNode(group);
    form.wwDBGrid->setFocus();
    EXPECT_TRUE(form.projectLocked());
    EXPECT_FALSE(form.wwDBNavigator->isEnabled());
    EXPECT_FALSE(form.Action_WerkWyzigen->isEnabled());
    EXPECT_FALSE(form.Action_WerkInvoer->isEnabled());
    bool opened = false;
    const auto modal = handleDialog([&](QDialog *) { opened = true; });
    form.Action_WerkWyzigen->trigger();
    QTest::mouseDClick(form.wwDBGrid->viewport(), Qt::LeftButton, {},
                       form.wwDBGrid->visualRect(form.wwDBGrid->model()->index(0, 4)).center());
    QTest::keyClick(form.wwDBGrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(opened);
    EXPECT_EQ(form.wwDBGrid->model()->rowCount(), 1);
}

TEST_F(BegrotingWindowTest, DeletingAProjectAsksAndKeepsTheCustomerShown)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    TForm_Begroting &form = openWindow();
    projectWithTiles(customer);
    const qint64 project = module().wwTable_Project.value(QStringLiteral("ProjectId")).toLongLong();
    chooseNode({customer, project});
    messages.answer(Answer::Cancel);
    form.Action_ProjectWissen->trigger();
    EXPECT_EQ(messages.lastText(), "Weet u zeker dat u dit project met alle gegevens wilt verwijderen?");
    EXPECT_EQ(messages.messages().last().defaultAnswer, Answer::Cancel);
    EXPECT_TRUE(stored(15, QStringLiteral("ProjectId"), project, QStringLiteral("ProjectId")).isValid());
    messages.answer(Answer::Ok);
    form.Action_ProjectWissen->trigger();
    EXPECT_FALSE(stored(15, QStringLiteral("ProjectId"), project, QStringLiteral("ProjectId")).isValid());
    EXPECT_EQ(module().wwTable_Klanten.value(QStringLiteral("AdresId")).toLongLong(), customer);
}

TEST_F(BegrotingWindowTest, LeavingANewProjectStoresItsNumberAndSearchFindsCustomers)
{
    const qint64 first = addCustomer(QStringLiteral("Aalbers"));
    const qint64 second = addCustomer(QStringLiteral("Zwart"));
    TForm_Begroting &form = openWindow();
    chooseNode({first});
    form.Action_ProjectInvoeren->trigger();
    chooseNode({second});
    EXPECT_EQ(system->setting(QStringLiteral("ProjectNr")).toString(), "101");
    EXPECT_EQ(module().newProjectId(), 0);

    // F3 from the tree searches the customers by name.
    form.fcDBTreeView->setFocus();
    const auto modal = handleDialog([](QDialog *dialog) {
        auto *locate = qobject_cast<LocateDialog *>(dialog);
        ASSERT_NE(locate, nullptr);
        QTest::keyClicks(locate->textEdit(), QStringLiteral("aalb"));
        locate->firstButton()->click();
    });
    QTest::keyClick(form.fcDBTreeView, Qt::Key_F3);
    EXPECT_EQ(module().wwTable_Klanten.value(QStringLiteral("AdresId")).toLongLong(), first);
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Aalbers")));
}

TEST_F(BegrotingWindowTest, NewCustomerFromTheAddressDialogIsShownInTheTree)
{
    TForm_Begroting &form = openWindow();
    EXPECT_TRUE(form.Action_AdresInvoer->isEnabled());
    {
        const auto modal = handleDialog([](QDialog *dialog) {
            auto *address = qobject_cast<TForm_AdresInv *>(dialog);
            ASSERT_NE(address, nullptr);
            auto *name = qobject_cast<QLineEdit *>(address->fieldControl(AdresPage::Klanten, QStringLiteral("Naam")));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("Hoveniersbedrijf Groen"));
            address->Action_Post->trigger();
        });
        form.Action_AdresInvoer->trigger();
    }
    EXPECT_EQ(module().wwTable_Klanten.value(QStringLiteral("Naam")).toString(), "Hoveniersbedrijf Groen");
    EXPECT_EQ(form.currentLevel(), 0);
    EXPECT_EQ(form.fcDBTreeView->currentIndex().data().toString(), "Hoveniersbedrijf Groen");
}

// Switching a project to locations changes the tree; the lines stay reachable, and locations
// and groups are deleted only after OK.
TEST_F(BegrotingWindowTest, LocationsSwitchChangesTheTreeAndLocationsAreDeletedAfterOk)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    TForm_Begroting &form = openWindow();
    projectWithTiles(customer);
    const QVariantList projectPath = currentGroupPath().mid(0, 2);
    EXPECT_FALSE(form.Action_LocatieWissen->isEnabled());
    EXPECT_TRUE(form.Action_GroepWissen->isEnabled());

    chooseNode(projectPath);
    form.CheckBox_Locatie->click();
    form.BtnOk->click();
    EXPECT_TRUE(module().locatieModus());
    EXPECT_EQ(form.fcDBTreeView->treeModel()->levels().size(), 4);
    const qint64 location = module().wwTable_ProLoc.value(QStringLiteral("ProLocId")).toLongLong();
    chooseNode(projectPath + QVariantList{location, module().wwTable_LocGrp.value(QStringLiteral("LocGrpId"))});
    EXPECT_EQ(form.currentLevel(), 3);
    EXPECT_EQ(form.wwDBGrid->model()->rowCount(), 1);
    EXPECT_TRUE(form.Action_GroepWissen->isEnabled());
    EXPECT_FALSE(form.Action_LocatieWissen->isEnabled());

    chooseNode(projectPath + QVariantList{location});
    EXPECT_EQ(form.currentLevel(), 2);
    EXPECT_TRUE(form.Action_LocatieWissen->isEnabled());
    messages.answer(Answer::Cancel);
    form.Action_LocatieWissen->trigger();
    EXPECT_EQ(messages.lastText(), "Weet u zeker dat u deze locatie met inhoud wilt verwijderen?");
    EXPECT_TRUE(stored(16, QStringLiteral("ProLocId"), location, QStringLiteral("ProLocId")).isValid());
    messages.answer(Answer::Ok);
    form.Action_LocatieWissen->trigger();
    EXPECT_FALSE(stored(16, QStringLiteral("ProLocId"), location, QStringLiteral("ProLocId")).isValid());
    Table lines;
    dbf->OpenTable(lines, 19);
    EXPECT_EQ(lines.recordCount(), 0);
}

TEST_F(BegrotingWindowTest, PastingAProjectNeedsTheProjectClipboardWhateverItsCase)
{
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    const qint64 other = addCustomer(QStringLiteral("Pietersen"));
    TForm_Begroting &form = openWindow();
    chooseNode({customer});
    EXPECT_FALSE(form.Action_ProjectPlakken->isEnabled());
    EXPECT_FALSE(form.Action_Export->isEnabled());
    QFile clipboard(dataFile(QStringLiteral("~PROJCT.DB")));
    ASSERT_TRUE(clipboard.open(QIODevice::WriteOnly));
    clipboard.close();
    chooseNode({other});
    EXPECT_TRUE(form.Action_ProjectPlakken->isEnabled());
    EXPECT_TRUE(form.Action_Export->isEnabled());
    // A clipboard that is no table is reported and kept; nothing is pasted.
    form.Action_ProjectPlakken->trigger();
    EXPECT_TRUE(messages.lastText().startsWith("Het plakken is mislukt; er is niets gewijzigd.")) << messages.lastText().toStdString();
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("~PROJCT.DB"))));
}

} // namespace
