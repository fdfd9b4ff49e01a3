/*
 * Tests copying and pasting estimates through clipboard table files, named with a leading ~, in
 * the administration folder, and moving a project to another administration as a zip archive. Each
 * test starts from a fresh copy of the demo administration. The fixture opens an Administration
 * and a TDm_Begroten module on it; some tests drive EstimateCopy and ProjectTransfer directly,
 * others the command line. Results are checked by SQL counts over the table files, by the keys
 * that pasted rows point to, by the project totals the CLI prints, by the presenter's last text
 * and by which clipboard files are left.
 */
#include "DemoAdministration.h"

#include "database/EngineError.h"
#include "database/TableId.h"
#include "estimating/EstimateClipboard.h"
#include "estimating/EstimateCopy.h"
#include "estimating/ProjectTransfer.h"
#include "estimating/TDm_Begroten.h"
#include "support/Administration.h"
#include "support/ScriptedPresenter.h"
#include "database/maintenance/ZipReader.h"
#include "database/maintenance/ZipWriter.h"

#include <QFile>

#include <memory>

namespace {

// The totals of project-totals without the stored-on-project lines, for comparing projects.
QString totals(const CliRun &run)
{
    // Empty lines are skipped; only the first six lines of the output are compared, so the later
    // lines, which may differ between projects, play no part.
    QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(0, 6).join(QLatin1Char('\n'));
}

class EstimateCopyTest : public DemoAdministrationTest {
protected:
    void SetUp() override
    {
        // The base SetUp must succeed first; its fatal failure stops this SetUp before the
        // administration is opened.
        ASSERT_NO_FATAL_FAILURE(DemoAdministrationTest::SetUp());
        administration = std::make_unique<Administration>(path());
        // The module is built from the administration's dbf and system, so it must not outlive the
        // administration.
        module = std::make_unique<TDm_Begroten>(administration->dbf, administration->system);
        ASSERT_TRUE(module->isReady());
    }

    void TearDown() override
    {
        // Released in reverse order of creation: the module before the administration it was built
        // on.
        module.reset();
        administration.reset();
    }

    qint64 projectId(const QString &number) const
    {
        // Gives 0 when no project has this number, since the empty result converts to 0.
        return value("0Projct.db", "SELECT ProjectId FROM t.records WHERE Projectnummer = ?", {number}).toLongLong();
    }
    int count(const QString &file, const QString &condition, const QVariantList &params) const
    {
        // The condition is pasted into the SQL text; only params are bound.
        return value(file, "SELECT count(*) FROM t.records WHERE " + condition, params).toInt();
    }

    ScriptedPresenter presenter;
    std::unique_ptr<Administration> administration;
    std::unique_ptr<TDm_Begroten> module;
};

TEST_F(EstimateCopyTest, projectPastedUnderAnotherCustomerHasEqualTotalsAndItsOwnKeys)
{
    // An empty norm clipboard file proves that pasting removes only the estimate's own clipboard
    // files.
    QFile norms(path("~Norm.db"));  // a clipboard of the norm register stays
    ASSERT_TRUE(norms.open(QIODevice::WriteOnly));
    norms.close();
    const CliRun copied = cli({"copy-project", "1002", "--customer", "3"});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    // The new project takes the next free number, 1005, and belongs to customer 3.
    EXPECT_EQ(copied.out, "Project 1002 geplakt als project 1005 van klant 3\n");
    EXPECT_EQ(clipboardFiles(), QStringList{"~Norm.db"});
    EXPECT_EQ(totals(cli({"project-totals", "1005"})), totals(cli({"project-totals", "1002"})));

    const qint64 source = projectId("1002"), target = projectId("1005");
    EXPECT_EQ(value("0Projct.db", "SELECT AdresId FROM t.records WHERE ProjectId = ?", {target}).toInt(), 3);
    // For each per-project table, the copy must have rows and exactly as many as the source.
    for (const char *file : {"0ProLoc.db", "0LocGrp.db", "0ProGrp.db", "0ProWrk.db", "0ProDet.db", "0ProUit.db", "0Loon.db"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(count(file, "ProjectId = ?", {target}), 0);
        EXPECT_EQ(count(file, "ProjectId = ?", {target}), count(file, "ProjectId = ?", {source}));
    }
    // Every line of the copy hangs under the copy's groups and wage rates, never the source's.
    LocalSql sql;
    // The query counts lines of the copy whose wage rate, location group or project group is not a
    // row of the copy itself; ?1 binds the same id each time.
    sql.attach("w", path("0ProWrk.db"));
    sql.attach("l", path("0Loon.db"));
    sql.attach("lg", path("0LocGrp.db"));
    sql.attach("pg", path("0ProGrp.db"));
    EXPECT_EQ(sql.value("SELECT count(*) FROM w.records WHERE ProjectId = ?1 AND (Uurloon NOT IN (SELECT LoonId FROM l.records WHERE ProjectId = ?1)"
                        " OR LocGrpId NOT IN (SELECT LocGrpId FROM lg.records WHERE ProjectId = ?1)"
                        " OR ProGrpId NOT IN (SELECT ProGrpId FROM pg.records WHERE ProjectId = ?1))",
                        {target}).toInt(), 0);
    EXPECT_EQ(cli({"project-totals", "1005"}).out.contains("VcUren=95.040"), true);
}

TEST_F(EstimateCopyTest, groupPastedIntoAProjectWithoutLocationsTwiceReusesTheGroup)
{
    // A group of project 1002 goes into project 1003, which has no locations.
    ASSERT_TRUE(module->goToProjectNumber("1002"));
    // copyProjectGroup copies the current group record, so the first group is selected beforehand.
    module->wwTable_ProGrp.first();
    const qint64 group = module->wwTable_ProGrp.value("ProGrpId").toLongLong();
    const int lines = count("0ProWrk.db", "ProGrpId = ?", {group});
    ASSERT_GT(lines, 0);
    EstimateCopy copy(*module);
    ASSERT_TRUE(copy.copyProjectGroup());
    // A group copy leaves groups, not a project, on the clipboard.
    EXPECT_FALSE(EstimateCopy::hasProject(administration->dbf));
    EXPECT_TRUE(EstimateCopy::hasGroups(administration->dbf));
    ASSERT_TRUE(module->goToProjectNumber("1003"));
    ASSERT_FALSE(module->projectLocatie());
    const qint64 target = module->wwTable_Project.value("ProjectId").toLongLong();
    const int before = count("0ProWrk.db", "ProjectId = ?", {target});
    const int groupsBefore = count("0ProGrp.db", "ProjectId = ?", {target});
    ASSERT_TRUE(copy.pasteGroups()) << presenter.lastText().toStdString();
    // A successful paste removes the clipboard files.
    EXPECT_TRUE(clipboardFiles().isEmpty());
    EXPECT_EQ(count("0ProWrk.db", "ProjectId = ?", {target}), before + lines);
    EXPECT_EQ(count("0ProGrp.db", "ProjectId = ?", {target}), groupsBefore + 1);

    // The same group again: the project group and location are reused, a location group is added.
    ASSERT_TRUE(module->goToProjectNumber("1002"));
    module->wwTable_ProGrp.first();
    ASSERT_TRUE(copy.copyProjectGroup());
    ASSERT_TRUE(module->goToProjectNumber("1003"));
    const int locationGroups = count("0LocGrp.db", "ProjectId = ?", {target});
    ASSERT_TRUE(copy.pasteGroups());
    EXPECT_EQ(count("0ProWrk.db", "ProjectId = ?", {target}), before + 2 * lines);
    EXPECT_EQ(count("0ProGrp.db", "ProjectId = ?", {target}), groupsBefore + 1);
    EXPECT_EQ(count("0LocGrp.db", "ProjectId = ?", {target}), locationGroups + 1);
}

TEST_F(EstimateCopyTest, successiveGroupCopiesArePastedTogether)
{
    ASSERT_TRUE(module->goToProjectNumber("1003"));
    EstimateCopy copy(*module);
    Table &groups = module->wwTable_ProGrp;
    ASSERT_GE(groups.recordCount(), 2);
    int lines = 0;
    // Each copyProjectGroup adds to the clipboard, so both groups' lines arrive with one paste.
    for (int row : {0, 1}) {
        groups.moveTo(row);
        lines += count("0ProWrk.db", "ProGrpId = ?", {groups.value("ProGrpId")});
        ASSERT_TRUE(copy.copyProjectGroup());
    }
    ASSERT_TRUE(module->goToProjectNumber("1004"));
    const qint64 target = module->wwTable_Project.value("ProjectId").toLongLong();
    const int before = count("0ProWrk.db", "ProjectId = ?", {target});
    ASSERT_TRUE(copy.pasteGroups());
    EXPECT_EQ(count("0ProWrk.db", "ProjectId = ?", {target}), before + lines);
}

TEST_F(EstimateCopyTest, pastedLinesKeepTheirAmountsAndTakeTheTargetsFirstWageRate)
{
    ASSERT_TRUE(module->goToProjectNumber("1002"));
    module->wwTable_ProWerk.first();
    const qint64 line = module->wwTable_ProWerk.value("WerkId").toLongLong();
    const double norm = module->wwTable_ProWerk.value("Norm").toDouble();
    EstimateCopy copy(*module);
    // Only the chosen line is copied, with its detail and ProUit rows.
    ASSERT_TRUE(copy.copyLines({line}));
    ASSERT_TRUE(module->goToProjectNumber("1003"));
    const qint64 target = module->wwTable_Project.value("ProjectId").toLongLong();
    // The first group is made current, where the lines are pasted.
    module->wwTable_ProGrp.first();
    const int before = count("0ProWrk.db", "ProjectId = ?", {target});
    ASSERT_TRUE(copy.pasteLines()) << presenter.lastText().toStdString();
    EXPECT_EQ(count("0ProWrk.db", "ProjectId = ?", {target}), before + 1);
    // The highest WerkId is taken as the pasted line, since it is the row just added.
    const qint64 pasted = value("0ProWrk.db", "SELECT max(WerkId) FROM t.records").toLongLong();
    EXPECT_EQ(value("0ProWrk.db", "SELECT Norm FROM t.records WHERE WerkId = ?", {pasted}).toDouble(), norm);
    // The wage rate is mapped to the target project's lowest LoonId, while the norm is kept.
    EXPECT_EQ(value("0ProWrk.db", "SELECT Uurloon FROM t.records WHERE WerkId = ?", {pasted}).toLongLong(),
              value("0Loon.db", "SELECT min(LoonId) FROM t.records WHERE ProjectId = ?", {target}).toLongLong());
    EXPECT_EQ(count("0ProDet.db", "ProWerkId = ?", {pasted}), count("0ProDet.db", "ProWerkId = ?", {line}));
    EXPECT_EQ(count("0ProUit.db", "ProWerkId = ?", {pasted}), count("0ProUit.db", "ProWerkId = ?", {line}));
    EXPECT_TRUE(clipboardFiles().isEmpty());
}

TEST_F(EstimateCopyTest, projectCopyAfterAGroupCopyHoldsOnlyTheProject)
{
    ASSERT_TRUE(module->goToProjectNumber("1003"));
    module->wwTable_ProGrp.first();
    EstimateCopy copy(*module);
    // The later project copy replaces the group on the clipboard, so the paste carries exactly the
    // lines of project 1004.
    ASSERT_TRUE(copy.copyProjectGroup());
    ASSERT_TRUE(module->goToProjectNumber("1004"));
    ASSERT_TRUE(copy.copyProject());
    // The customer located here in wwTable_Klanten is the one the pasted project is placed under.
    ASSERT_TRUE(module->wwTable_Klanten.locate("Relnr", {"8"}));
    const qint64 pasted = copy.pasteProject();
    ASSERT_NE(pasted, 0);
    EXPECT_EQ(count("0ProWrk.db", "ProjectId = ?", {pasted}), count("0ProWrk.db", "ProjectId = ?", {projectId("1004")}));
}

TEST_F(EstimateCopyTest, failedPasteChangesNothingAndKeepsTheClipboard)
{
    ASSERT_TRUE(module->goToProjectNumber("1002"));
    EstimateCopy copy(*module);
    ASSERT_TRUE(copy.copyProject());
    const QStringList clipboard = clipboardFiles();
    const QVariant projects = value("0Projct.db", "SELECT count(*) FROM t.records");
    const QVariant lines = value("0ProWrk.db", "SELECT count(*) FROM t.records");
    const QVariant setting = administration->system.setting("ProjectNr");
    int rows = 0;
    // The hook throws on the 20th row written, in the middle of the paste.
    copy.rowWritten = [&] {
        if (++rows == 20)
            throw EngineError(EngineError::General, "Schijf vol");
    };
    EXPECT_EQ(copy.pasteProject(), 0);
    EXPECT_TRUE(presenter.lastText().startsWith(EstimateCopy::pasteFailedText()));
    EXPECT_TRUE(presenter.lastText().contains("Schijf vol"));
    // After the failure, the project and line counts, the ProjectNr setting and the clipboard
    // files are all as before.
    EXPECT_EQ(value("0Projct.db", "SELECT count(*) FROM t.records"), projects);
    EXPECT_EQ(value("0ProWrk.db", "SELECT count(*) FROM t.records"), lines);
    EXPECT_EQ(administration->system.setting("ProjectNr"), setting);
    EXPECT_EQ(clipboardFiles(), clipboard);

    // With the hook cleared, the same clipboard pastes, and the files are removed after that.
    copy.rowWritten = {};
    EXPECT_NE(copy.pasteProject(), 0);
    EXPECT_TRUE(clipboardFiles().isEmpty());
}

TEST_F(EstimateCopyTest, lineOfNoCopiedGroupIsReportedNotHiddenAway)
{
    const qint64 source = projectId("1002");
    LocalSql sql;
    sql.attach("w", path("0ProWrk.db"));
    // The added line has ProGrpId 0 and a LocGrpId that no location group has, so no copied group
    // owns it.
    sql.execute("INSERT INTO w.records (AdresId, ProjectId, ProGrpId, LocGrpId, Omschrijving, Aantal) VALUES (1, ?, 0, 99999, 'Los', 1)",
                {source});
    ASSERT_TRUE(module->goToProjectNumber("1002"));
    EstimateCopy copy(*module);
    ASSERT_TRUE(copy.copyProject());
    ASSERT_TRUE(module->wwTable_Klanten.locate("Relnr", {"4"}));
    const qint64 pasted = copy.pasteProject();
    ASSERT_NE(pasted, 0);
    EXPECT_EQ(presenter.lastText(), "1 regel(s) van de kopie horen bij geen gekopieerde groep en zijn niet geplakt.");
    // The pasted project has one line fewer than the source, and the message names that one line.
    EXPECT_EQ(count("0ProWrk.db", "ProjectId = ?", {pasted}) + 1, count("0ProWrk.db", "ProjectId = ?", {source}));
}

TEST_F(EstimateCopyTest, pasteWithoutClipboardSaysSo)
{
    // Removing every estimate clipboard table leaves nothing to paste; pasteProject returns 0 and
    // says so.
    ASSERT_TRUE(EstimateClipboard::remove(administration->dbf, EstimateClipboard::estimateTables()));
    ASSERT_TRUE(module->goToProjectNumber("1002"));
    EstimateCopy copy(*module);
    EXPECT_EQ(copy.pasteProject(), 0);
    EXPECT_EQ(presenter.lastText(), EstimateCopy::nothingToPasteText());
}

// ---- Transfer between installations -------------------------------------------------------

TEST_F(EstimateCopyTest, projectMovesBetweenAdministrationsWithTheSameTotals)
{
    // The module is released, so from here on only the CLI and SQL work on the folder.
    module.reset();
    QTemporaryDir other;
    const QString archive = other.filePath("project.zip");
    const CliRun out = cli({"transfer-out", "1004", archive});
    ASSERT_EQ(out.code, 0) << out.err.toStdString();

    // The target is a second fresh demo copy, separate from the source administration.
    QTemporaryDir target;
    ASSERT_NO_FATAL_FAILURE(demo().copyTo(target.path()));
    // The demo leaves a project on the clipboard: kept unless --replace.
    const CliRun kept = cli({"transfer-in", archive, "--customer", "7"}, target.path());
    EXPECT_EQ(kept.code, 1);
    EXPECT_TRUE(kept.err.contains("--replace"));
    // With --replace the clipboard left by the demo is overwritten and the project arrives as 1005
    // of customer 7.
    const CliRun in = cli({"transfer-in", archive, "--customer", "7", "--replace"}, target.path());
    ASSERT_EQ(in.code, 0) << in.err.toStdString();
    EXPECT_TRUE(in.out.contains("geplakt als project 1005 van klant 7"));
    EXPECT_EQ(totals(cli({"project-totals", "1005"}, target.path())), totals(cli({"project-totals", "1004"})));
    // After the transfer no clipboard files and no .transfer working entries are left in the
    // target.
    EXPECT_TRUE(QDir(target.path()).entryList({"~*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(target.path()).entryList({".transfer*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(EstimateCopyTest, hostileArchivesAreRefusedAndWriteNothing)
{
    ASSERT_TRUE(module->goToProjectNumber("1002"));
    ASSERT_TRUE(EstimateCopy(*module).copyProject());
    QTemporaryDir scratch;
    const QString good = scratch.filePath("good.zip");
    QString problem;
    // A settings copy left by a failed conversion holds the login: it never leaves with the project.
    QFile settingsCopy(path("~System.db"));
    ASSERT_TRUE(settingsCopy.open(QIODevice::WriteOnly));
    settingsCopy.close();
    ASSERT_TRUE(ProjectTransfer::exportClipboard(administration->dbf, good, &problem)) << problem.toStdString();
    {
        ZipReader written(good);
        QStringList entries;
        for (int i = 0; i < written.entryCount(); ++i)
            entries << written.entryName(i);
        EXPECT_EQ(entries, QStringList({"~Loon.db", "~Projct.db", "~ProLoc.db", "~LocGrp.db", "~ProGrp.db", "~ProWrk.db",
                                        "~ProDet.db", "~ProUit.db"}));
    }
    ASSERT_TRUE(QFile::remove(path("~System.db")));
    // The bytes of the lines' clipboard table are kept to build the test archives; the clipboard
    // itself is then removed.
    QFile lines(EstimateClipboard::path(administration->dbf, TableId::WorkLines));
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    const QByteArray table = lines.readAll();
    lines.close();
    ASSERT_TRUE(EstimateClipboard::remove(administration->dbf, EstimateClipboard::estimateTables()));

    // A table of another structure under the name of the lines' copy.
    QFile projects(path("0Projct.db"));
    ASSERT_TRUE(projects.open(QIODevice::ReadOnly));
    const QByteArray otherStructure = projects.readAll();

    struct Case {
        const char *name;
        QList<std::pair<QString, QByteArray>> entries;
        const char *problem;
    };
    // Names that climb out of the folder, absolute paths and drive paths are refused; so are bytes
    // that are no table, a table of another structure, a name that appears twice ignoring case and
    // folder, and an archive holding no known estimate table.
    const QList<Case> cases{
        {"zip slip", {{"../~ProWrk.db", table}}, "ongeldige naam"},
        {"absolute", {{"/tmp/~ProWrk.db", table}}, "ongeldige naam"},
        {"drive", {{"C:\\data\\~ProWrk.db", table}}, "ongeldige naam"},
        {"not a table", {{"~ProWrk.db", "#!/bin/sh\nrm -rf /\n"}}, "geen geldige tabel"},
        {"other structure", {{"~ProWrk.db", otherStructure}}, "andere opbouw"},
        {"twice", {{"~ProWrk.db", table}, {"sub/~PROWRK.DB", table}}, "meer dan eens"},
        {"nothing known", {{"~Norm.db", table}, {"readme.txt", "x"}}, "geen gekopieerd project"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = scratch.filePath(QString::fromLatin1(c.name) + ".zip");
        ZipWriter writer(archive);
        for (const auto &[name, data] : c.entries)
            ASSERT_TRUE(writer.addData(name, data));
        ASSERT_TRUE(writer.commit());
        // The confirmation callback returns true, so each failure comes from the archive and not
        // from a declined replace.
        EXPECT_EQ(ProjectTransfer::importClipboard(administration->dbf, archive, [] { return true; }, &problem),
                  ProjectTransfer::ImportResult::Failed);
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
        // A refused archive writes no clipboard file, and no ~ProWrk.db appears beside the
        // archives.
        EXPECT_TRUE(clipboardFiles().isEmpty());
        EXPECT_FALSE(QFile::exists(scratch.filePath("~ProWrk.db")));
    }
    EXPECT_TRUE(QDir(path()).entryList({".transfer*"}, QDir::AllEntries | QDir::Hidden).isEmpty());

    // The sound archive is read, in whatever case its names are, and asks before replacing.
    EXPECT_EQ(ProjectTransfer::importClipboard(administration->dbf, good, {}, &problem), ProjectTransfer::ImportResult::Imported);
    EXPECT_EQ(clipboardFiles().size(), 8);
    EXPECT_EQ(ProjectTransfer::importClipboard(administration->dbf, good, [] { return false; }, &problem),
              ProjectTransfer::ImportResult::Declined);
}

} // namespace
