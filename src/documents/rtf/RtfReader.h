#pragma once

#include <QByteArray>
#include <QString>

class QTextCursor;
struct RtfContent;
class QTextDocument;

// Reads RTF into a QTextDocument: what Word, WordPad and LibreOffice write for letters.
// Nothing in the input is fatal: unknown control words are skipped, broken or truncated
// RTF gives what could be read, and text that is not RTF at all is taken as plain text.
// Lengths in the document are pixels of 1/96 inch (15 twips); pictures become image
// resources of the document. The page header and footer are kept as RTF in properties of
// the root frame (report::TextProperty::PageHeader, PageFooter).
class RtfReader
{
public:
    // Replaces the document's content; the document is unmodified and has no undo steps.
    static void read(const QByteArray &data, QTextDocument *document);
    static void read(const QString &text, QTextDocument *document);

    // Inserts at the cursor as one undo step, replacing its selection.
    static void insert(const QByteArray &data, QTextCursor &cursor);
    static void insert(const QString &text, QTextCursor &cursor);

private:
    template<typename Input>
    static void replaceContent(const Input &input, QTextDocument *document);
    static void insertPlainText(const QString &text, QTextCursor &cursor);
    static void keepPageParts(const RtfContent &content, QTextDocument *document);
    static QString decodePlainText(const QByteArray &data);
};
