#pragma once

#include "../../registers/normen/NormenFixture.h"

#include "estimating/TDm_Begroten.h"
#include "estimating/window/TForm_BegrInv.h"
#include "estimating/window/TForm_Begroting.h"
#include "frame/UserSettings.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/TreeModel.h"
#include "support/WindowTesting.h"

#include <QTest>

#include <memory>

// An administration with VAT codes, units, a standard wage rate, a norm register (group 10
// "Grondwerk" with "Tegels leggen" and its two materials) and an article register, and a
// customer; the estimating window opens on it.
class EstimateWindowFixture : public NormenFixture {
protected:
    void SetUp() override
    {
        NormenFixture::SetUp();
        if (HasFatalFailure())
            return;
        userSettings = std::make_unique<UserSettings>(dataFile(QStringLiteral("Pendrako.ini")));
        system->wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        system->wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 0});
        system->wwTable_loon.appendRecord({QVariant(), 0, QStringLiteral("Hovenier"), 45.0});
        meter = addUnit(QStringLiteral("m2"));
        tegel = addArticle(QStringLiteral("Betontegel 30x30"), 2.00, 2.50, 0.05, meter);
        zand = addArticle(QStringLiteral("Straatzand"), 10.00, 12.00, 0.4, meter);
        // Both in the material group "Bestrating", so the article window shows them.
        Table groups;
        dbf->OpenTable(groups, 11);
        groups.appendRecord({QVariant(), QStringLiteral("Bestrating"), 0.0});
        const QVariant group = groups.value(QStringLiteral("Id"));
        for (qint64 article : {tegel, zand}) {
            Table &articles = normen->wwTable_ArtHulp;
            articles.locate(QStringLiteral("AutoId"), {article});
            articles.edit();
            articles.setValue(QStringLiteral("OpslagCode"), group);
            articles.post();
        }
        addGroup(10, QStringLiteral("Bestrating"));
        tiles = addNorm(1, QStringLiteral("Tegels leggen"), 0.35, 14.0);
        addDetail(tegel, 11);
        addDetail(zand, 0.05);
        normen->refreshViews();
        setSetting(QStringLiteral("ProjectNr"), QStringLiteral("100"));
        setSetting(QStringLiteral("MateriaalVerk"), true);
    }

    void TearDown() override
    {
        window.reset();
        NormenFixture::TearDown();
    }

    qint64 addCustomer(const QString &name, const QString &place = QStringLiteral("Zeist"))
    {
        Table customers;
        dbf->OpenTable(customers, 14);
        customers.append();
        customers.setValue(QStringLiteral("Naam"), name);
        customers.setValue(QStringLiteral("Zoekcode"), name.left(8).toUpper());
        customers.setValue(QStringLiteral("Plaats"), place);
        customers.post();
        return customers.value(QStringLiteral("AdresId")).toLongLong();
    }

    TForm_Begroting &openWindow()
    {
        window = std::make_unique<TForm_Begroting>(*dbf, *system);
        window->setUserSettings(userSettings.get());
        showActive(*window);
        return *window;
    }

    TDm_Begroten &module() const { return window->begroten(); }

    // The window is active again, as when a real modal dialog has closed.
    void activate() { showActive(*window); }

    // Chooses the tree node with these keys, from the customer down, as a click would.
    void chooseNode(const QVariantList &path)
    {
        activate();
        DbTreeView *tree = window->fcDBTreeView;
        const QModelIndex index = tree->treeModel()->find(path);
        ASSERT_TRUE(index.isValid());
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            tree->expand(parent);
        tree->setFocus();
        tree->setCurrentIndex(index);
    }

    // The current group of the window's mode as a tree path.
    QVariantList currentGroupPath() const
    {
        TDm_Begroten &m = window->begroten();
        QVariantList path{m.wwTable_Klanten.value(QStringLiteral("AdresId")), m.wwTable_Project.value(QStringLiteral("ProjectId"))};
        if (m.locatieModus())
            path << m.wwTable_ProLoc.value(QStringLiteral("ProLocId")) << m.wwTable_LocGrp.value(QStringLiteral("LocGrpId"));
        else
            path << m.wwTable_ProGrp.value(QStringLiteral("ProGrpId"));
        return path;
    }

    double footer(const char *field) const
    {
        const QString text = window->wwDBGrid->footerText(QLatin1String(field));
        return QString(text).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }

    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<TForm_Begroting> window;
    qint64 meter = 0, tegel = 0, zand = 0, tiles = 0;
};
