/*
 * Supplies the shared steps of the layout tests: writing RTF and picture files into a test folder,
 * building quote settings, running a DocumentLayout through a ReportEngine and reading texts and
 * positions back from the resulting PageModel. A test writes its files, builds settings with
 * quoteSettings, calls prepare on the layout and then runs it with runWithLayout, which derives
 * the page setup from the layout and installs the layout on the engine before running the body.
 * Failures to write a file are reported as test failures but do not stop the helpers.
 */
#include "LayoutTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace layout;
using namespace report;

QByteArray rtfLines(const QStringList &lines)
{
    // The header declares code page 1252, matching the Latin-1 encoding of each line below.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n\\f0\\fs20 ";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // \par goes between lines and once after the last, so {"A", "B"} ends as "A\par\nB\par\n}"
        // and gives two paragraphs.
        if (i > 0)
            rtf += "\\par\n";
        rtf += lines[i].toLatin1();
    }
    return rtf + "\\par\n}";
}

QString writeFile(const QString &dir, const QString &name, const QByteArray &data)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    // A failed open only marks the test failed; the path is returned all the same.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
    return path;
}

QString writePicture(const QString &dir, const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = QDir(dir).filePath(name);
    // QImage picks the file format from the suffix of name, such as .bmp or .png.
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

LayoutSettings quoteSettings(const QString &layoutFile, const QString &footerFile)
{
    LayoutSettings settings;
    settings.layoutFile = layoutFile;
    settings.footerFile = footerFile;
    settings.margins = QMarginsF(20, 10, 10, 15);
    settings.firmName = QStringLiteral("Hoveniersbedrijf De Linde");
    settings.firmPlace = QStringLiteral("Amersfoort");
    settings.paymentTermDays = 30;
    return settings;
}

LayoutFileReader quickReader()
{
    return LayoutFileReader(LayoutFileReader::Retry{std::chrono::milliseconds(1), std::chrono::milliseconds(20)});
}

PageModel runWithLayout(DocumentLayout &documentLayout, const ReportEngine::Callback &body,
                        const QMarginsF &unprintable)
{
    PageSetup base;
    base.unprintable = unprintable;
    ReportEngine engine(documentLayout.pageSetup(base));
    documentLayout.install(engine);
    return engine.run(body);
}

ReportEngine::Callback amountLines(DocumentLayout &documentLayout, int count, double amount)
{
    // Each printed line is paired with one transport add, so the transport grows by amount per
    // line.
    return [&documentLayout, count, amount](ReportEngine &r) {
        documentLayout.applyBodyFont(r);
        for (int i = 1; i <= count; ++i) {
            r.println(QStringLiteral("Regel %1").arg(i));
            documentLayout.transport().add(amount);
        }
    };
}

QStringList pageTexts(const PageModel &model, int page)
{
    return model.page(page).allTexts();
}

bool pageHasText(const PageModel &model, int page, const QString &text)
{
    // Matches whole entries only: a text that is part of a longer line is not found.
    return pageTexts(model, page).contains(text);
}

double topOf(const PageModel &model, int page, const QString &text)
{
    // Items are scanned in page order and the first match wins.
    for (const PageItem &item : model.page(page).items) {
        if (const auto *plain = std::get_if<TextItem>(&item)) {
            if (plain->text.contains(text))
                return plain->box.top();
        } else if (const auto *rich = std::get_if<RichTextItem>(&item)) {
            for (const QString &line : rich->lines) {
                if (line.contains(text))
                    return rich->rect.top(); // the slice's top: tests give such lines a slice of their own
            }
        }
    }
    return -1;
}
