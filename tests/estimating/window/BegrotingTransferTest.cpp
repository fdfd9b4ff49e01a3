#include "EstimateWindowFixture.h"

#include "registers/normen/window/TForm_Norm.h"
#include "support/ScriptedPresenter.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

namespace {

class BegrotingTransferTest : public EstimateWindowFixture {
protected:
    // A project of the customer with "Tegels leggen" (tiles and sand) inserted; its group is shown.
    qint64 projectWithTiles(qint64 customer)
    {
        chooseNode({customer});
        window->Action_ProjectInvoeren->trigger();
        {
            const auto modal = handleDialog([this](QDialog *dialog) {
                auto *norms = qobject_cast<TForm_Norm *>(dialog);
                ASSERT_NE(norms, nullptr);
                ASSERT_TRUE(norms->normen().showGroup(10));
                norms->wwDBGrid->setFocus();
                norms->wwDBGrid->setCurrentIndex(norms->wwDBGrid->model()->index(0, 1));
                QTest::keyClick(norms->wwDBGrid, Qt::Key_F5);
            });
            window->BtnOk->click();
        }
        return module().wwTable_Project.value("ProjectId").toLongLong();
    }

    int lines(qint64 project) const
    {
        Table rows;
        dbf->OpenTable(rows, 19);
        int count = 0;
        for (rows.first(); !rows.eof(); rows.next())
            count += rows.value("ProjectId").toLongLong() == project ? 1 : 0;
        return count;
    }

    QStringList clipboard() const { return QDir(m_data.path()).entryList({"~*"}, QDir::Files); }
};

TEST_F(BegrotingTransferTest, ProjectAndLinesAreCopiedAndPastedFromTheTreeAndTheGrid)
{
    const qint64 jansen = addCustomer("Jansen");
    const qint64 pietersen = addCustomer("Pietersen");
    TForm_Begroting &form = openWindow();
    const qint64 project = projectWithTiles(jansen);
    ASSERT_EQ(lines(project), 1);

    chooseNode({jansen, project});
    ASSERT_TRUE(form.Action_ProjectKopie->isEnabled());
    form.Action_ProjectKopie->trigger();
    chooseNode({pietersen});
    ASSERT_TRUE(form.Action_ProjectPlakken->isEnabled());
    form.Action_ProjectPlakken->trigger();
    const qint64 pasted = module().wwTable_Project.value("ProjectId").toLongLong();
    EXPECT_NE(pasted, project);
    EXPECT_EQ(module().wwTable_Klanten.value("AdresId").toLongLong(), pietersen);
    EXPECT_EQ(module().wwTable_Project.value("Projectnummer").toString(), "102");
    EXPECT_EQ(lines(pasted), 1);
    EXPECT_TRUE(clipboard().isEmpty());
    chooseNode({pietersen});
    EXPECT_FALSE(form.Action_ProjectPlakken->isEnabled());

    // Ctrl+C and Ctrl+V in the grid of the pasted project's group.
    chooseNode({jansen, project});
    chooseNode(currentGroupPath());
    EXPECT_FALSE(form.Action_RegelPlakken->isEnabled());
    form.wwDBGrid->setFocus();
    form.wwDBGrid->setCurrentIndex(form.wwDBGrid->model()->index(0, 4));
    QTest::keyClick(form.wwDBGrid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(form.Action_RegelPlakken->isEnabled());
    QTest::keyClick(form.wwDBGrid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(lines(project), 2);
    EXPECT_EQ(window->fcDBTreeView->currentIndex(), window->fcDBTreeView->treeModel()->find(currentGroupPath()));
    EXPECT_EQ(form.wwDBGrid->model()->rowCount(), 2);
    EXPECT_FALSE(form.Action_RegelPlakken->isEnabled());
    EXPECT_TRUE(clipboard().isEmpty());
    renderForReview(form, "TForm_Begroting_pasted_lines");

    // "Update prijzen" asks first; Cancel changes nothing.
    Table &details = module().wwTable_ProDet;
    form.wwDBGrid->setCurrentIndex(form.wwDBGrid->model()->index(0, 4));
    const double before = details.value("Bedrag").toDouble();
    messages.answer(Dlg::Answer::Cancel);
    ASSERT_TRUE(form.Action_UpdatePrijzen->isEnabled());
    form.Action_UpdatePrijzen->trigger();
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().last().caption, "Detailstaten aanpassen?");
    EXPECT_EQ(messages.messages().last().defaultAnswer, Dlg::Answer::Cancel);
    EXPECT_EQ(details.value("Bedrag").toDouble(), before);
    messages.answer(Dlg::Answer::Ok);
    form.Action_UpdatePrijzen->trigger();
    details.first();
    EXPECT_EQ(details.value("Bedrag").toDouble(), 2.00);  // the tiles' purchase price
}

} // namespace
