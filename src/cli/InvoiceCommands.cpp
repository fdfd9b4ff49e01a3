#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/RegisterAccess.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "invoicing/InvoiceDemo.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/TDm_Factuur.h"
#include "settings/TDm_System.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <memory>
#include <optional>

namespace {

const QString historyOption = QStringLiteral("--history");
const QString openOption = QStringLiteral("--open");
const QString paidOption = QStringLiteral("--paid");
const QString unexportedOption = QStringLiteral("--unexported");
const QString dateFormat = QStringLiteral("dd-MM-yyyy");

// Positional arguments, options with a value and flags.
struct Arguments {
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> flags;

    bool has(const QString &option) const { return values.contains(option) || flags.contains(option); }
};

std::optional<Arguments> parseArguments(const QStringList &arguments, const QStringList &withValue,
                                        const QStringList &flags, QString *error)
{
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (withValue.contains(argument)) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 verwacht een waarde.").arg(argument);
                return std::nullopt;
            }
            parsed.values.insert(argument, arguments[++i]);
        } else if (flags.contains(argument)) {
            parsed.flags.insert(argument);
        } else if (argument.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("Onbekende optie %1.").arg(argument);
            return std::nullopt;
        } else {
            parsed.positional << argument;
        }
    }
    return parsed;
}

// A number with "." or "," as decimal point and no thousands separators: "12.5", "-3", "0,125".
std::optional<double> parsePlainNumber(const QString &text)
{
    QString plain = text.trimmed();
    if (plain.count(QLatin1Char(',')) + plain.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QDate> parseDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), dateFormat);
    if (date.isValid())
        return date;
    return Formats::parseDate(text);
}

// Plain numbers for scripts: "." as decimal point, no thousands separator, never "-0"; at least
// minimum decimals, more (up to four) only when the value has them.
QString plain(double value, int minimum = 2)
{
    const double rounded = Money::round(value, 4);
    QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', 4);
    while (text.endsWith(QLatin1Char('0')) && text.size() - text.indexOf(QLatin1Char('.')) - 1 > minimum)
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString oneLine(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t')})
        result.replace(c, QLatin1Char(' '));
    return result.trimmed();
}

struct Invoicing {
    std::unique_ptr<TDm_System> system;
    std::unique_ptr<TDm_Factuur> module;
};

std::optional<Invoicing> openInvoicing(CommandContext &context)
{
    Invoicing opened;
    opened.system = openCommandSettings(context);
    opened.module = std::make_unique<TDm_Factuur>(context.dbf, *opened.system);
    if (!opened.system->hasSettingsRecord() || !opened.module->isReady()) {
        reportFilesNotOpened(context, QStringLiteral("factuurbestanden"));
        return std::nullopt;
    }
    return opened;
}

bool showCustomer(CommandContext &context, TDm_Factuur &module, const QString &relnr)
{
    if (module.wwTable_Klanten.locate(QStringLiteral("Relnr"), {relnr}, LocateOptions{true, false}))
        return true;
    context.err << QStringLiteral("Klant %1 bestaat niet.\n").arg(relnr);
    return false;
}

void printLine(QTextStream &out, const Table &lines, int row)
{
    const auto value = [&](const char *field) { return lines.valueAt(row, lines.fieldIndex(QLatin1String(field))); };
    out << value("Datum").toDate().toString(dateFormat) << '\t' << value("ArtikelNr").toString() << '\t'
        << plain(value("Aantal").toDouble(), 0) << '\t' << value("Eh").toString() << '\t'
        << oneLine(value("Omschrijving").toString()) << '\t' << plain(value("Verkoop").toDouble()) << '\t'
        << plain(value("Korting").toDouble(), 0) << '\t' << plain(value("Totaal").toDouble()) << '\t'
        << value("BtwCode").toString() << '\t' << value("Status").toInt() << '\n';
}

// ---- invoice lines ---------------------------------------------------------------

int invoiceLines(CommandContext &context, const QStringList &arguments)
{
    QString error;
    const std::optional<Arguments> parsed = parseArguments(arguments, {}, {historyOption}, &error);
    if (parsed && parsed->positional.size() != 1)
        error = QStringLiteral("Geef één relatienummer.");
    if (!error.isEmpty()) {
        context.err << error << '\n';
        return 2;
    }
    std::optional<Invoicing> invoicing = openInvoicing(context);
    if (!invoicing)
        return 1;
    TDm_Factuur &module = *invoicing->module;
    if (!showCustomer(context, module, parsed->positional[0]))
        return 1;
    if (parsed->has(historyOption))
        module.setLinesView(TDm_Factuur::LinesView::History);
    const Table &lines = module.wwTable_Historie;
    for (int row = 0; row < lines.recordCount(); ++row)
        printLine(context.out, lines, row);
    return 0;
}

// ---- invoice add -----------------------------------------------------------------

const QString textOption = QStringLiteral("--text");
const QString qtyOption = QStringLiteral("--qty");
const QString priceOption = QStringLiteral("--price");
const QString unitOption = QStringLiteral("--unit");
const QString vatOption = QStringLiteral("--vat");
const QString discountOption = QStringLiteral("--discount");
const QString articleOption = QStringLiteral("--article");
const QString dateOption = QStringLiteral("--date");
const QString journalOption = QStringLiteral("--journal");

struct NewLine {
    QString relnr;
    QString text;
    double aantal = 0;
    std::optional<double> verkoop;
    std::optional<double> korting;
    QString unit;
    QString vat;
    QString article;
    std::optional<QDate> date;
};

std::optional<NewLine> parseNewLine(const QStringList &arguments, QString *error)
{
    const std::optional<Arguments> parsed = parseArguments(
        arguments, {textOption, qtyOption, priceOption, unitOption, vatOption, discountOption, articleOption, dateOption},
        {}, error);
    if (!parsed)
        return std::nullopt;
    NewLine line;
    const auto number = [&](const QString &option, std::optional<double> *target) {
        if (!parsed->has(option))
            return true;
        *target = parsePlainNumber(parsed->values.value(option));
        if (!*target)
            *error = QStringLiteral("%1: %2 is geen getal.").arg(option, parsed->values.value(option));
        return bool(*target);
    };
    std::optional<double> aantal;
    if (parsed->positional.size() != 1)
        *error = QStringLiteral("Geef één relatienummer.");
    else if (!parsed->has(qtyOption))
        *error = QStringLiteral("Geef met --qty het aantal op.");
    else if (!parsed->has(articleOption) && (!parsed->has(textOption) || !parsed->has(priceOption)))
        *error = QStringLiteral("Geef --text en --price op, of een artikel met --article.");
    if (!error->isEmpty() || !number(qtyOption, &aantal) || !number(priceOption, &line.verkoop)
        || !number(discountOption, &line.korting))
        return std::nullopt;
    if (line.korting && *line.korting > InvoiceRules::maximumDiscount) {
        *error = QStringLiteral("De korting mag niet meer dan 100% zijn.");
        return std::nullopt;
    }
    if (parsed->has(dateOption)) {
        line.date = parseDate(parsed->values.value(dateOption));
        if (!line.date) {
            *error = QStringLiteral("%1 is geen datum; gebruik DD-MM-JJJJ.").arg(parsed->values.value(dateOption));
            return std::nullopt;
        }
    }
    line.relnr = parsed->positional[0];
    line.aantal = *aantal;
    line.text = parsed->values.value(textOption);
    line.unit = parsed->values.value(unitOption);
    line.vat = parsed->values.value(vatOption);
    line.article = parsed->values.value(articleOption);
    return line;
}

// The article's fields as the invoicing window takes them from a picked article.
bool fillFromArticle(CommandContext &context, TDm_Factuur &module, Table &lines, const QString &number)
{
    Table articles;
    if (!context.dbf.OpenTable(articles, TableId::Articles))
        return false;
    if (!articles.locate(QStringLiteral("Artikelnr"), {number}, LocateOptions{true, false})) {
        context.err << QStringLiteral("Artikel %1 bestaat niet.\n").arg(number);
        return false;
    }
    const auto value = [&](const char *field) { return articles.value(QLatin1String(field)); };
    lines.setValue(QStringLiteral("ArtikelId"), value("AutoId"));
    lines.setValue(QStringLiteral("ArtikelNr"), value("Artikelnr"));
    lines.setValue(QStringLiteral("Eenheid"), value("Eenheid"));
    lines.setValue(QStringLiteral("Omschrijving"),
                   TDm_Factuur::articleLineText(value("OmschrijvingLang").toString(),
                                                {value("Maat").toString(), value("Soort").toString(), value("Kleur").toString(),
                                                 value("Hoogte").toString(), value("Bloei").toString()}));
    lines.setValue(QStringLiteral("Inkoop"), value("Inkoop"));
    lines.setValue(QStringLiteral("Verkoop"), value("Verkoop"));
    lines.setValue(QStringLiteral("BtwCode"), value("BtwCode"));
    lines.setValue(QStringLiteral("OpslagCode"), value("OpslagCode"));
    lines.setValue(QStringLiteral("IdLeverancier"), value("IdLeverancier"));
    Q_UNUSED(module);
    return true;
}

int invoiceAdd(CommandContext &context, const QStringList &arguments)
{
    QString error;
    const std::optional<NewLine> line = parseNewLine(arguments, &error);
    if (!line) {
        context.err << error << '\n';
        return 2;
    }
    std::optional<Invoicing> invoicing = openInvoicing(context);
    if (!invoicing)
        return 1;
    TDm_Factuur &module = *invoicing->module;
    TDm_System &system = *invoicing->system;
    if (!showCustomer(context, module, line->relnr))
        return 1;
    QVariant unit;
    if (!line->unit.isEmpty()) {
        unit = system.wwTable_Eh.lookup(QStringLiteral("EhAfkorting"), {line->unit}, QStringLiteral("EenheidId"));
        if (!unit.isValid()) {
            context.err << QStringLiteral("Eenheid %1 bestaat niet.\n").arg(line->unit);
            return 1;
        }
    }
    if (!line->vat.isEmpty() && !system.vatPercentage(line->vat)) {
        context.err << QStringLiteral("BTW-code %1 bestaat niet.\n").arg(line->vat);
        return 1;
    }

    Table &lines = module.wwTable_Historie;
    lines.append();
    try {
        lines.setValue(QStringLiteral("KlantId"), module.wwTable_Klanten.value(QStringLiteral("AdresId")));
        if (!line->article.isEmpty() && !fillFromArticle(context, module, lines, line->article)) {
            lines.cancel();
            return 1;
        }
        if (!line->text.isEmpty())
            lines.setValue(QStringLiteral("Omschrijving"), line->text);
        if (unit.isValid())
            lines.setValue(QStringLiteral("Eenheid"), unit);
        if (!line->vat.isEmpty())
            lines.setValue(QStringLiteral("BtwCode"), line->vat);
        if (line->date)
            lines.setValue(QStringLiteral("Datum"), *line->date);
        if (line->verkoop)
            lines.setValue(QStringLiteral("Verkoop"), *line->verkoop);
        if (line->korting)
            lines.setValue(QStringLiteral("Korting"), *line->korting);
        lines.setValue(QStringLiteral("Aantal"), line->aantal);
        lines.post();
    } catch (const EngineError &) {
        lines.cancel();
        throw;
    }
    printLine(context.out, lines, lines.row());
    return 0;
}

// ---- invoice pay -----------------------------------------------------------------

std::optional<int> parseJournal(const QString &text)
{
    for (int journal = InvoiceRules::firstJournal; journal <= InvoiceRules::lastJournal; ++journal) {
        if (text == QString::number(journal) || text.compare(InvoiceRules::journalName(journal), Qt::CaseInsensitive) == 0)
            return journal;
    }
    return std::nullopt;
}

int invoicePay(CommandContext &context, const QStringList &arguments)
{
    QString error;
    const std::optional<Arguments> parsed = parseArguments(arguments, {dateOption, journalOption}, {}, &error);
    TDm_Factuur::Payment payment;
    payment.datum = QDate::currentDate();
    payment.dagBoek = 2;
    if (parsed && parsed->positional.size() != 2) {
        error = QStringLiteral("Geef het factuurnummer en het bedrag.");
    } else if (parsed) {
        const std::optional<double> amount = parsePlainNumber(parsed->positional[1]);
        const std::optional<QDate> date = parsed->has(dateOption) ? parseDate(parsed->values.value(dateOption)) : payment.datum;
        const std::optional<int> journal = parsed->has(journalOption) ? parseJournal(parsed->values.value(journalOption))
                                                                      : payment.dagBoek;
        if (!amount || *amount == 0)
            error = QStringLiteral("%1 is geen geldig bedrag.").arg(parsed->positional[1]);
        else if (!date)
            error = QStringLiteral("%1 is geen datum; gebruik DD-MM-JJJJ.").arg(parsed->values.value(dateOption));
        else if (!journal)
            error = QStringLiteral("Onbekend dagboek %1: kies Kas (1), Bank (2), Giro (3) of Vervallen (4).")
                        .arg(parsed->values.value(journalOption));
        else
            payment = {0, parsed->positional[0], *date, *amount, *journal};
    }
    if (!error.isEmpty()) {
        context.err << error << '\n';
        return 2;
    }
    std::optional<Invoicing> invoicing = openInvoicing(context);
    if (!invoicing)
        return 1;
    TDm_Factuur &module = *invoicing->module;
    const QList<qint64> found = module.invoicesNumbered(payment.factNr);
    if (found.isEmpty()) {
        context.err << QStringLiteral("Factuur %1 bestaat niet in het factuuroverzicht.\n").arg(payment.factNr);
        return 1;
    }
    if (found.size() > 1) {
        context.err << QStringLiteral("Factuurnummer %1 komt %2 keer voor in het factuuroverzicht; boek de betaling "
                                      "in het venster Facturering.\n")
                           .arg(payment.factNr)
                           .arg(found.size());
        return 1;
    }
    payment.overzichtId = found[0];
    const QStringList problems = module.bookPayments({payment});
    for (const QString &problem : problems)
        context.err << problem << '\n';
    if (!problems.isEmpty())
        return 1;
    Table &all = module.wwTable_OverzchtHulp;
    all.locate(QStringLiteral("OverzichtId"), {payment.overzichtId});
    context.out << QStringLiteral("Betaling %1 geboekt op factuur %2 (%3); open %4\n")
                       .arg(plain(payment.bedrag), payment.factNr, InvoiceRules::journalName(payment.dagBoek),
                            plain(all.value(QStringLiteral("Open")).toDouble()));
    return 0;
}

int invoiceCommand(CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    const QString sub = arguments.value(0);
    if (sub == QLatin1String("lines"))
        return invoiceLines(context, arguments.mid(1));
    if (sub == QLatin1String("add"))
        return invoiceAdd(context, arguments.mid(1));
    if (sub == QLatin1String("pay"))
        return invoicePay(context, arguments.mid(1));
    context.err << QStringLiteral("Gebruik: invoice lines|add|pay ...\n");
    return 2;
}

// ---- invoices --------------------------------------------------------------------

int invoicesCommand(CommandContext &context)
{
    QString error;
    const std::optional<Arguments> parsed =
        parseArguments(context.arguments, {}, {openOption, paidOption, unexportedOption}, &error);
    if (parsed && parsed->positional.size() > 1)
        error = QStringLiteral("Geef hoogstens één relatienummer.");
    else if (parsed && int(parsed->has(openOption)) + int(parsed->has(paidOption)) + int(parsed->has(unexportedOption)) > 1)
        error = QStringLiteral("Kies één van --open, --paid en --unexported.");
    if (!error.isEmpty()) {
        context.err << error << '\n';
        return 2;
    }
    std::optional<Invoicing> invoicing = openInvoicing(context);
    if (!invoicing)
        return 1;
    TDm_Factuur &module = *invoicing->module;
    using Filter = TDm_Factuur::OverviewFilter;
    module.setOverviewFilter(parsed->has(openOption)         ? Filter::Open
                             : parsed->has(paidOption)       ? Filter::Paid
                             : parsed->has(unexportedOption) ? Filter::NotExported
                                                             : Filter::All);
    Table *view = &module.wwTable_OverzchtHulp;
    if (!parsed->positional.isEmpty()) {
        if (!showCustomer(context, module, parsed->positional[0]))
            return 1;
        view = &module.wwTable_Overzicht;
    }
    const auto field = [&](int row, const char *name) { return view->valueAt(row, view->fieldIndex(QLatin1String(name))); };
    for (int row = 0; row < view->recordCount(); ++row) {
        const QVariant days = field(row, "OpenDagen");
        context.out << field(row, "FactNr").toString() << '\t' << field(row, "FactDatum").toDate().toString(dateFormat)
                    << '\t' << plain(field(row, "BedrExcl").toDouble()) << '\t' << plain(field(row, "BtwBedrag").toDouble())
                    << '\t' << plain(field(row, "Totaal").toDouble()) << '\t' << plain(field(row, "Betaald").toDouble())
                    << '\t' << plain(field(row, "Open").toDouble()) << '\t' << (days.isNull() ? QString() : days.toString())
                    << '\n';
    }
    return 0;
}

} // namespace

QList<Command> invoiceCommands()
{
    return {
        {QStringLiteral("invoice"),
         QStringLiteral("invoice lines RELNR [--history] | invoice add RELNR --qty Q (--text T --price P | --article NR) "
                        "[--unit EH] [--vat CODE] [--discount PCT] [--date DD-MM-JJJJ] | invoice pay FACTNR BEDRAG "
                        "[--date DD-MM-JJJJ] [--journal J]   factuurregels tonen en invoeren, betalingen boeken"),
         invoiceCommand},
        {QStringLiteral("invoices"),
         QStringLiteral("invoices [RELNR] [--open | --paid | --unexported]   facturen uit het factuuroverzicht"),
         invoicesCommand},
    };
}

QList<DemoPart> invoiceDemoParts()
{
    return {
        {QStringLiteral("de facturering"),
         [](DemoContext &demo) {
             TDm_Factuur module(demo.dbf, demo.system);
             const InvoiceDemo::Summary summary = InvoiceDemo::fill(module);
             demo.out << QStringLiteral("Openstaande factuurregels: %1\n").arg(summary.openLines)
                      << QStringLiteral("Gefactureerde regels: %1\n").arg(summary.historyLines)
                      << QStringLiteral("Geboekte facturen: %1\n").arg(summary.invoices);
         }},
    };
}
