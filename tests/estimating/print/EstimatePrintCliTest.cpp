#include "cli/CommandLine.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "support/CliRun.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using EstimatePrintCliTest = CliDemoTest;

// The demo's first project number.
QString demoProject(const CliRun &run)
{
    Q_UNUSED(run);
    return QStringLiteral("1002");
}

TEST_F(EstimatePrintCliTest, EveryDocumentOfADemoProjectPrints)
{
    for (const char *doc : {"begroting", "offerte", "opmeetstaat", "detailstaat", "factuur", "werkbegroting"}) {
        const QString pdf = path(QStringLiteral("%1.pdf").arg(QLatin1String(doc)));
        const CliRun run = runCli({"--data", m_dir.path(), "print", "estimate", demoProject(demoRun), "--doc", doc, "--logo", "--pdf", pdf});
        EXPECT_EQ(run.code, 0) << doc << run.err.toStdString();
        EXPECT_TRUE(isPdf(pdf)) << doc;
        EXPECT_TRUE(run.out.contains(QStringLiteral("pagina"))) << run.out.toStdString();
    }
}

TEST_F(EstimatePrintCliTest, RefusedOptionsSayWhyAndWriteNothing)
{
    const QString pdf = path(QStringLiteral("x.pdf"));
    const QList<QStringList> refused = {
        {"print", "estimate", "1002", "--doc", "brief", "--pdf", pdf},
        {"print", "estimate", "1002", "--doc", "offerte", "--vat", "half", "--pdf", pdf},
        {"print", "estimate", "1002", "--doc", "offerte", "--amounts", "regeltotalen,alles", "--pdf", pdf},
        {"print", "estimate", "1002", "--doc", "offerte", "--desired", "veel", "--pdf", pdf},
        {"print", "estimate", "1002", "--doc", "offerte", "--book", "--pdf", pdf},
        {"print", "estimate", "1002", "--doc", "offerte", "--short", "--pricelist", "--pdf", pdf},
        {"print", "estimate", "1002", "--doc", "offerte"},
    };
    for (const QStringList &arguments : refused) {
        const CliRun run = runCli(QStringList{"--data", m_dir.path()} + arguments);
        EXPECT_NE(run.code, 0) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(pdf));
    const CliRun missing = runCli({"--data", m_dir.path(), "print", "estimate", "9999", "--doc", "offerte", "--pdf", pdf});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("bestaat niet")));
}

TEST_F(EstimatePrintCliTest, ABookedInvoiceAdvancesTheCounterOnce)
{
    const QString pdf = path(QStringLiteral("f.pdf"));
    const CliRun preview = runCli({"--data", m_dir.path(), "print", "estimate", "1002", "--doc", "factuur", "--pdf", pdf});
    ASSERT_EQ(preview.code, 0) << preview.err.toStdString();
    EXPECT_FALSE(preview.out.contains(QStringLiteral("geboekt")));

    const CliRun booked = runCli({"--data", m_dir.path(), "print", "estimate", "1002", "--doc", "factuur", "--number", "9000101",
                                  "--book", "--pdf", pdf});
    ASSERT_EQ(booked.code, 0) << booked.err.toStdString();
    EXPECT_TRUE(booked.out.contains(QStringLiteral("Factuur 9000101 geboekt.")));

    const CliRun again = runCli({"--data", m_dir.path(), "print", "estimate", "1002", "--doc", "factuur", "--number", "9000101",
                                 "--book", "--pdf", pdf});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("Dit nummer bestaat al!")));

    const CliRun tooLong = runCli({"--data", m_dir.path(), "print", "estimate", "1002", "--doc", "factuur", "--number", "12345678901",
                                   "--book", "--pdf", pdf});
    EXPECT_EQ(tooLong.code, 1);
}

TEST_F(EstimatePrintCliTest, TheCsvExportWritesTheFileAndSaysWhere)
{
    const QString csv = path(QStringLiteral("offerte.csv"));
    const CliRun run = runCli({"--data", m_dir.path(), "export", "estimate-csv", "1002", csv, "--doc", "offerte"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("Project geëporteerd naar ") + csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"Project:\",\"1002\""));
}

} // namespace
