#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextFrame>
#include <QVariant>

#include <array>

class QTextDocument;
class QTextImageFormat;
class QTextTable;
class QTextTableCell;

// Writes a QTextDocument as RTF that Word, WordPad and LibreOffice read: ANSI with code
// page 1252 (\'xx, \uN? beyond it), font and colour tables, character and paragraph
// formats, lists (a list table with \ls and \ilvl per paragraph, and the marker as
// \listtext for readers without lists), tables and pictures (PNG). Lengths in the document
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
    QByteArray header(const QByteArray &lists) const;

    static QList<Child> children(QTextFrame::iterator it);
    void writeChildren(const QList<Child> &children, int level, bool inCell);
    void writeBlock(const QTextBlock &block, int level, Ending ending);
    void writeParagraphFormat(const QTextBlock &block);
    void writeListMarker(const QTextBlock &block);
    void writeOldListDefinition(const QTextBlock &block);
    void writeFragments(const QTextBlock &block);
    void writeImage(const QTextImageFormat &format);
    void writeTable(const QTextTable *table, int level);
    void writeRowDefinition(const QTextTable *table, int row, const QList<int> &edges);
    void writeEmptyCell(int level);
    void writeCharFormat(const QTextCharFormat &format);
    void writeText(QByteArray &out, QStringView text) const;
    void writeWord(const char *word, qint64 value);

    // A list of the RTF list table: the Qt lists, or the list of the file they came from,
    // that its paragraphs belong to, and the marker pattern of each level.
    struct ListLevel {
        bool used = false;
        int numberFormat = 0;  // \levelnfc
        int start = 1;
        QByteArray text;       // \leveltext without the length
        QByteArray numbers;    // \levelnumbers
        QString font;
    };
    struct ListDefinition {
        QVariant key;
        std::array<ListLevel, 9> levels;
    };
    int listNumber(const QTextBlock &block);
    static int listLevel(const QTextBlock &block);
    ListLevel levelPattern(const QTextBlock &block, int level);
    QByteArray listTable();
    void writeBorders(const QTextBlockFormat &format);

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
    QList<ListDefinition> m_lists;
};
