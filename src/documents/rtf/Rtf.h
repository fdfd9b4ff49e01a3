#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Helpers for RTF held in memo fields and files.

// True when the text starts (after white space) with "{\rtf".
bool looksLikeRtf(const QString &text);
bool looksLikeRtf(const QByteArray &data);

// The text of an RTF memo as one string: paragraphs on lines of their own, list items
// with their marker, the cells of a table row separated by tabs. Text that is not RTF
// comes back as it is.
QString rtfToPlainText(const QString &rtf);
QString rtfToPlainText(const QByteArray &rtf);
QString documentToPlainText(const QTextDocument *document);

// Loads an RTF file (or a plain text file) into the document.
bool loadRtfFile(const QString &path, QTextDocument *document, QString *error = nullptr);
// Saves the document as RTF under the rule of OutputFile; error receives its Dutch message.
bool saveRtfFile(const QString &path, const QTextDocument *document, QString *error = nullptr);
