#include "DataUiFixture.h"

#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/FooterSum.h"
#include "frame/data/TableModel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace {

class GridTest : public DataUiFixture {
protected:
    void SetUp() override
    {
        DataUiFixture::SetUp();
        addArticles();
        source.setTable(&articles);
        grid.setObjectName(QStringLiteral("wwDBGrid"));
        grid.setColumns(defaultColumns());
        grid.setDataSource(&source);
        grid.resize(600, 300);
    }

    static QList<GridColumn> defaultColumns()
    {
        return {
            {QStringLiteral("Code"), 6, QStringLiteral("Code")},
            {QStringLiteral("Omschrijving"), 20, QStringLiteral("Omschrijving")},
            {QStringLiteral("Aantal"), 6, QStringLiteral("Aantal"), QStringLiteral("#,0")},
            {QStringLiteral("Prijs"), 10, QStringLiteral("Prijs")},
            {QStringLiteral("Datum"), 10, QStringLiteral("Datum")},
            {QStringLiteral("Actief"), 5, QStringLiteral("Actief")},
            {QStringLiteral("Notitie"), 10, QStringLiteral("Notitie")},
        };
    }

    QModelIndex cell(int row, const QString &field)
    {
        return grid.tableModel()->index(row, grid.columnForField(field));
    }

    QString text(int row, const QString &field) { return cell(row, field).data().toString(); }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect rect = grid.visualRect(cell(row, QStringLiteral("Code")));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    DataSource source;
    DbGrid grid;
};

} // namespace

TEST_F(GridTest, ModelStaysConsistentThroughEveryTableOperation)
{
    const ModelTestWatch watch;
    TableModel model(&articles);
    model.setColumns(defaultColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

    EXPECT_EQ(model.rowCount(), 5);
    articles.append(); // an extra last row while inserting
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.insertRow(), 5);
    articles.setValue(QStringLiteral("Code"), QStringLiteral("A0"));
    EXPECT_EQ(model.index(5, 0).data().toString(), "A0");
    articles.post(); // the new record takes its sorted place
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.insertRow(), -1);
    articles.append();
    articles.cancel();
    EXPECT_EQ(model.rowCount(), 6);
    articles.moveTo(2);
    articles.edit();
    articles.setValue(QStringLiteral("Omschrijving"), QStringLiteral("gewijzigd"));
    articles.post();
    articles.remove();
    EXPECT_EQ(model.rowCount(), 5);
    articles.setFilter(QStringLiteral("Actief = true"));
    articles.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    articles.close();
    EXPECT_EQ(model.rowCount(), 0);
    articles.open(); // the filter stays
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(ModelTestWatch::failures(), 0);
}

TEST_F(GridTest, CellsShowTheirFieldsInTheProgramsFormats)
{
    articles.moveTo(2);
    articles.edit();
    articles.setValue(QStringLiteral("Notitie"), QStringLiteral("eerste regel\ntweede regel"));
    articles.setValue(QStringLiteral("Aantal"), 12345);
    articles.post();
    const int row = articles.row();
    EXPECT_EQ(text(row, "Code"), "B1");
    EXPECT_EQ(text(row, "Aantal"), "12.345");
    EXPECT_EQ(text(row, "Prijs"), "1.234,50");
    EXPECT_EQ(text(row, "Datum"), "13/12/2025");
    EXPECT_EQ(text(row, "Notitie"), "eerste regel");
    EXPECT_EQ(text(row, "Actief"), "");
    EXPECT_EQ(cell(row, "Actief").data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(3, "Actief").data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(text(3, "Datum"), "");
    EXPECT_EQ(cell(row, "Prijs").data(Qt::EditRole).toString(), "1234,5");
    EXPECT_EQ(cell(row, "Prijs").data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(grid.tableModel()->headerData(1, Qt::Horizontal).toString(), "Omschrijving");
    EXPECT_TRUE(cell(row, "Actief").flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(cell(row, "Actief").flags() & Qt::ItemIsEditable);

    grid.setCellStyler([](const Table &table, int r, int, CellStyle &style) {
        if (table.valueAt(r, table.fieldIndex(QStringLiteral("Prijs"))).toDouble() == 0)
            style.background = Qt::red;
    });
    EXPECT_EQ(cell(3, "Code").data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(cell(0, "Code").data(Qt::BackgroundRole).isValid());
}

TEST_F(GridTest, GridAndTableCursorFollowEachOther)
{
    grid.show();
    articles.moveTo(3);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    clickRow(1);
    EXPECT_EQ(articles.row(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(articles.row(), 2);
    EXPECT_EQ(grid.selectedRows(), QList<int>{2});

    articles.append();
    EXPECT_EQ(grid.currentIndex().row(), 5);
    articles.setValue(QStringLiteral("Code"), QStringLiteral("A15"));
    clickRow(0); // leaving the new row posts it
    EXPECT_EQ(articles.state(), Table::State::Browse);
    EXPECT_EQ(articles.recordCount(), 6);
    EXPECT_EQ(articles.row(), 0);
    EXPECT_EQ(text(5, "Code"), "A15");
}

TEST_F(GridTest, EditingInTheGridGoesThroughTheTable)
{
    grid.show();
    QAbstractItemModel *model = grid.tableModel();
    EXPECT_TRUE(model->setData(cell(1, "Omschrijving"), QStringLiteral("Tegel blauw")));
    EXPECT_EQ(articles.row(), 1);
    EXPECT_EQ(articles.state(), Table::State::Edit);
    EXPECT_TRUE(model->setData(cell(1, "Prijs"), QStringLiteral("1.000,25")));
    EXPECT_TRUE(model->setData(cell(1, "Datum"), QStringLiteral("2-3-26")));
    EXPECT_TRUE(model->setData(cell(1, "Actief"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model->setData(cell(1, "Aantal"), QStringLiteral("veel")));
    EXPECT_EQ(presenter.lastText(), "veel is geen geldig getal (Aantal)");

    clickRow(3);
    EXPECT_EQ(articles.state(), Table::State::Browse);
    articles.moveTo(1);
    EXPECT_EQ(articles.value(QStringLiteral("Omschrijving")).toString(), "Tegel blauw");
    EXPECT_DOUBLE_EQ(articles.value(QStringLiteral("Prijs")).toDouble(), 1000.25);
    EXPECT_EQ(articles.value(QStringLiteral("Datum")).toDate(), QDate(2026, 3, 2));
    EXPECT_TRUE(articles.value(QStringLiteral("Actief")).toBool());

    // A duplicate code is refused when the row is left; the record stays in edit mode.
    EXPECT_TRUE(model->setData(cell(1, "Code"), QStringLiteral("B1")));
    clickRow(4);
    EXPECT_EQ(presenter.lastText(), "Dit nummer bestaat al!");
    EXPECT_EQ(articles.state(), Table::State::Edit);
    EXPECT_EQ(articles.value(QStringLiteral("Code")).toString(), "B1");
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // Escape asks before the changes are dropped.
    presenter.answer(Dlg::Answer::No);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(presenter.lastText(), "Wijzigingen ongedaan maken?");
    EXPECT_EQ(articles.state(), Table::State::Edit);
    presenter.answer(Dlg::Answer::Yes);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(articles.state(), Table::State::Browse);
    EXPECT_EQ(articles.value(QStringLiteral("Code")).toString(), "A2");
}

TEST_F(GridTest, TypingInACellEditsTheRecordAndCheckBoxesToggle)
{
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setCurrentIndex(cell(0, "Omschrijving"));
    QTest::keyClicks(&grid, QStringLiteral("K"));
    auto *editor = grid.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("linker"));
    EXPECT_EQ(editor->maxLength(), 30);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits the editor queued
    EXPECT_EQ(articles.value(QStringLiteral("Omschrijving")).toString(), "Klinker");

    const QRect box = grid.visualRect(cell(1, "Actief"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_EQ(articles.row(), 1);
    EXPECT_TRUE(articles.value(QStringLiteral("Actief")).toBool());
}

TEST_F(GridTest, RowsAreSelectedWithShiftAndCtrlAndDeletedTogether)
{
    grid.show();
    clickRow(0);
    clickRow(2, Qt::ShiftModifier);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{0, 1, 2}));
    clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{0, 2}));
    clickRow(4, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{0, 2, 4}));

    EXPECT_EQ(grid.removeSelectedRows(), 3);
    EXPECT_EQ(column(articles, QStringLiteral("Code")), (QStringList{"A2", "B2"}));
    EXPECT_EQ(grid.tableModel()->rowCount(), 2);

    grid.clearRowSelection();
    EXPECT_EQ(grid.selectedRows(), QList<int>{grid.currentIndex().row()});
}

TEST_F(GridTest, FootersSumWithLocalSqlOrOverTheView)
{
    grid.setFooter(QStringLiteral("Prijs"),
                   FooterSum::localSql(articles, QStringLiteral("SELECT SUM(T1.Prijs) FROM d.records T1 WHERE T1.Actief = ?"),
                                       [] { return QVariantList{1}; }));
    grid.setFooter(QStringLiteral("Aantal"), FooterSum::viewSum(articles, QStringLiteral("Aantal"), 0));
    EXPECT_TRUE(grid.isFooterVisible());
    EXPECT_EQ(grid.footerText(QStringLiteral("Prijs")), "1.249,75");
    EXPECT_EQ(grid.footerText(QStringLiteral("Aantal")), "48");
    EXPECT_EQ(grid.footerText(QStringLiteral("Code")), "");

    articles.moveTo(0);
    articles.edit();
    articles.setValue(QStringLiteral("Prijs"), 100.0);
    articles.setValue(QStringLiteral("Aantal"), 1);
    articles.post();
    EXPECT_EQ(grid.footerText(QStringLiteral("Prijs")), "1.347,25");
    EXPECT_EQ(grid.footerText(QStringLiteral("Aantal")), "39");

    Table memory;
    memory.createInMemory({{QStringLiteral("Bedrag"), FieldType::Money}});
    memory.appendRecord({10.25});
    memory.appendRecord({-2.5});
    EXPECT_EQ(FooterSum::viewSum(memory, QStringLiteral("Bedrag"))(), "7,75");
}

TEST_F(GridTest, LayoutIsStoredPerWindowAndRestoredByField)
{
    grid.show();
    QHeaderView *header = grid.horizontalHeader();
    header->moveSection(header->visualIndex(grid.columnForField(QStringLiteral("Prijs"))), 0);
    grid.setColumnWidth(grid.columnForField(QStringLiteral("Omschrijving")), grid.pixelWidth(35));
    grid.setColumnTitle(grid.columnForField(QStringLiteral("Code")), QStringLiteral("Artikelcode"));
    grid.saveLayout(*settings, QStringLiteral("Form_Artikelen"));
    ASSERT_TRUE(settings->save());

    UserSettings reread(filePath(QStringLiteral("Pendrako.ini")));
    DbGrid restored;
    restored.setObjectName(QStringLiteral("wwDBGrid"));
    restored.setColumns(defaultColumns());
    restored.setDataSource(&source);
    ASSERT_TRUE(restored.restoreLayout(reread, QStringLiteral("Form_Artikelen")));
    const QList<GridColumn> shown = restored.columns();
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[0].field, "Prijs");
    EXPECT_EQ(shown[1].field, "Code");
    EXPECT_EQ(shown[1].title, "Artikelcode");
    EXPECT_EQ(shown[2].width, 35);
    EXPECT_EQ(restored.columnTitle(restored.columnForField(QStringLiteral("Code"))), "Artikelcode");
    EXPECT_EQ(restored.tableModel()->index(0, 0).data().toString(), "2,50");

    // Stored columns that no longer exist are skipped; new ones come last.
    UserSettings edited(filePath(QStringLiteral("other.ini")));
    edited.writeInteger(QStringLiteral("F"), QStringLiteral("wwDBGrid.Columns"), 2);
    edited.writeString(QStringLiteral("F"), QStringLiteral("wwDBGrid.Column1"), QStringLiteral("Weg\t8\tWeg"));
    edited.writeString(QStringLiteral("F"), QStringLiteral("wwDBGrid.Column2"), QStringLiteral("Datum\t12\t"));
    ASSERT_TRUE(restored.restoreLayout(edited, QStringLiteral("F")));
    EXPECT_EQ(restored.columns().size(), 7);
    EXPECT_EQ(restored.columns()[0].field, "Datum");
    EXPECT_EQ(restored.columns()[0].caption(), "Datum");
    EXPECT_EQ(restored.columns()[1].field, "Code");

    restored.resetLayout();
    EXPECT_EQ(restored.columns(), defaultColumns());
    EXPECT_FALSE(restored.restoreLayout(edited, QStringLiteral("Leeg")));
}
