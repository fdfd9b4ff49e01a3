#include "database/Table.h"
#include "database/TableId.h"
#include "invoicing/AccountingExport.h"
#include "support/Administration.h"
#include "support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

class InvoicePrintCliTest : public CliDemoTest {
protected:
    void SetUp() override
    {
        CliDemoTest::SetUp();
        if (HasFatalFailure())
            return;
        QFile layout(QDir(m_dir.path()).filePath(QStringLiteral("factuur.rtf")));
        ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
        layout.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 [NAAM]\\par Factuur [FACTUURNR]\\par [REGEL]\\par}");
        layout.close();
        const CliRun set = run({"settings", "FactuurLayout=" + layout.fileName()});
        ASSERT_EQ(set.code, 0) << set.err.toStdString();
        bakker = relnr(QStringLiteral("BAKKER"));
    }

    CliRun run(const QStringList &arguments) { return runCli(QStringList{"--data", m_dir.path()} + arguments); }

    QString relnr(const QString &searchCode)
    {
        Administration administration(m_dir.path());
        Table customers;
        administration.dbf.OpenTable(customers, TableId::Customers);
        return customers.lookup(QStringLiteral("Zoekcode"), {searchCode}, QStringLiteral("Relnr")).toString();
    }

    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    int invoiceCount() { return int(run({"invoices"}).out.count(QLatin1Char('\n'))); }

    QString bakker;
};

TEST_F(InvoicePrintCliTest, InvoiceIsBookedOnlyWithBook)
{
    const CliRun preview = run({"print", "invoice", bakker, "--pdf", file("voorbeeld.pdf")});
    ASSERT_EQ(preview.code, 0) << preview.err.toStdString();
    EXPECT_TRUE(isPdf(file("voorbeeld.pdf")));
    EXPECT_TRUE(preview.out.contains(QStringLiteral("niet geboekt")));
    EXPECT_EQ(invoiceCount(), 7);

    const CliRun booked = run({"print", "invoice", bakker, "--date", "10-12-2026", "--book", "--pdf", file("f.pdf")});
    ASSERT_EQ(booked.code, 0) << booked.err.toStdString();
    EXPECT_TRUE(booked.out.startsWith(QStringLiteral("Factuur 2026006: 6 regels, totaal 1.056,27, geboekt")))
        << booked.out.toStdString();
    EXPECT_TRUE(run({"invoices", "--unexported"}).out.contains(QStringLiteral("2026006\t10-12-2026\t888.95\t167.32\t1056.27")));
    EXPECT_TRUE(run({"invoice", "lines", bakker}).out.isEmpty());

    const CliRun copy = run({"print", "copy-invoice", "2026006", "--pdf", file("kopie.pdf")});
    ASSERT_EQ(copy.code, 0) << copy.err.toStdString();
    EXPECT_TRUE(copy.out.contains(QStringLiteral("totaal 1.056,27")));
}

TEST_F(InvoicePrintCliTest, NumbersThatCannotBeBookedWriteNothing)
{
    struct Case {
        QString number;
        QString message;
    };
    for (const Case &c : {Case{"2026003", "Dit nummer bestaat al!"}, Case{"12345678901", "hoogstens 10 tekens"}}) {
        const CliRun refused = run({"print", "invoice", bakker, "--number", c.number, "--book", "--pdf", file("x.pdf")});
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(c.message)) << refused.err.toStdString();
        EXPECT_FALSE(QFile::exists(file("x.pdf")));
    }
    const CliRun slip = run({"print", "packing-slip", bakker, "--number", "A7", "--book", "--pdf", file("x.pdf")});
    EXPECT_EQ(slip.code, 1);
    EXPECT_EQ(invoiceCount(), 7);
    EXPECT_EQ(run({"print", "invoice", bakker, "--vat", "half", "--pdf", file("x.pdf")}).code, 2);
    const CliRun missing = run({"print", "invoice", bakker});
    EXPECT_EQ(missing.code, 2);
}

TEST_F(InvoicePrintCliTest, AccountingExportIsASubCaseOfExport)
{
    const QString folder = file("boekhouding");
    ASSERT_TRUE(QDir().mkpath(folder));
    const CliRun exported = run({"export", "accounting", folder});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains(QStringLiteral("3 facturen gemarkeerd"))) << exported.out.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(AccountingExport::fileName(QDate::currentDate(), 0))));
    EXPECT_TRUE(run({"invoices", "--unexported"}).out.isEmpty());
    EXPECT_EQ(run({"export", "accounting", file("bestaat-niet")}).code, 1);

    ASSERT_TRUE(QDir().mkpath(file("csv")));
    const CliRun tables = run({"export", file("csv"), "14"});
    ASSERT_EQ(tables.code, 0) << tables.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(file("csv")).filePath(QStringLiteral("0Adres.csv"))));
}

TEST_F(InvoicePrintCliTest, RemindersListsAndVatOverview)
{
    const CliRun first = run({"print", "reminders", "--level", "1", "--book", "--pdf", file("h1.pdf")});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral(", geboekt,"))) << first.out.toStdString();
    const CliRun again = run({"print", "reminders", "--level", "1", "--pdf", file("h1b.pdf")});
    EXPECT_TRUE(again.out.contains(QStringLiteral("geen facturen"))) << again.out.toStdString();
    const CliRun second = run({"print", "reminders", "--level", "2", "--pdf", file("h2.pdf")});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_TRUE(isPdf(file("h2.pdf")));
    EXPECT_EQ(run({"print", "reminders", "--level", "4", "--pdf", file("h4.pdf")}).code, 2);

    const CliRun open = run({"print", "open-items"});
    ASSERT_EQ(open.code, 0) << open.err.toStdString();
    EXPECT_TRUE(open.out.contains(QStringLiteral("3 facturen, open 3.807,65"))) << open.out.toStdString();

    const CliRun vat = run({"print", "vat-overview", "--from", "01-06-2026", "--to", "30-11-2026", "--pdf", file("btw.pdf")});
    ASSERT_EQ(vat.code, 0) << vat.err.toStdString();
    EXPECT_TRUE(vat.out.contains(QStringLiteral("5 facturen, omzet 7.401,08, btw 1.481,46"))) << vat.out.toStdString();
    EXPECT_EQ(run({"print", "vat-overview", "--from", "01-12-2026", "--to", "01-11-2026", "--pdf", file("b.pdf")}).code, 2);
}

} // namespace
