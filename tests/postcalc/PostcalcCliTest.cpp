#include "database/TableId.h"
#include "postcalc/PostcalcOverview.h"
#include "postcalc/TDm_Nacalc.h"
#include "support/Administration.h"
#include "support/CliRun.h"

#include <QFile>
#include <QHash>

#include <array>

namespace {

// Key=value lines of a command's output.
QHash<QString, QString> values(const QString &out)
{
    QHash<QString, QString> result;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(QLatin1Char('='));
        if (at > 0)
            result.insert(line.left(at), line.mid(at + 1));
    }
    return result;
}

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

class PostcalcCliTest : public CliDemoTest {
protected:
    CliRun run(const QStringList &arguments) const { return runCli(QStringList{"--data", m_dir.path()} + arguments); }

    // The project number of a demo customer's project.
    QString projectOf(const QString &zoekcode) const
    {
        Administration administration(m_dir.path());
        Table customers, projects;
        administration.dbf.OpenTable(customers, TableId::Customers);
        administration.dbf.OpenTable(projects, TableId::Projects);
        const QVariant customer = customers.lookup(QStringLiteral("Zoekcode"), {zoekcode}, QStringLiteral("AdresId"));
        return projects.lookup(QStringLiteral("AdresId"), {customer}, QStringLiteral("Projectnummer")).toString();
    }

    int lineCount() const
    {
        Administration administration(m_dir.path());
        Table lines;
        administration.dbf.OpenTable(lines, TableId::PostCalcLines);
        return lines.recordCount();
    }

    QString writeFile(const QString &name, const QString &text) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }
};

TEST_F(PostcalcCliTest, totalsOfADemoProjectAgreeWithTheSumOfItsLines)
{
    EXPECT_TRUE(demoRun.out.contains(QStringLiteral("Nacalculatieregels:"))) << demoRun.out.toStdString();
    const QString number = projectOf(QStringLiteral("BAKKER"));
    const CliRun totals = run({"postcalc-totals", number});
    ASSERT_EQ(totals.code, 0) << totals.err.toStdString();
    const QHash<QString, QString> printed = values(totals.out);

    Administration administration(m_dir.path());
    Table projects, lines;
    administration.dbf.OpenTable(projects, TableId::Projects);
    administration.dbf.OpenTable(lines, TableId::PostCalcLines);
    const QVariant project = projects.lookup(QStringLiteral("Projectnummer"), {number}, QStringLiteral("ProjectId"));
    double hours = 0;
    std::array<double, 4> cost{};
    int counted = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (lines.value(QStringLiteral("ProjectId")) != project)
            continue;
        ++counted;
        const int kind = lines.value(QStringLiteral("RelatieCode")).toInt();
        const double quantity = lines.value(QStringLiteral("Aantal")).toDouble();
        if (kind == 0)
            hours += quantity;
        cost[size_t(kind)] += quantity * lines.value(QStringLiteral("Inkoop")).toDouble();
    }
    ASSERT_GT(counted, 10);
    for (double amount : cost)
        EXPECT_GT(amount, 0);  // the demo books every kind on this project
    EXPECT_EQ(printed.value("Uren"), twoDecimals(hours));
    EXPECT_EQ(printed.value("Loon"), twoDecimals(cost[0]));
    EXPECT_EQ(printed.value("Materiaal"), twoDecimals(cost[1]));
    EXPECT_EQ(printed.value("Derden"), twoDecimals(cost[2]));
    EXPECT_EQ(printed.value("Materieel"), twoDecimals(cost[3]));
    for (const char *field : {"VcUren", "VcLoon", "VcMateriaal", "VcMaterieel", "VcDerden"})
        EXPECT_EQ(printed.value(field),
                  twoDecimals(projects.lookup(QStringLiteral("Projectnummer"), {number}, QLatin1String(field)).toDouble()))
            << field;
    EXPECT_NE(printed.value("VcLoon"), QStringLiteral("0.00"));

    // One demo project is finished.
    const QVariant finished = projects.lookup(QStringLiteral("NacalStatus"), {1}, QStringLiteral("Projectnummer"));
    EXPECT_EQ(finished.toString(), projectOf(QStringLiteral("DEVRIES")));
}

TEST_F(PostcalcCliTest, bookBooksAWholeFileOrNothing)
{
    const QString number = projectOf(QStringLiteral("BAKKER"));
    const QString finished = projectOf(QStringLiteral("DEVRIES"));
    const QString head = QStringLiteral("datum;klant;project;soort;uitvoerende;groep;aantal;prijs;omschrijving;btw\n");
    const QString good = QStringLiteral("06-03-2026;BAKKER;%1;arbeid;RIJN;10;7,5;;Spitten;\n"
                                        "06-03-2026;bakker;%1;derden;VANDAM;10;1;250,00;Stobben frezen;\n")
                             .arg(number);
    const int before = lineCount();

    const struct {
        QString text;
        const char *error;
    } bad[] = {
        {head + good + QStringLiteral("31-02-2026;BAKKER;%1;arbeid;RIJN;10;8;;x;\n").arg(number), "Regel 4: ongeldige datum"},
        {head + good + QStringLiteral("06-03-2026;BAKKER;%1;loon;RIJN;10;8;;x;\n").arg(number), "Regel 4: onbekende soort"},
        {head + good + QStringLiteral("06-03-2026;BAKKER;%1;arbeid;NIEMAND;10;8;;x;\n").arg(number), "Regel 4: onbekende werknemer"},
        {head + good + QStringLiteral("06-03-2026;BAKKER;%1;arbeid;RIJN;10;acht;;x;\n").arg(number), "Regel 4: ongeldig aantal"},
        {head + good + QStringLiteral("06-03-2026;DEVRIES;%1;arbeid;RIJN;80;8;;x;\n").arg(finished), "Regel 4: project"},
        {QStringLiteral("datum;klant\n") + good, "Regel 1: de kopregel"},
    };
    for (const auto &c : bad) {
        const CliRun result = run({"postcalc", "book", writeFile(QStringLiteral("fout.csv"), c.text)});
        EXPECT_EQ(result.code, 1) << c.error;
        EXPECT_TRUE(result.err.startsWith(QLatin1String(c.error))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("Er is niets geboekt."))) << result.err.toStdString();
        EXPECT_EQ(lineCount(), before);
    }

    const CliRun booked = run({"postcalc", "book", writeFile(QStringLiteral("goed.csv"), head + good)});
    ASSERT_EQ(booked.code, 0) << booked.err.toStdString();
    EXPECT_EQ(booked.out, QStringLiteral("2 regels geboekt.\n"));
    EXPECT_EQ(lineCount(), before + 2);

    const CliRun listed = run({"postcalc", "lines", number});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.startsWith(QStringLiteral("datum;soort;groep;uitvoerende;aantal;inkoop;verkoop;totaal;btw;omschrijving\n")));
    EXPECT_TRUE(listed.out.contains(QStringLiteral("2026-03-06;derden;10;Grondverzet Van Dam B.V.;1.000;250.00;250.00;250.00;")))
        << listed.out.toStdString();

    EXPECT_EQ(run({"postcalc", "lines", "GEEN"}).code, 1);
    EXPECT_EQ(run({"postcalc", "boek", "x.csv"}).code, 2);
    EXPECT_EQ(run({"postcalc-totals"}).code, 2);
}

} // namespace

namespace {

TEST_F(PostcalcCliTest, overviewsOfADemoProjectAgreeWithItsLines)
{
    const QString number = projectOf(QStringLiteral("BAKKER"));
    const QStringList period{"--from", "09-02-2026", "--to", "20-02-2026"};
    for (const QStringList &kind : {QStringList{"mandays", number}, QStringList{"hours"}, QStringList{"period", number}}) {
        const QString pdf = path(kind.first() + QStringLiteral(".pdf"));
        const CliRun printed = run(QStringList{"print"} + kind + period + QStringList{"--pdf", pdf});
        ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
        EXPECT_TRUE(isPdf(pdf));
        EXPECT_TRUE(printed.out.contains(QStringLiteral("pagina"))) << printed.out.toStdString();
    }
    EXPECT_EQ(run({"print", "mandays", number, "--from", "31-02-2026", "--to", "20-02-2026", "--pdf", path("x.pdf")}).code, 2);
    EXPECT_EQ(run({"print", "mandays", number, "--from", "09-02-2026", "--pdf", path("x.pdf")}).code, 2);
    EXPECT_EQ(run({"print", "period", "--pdf", path("x.pdf")}).code, 2);
    EXPECT_EQ(run({"print", "period", "GEEN", "--pdf", path("x.pdf")}).code, 1);

    // The same figures by hand from the demo lines.
    Administration administration(m_dir.path());
    TDm_Nacalc module(administration.dbf, administration.system);
    ASSERT_TRUE(module.goToProjectNumber(number));
    const qint64 project = module.currentProjectId();
    const PostcalcOverview::Period weeks{QDate(2026, 2, 9), QDate(2026, 2, 20)};
    double hours = 0;
    std::array<double, 4> cost{};
    Table lines;
    administration.dbf.OpenTable(lines, TableId::PostCalcLines);
    for (lines.first(); !lines.eof(); lines.next()) {
        const QDate date = lines.value(QStringLiteral("Datum")).toDate();
        if (lines.value(QStringLiteral("ProjectId")).toLongLong() != project || date < weeks.begin || date > weeks.end)
            continue;
        const int kind = lines.value(QStringLiteral("RelatieCode")).toInt();
        if (kind == 0)
            hours += lines.value(QStringLiteral("Aantal")).toDouble();
        cost[size_t(kind)] += lines.value(QStringLiteral("Aantal")).toDouble() * lines.value(QStringLiteral("Inkoop")).toDouble();
    }
    const std::array<const char *, 4> surcharge{"NacOpslagLonen", "NacOpslagMateriaal", "NacOpslagDerden", "NacOpslagMaterieel"};
    PostcalcOverview manDays(module, PostcalcOverview::Kind::ManDays, weeks, project);
    manDays.build();
    EXPECT_NEAR(manDays.totals().hours, hours, 1e-9);
    ASSERT_GT(hours, 0);
    PostcalcOverview overview(module, PostcalcOverview::Kind::PeriodOverview, weeks, project);
    overview.build();
    for (size_t kind = 0; kind < 4; ++kind) {
        const double factor = (100 + module.wwTable_Project.value(QLatin1String(surcharge[kind])).toDouble()) / 100;
        EXPECT_NEAR(overview.totals().perKind[kind], cost[kind] * factor, 1e-6) << kind;
    }
    EXPECT_NEAR(overview.totals().hours, hours, 1e-9);
}

} // namespace

namespace {

TEST_F(PostcalcCliTest, reportAndInvoiceOfADemoProject)
{
    const QString number = projectOf(QStringLiteral("BAKKER"));
    for (const QStringList &options : {QStringList{}, QStringList{"--prices", "verkoop", "--vat", "incl"},
                                       QStringList{"--vat", "verlegd", "--options", "Groeptotalen,Nacalculatietotaal"}}) {
        const CliRun printed = run(QStringList{"print", "postcalc", number} + options + QStringList{"--pdf", path("nacalc.pdf")});
        ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
        EXPECT_TRUE(isPdf(path("nacalc.pdf")));
        EXPECT_EQ(printed.out.count(QLatin1Char('\n')), 1);
    }
    EXPECT_EQ(run({"print", "postcalc", number, "--vat", "half", "--pdf", path("x.pdf")}).code, 2);
    EXPECT_EQ(run({"print", "postcalc", number, "--options", "Kleur", "--pdf", path("x.pdf")}).code, 2);
    EXPECT_EQ(run({"print", "postcalc", "GEEN", "--pdf", path("x.pdf")}).code, 1);

    const auto overviewRows = [&] {
        Administration administration(m_dir.path());
        Table overview;
        administration.dbf.OpenTable(overview, TableId::InvoiceOverview);
        return overview.recordCount();
    };
    const int before = overviewRows();
    // Without --book nothing is written; the number is the proposal, the last one plus one.
    CliRun invoice = run({"print", "postcalc-invoice", number, "--pdf", path("factuur.pdf")});
    ASSERT_EQ(invoice.code, 0) << invoice.err.toStdString();
    const QString proposed = invoice.out.section(QLatin1Char(' '), 1, 1).chopped(1);
    EXPECT_GT(proposed.toLongLong(), 0) << invoice.out.toStdString();
    EXPECT_TRUE(invoice.out.contains(QStringLiteral("niet geboekt")));
    EXPECT_EQ(overviewRows(), before);
    EXPECT_EQ(run({"print", "postcalc-invoice", number, "--number", "12345678901", "--pdf", path("x.pdf")}).code, 1);

    invoice = run({"print", "postcalc-invoice", number, "--book", "--pdf", path("factuur.pdf")});
    ASSERT_EQ(invoice.code, 0) << invoice.err.toStdString();
    EXPECT_TRUE(invoice.out.startsWith(QStringLiteral("Factuur ") + proposed + QLatin1Char(':')));
    EXPECT_TRUE(invoice.out.endsWith(QStringLiteral(", geboekt\n"))) << invoice.out.toStdString();
    EXPECT_EQ(overviewRows(), before + 1);
    // The number is taken now and nothing more is written; the next proposal follows it.
    const CliRun again = run({"print", "postcalc-invoice", number, "--number", proposed, "--book", "--pdf", path("x.pdf")});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("Dit nummer bestaat al!")));
    EXPECT_EQ(overviewRows(), before + 1);
    EXPECT_TRUE(run({"print", "postcalc-invoice", number, "--pdf", path("x.pdf")})
                    .out.startsWith(QStringLiteral("Factuur %1:").arg(proposed.toLongLong() + 1)));
}

} // namespace
