#include "estimating/ContractDocument.h"

#include "core/DisplayFormat.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "core/OutputFile.h"
#include "documents/report/PageOutput.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "estimating/EstimateCalculation.h"
#include "documents/rtf/Rtf.h"
#include "database/TDm_DBFuncties.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

const char *const ones[] = {"",         "een",       "twee",     "drie",      "vier",      "vijf",     "zes",
                            "zeven",    "acht",      "negen",    "tien",      "elf",       "twaalf",   "dertien",
                            "veertien", "vijftien",  "zestien",  "zeventien", "achttien",  "negentien"};
const char *const tens[] = {"", "", "twintig", "dertig", "veertig", "vijftig", "zestig", "zeventig", "tachtig", "negentig"};

// 1 to 99 as one word; 0 gives nothing.
QString word(qint64 n)
{
    if (n < 20)
        return QLatin1String(ones[n]);
    const qint64 unit = n % 10;
    if (unit == 0)
        return QLatin1String(tens[n / 10]);
    return QLatin1String(ones[unit]) + QStringLiteral("en") + QLatin1String(tens[n / 10]);
}

// Whole euros in words, each part followed by its blank: "eenduizend tweehonderd vierendertig".
QString wholeWords(qint64 e)
{
    const qint64 m = e / 1000000, ht = e % 1000000 / 100000, t = e % 100000 / 1000, h = e % 1000 / 100, u = e % 100;
    QString text;
    if (m != 0)  // beyond 99 million the millions are counted in words of their own
        text += (m < 100 ? word(m) : wholeWords(m).trimmed()) + QStringLiteral("miljoen ");
    if (ht != 0)
        text += word(ht) + QStringLiteral("honderd ");
    if (t != 0)
        text += word(t) + QStringLiteral("duizend ");
    else if (ht != 0)
        text += QStringLiteral("duizend ");
    if (h != 0)
        text += word(h) + QStringLiteral("honderd ");
    if (u != 0)
        text += word(u);
    return text;
}

QString memoText(const QVariant &value)
{
    QString text = value.toString();
    if (looksLikeRtf(text))
        text = rtfToPlainText(text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString numberText(const QVariant &value) { return value.isNull() ? QString() : QString::number(value.toLongLong()); }

} // namespace

QList<ContractDocument::Template> ContractDocument::templates()
{
    return {{QStringLiteral("Opdracht"), QStringLiteral("OPDRACHT.RTF")},
            {QStringLiteral("AVA 2013"), QStringLiteral("AVA2013.RTF")},
            {QStringLiteral("Covo 2010"), QStringLiteral("COVO2010.RTF")}};
}

QString ContractDocument::amountInWords(double amount)
{
    if (!std::isfinite(amount))
        return {};
    const double cents = Money::round(std::fabs(amount));
    // Far beyond any contract; keeps the whole euros within range.
    const double whole = std::floor(std::min(cents, 1e15) + 0.000005);
    const QString centText = QString::number(cents, 'f', 2).right(2);
    const QString sign = amount < 0 && cents != 0 ? QStringLiteral("min ") : QString();
    return sign + wholeWords(qint64(whole)) + QStringLiteral(" euro ") + centText + QStringLiteral(" ect");
}

ContractDocument::Sums ContractDocument::contractSums(double t, double v, double s, double sv, bool adjust, double factor)
{
    Sums sums;
    double total = 0;
    if (adjust) {
        sums.exclBtw = s + (t - s) * factor;
        total = sums.exclBtw + sv + (v - sv) * factor;
    } else {
        sums.exclBtw = t;
        total = t + v;
    }
    // Both in whole cents first, so the three amounts add up on paper.
    sums.exclBtw = Money::round(sums.exclBtw);
    sums.totaal = Money::round(total);
    sums.btw = Money::round(sums.totaal - sums.exclBtw);
    return sums;
}

ContractDocument::Sums ContractDocument::contractSums(const EstimateCalculation &calculation)
{
    return contractSums(calculation.Aanneemsom, calculation.AanneemBtw, calculation.Stelposten, calculation.StelpostBtw,
                        calculation.Aanpassen, calculation.AanpasFactor);
}

bool ContractDocument::calculate(TDm_Begroten &module, bool adjust, double desired, bool desiredInclVat, QString *problem)
{
    module.resetCalculation();
    module.BerekenProjectTotalen();
    EstimateCalculation &calculation = module.calculation();
    if (!adjust)
        return true;
    calculation.Aanpassen = true;
    calculation.GewensteAanneemsom = desired;
    calculation.GewenstInclBtw = desiredInclVat;
    if (desired <= 0) {
        *problem = QStringLiteral("Er is geen gewenste aanneemsom ingevuld.");
        return false;
    }
    if (!calculation.BerekenAanpasFactor()) {
        *problem = QStringLiteral("Het project bevat niets dan stelposten; de aanneemsom kan niet aangepast worden.");
        return false;
    }
    return true;
}

ContractDocument::Record ContractDocument::startRecord(const Sums &sums, const QString &client, const QDate &today)
{
    Record record;
    record.datum = Formats::formatLongDate(today);
    record.sums = sums;
    record.zegge = amountInWords(sums.totaal);
    record.client = client;
    return record;
}

void ContractDocument::presetProject(TDm_Begroten &module)
{
    Table &project = module.wwTable_Project;
    const Table &customer = module.wwTable_Klanten;
    if (!project.isEditing())
        project.edit();
    const std::pair<const char *, QVariant> presets[] = {
        {"Omschryving", project.value(QStringLiteral("Omschrijving"))},
        {"Plaatswerk", customer.value(QStringLiteral("Plaats"))},
        {"StraatWerk", customer.value(QStringLiteral("Adres"))},
    };
    for (const auto &[field, value] : presets) {
        if (memoText(project.value(QLatin1String(field))).trimmed().isEmpty() && !value.toString().isEmpty())
            project.setValue(QLatin1String(field), value);
    }
}

QString ContractDocument::amountText(double amount) { return DisplayFormat::text(QStringLiteral("0.00;-0.00;#.##"), amount); }

ContractDocument::Placeholders ContractDocument::placeholders(TDm_Begroten &module, const Record &record)
{
    const Table &project = module.wwTable_Project;
    const Table &customer = module.wwTable_Klanten;
    const TDm_System &system = module.system();
    const auto p = [&](const char *field) { return memoText(project.value(QLatin1String(field))); };
    const auto c = [&](const char *field) { return customer.value(QLatin1String(field)).toString(); };
    const auto s = [&](const char *field) { return system.setting(QLatin1String(field)).toString(); };
    return {
        {QStringLiteral("[OFFERTENR]"), p("Projectnummer")},
        {QStringLiteral("[DATUM]"), record.datum},
        {QStringLiteral("[WERK]"), p("Plaatswerk")},
        {QStringLiteral("[NAAM]"), c("Naam")},
        {QStringLiteral("[ADRES]"), c("Adres")},
        {QStringLiteral("[POSTCODE]"), c("Postcode")},
        {QStringLiteral("[PLAATS]"), c("Plaats")},
        {QStringLiteral("[TELEFOON]"), c("Telnr")},
        {QStringLiteral("[BEDRIJF]"), s("Bedrijf")},
        {QStringLiteral("[BSTRAAT]"), s("Adres")},
        {QStringLiteral("[BPOSTCODE]"), s("Postcode")},
        {QStringLiteral("[BPLAATS]"), s("Plaats")},
        {QStringLiteral("[BTELEFOON]"), s("Telefoon")},
        {QStringLiteral("[WADRES]"), p("StraatWerk")},
        {QStringLiteral("[WPLAATS]"), p("Plaatswerk")},
        {QStringLiteral("[OMSCHRIJVING]"), p("Omschryving")},
        {QStringLiteral("[TEKENING]"), p("Tekening")},
        {QStringLiteral("[EXCLUSIEF]"), amountText(record.sums.exclBtw)},
        {QStringLiteral("[BTW]"), amountText(record.sums.btw)},
        {QStringLiteral("[TOTAAL]"), amountText(record.sums.totaal)},
        {QStringLiteral("[ZEGGE]"), record.zegge},
        {QStringLiteral("[STELPOSTEN]"), p("Stelposten")},
        {QStringLiteral("[TERMIJNEN]"), p("Termijnen")},
        {QStringLiteral("[AANVANG]"), p("Aanvang")},
        {QStringLiteral("[DAGEN]"), numberText(project.value(QStringLiteral("Werkdagen")))},
        {QStringLiteral("[KLAAR]"), p("Klaar")},
        {QStringLiteral("[VERGUNNING]"), p("Vergunning")},
        {QStringLiteral("[MELDING]"), numberText(project.value(QStringLiteral("Melding")))},
        {QStringLiteral("[HOEVEELHEDEN]"), p("Hoeveelheden")},
        {QStringLiteral("[RISICO]"), p("Risico")},
        {QStringLiteral("[VERZEKERING]"), p("Verzekeringen")},
        {QStringLiteral("[BIJZONDERHEDEN]"), p("Byzonderheden")},
        {QStringLiteral("[AANNEMER]"), record.aannemer},
    };
}

QString ContractDocument::templateFolder(const TDm_Begroten &module)
{
    const QString dataPath = module.system().setting(QStringLiteral("DataPath")).toString().trimmed();
    return dataPath.isEmpty() ? module.databaseFunctions().dataDirectory() : dataPath;
}

QString ContractDocument::templatePath(const QString &folder, const QString &fileName) { return QDir(folder).filePath(fileName); }

QString ContractDocument::notFoundText(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral(" niet gevonden");
}

bool ContractDocument::fill(const QString &templatePath, const Placeholders &values, QTextDocument *document, QString *problem)
{
    if (!QFileInfo(templatePath).isFile()) {
        *problem = notFoundText(templatePath);
        return false;
    }
    if (!loadRtfFile(templatePath, document, problem))
        return false;
    // One pass through the document, so text that a value brings in is never taken for a
    // placeholder.
    QStringList names;
    QHash<QString, QString> valueOf;
    for (const auto &[name, value] : values) {
        names << QRegularExpression::escape(name);
        valueOf.insert(name, value);
    }
    const QRegularExpression pattern(names.join(QLatin1Char('|')));
    QTextCursor cursor(document);
    while (true) {
        const QTextCursor found = document->find(pattern, cursor);
        if (found.isNull())
            break;
        cursor = found;
        cursor.insertText(valueOf.value(found.selectedText()));
    }
    return true;
}

report::PageModel ContractDocument::layout(const QTextDocument &document, const QString &title)
{
    report::PageSetup setup;
    setup.margins = QMarginsF(20, 20, 20, 20);
    setup.jobTitle = title;
    report::ReportEngine engine(setup);
    const report::RichTextBuffer buffer = report::RichTextBuffer::fromDocument(document);
    return engine.run([&buffer](report::ReportEngine &page) { page.printText(buffer, page.leftMargin(), page.rightEdge()); });
}

bool ContractDocument::write(const QTextDocument &document, const QString &path, Format format, QString *problem, int *pages)
{
    if (const QString refusal = OutputFile::refusal(path); !refusal.isEmpty()) {
        *problem = refusal;
        return false;
    }
    switch (format) {
    case Format::Rtf:
        return saveRtfFile(path, &document, problem);
    case Format::Text: {
        QString text = documentToPlainText(&document);
        if (!text.endsWith(u'\n'))
            text += u'\n';
        return OutputFile::writeFile(path, text.toUtf8(), problem);
    }
    case Format::Pdf: {
        const report::PageModel model = layout(document, QFileInfo(path).completeBaseName());
        if (pages)
            *pages = model.pageCount();
        return report::PageOutput::writePdf(model, path, problem);
    }
    }
    return false;
}
