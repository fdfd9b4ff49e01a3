/*
 * Installs a demo firm's stationery. Six RTF layouts compiled into the program as Qt resources,
 * plus a logo drawn at run time, are written into the given folder. The system settings row is
 * then pointed at those files and filled with RTF opening and closing texts. install then walks
 * every project row and fills whichever of its four text fields are blank, counting files and
 * projects in the returned Summary. A missing resource or a failed write throws EngineError before
 * the settings are edited, and files already written stay on disk.
 */
#include "estimating/print/DocumentDemo.h"

#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

// The resources are declared at global scope, outside any namespace.
static void initDemoResources()
{
    // Registers the compiled-in resource file so the ":/estimating/demo/" paths read in install
    // can be opened; install calls this first, before any resource is read.
    Q_INIT_RESOURCE(estimating_print_demo);
}

namespace {

// Memo texts as the text editor writes them: RTF with the body font.
QString rtf(const QStringList &paragraphs)
{
    // Wraps the paragraphs in an RTF document with a single Arial font entry at \fs20 (RTF counts
    // half-points, so 10 pt); each paragraph ends with \par, so an empty QString yields a blank
    // line.
    QString body;
    for (const QString &paragraph : paragraphs) {
        QString escaped;
        for (const QChar c : paragraph) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                escaped += QLatin1Char('\\') + c;
            else if (c.unicode() > 127)
                escaped += QStringLiteral("\\u%1?").arg(int(c.unicode()));
            else
                escaped += c;
        }
        body += escaped + QStringLiteral("\\par ");
    }
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + body + QLatin1Char('}');
}

// Fixed paragraph lists for the rtf helper; the empty QString entries produce the blank lines
// between salutation, body and signature.
const QStringList quoteOpening{QStringLiteral("Geachte heer, mevrouw,"), QString(),
                               QStringLiteral("Naar aanleiding van ons gesprek bieden wij u graag de volgende werkzaamheden aan voor "
                                              "[OMSCHRIJVING]. Alle bedragen zijn in euro's.")};
const QStringList quoteClosing{QStringLiteral("Wij hopen u hiermee een passende aanbieding te hebben gedaan. Bij opdracht plannen wij "
                                              "de werkzaamheden in overleg met u in. Met * gemerkte posten zijn stelposten en worden "
                                              "verrekend op basis van de werkelijke hoeveelheden."),
                               QString(), QStringLiteral("Met vriendelijke groet,"), QString(),
                               QStringLiteral("Groen & Grond Hoveniers B.V."), QStringLiteral("J. van der Groen")};
const QStringList invoiceOpening{QStringLiteral("Geachte heer, mevrouw,"), QString(),
                                 QStringLiteral("Hierbij brengen wij u de volgende werkzaamheden in rekening voor [OMSCHRIJVING].")};
// Used only for the settings' AanhefTekst, the opening of invoices of open lines; projects never
// receive this text.
const QStringList linesInvoiceOpening{QStringLiteral("Geachte heer, mevrouw,"), QString(),
                                      QStringLiteral("Hierbij brengen wij u de volgende werkzaamheden en leveringen in rekening.")};
// Shared by both invoice kinds in the settings (OffFactSlot and SlotTekst) and by the projects'
// FacSlotTekst.
const QStringList invoiceClosing{QStringLiteral("Wij danken u voor de opdracht en verzoeken u het totaalbedrag binnen 30 dagen over te "
                                                "maken op onze rekening onder vermelding van het factuurnummer."),
                                 QString(), QStringLiteral("Met vriendelijke groet,"), QString(),
                                 QStringLiteral("Groen & Grond Hoveniers B.V.")};

} // namespace

QByteArray DocumentDemo::logoPng()
{
    // A 600 by 240 pixel canvas filled white, so the saved PNG has an opaque background.
    QImage image(600, 240, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dark(0x2e, 0x6b, 0x30), light(0x8c, 0xc6, 0x3f), earth(0x6b, 0x4a, 0x2e);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    // The circle centred at (120,120) with radius 100 spans x 20 to 220; the leaf and the three
    // stem strokes are drawn inside it.
    painter.drawEllipse(QPointF(120, 120), 100, 100);
    QPainterPath leaf;
    leaf.moveTo(120, 200);
    leaf.cubicTo(60, 150, 70, 80, 120, 40);
    leaf.cubicTo(170, 80, 180, 150, 120, 200);
    painter.setBrush(light);
    painter.drawPath(leaf);
    painter.setPen(QPen(dark, 8));
    painter.drawLine(QPointF(120, 195), QPointF(120, 70));
    painter.setPen(QPen(dark, 6));
    painter.drawLine(QPointF(120, 150), QPointF(92, 122));
    painter.drawLine(QPointF(120, 120), QPointF(148, 96));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(62);
    painter.setFont(font);
    painter.setPen(dark);
    // Both text lines start at x 245, clear of the circle's right edge at 220; the baselines at
    // 112 and 185 stack them in two rows.
    painter.drawText(QPointF(245, 112), QStringLiteral("Groen &"));
    painter.setPen(earth);
    painter.drawText(QPointF(245, 185), QStringLiteral("Grond"));
    // Painting is finished on the image before it is encoded, so the PNG holds every stroke.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

DocumentDemo::Summary DocumentDemo::install(TDm_System &system, TDm_Begroten &module, const QString &folder)
{
    initDemoResources();
    Summary summary;
    const QDir dir(folder);
    // Writes one file into the folder, turns OutputFile's reason into an EngineError, counts it in
    // summary.files and returns the bare name rather than the full path.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QString problem;
        if (!OutputFile::writeFile(dir.filePath(name), bytes, &problem))
            throw EngineError(EngineError::General, problem);
        ++summary.files;
        return name;  // resolved against DataPath
    };
    QHash<QString, QString> paths;
    // Letter, following-page and footer layouts for quotes and invoices; paths maps each resource
    // name to the name written, and only four of them are named in the settings below.
    for (const char *name : {"offerte.rtf", "offertevolg.rtf", "offertevoet.rtf", "factuur.rtf", "factuurvolg.rtf", "factuurvoet.rtf"}) {
        QFile source(QStringLiteral(":/estimating/demo/") + QLatin1String(name));
        if (!source.open(QIODevice::ReadOnly))
            throw EngineError(EngineError::General, QStringLiteral("De lay-out %1 ontbreekt in het programma.").arg(QLatin1String(name)));
        paths.insert(QLatin1String(name), write(QLatin1String(name), source.readAll()));
    }
    const QString logo = write(QStringLiteral("logo.png"), logoPng());

    Table &settings = system.wwTable_System;
    // The settings row is put in edit mode before any setValue and written once by post at the
    // end.
    settings.edit();
    settings.setValue(QStringLiteral("OfferteLayout"), paths.value(QStringLiteral("offerte.rtf")));
    settings.setValue(QStringLiteral("OfferteVoet"), paths.value(QStringLiteral("offertevoet.rtf")));
    settings.setValue(QStringLiteral("FactuurLayout"), paths.value(QStringLiteral("factuur.rtf")));
    settings.setValue(QStringLiteral("FactuurVoet"), paths.value(QStringLiteral("factuurvoet.rtf")));
    // The logo at the top left of the letterhead, 50 mm wide, on quotes and invoices.
    for (const char *prefix : {"", "F"}) {
        // The empty prefix fills the quote logo fields and "F" fills the invoice ones, for example
        // LogoNaam and FLogoNaam, both naming the same logo file.
        const QString p = QLatin1String(prefix);
        settings.setValue(p + QStringLiteral("LogoNaam"), logo);
        settings.setValue(p + QStringLiteral("LogoLinks"), 20);
        settings.setValue(p + QStringLiteral("LogoTop"), 15);
        settings.setValue(p + QStringLiteral("LogoBreedte"), 50);
        settings.setValue(p + QStringLiteral("LogoHoogte"), 0);
    }
    // Quotes, invoices from an estimate, and invoices of open lines each have their own texts.
    settings.setValue(QStringLiteral("OfferteAanhef"), rtf(quoteOpening));
    settings.setValue(QStringLiteral("OfferteSlot"), rtf(quoteClosing));
    settings.setValue(QStringLiteral("OffFactAanhef"), rtf(invoiceOpening));
    settings.setValue(QStringLiteral("OffFactSlot"), rtf(invoiceClosing));
    settings.setValue(QStringLiteral("AanhefTekst"), rtf(linesInvoiceOpening));
    settings.setValue(QStringLiteral("SlotTekst"), rtf(invoiceClosing));
    // Layout files are named relative to DataPath, so the backups take them along.
    if (settings.value(QStringLiteral("DataPath")).toString().trimmed().isEmpty())
        settings.setValue(QStringLiteral("DataPath"), dir.absolutePath());
    settings.post();

    // The projects' own texts, as a new project takes them from the settings.
    Table &projects = module.TbProjctHlp;
    // Visits every project row; summary.projects counts each row visited, including rows whose
    // four fields were already filled.
    for (projects.first(); !projects.eof(); projects.next()) {
        projects.edit();
        const auto fill = [&projects](const char *field, const QString &text) {
            // A field counts as empty after trimming whitespace, so texts users already wrote are
            // kept.
            if (projects.value(QLatin1String(field)).toString().trimmed().isEmpty())
                projects.setValue(QLatin1String(field), text);
        };
        fill("AanhefTekst", rtf(quoteOpening));
        fill("SlotTekst", rtf(quoteClosing));
        fill("FacAanhefTekst", rtf(invoiceOpening));
        fill("FacSlotTekst", rtf(invoiceClosing));
        projects.post();
        ++summary.projects;
    }
    // Called once after all project rows are posted.
    module.refreshViews();
    return summary;
}
