#pragma once

#include "documents/layout/DocumentLayout.h"
#include "documents/layout/LayoutSettings.h"
#include "documents/report/PageModel.h"
#include "documents/report/ReportEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A small RTF file as a word processor writes it: Arial 10 pt, one paragraph per line.
QByteArray rtfLines(const QStringList &lines);
// Writes data to dir/name and returns the path.
QString writeFile(const QString &dir, const QString &name, const QByteArray &data);
// A picture file of the given size in pixels.
QString writePicture(const QString &dir, const QString &name, int width, int height);

// Quote settings with margins 20/10/10/15 and the given layout, footer and logo paths.
layout::LayoutSettings quoteSettings(const QString &layoutFile, const QString &footerFile = {});

// A retry policy short enough for tests.
layout::LayoutFileReader quickReader();

// Lays a document out with the layout: A4 portrait without unprintable bands.
report::PageModel runWithLayout(layout::DocumentLayout &documentLayout,
                                const report::ReportEngine::Callback &body,
                                const QMarginsF &unprintable = {});

// Body lines "Regel 1" ... "Regel n", each adding amount to the transport.
report::ReportEngine::Callback amountLines(layout::DocumentLayout &documentLayout, int count,
                                           double amount);

// Texts of a page: text items and the lines of its rich-text slices, in order.
QStringList pageTexts(const report::PageModel &model, int page);
bool pageHasText(const report::PageModel &model, int page, const QString &text);
// The first item of the page (text or rich-text line) that contains text, as its top in mm;
// -1 when there is none.
double topOf(const report::PageModel &model, int page, const QString &text);
