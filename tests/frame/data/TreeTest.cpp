#include "DataUiFixture.h"

#include "frame/data/DbTreeView.h"
#include "frame/data/TreeModel.h"

#include <QAbstractItemModelTester>

namespace {

// Groups with their items, the items a detail of the groups.
class TreeTest : public DataUiFixture {
protected:
    void SetUp() override
    {
        DataUiFixture::SetUp();
        create(QStringLiteral("groep.db"), {{QStringLiteral("GroepId"), FieldType::AutoInc},
                                            {QStringLiteral("Naam"), FieldType::Alpha, 20}},
               QStringLiteral("GroepId"));
        create(QStringLiteral("item.db"), {{QStringLiteral("ItemId"), FieldType::AutoInc},
                                           {QStringLiteral("GroepId"), FieldType::Integer},
                                           {QStringLiteral("Naam"), FieldType::Alpha, 20}},
               QStringLiteral("ItemId"));
        open(groups, QStringLiteral("groep.db"));
        open(items, QStringLiteral("item.db"));
        for (const char *name : {"Bestrating", "Beplanting", "Leeg"}) {
            groups.append();
            groups.setValue(QStringLiteral("Naam"), QString::fromUtf8(name));
            groups.post();
        }
        const std::pair<int, const char *> rows[] = {{1, "Tegels"}, {1, "Klinkers"}, {2, "Heesters"}};
        for (const auto &[group, name] : rows) {
            items.append();
            items.setValue(QStringLiteral("GroepId"), group);
            items.setValue(QStringLiteral("Naam"), QString::fromUtf8(name));
            items.post();
        }
        groups.first();
        items.setMasterSource(&groups, QStringLiteral("GroepId"), QStringLiteral("GroepId"));
        tree.setLevels({{&groups, QStringLiteral("GroepId"), QStringLiteral("Naam"), {}},
                        {&items, QStringLiteral("ItemId"), QStringLiteral("Naam;ItemId"), QStringLiteral("GroepId")}});
    }

    void create(const QString &file, const FieldDefs &fields, const QString &key)
    {
        Table table;
        table.setDatabaseName(dataPath());
        table.setTableName(file);
        table.createTable(fields);
        table.setExclusive(true);
        table.open();
        table.addIndex({QString(), {key}, true, true, false});
    }

    void open(Table &table, const QString &file)
    {
        table.setDatabaseName(dataPath());
        table.setTableName(file);
        table.open();
    }

    QStringList children(const QModelIndex &parent)
    {
        QStringList texts;
        TreeModel *model = tree.treeModel();
        for (int row = 0; row < model->rowCount(parent); ++row)
            texts << model->index(row, 0, parent).data().toString();
        return texts;
    }

    Table groups;
    Table items;
    DbTreeView tree;
};

} // namespace

TEST_F(TreeTest, NodesOpenWhenALookupFindsChildren)
{
    const ModelTestWatch watch;
    TreeModel *model = tree.treeModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);

    EXPECT_EQ(children({}), (QStringList{"Bestrating", "Beplanting", "Leeg"}));
    const QModelIndex bestrating = model->index(0, 0);
    EXPECT_TRUE(model->hasChildren(bestrating));
    EXPECT_FALSE(model->hasChildren(model->index(2, 0)));
    EXPECT_EQ(children(bestrating), (QStringList{"Tegels - 1", "Klinkers - 2"}));
    EXPECT_FALSE(model->hasChildren(model->index(0, 0, bestrating)));
    EXPECT_EQ(model->pathOf(model->index(1, 0, bestrating)), (QVariantList{1, 2}));
    EXPECT_EQ(ModelTestWatch::failures(), 0);
}

TEST_F(TreeTest, ChoosingANodeMakesItsRecordsCurrent)
{
    tree.show();
    TreeModel *model = tree.treeModel();
    const QModelIndex beplanting = model->index(1, 0);
    tree.expand(beplanting);
    tree.setCurrentIndex(model->index(0, 0, beplanting));
    EXPECT_EQ(groups.value(QStringLiteral("Naam")).toString(), "Beplanting");
    EXPECT_EQ(items.value(QStringLiteral("Naam")).toString(), "Heesters");

    // Records added or renamed in the tables show up in the open nodes.
    const ModelTestWatch watch;
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    items.append();
    items.setValue(QStringLiteral("Naam"), QStringLiteral("Bomen"));
    items.post();
    EXPECT_EQ(children(model->index(1, 0)), (QStringList{"Heesters - 3", "Bomen - 4"}));
    items.first();
    items.edit();
    items.setValue(QStringLiteral("Naam"), QStringLiteral("Struiken"));
    items.post();
    EXPECT_EQ(children(model->index(1, 0)), (QStringList{"Struiken - 3", "Bomen - 4"}));
    EXPECT_EQ(ModelTestWatch::failures(), 0);

    groups.first();
    items.last();
    tree.selectCurrent();
    EXPECT_EQ(tree.currentIndex().data().toString(), "Klinkers - 2");
    EXPECT_TRUE(tree.isExpanded(tree.currentIndex().parent()));
}
