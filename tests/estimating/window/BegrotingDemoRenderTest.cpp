// The estimating window on the demo administration, every page and dialog painted offscreen.
// With WENDOLIN_SCREENSHOTS set to a folder the pictures are kept there as PNG files.
#include "cli/CommandLine.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/window/TForm_BegrInv.h"
#include "estimating/window/TForm_Begroting.h"
#include "frame/UserSettings.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/TreeModel.h"
#include "support/Administration.h"
#include "support/CliRun.h"
#include "support/ScriptedPresenter.h"
#include "support/WindowTesting.h"

#include <QDir>
#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void keep(QWidget &widget, const QString &name)
{
    const QPixmap picture = widget.grab();
    EXPECT_FALSE(picture.isNull()) << name.toStdString();
    const QString folder = qEnvironmentVariable("WENDOLIN_SCREENSHOTS");
    if (!folder.isEmpty())
        picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST(BegrotingDemoRender, EveryPageAndDialogPaintsOnTheDemoData)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const CliRun demo = runCli({"--data", directory.path(), "demo"});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    EXPECT_TRUE(demo.out.contains(QStringLiteral("Opmeetregels: ")));

    ScriptedPresenter messages;
    Administration administration(directory.path());
    UserSettings settings(QDir(directory.path()).filePath(QStringLiteral("Pendrako.ini")));
    TForm_Begroting window(administration.dbf, administration.system);
    window.setUserSettings(&settings);
    window.resize(1280, 760);
    showActive(window);
    TDm_Begroten &module = window.begroten();

    ASSERT_TRUE(module.goToProjectNumber(QStringLiteral("1")) || module.goToProject(1));
    const QVariantList project{module.wwTable_Klanten.value(QStringLiteral("AdresId")),
                               module.wwTable_Project.value(QStringLiteral("ProjectId"))};
    const auto choose = [&](const QVariantList &path) {
        const QModelIndex index = window.fcDBTreeView->treeModel()->find(path);
        ASSERT_TRUE(index.isValid());
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            window.fcDBTreeView->expand(parent);
        window.fcDBTreeView->setCurrentIndex(index);
    };
    choose(project.mid(0, 1));
    keep(window, QStringLiteral("begroting-klant"));
    choose(project);
    EXPECT_TRUE(window.Panel_Project->isVisible());
    keep(window, QStringLiteral("begroting-project"));

    // The first group of the first location, with a measured line.
    QVariantList group = project;
    if (module.locatieModus())
        group << module.wwTable_ProLoc.value(QStringLiteral("ProLocId")) << module.wwTable_LocGrp.value(QStringLiteral("LocGrpId"));
    else
        group << module.wwTable_ProGrp.value(QStringLiteral("ProGrpId"));
    choose(group);
    ASSERT_GE(window.wwDBGrid->model()->rowCount(), 1);
    EXPECT_FALSE(window.wwDBGrid->footerText(QStringLiteral("Totaal")).isEmpty());
    keep(window, QStringLiteral("begroting-regels"));

    // The material page on a line with material details.
    const auto lineWith = [&](const char *lookup) {
        Table &lines = module.wwTable_ProWerk;
        for (int row = 0; row < lines.recordCount(); ++row) {
            if (!lines.valueAt(row, lines.fieldIndex(QLatin1String(lookup))).isNull()) {
                window.wwDBGrid->setCurrentIndex(window.wwDBGrid->model()->index(row, 4));
                return;
            }
        }
    };
    for (int page : {TForm_BegrInv::Werkomschrijving, TForm_BegrInv::Materiaal, TForm_BegrInv::Opmeetstaat}) {
        lineWith(page == TForm_BegrInv::Materiaal ? "LkDet" : "LkOpm");
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *entry = qobject_cast<TForm_BegrInv *>(dialog);
            ASSERT_NE(entry, nullptr);
            entry->PageControl->setCurrentIndex(page);
            keep(*entry, QStringLiteral("regel-pagina-%1").arg(page + 1));
            entry->PageControl->setCurrentIndex(TForm_BegrInv::Werkomschrijving);
            entry->Action_Cancel->trigger();
            entry->close();
        });
        window.Action_WerkWyzigen->trigger();
    }
    window.close();
}

} // namespace
