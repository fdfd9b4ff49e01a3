#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextFrame>

class QTextDocument;
class QTextImageFormat;
class QTextTable;
class QTextTableCell;

// Writes a QTextDocument as RTF that Word, WordPad and LibreOffice read: ANSI with code
// page 1252 (\'xx, \uN? beyond it), font and colour tables, character and paragraph
// formats, lists (as \pn paragraphs), tables and pictures (PNG). Lengths in the document
// are pixels of 1/96 inch, i.e. 15 twips.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument *document);
    static QString toString(const QTextDocument *document);

private:
    enum class Ending { Paragraph, Cell, NestedCell };

    // A block or a frame, in the order a frame holds them.
    struct Child {
        QTextBlock block;
        QTextFrame *frame = nullptr;
    };

    explicit RtfWriter(const QTextDocument *document);
    QByteArray run();
    QByteArray header() const;

    static QList<Child> children(QTextFrame::iterator it);
    void writeChildren(const QList<Child> &children, int level, bool inCell);
    void writeBlock(const QTextBlock &block, int level, Ending ending);
    void writeParagraphFormat(const QTextBlock &block);
    void writeListMarker(const QTextBlock &block);
    void writeFragments(const QTextBlock &block);
    void writeImage(const QTextImageFormat &format);
    void writeTable(const QTextTable *table, int level);
    void writeRowDefinition(const QTextTable *table, int row, const QList<int> &edges);
    void writeEmptyCell(int level);
    void writeCharFormat(const QTextCharFormat &format);
    void writeText(QByteArray &out, QStringView text) const;
    void writeWord(const char *word, qint64 value);

    QList<int> columnEdges(const QTextTable *table) const;
    QString family(const QTextCharFormat &format) const;
    qreal pointSize(const QTextCharFormat &format) const;
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    static int twips(qreal pixels);

    const QTextDocument *m_document;
    QByteArray m_body;
    QStringList m_fonts;
    QList<QColor> m_colors;
};
