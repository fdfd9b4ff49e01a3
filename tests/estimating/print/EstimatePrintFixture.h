/*
 * Sets up an administration before each test with a small priced project whose figures the class
 * comment checks by hand. A static TableTemplate prepares a data directory once, and each test
 * copies it before the base SetUp opens the administration. SetUp then adds the VAT codes, the
 * settings, the units and the project, and it sets up the TDm_Begroten module over them. The
 * project is built in a fixed order: group register rows, then the customer, the project and the
 * hourly rate, and then the groups with their lines. texts and pageTexts flatten a
 * report::PageModel into strings so that tests can search the printed output.
 */
#pragma once

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "documents/report/Page.h"
#include "documents/report/PageModel.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"
#include "support/AdministrationFixture.h"
#include "support/ScriptedPresenter.h"
#include "support/TableTemplate.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include <memory>

// A small project with figures checked by hand (locations off, 10 % surcharge on material):
//
//   10 Grondwerk   Grond afgraven        10 m2 × 0,5 h × 40,00           = 200,00  labour H
//                  Zand aanvoeren         3 m3 × 25,00 × 1,10            =  82,50  material L
//   20 Bestrating  Klinkers leggen       20 m2 × 0,4 h × 40,00           = 320,00  labour H
//                                        20 m2 × 12,345 × 1,10           = 271,59  material H
//                  Stelpost verlichting   1 × 150,00 (provisional)       = 150,00  subcontract H
//
// Total excl. VAT 1.024,09; 21 % over 941,59 = 197,73; 9 % over 82,50 = 7,43; incl. 1.229,25.
class EstimatePrintFixture : public AdministrationFixture {
protected:
    void SetUp() override
    {
        // The template is static, so its lambda runs once per test binary. It constructs an
        // Administration and a TDm_Begroten module and opens the post-calculation, invoice
        // overview and invoice line tables in the template directory; every test then starts from
        // a copy of what that leaves behind.
        static const TableTemplate tables([](const QString &directory) {
            Administration administration(directory);
            TDm_Begroten module(administration.dbf, administration.system);
            Table postCalculation;
            administration.dbf.OpenTable(postCalculation, TableId::PostCalcLines);
            Table overview;
            administration.dbf.OpenTable(overview, TableId::InvoiceOverview);
            Table lines;
            administration.dbf.OpenTable(lines, TableId::InvoiceLines);
        });
        // The copy has to be in place before AdministrationFixture::SetUp runs.
        // ASSERT_NO_FATAL_FAILURE ends SetUp at this point if the copy failed.
        ASSERT_NO_FATAL_FAILURE(tables.copyTo(m_data.path()));
        AdministrationFixture::SetUp();
        // Code H at 21 % and code L at 9 % are the two rates that the hand-calculated figures use.
        // LineData defaults every VAT field to H, so only an explicit L changes the rate.
        system->wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        system->wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 0});
        // Two decimals make amounts round to cents, for example 20 × 12,345 × 1,10 = 271,587,
        // which prints as 271,59.
        setSetting(QStringLiteral("Decimalen"), 2);
        setSetting(QStringLiteral("Bedrijf"), QStringLiteral("Groen & Grond"));
        setSetting(QStringLiteral("OfferteLayout"), fixture(QStringLiteral("offerte.rtf")));
        setSetting(QStringLiteral("OfferteVoet"), fixture(QStringLiteral("offertevoet.rtf")));
        // The invoice uses the same layout and footer files as the quote, so invoice tests need no
        // layout of their own.
        setSetting(QStringLiteral("FactuurLayout"), fixture(QStringLiteral("offerte.rtf")));
        setSetting(QStringLiteral("FactuurVoet"), fixture(QStringLiteral("offertevoet.rtf")));
        // The module is constructed only after the VAT rows and settings are written, so it starts
        // on a populated administration.
        module = std::make_unique<TDm_Begroten>(*dbf, *system);
        ASSERT_TRUE(module->isReady());
        // The returned EenheidId values go into LineData::unit; 0 means a line without a unit.
        m2 = addUnit(QStringLiteral("m2"));
        m3 = addUnit(QStringLiteral("m3"));
        buildProject();
    }

    void TearDown() override
    {
        // The module was built over *dbf and *system, so it is destroyed before the base fixture
        // tears those down.
        module.reset();
        AdministrationFixture::TearDown();
    }

    static QString fixture(const QString &name)
    {
        return QDir(QStringLiteral(WENDOLIN_FIXTURES "/layout")).filePath(name);
    }

    // Appends a unit row and reads back the id that the table generated on post.
    int addUnit(const QString &abbreviation)
    {
        system->wwTable_Eh.append();
        system->wwTable_Eh.setValue(QStringLiteral("EhAfkorting"), abbreviation);
        system->wwTable_Eh.post();
        return system->wwTable_Eh.value(QStringLiteral("EenheidId")).toInt();
    }

    // buildProject fills this aggregate by position, so the field order (text, aantal, unit, norm,
    // materiaal, derden, btwLoon, btwMateriaal, stelPost) must stay as it is. norm is in hours per
    // unit: 10 × 0,5 × 40,00 = 200,00.
    struct LineData {
        QString text;
        double aantal = 0;
        int unit = 0;
        double norm = 0;
        double materiaal = 0;
        double derden = 0;
        QString btwLoon = QStringLiteral("H"), btwMateriaal = QStringLiteral("H");
        bool stelPost = false;
    };

    // GroepId takes the register id that addGroupName stored for this number. If no name was added
    // for the number, QHash::value returns 0.
    qint64 addGroup(int number)
    {
        Table &groups = module->wwTable_ProGrp;
        groups.append();
        groups.setValue(QStringLiteral("GroepNr"), number);
        groups.setValue(QStringLiteral("GroepId"), groupNames.value(number));
        groups.post();
        return groups.value(QStringLiteral("ProGrpId")).toLongLong();
    }

    // Uurloon stores the LoonId of the rate row (wage), not the amount 40,00. Materieel is always
    // 0, and the VAT codes for Materieel and Derden are always H, so only labour and material can
    // vary in VAT.
    qint64 addLine(const LineData &line)
    {
        Table &lines = module->wwTable_ProWerk;
        lines.append();
        lines.setValue(QStringLiteral("Omschrijving"), line.text);
        lines.setValue(QStringLiteral("Aantal"), line.aantal);
        lines.setValue(QStringLiteral("Eenheid"), line.unit);
        lines.setValue(QStringLiteral("Uurloon"), wage);
        lines.setValue(QStringLiteral("Norm"), line.norm);
        lines.setValue(QStringLiteral("Materiaal"), line.materiaal);
        lines.setValue(QStringLiteral("Materieel"), 0.0);
        lines.setValue(QStringLiteral("Derden"), line.derden);
        lines.setValue(QStringLiteral("StelPost"), line.stelPost);
        lines.setValue(QStringLiteral("BtwLoon"), line.btwLoon);
        lines.setValue(QStringLiteral("BtwMateriaal"), line.btwMateriaal);
        lines.setValue(QStringLiteral("BtwMaterieel"), QStringLiteral("H"));
        lines.setValue(QStringLiteral("BtwDerden"), QStringLiteral("H"));
        lines.post();
        return lines.value(QStringLiteral("WerkId")).toLongLong();
    }

    void addGroupName(int number, const QString &name)
    {
        // The register row the project group refers to by GroepId.
        Table groups;
        // A table opened separately from the module, so the row lands in the register and not in
        // the module's project views.
        dbf->OpenTable(groups, TableId::WorkGroups);
        groups.append();
        groups.setValue(QStringLiteral("GroepNummer"), number);
        groups.setValue(QStringLiteral("Omschrijving"), name);
        groups.post();
        groupNames.insert(number, groups.value(QStringLiteral("GroepId")).toLongLong());
    }

    // The order matters: group names exist before addGroup reads groupNames, and each addLine call
    // follows the addGroup it belongs to.
    void buildProject()
    {
        addGroupName(10, QStringLiteral("Grondwerk"));
        addGroupName(20, QStringLiteral("Bestrating"));
        Table &customers = module->wwTable_Klanten;
        customers.append();
        customers.setValue(QStringLiteral("Naam"), QStringLiteral("A. Bakker"));
        customers.setValue(QStringLiteral("Zoekcode"), QStringLiteral("BAKKER"));
        customers.setValue(QStringLiteral("Landcode"), QStringLiteral("NL"));
        customers.post();
        klantId = customers.value(QStringLiteral("AdresId")).toLongLong();
        Table &project = module->wwTable_Project;
        // The project row is posted once while still empty, and then edited to set its fields.
        project.append();
        project.post();
        project.edit();
        project.setValue(QStringLiteral("Projectnummer"), QStringLiteral("P-1"));
        project.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Tuin Bakker"));
        project.setValue(QStringLiteral("Locatie"), false);
        // All surcharges are 0 except material at 10 %, so the only markup in the figures is the
        // material factor 1,10.
        for (const char *field : {"OpslagLonen", "OpslagMaterieel", "OpslagDerden", "OpslagCar", "OpslagAK", "OpslagRW"})
            project.setValue(QLatin1String(field), 0.0);
        project.setValue(QStringLiteral("OpslagMateriaal"), 10.0);
        // With every provisional-surcharge flag off, the provisional line keeps exactly its
        // 150,00.
        for (const char *field : {"OpslagStelLoon", "OpslagStelMateriaal", "OpslagStelMaterieel", "OpslagStelDerden", "OpslagStelCar",
                                  "OpslagStelAlgKosten", "OpslagStelRisicoWinst"})
            project.setValue(QLatin1String(field), false);
        project.post();
        projectId = project.value(QStringLiteral("ProjectId")).toLongLong();
        // Location mode off matches the "locations off" assumption of the hand calculation.
        module->ZetLocatieModus(false);
        Table &rates = module->wwTable_Uurloon;
        rates.append();
        rates.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Hovenier"));
        rates.setValue(QStringLiteral("Uurloon"), 40.0);
        rates.post();
        wage = rates.value(QStringLiteral("LoonId")).toLongLong();

        addGroup(10);
        addLine({QStringLiteral("Grond afgraven"), 10, m2, 0.5});
        // The only line with material VAT L, and so the whole 9 % base: 3 × 25,00 × 1,10 = 82,50.
        addLine({QStringLiteral("Zand aanvoeren"), 3, m3, 0, 25.0, 0, QStringLiteral("H"), QStringLiteral("L")});
        addGroup(20);
        addLine({QStringLiteral("Klinkers leggen"), 20, m2, 0.4, 12.345});
        // No unit (0) and no hours; its 150,00 is in derden and the line is flagged as
        // provisional.
        addLine({QStringLiteral("Stelpost verlichting"), 1, 0, 0, 0, 150.0, QStringLiteral("H"), QStringLiteral("H"), true});
        // Positions the module on the finished project, so the tests start there.
        ASSERT_TRUE(module->goToProject(projectId));
    }

    // Every text of the document, page by page, in print order.
    static QStringList texts(const report::PageModel &model)
    {
        // Pages are added in index order, so the result follows the print order of the pages.
        QStringList result;
        for (int page = 0; page < model.pageCount(); ++page)
            result << pageTexts(model, page);
        return result;
    }
    // The cells and the lines of rich text (descriptions, layouts) of one page.
    static QStringList pageTexts(const report::PageModel &model, int page)
    {
        QStringList result;
        // On each page the plain text cells come first and the rich text lines second, so order
        // within a page does not follow layout position.
        for (const report::TextItem *item : model.page(page).itemsOf<report::TextItem>())
            result << item->text;
        for (const report::RichTextItem *item : model.page(page).itemsOf<report::RichTextItem>())
            for (const QString &line : item->lines)
                result << line.trimmed();
        return result;
    }

    std::unique_ptr<TDm_Begroten> module;
    ScriptedPresenter presenter;
    int m2 = 0, m3 = 0;
    qint64 wage = 0, klantId = 0, projectId = 0;
    // Maps a group number to the GroepId of its register row, filled by addGroupName.
    QHash<int, qint64> groupNames;
};
