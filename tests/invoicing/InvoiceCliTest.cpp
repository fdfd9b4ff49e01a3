#include "database/Table.h"
#include "database/TableId.h"
#include "support/Administration.h"
#include "support/CliRun.h"

#include <QStringList>

namespace {

class InvoiceCliTest : public CliDemoTest {
protected:
    CliRun run(const QStringList &arguments)
    {
        return runCli(QStringList{"--data", m_dir.path()} + arguments);
    }

    // The relation number of a demo customer, by its search code.
    QString relnr(const QString &searchCode)
    {
        Administration administration(m_dir.path());
        Table customers;
        administration.dbf.OpenTable(customers, TableId::Customers);
        return customers.lookup(QStringLiteral("Zoekcode"), {searchCode}, QStringLiteral("Relnr")).toString();
    }

    static QList<QStringList> rows(const QString &out)
    {
        QList<QStringList> result;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result << line.split(QLatin1Char('\t'));
        return result;
    }

    static QStringList column(const QList<QStringList> &table, int index)
    {
        QStringList values;
        for (const QStringList &row : table)
            values << row.value(index);
        return values;
    }
};

TEST_F(InvoiceCliTest, DemoHasOpenLinesAndBookedInvoices)
{
    EXPECT_TRUE(demoRun.out.contains(QStringLiteral("Geboekte facturen: 7"))) << demoRun.out.toStdString();

    const CliRun all = run({"invoices"});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    const QList<QStringList> invoices = rows(all.out);
    EXPECT_EQ(column(invoices, 0),
              QStringList({"2025087", "2025088", "2026001", "2026002", "2026003", "2026004", "2026005"}));
    for (const QStringList &invoice : invoices)
        EXPECT_EQ(invoice.size(), 8);

    const CliRun open = run({"invoices", "--open"});
    EXPECT_EQ(column(rows(open.out), 0), QStringList({"2026002", "2026003", "2026005"}));
    const CliRun paid = run({"invoices", "--paid"});
    EXPECT_EQ(column(rows(paid.out), 0), QStringList({"2025087", "2025088", "2026001", "2026004"}));

    const CliRun lines = run({"invoice", "lines", relnr(QStringLiteral("BAKKER"))});
    ASSERT_EQ(lines.code, 0) << lines.err.toStdString();
    const QList<QStringList> bakker = rows(lines.out);
    ASSERT_EQ(bakker.size(), 6);  // three articles, two work times, one typed line
    EXPECT_TRUE(column(bakker, 4).join(QLatin1Char('|')).contains(QStringLiteral("Werktijd van: 7:30:00 tot: 16:15:00")));
    EXPECT_TRUE(column(bakker, 2).contains(QStringLiteral("8.75")));
    const CliRun history = run({"invoice", "lines", relnr(QStringLiteral("BAKKER")), "--history"});
    EXPECT_EQ(rows(history.out).size(), 2);
    for (const QStringList &line : rows(history.out))
        EXPECT_EQ(line.value(9), QStringLiteral("2"));
}

TEST_F(InvoiceCliTest, AddComputesTheLineTotal)
{
    const QString customer = relnr(QStringLiteral("VISSER"));
    const CliRun added = run({"invoice", "add", customer, "--text", "Haag knippen", "--qty", "3", "--price", "19.99",
                              "--discount", "12.5", "--date", "01-12-2026", "--vat", "L"});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    const QStringList line = rows(added.out).value(0);
    EXPECT_EQ(line.value(0), QStringLiteral("01-12-2026"));
    EXPECT_EQ(line.value(7), QStringLiteral("52.4739"));
    EXPECT_EQ(line.value(8), QStringLiteral("L"));
    EXPECT_EQ(line.value(9), QStringLiteral("0"));
    EXPECT_EQ(rows(run({"invoice", "lines", customer}).out).size(), 1);
}

TEST_F(InvoiceCliTest, BadInputIsRefusedWithAReason)
{
    const QString customer = relnr(QStringLiteral("VISSER"));
    struct Case {
        QStringList arguments;
        int code;
        const char *message;
    };
    const Case cases[] = {
        {{"invoice", "add", customer, "--text", "x", "--qty", "drie", "--price", "1"}, 2, "geen getal"},
        {{"invoice", "add", customer, "--text", "x", "--qty", "1", "--price", "1,2,3"}, 2, "geen getal"},
        {{"invoice", "add", customer, "--text", "x", "--qty", "1", "--price", "1", "--discount", "150"}, 2, "100%"},
        {{"invoice", "add", customer, "--qty", "1", "--article", "BESTAATNIET"}, 1, "bestaat niet"},
        {{"invoice", "add", "999999", "--text", "x", "--qty", "1", "--price", "1"}, 1, "Klant 999999 bestaat niet"},
        {{"invoice", "add", customer, "--text", "x", "--qty", "1", "--price", "1", "--unit", "xyz"}, 1, "Eenheid"},
        {{"invoice", "pay", "2099999", "10"}, 1, "bestaat niet"},
        {{"invoice", "pay", "2026003", "tien"}, 2, "geen geldig bedrag"},
        {{"invoice", "pay", "2026003", "10", "--journal", "Spaarpot"}, 2, "Onbekend dagboek"},
        {{"invoices", "--open", "--paid"}, 2, "Kies"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.contains(QLatin1String(c.message))) << result.err.toStdString();
    }
    EXPECT_TRUE(run({"invoice", "lines", customer}).out.isEmpty());
}

TEST_F(InvoiceCliTest, PayBooksOnTheInvoiceAndShowsWhatIsStillOpen)
{
    const QStringList before = rows(run({"invoices", "--open"}).out).value(1);
    ASSERT_EQ(before.value(0), QStringLiteral("2026003"));
    const QString total = before.value(4);
    const CliRun part = run({"invoice", "pay", "2026003", "100", "--date", "05-12-2026", "--journal", "Giro"});
    ASSERT_EQ(part.code, 0) << part.err.toStdString();
    EXPECT_TRUE(part.out.contains(QStringLiteral("(Giro)")));
    EXPECT_EQ(run({"invoices", "--open"}).out.count(QStringLiteral("2026003")), 1);

    const QString rest = QString::number(total.toDouble() - 100, 'f', 2);
    ASSERT_EQ(run({"invoice", "pay", "2026003", rest}).code, 0);
    const QList<QStringList> paid = rows(run({"invoices", "--paid"}).out);
    EXPECT_TRUE(column(paid, 0).contains(QStringLiteral("2026003")));
    for (const QStringList &invoice : paid)
        EXPECT_EQ(invoice.value(6), QStringLiteral("0.00"));
}

} // namespace
