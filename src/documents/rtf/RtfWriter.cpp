#include "documents/rtf/RtfWriter.h"

#include "documents/rtf/RtfCodePage.h"
#include "documents/rtf/RtfContent.h"
#include "documents/rtf/RtfListMarker.h"
#include "documents/report/TextProperties.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int ListIndent = 720;         // twips per list level
constexpr int HexBytesPerLine = 64;

// The empty block Qt keeps in front of a table at the start of a frame, as opposed to an
// empty paragraph someone formatted.
bool isBlank(const QTextBlock &block)
{
    return block.length() <= 1 && !block.textList() && block.blockFormat() == QTextBlockFormat();
}

bool isTable(const QTextFrame *frame)
{
    return qobject_cast<const QTextTable *>(frame) != nullptr;
}

const char *numberStyleWord(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha: return "\\pnlcltr";
    case QTextListFormat::ListUpperAlpha: return "\\pnucltr";
    case QTextListFormat::ListLowerRoman: return "\\pnlcrm";
    case QTextListFormat::ListUpperRoman: return "\\pnucrm";
    default: return "\\pndec";
    }
}

// \levelnfc of a Qt list style.
int numberFormat(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return 23;
    default: return 0;
    }
}

// The value of a number as a marker shows it: 12, "c", "iv".
int numberValue(const QString &number)
{
    bool ok = false;
    const int value = number.toInt(&ok);
    if (ok)
        return value;
    static const QString romans = QStringLiteral("ivxlcdm");
    static const int romanValues[] = {1, 5, 10, 50, 100, 500, 1000};
    const QString lower = number.toLower();
    if (lower.size() > 1 || lower == u"i") {
        int total = 0;
        for (qsizetype i = 0; i < lower.size(); ++i) {
            const qsizetype at = romans.indexOf(lower[i]);
            if (at < 0)
                return 1;
            const int v = romanValues[at];
            const qsizetype next = i + 1 < lower.size() ? romans.indexOf(lower[i + 1]) : -1;
            total += next >= 0 && romanValues[next] > v ? -v : v;
        }
        return std::max(1, total);
    }
    return lower.isEmpty() ? 1 : lower[0].unicode() - u'a' + 1;
}

QByteArray hexByte(int value)
{
    return "\\'" + QByteArray::number(value & 0xff, 16).rightJustified(2, '0');
}

const char *underlineWord(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case QTextCharFormat::NoUnderline: return nullptr;
    case QTextCharFormat::DashUnderline: return "\\uldash";
    case QTextCharFormat::DotLine: return "\\uld";
    case QTextCharFormat::DashDotLine: return "\\uldashd";
    case QTextCharFormat::DashDotDotLine: return "\\uldashdd";
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline: return "\\ulwave";
    default: return "\\ul";
    }
}

bool hasBrush(const QTextFormat &format, QTextFormat::Property property)
{
    return format.hasProperty(property) && format.brushProperty(property).style() != Qt::NoBrush;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument *document)
{
    if (!document)
        return {};
    RtfWriter writer(document);
    return writer.run();
}

QString RtfWriter::toString(const QTextDocument *document)
{
    return QString::fromLatin1(write(document));
}

RtfWriter::RtfWriter(const QTextDocument *document)
    : m_document(document)
{
    m_fonts.append(document->defaultFont().family());
}

QByteArray RtfWriter::run()
{
    writeChildren(children(m_document->rootFrame()->begin()), 0, false);
    const QByteArray lists = listTable();  // may add the fonts of bullets
    return header(lists) + m_body + "}\r\n";
}

QByteArray RtfWriter::header(const QByteArray &lists) const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        const int codePage = RtfCodePage::forFont(0, m_fonts[i]);
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset"
             + (RtfCodePage::isSymbolFont(codePage) ? "2 " : "0 ");
        writeText(out, m_fonts[i]);
        out += ";}";
    }
    out += "}\r\n{\\colortbl;";
    for (const QColor &color : m_colors) {
        out += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green())
             + "\\blue" + QByteArray::number(color.blue()) + ';';
    }
    out += "}\r\n" + lists + "{\\*\\generator Wendolin " WENDOLIN_VERSION ";}\\viewkind4\r\n";
    return out;
}

QList<RtfWriter::Child> RtfWriter::children(QTextFrame::iterator it)
{
    QList<Child> result;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame())
            result.append(Child{{}, frame});
        else
            result.append(Child{it.currentBlock(), nullptr});
    }
    return result;
}

// level: the table nesting of the blocks (0 = body). The last block of a cell ends the cell.
void RtfWriter::writeChildren(const QList<Child> &children, int level, bool inCell)
{
    for (qsizetype i = 0; i < children.size(); ++i) {
        const Child &child = children[i];
        if (child.frame) {
            if (const auto *table = qobject_cast<const QTextTable *>(child.frame))
                writeTable(table, level + 1);
            else
                writeChildren(RtfWriter::children(child.frame->begin()), level, false);
            continue;
        }
        if (i == 0 && i + 1 < children.size() && isBlank(child.block) && isTable(children[i + 1].frame))
            continue;
        const bool last = i == children.size() - 1;
        const Ending ending = !(inCell && last) ? Ending::Paragraph : level == 1 ? Ending::Cell : Ending::NestedCell;
        writeBlock(child.block, level, ending);
    }
    if (inCell && (children.isEmpty() || children.last().frame))
        writeEmptyCell(level);
}

void RtfWriter::writeBlock(const QTextBlock &block, int level, Ending ending)
{
    m_body += "\\pard";
    if (level >= 1)
        m_body += "\\intbl";
    if (level >= 2)
        writeWord("\\itap", level);
    writeParagraphFormat(block);
    // The paragraph mark gives an empty line its height. In a cell's first block it also
    // carries the cell's shading and alignment, which are no character formats.
    QTextCharFormat mark = block.charFormat();
    mark.clearProperty(QTextFormat::BackgroundBrush);
    mark.clearProperty(QTextFormat::TextVerticalAlignment);
    writeCharFormat(mark);
    writeListMarker(block);
    writeFragments(block);
    switch (ending) {
    case Ending::Paragraph:
        m_body += "\\par\r\n";
        break;
    case Ending::Cell:
        m_body += "\\cell\r\n";
        break;
    case Ending::NestedCell:
        m_body += "\\nestcell\r\n";
        break;
    }
}

void RtfWriter::writeParagraphFormat(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    const Qt::Alignment alignment = format.alignment();
    if (alignment & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (alignment & Qt::AlignJustify)
        m_body += "\\qj";
    else if (alignment & Qt::AlignRight)
        m_body += "\\qr";

    if (format.hasProperty(report::TextProperty::ListLeftIndent)) {
        writeWord("\\fi", twips(format.doubleProperty(report::TextProperty::ListFirstIndent)));
        writeWord("\\li", twips(format.doubleProperty(report::TextProperty::ListLeftIndent)));
    } else if (const QTextList *list = block.textList()) {
        writeWord("\\fi", -ListIndent / 2);
        writeWord("\\li", qint64(ListIndent) * list->format().indent());
    } else {
        const qreal left = format.leftMargin() + format.indent() * m_document->indentWidth();
        if (const int li = twips(left))
            writeWord("\\li", li);
        if (const int fi = twips(format.textIndent()))
            writeWord("\\fi", fi);
    }
    if (const int ri = twips(format.rightMargin()))
        writeWord("\\ri", ri);
    if (const int sb = twips(format.topMargin()))
        writeWord("\\sb", sb);
    if (const int sa = twips(format.bottomMargin()))
        writeWord("\\sa", sa);

    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (qRound(format.lineHeight()) != 100) {
            writeWord("\\sl", qRound(format.lineHeight() * 240 / 100));
            m_body += "\\slmult1";
        }
        break;
    case QTextBlockFormat::FixedHeight:
        writeWord("\\sl", -twips(format.lineHeight()));
        m_body += "\\slmult0";
        break;
    case QTextBlockFormat::MinimumHeight:
        writeWord("\\sl", twips(format.lineHeight()));
        m_body += "\\slmult0";
        break;
    default:
        break;
    }

    const QVariantList leaders = format.property(report::TextProperty::TabLeaders).toList();
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        if (std::any_of(leaders.cbegin(), leaders.cend(),
                        [&tab](const QVariant &leader) { return qAbs(leader.toDouble() - tab.position) < 0.5; }))
            m_body += "\\tldot";
        if (tab.type == QTextOption::RightTab)
            m_body += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            m_body += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            m_body += "\\tqdec";
        writeWord("\\tx", twips(tab.position));
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_body += "\\pagebb";
    writeBorders(format);
}

void RtfWriter::writeBorders(const QTextBlockFormat &format)
{
    using namespace report;
    const struct {
        int property;
        const char *word;
    } sides[] = {{TextProperty::BorderTop, "\\brdrt"}, {TextProperty::BorderLeft, "\\brdrl"},
                 {TextProperty::BorderBottom, "\\brdrb"}, {TextProperty::BorderRight, "\\brdrr"}};
    for (const auto &side : sides) {
        const int width = twips(format.doubleProperty(side.property));
        if (width <= 0)
            continue;
        m_body += side.word;
        m_body += "\\brdrs";
        writeWord("\\brdrw", width);
        if (const int spacing = twips(format.doubleProperty(TextProperty::BorderSpacing)))
            writeWord("\\brsp", spacing);
        if (format.hasProperty(TextProperty::BorderColour))
            writeWord("\\brdrcf", colorIndex(format.colorProperty(TextProperty::BorderColour)));
    }
}

// A list paragraph names its list and level, and carries its marker as \\listtext, so that
// readers without lists show the same number.
void RtfWriter::writeListMarker(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (!block.textList() && !format.hasProperty(report::TextProperty::ListMarker))
        return;
    const QString marker = RtfListMarker::text(block);
    const int number = listNumber(block);
    const int level = listLevel(block);
    m_body += "{\\listtext\\pard\\plain ";
    const QTextCharFormat markerFormat =
        format.property(report::TextProperty::ListMarkerFormat).value<QTextFormat>().toCharFormat();
    if (markerFormat.isValid())
        writeCharFormat(markerFormat);
    m_body += ' ';
    writeText(m_body, marker);
    m_body += "\\tab}";
    writeOldListDefinition(block);
    writeWord("\\ls", number);
    writeWord("\\ilvl", level);
    m_body += ' ';
}

// The list style as the old \\pn definition too, for readers of before list tables.
void RtfWriter::writeOldListDefinition(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return;
    const QTextListFormat format = list->format();
    const QTextListFormat::Style style = format.style();
    if (RtfListMarker::isBulletStyle(style)) {
        QByteArray font;
        QByteArray bullet;
        if (style == QTextListFormat::ListSquare) {
            font = QByteArray::number(fontIndex(QStringLiteral("Wingdings")));
            bullet = "\\'a7";
        } else if (style == QTextListFormat::ListCircle) {
            font = QByteArray::number(fontIndex(QStringLiteral("Courier New")));
            bullet = "o";
        } else {
            font = QByteArray::number(fontIndex(QStringLiteral("Symbol")));
            bullet = "\\'b7";
        }
        m_body += "{\\*\\pn\\pnlvlblt\\pnf" + font + "\\pnindent0{\\pntxtb " + bullet + "}}";
        return;
    }
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                              : QStringLiteral(".");
    m_body += "{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1";
    m_body += numberStyleWord(style);
    if (!format.numberPrefix().isEmpty()) {
        m_body += "{\\pntxtb ";
        writeText(m_body, format.numberPrefix());
        m_body += '}';
    }
    if (!suffix.isEmpty()) {
        m_body += "{\\pntxta ";
        writeText(m_body, suffix);
        m_body += '}';
    }
    m_body += '}';
}

int RtfWriter::listLevel(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(report::TextProperty::ListLevel))
        return std::clamp(format.intProperty(report::TextProperty::ListLevel), 0, 8);
    const QTextList *list = block.textList();
    return list ? std::clamp(list->format().indent() - 1, 0, 8) : 0;
}

// The number (\\ls) of the block's list, defined on first use. The lists of a file keep their
// identity; lists made here are one list per QTextList.
int RtfWriter::listNumber(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    QVariant key;
    if (format.hasProperty(report::TextProperty::ListId))
        key = format.intProperty(report::TextProperty::ListId);
    else if (const QTextList *list = block.textList())
        key = QString(QString::number(reinterpret_cast<quintptr>(list)) + u'q');
    else
        key = QStringLiteral("p%1").arg(block.blockNumber());
    qsizetype index = 0;
    while (index < m_lists.size() && m_lists[index].key != key)
        ++index;
    if (index == m_lists.size())
        m_lists.append(ListDefinition{key, {}});
    const int level = listLevel(block);
    ListLevel &entry = m_lists[index].levels[level];
    if (!entry.used)
        entry = levelPattern(block, level);
    return int(index) + 1;
}

// The level's marker pattern from the marker of its first paragraph: "Artikel 3:" becomes
// "Artikel " number ":" starting at 3; "1.2." at the second level refers to both levels.
RtfWriter::ListLevel RtfWriter::levelPattern(const QTextBlock &block, int level)
{
    ListLevel result;
    result.used = true;
    const QString marker = RtfListMarker::text(block);
    const QTextList *list = block.textList();
    const QTextListFormat::Style style = list ? list->format().style() : QTextListFormat::ListDecimal;
    result.numberFormat = numberFormat(style);
    const QTextCharFormat markerFormat =
        block.blockFormat().property(report::TextProperty::ListMarkerFormat).value<QTextFormat>().toCharFormat();
    // A marker in a font of its own (the document's font goes without saying).
    if (markerFormat.isValid() && !markerFormat.fontFamilies().toStringList().isEmpty()
        && markerFormat.fontFamilies().toStringList().constFirst() != m_fonts.constFirst())
        result.font = markerFormat.fontFamilies().toStringList().constFirst();

    static const QRegularExpression numbers(QStringLiteral("\\d+|\\b[a-zA-Z]{1,4}\\b"));
    QList<QRegularExpressionMatch> found;
    if (result.numberFormat != 23) {
        for (QRegularExpressionMatchIterator it = numbers.globalMatch(marker); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // Words around the number ("Artikel") are text; only the last groups count.
            if (match.captured().front().isDigit() || match.captured().size() <= 4)
                found.append(match);
        }
        // Only numbers count where the marker has any.
        if (std::any_of(found.cbegin(), found.cend(), [](const auto &m) { return m.captured().front().isDigit(); }))
            found.removeIf([](const auto &m) { return !m.captured().front().isDigit(); });
        while (found.size() > level + 1)
            found.removeFirst();
    }
    QByteArray text;
    int length = 0;
    qsizetype from = 0;
    const int firstLevel = level + 1 - int(found.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString before = marker.mid(from, found[i].capturedStart() - from);
        writeText(text, before);
        length += int(before.size());
        text += hexByte(firstLevel + int(i));
        result.numbers += hexByte(length + 1);
        ++length;
        from = found[i].capturedEnd();
    }
    const QString after = marker.mid(from);
    writeText(text, after);
    length += int(after.size());
    if (!found.isEmpty())
        result.start = numberValue(found.last().captured());
    else
        result.numberFormat = 23;
    result.text = hexByte(length) + text;
    return result;
}

QByteArray RtfWriter::listTable()
{
    if (m_lists.isEmpty())
        return {};
    QByteArray out = "{\\*\\listtable";
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        out += "\r\n{\\list\\listtemplateid" + QByteArray::number(i + 1);
        for (int level = 0; level < 9; ++level) {
            ListLevel entry = m_lists[i].levels[level];
            if (!entry.used) {  // a level no paragraph uses: plain numbers
                entry.text = hexByte(2) + hexByte(level) + '.';
                entry.numbers = hexByte(1);
            }
            out += "{\\listlevel\\levelnfc" + QByteArray::number(entry.numberFormat) + "\\leveljc0\\levelfollow0"
                 + "\\levelstartat" + QByteArray::number(entry.start) + "{\\leveltext " + entry.text + ";}"
                 + "{\\levelnumbers " + entry.numbers + ";}";
            if (!entry.font.isEmpty())
                out += "\\f" + QByteArray::number(fontIndex(entry.font));
            out += "\\fi-360\\li" + QByteArray::number(ListIndent * (level + 1)) + '}';
        }
        out += "\\listid" + QByteArray::number(i + 1) + '}';
    }
    out += "}\r\n{\\*\\listoverridetable";
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        out += "{\\listoverride\\listid" + QByteArray::number(i + 1) + "\\listoverridecount0\\ls"
             + QByteArray::number(i + 1) + '}';
    }
    return out + "}\r\n";
}

void RtfWriter::writeFragments(const QTextBlock &block)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            // Equal images next to each other share one fragment.
            for (const QChar c : fragment.text()) {
                if (c == QChar::ObjectReplacementCharacter)
                    writeImage(format.toImageFormat());
            }
            continue;
        }
        m_body += '{';
        writeCharFormat(format);
        m_body += ' ';
        writeText(m_body, fragment.text());
        m_body += '}';
    }
}

void RtfWriter::writeImage(const QTextImageFormat &format)
{
    const QVariant resource = m_document->resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    if (resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray)
        image = QImage::fromData(resource.toByteArray());
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return;

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;

    // A size given on one side only keeps the picture's proportions.
    qreal width = format.width();
    qreal height = format.height();
    if (width <= 0 && height <= 0) {
        width = image.width();
        height = image.height();
    } else if (width <= 0) {
        width = height * image.width() / image.height();
    } else if (height <= 0) {
        height = width * image.height() / image.width();
    }

    m_body += "{\\pict\\pngblip";
    writeWord("\\picw", image.width());
    writeWord("\\pich", image.height());
    writeWord("\\picwgoal", twips(width));
    writeWord("\\pichgoal", twips(height));
    m_body += "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 2 * HexBytesPerLine)
        m_body += hex.mid(i, 2 * HexBytesPerLine) + "\r\n";
    m_body += '}';
}

// Rows of a top-level table carry their definition in front; nested rows carry it at the
// end in \nesttableprops, as RTF requires.
void RtfWriter::writeTable(const QTextTable *table, int level)
{
    const QList<int> edges = columnEdges(table);
    for (int row = 0; row < table->rows(); ++row) {
        if (level == 1)
            writeRowDefinition(table, row, edges);
        for (int column = 0; column < table->columns();) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() == row)
                writeChildren(children(cell.begin()), level, true);
            else
                writeEmptyCell(level);  // covered by a cell from a row above
            column += qMax(1, cell.columnSpan());
        }
        if (level == 1) {
            m_body += "\\row\r\n";
        } else {
            m_body += "{\\*\\nesttableprops";
            writeRowDefinition(table, row, edges);
            m_body += "\\nestrow}{\\nonesttables\\par}\r\n";
        }
    }
}

void RtfWriter::writeRowDefinition(const QTextTable *table, int row, const QList<int> &edges)
{
    const QTextTableFormat format = table->format();
    const QTextTableCellFormat first = table->cellAt(row, 0).format().toTableCellFormat();
    const qreal padding = first.hasProperty(QTextFormat::TableCellLeftPadding) ? first.leftPadding()
                                                                                : format.cellPadding();
    m_body += "\\trowd";
    writeWord("\\trgaph", twips(padding));
    m_body += "\\trleft0";
    if (format.alignment() & Qt::AlignHCenter)
        m_body += "\\trqc";
    else if (format.alignment() & Qt::AlignRight)
        m_body += "\\trqr";

    for (int column = 0; column < table->columns();) {
        const QTextTableCell cell = table->cellAt(row, column);
        const int span = qMax(1, cell.columnSpan());
        const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        if (cell.row() != row)
            m_body += "\\clvmrg";
        else if (cell.rowSpan() > 1)
            m_body += "\\clvmgf";
        if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
            m_body += "\\clvertalc";
        else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
            m_body += "\\clvertalb";
        if (hasBrush(cellFormat, QTextFormat::BackgroundBrush))
            writeWord("\\clcbpat", colorIndex(cellFormat.background().color()));
        if (format.border() > 0)
            m_body += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        writeWord("\\cellx", edges[qMin(column + span, int(edges.size())) - 1]);
        column += span;
    }
}

void RtfWriter::writeEmptyCell(int level)
{
    m_body += "\\pard\\intbl";
    if (level >= 2)
        writeWord("\\itap", level);
    m_body += level == 1 ? "\\cell\r\n" : "\\nestcell\r\n";
}

// Right edges of the columns in twips. Fixed widths are kept; percentages and free columns
// share the width of an A4 text area.
QList<int> RtfWriter::columnEdges(const QTextTable *table) const
{
    const int columns = table->columns();
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    QList<int> widths(columns, -1);
    int used = 0;
    int free = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = c < constraints.size() ? constraints[c] : QTextLength();
        if (length.type() == QTextLength::FixedLength)
            widths[c] = twips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            widths[c] = qRound(RtfDefaultTextWidth * length.rawValue() / 100);
        if (widths[c] > 0)
            used += widths[c];
        else
            ++free;
    }
    const int share = free > 0 ? qMax(360, (RtfDefaultTextWidth - used) / free) : 0;
    QList<int> edges;
    int edge = 0;
    for (int c = 0; c < columns; ++c) {
        edge += widths[c] > 0 ? widths[c] : share;
        edges.append(edge);
    }
    return edges;
}

void RtfWriter::writeCharFormat(const QTextCharFormat &format)
{
    m_body += "\\plain";
    writeWord("\\f", fontIndex(family(format)));
    writeWord("\\fs", qRound(pointSize(format) * 2));
    if (format.fontWeight() >= QFont::DemiBold)
        m_body += "\\b";
    if (format.fontItalic())
        m_body += "\\i";
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    if (underline == QTextCharFormat::NoUnderline && format.fontUnderline())
        underline = QTextCharFormat::SingleUnderline;
    if (const char *word = underlineWord(underline))
        m_body += word;
    if (format.fontStrikeOut())
        m_body += "\\strike";
    if (hasBrush(format, QTextFormat::ForegroundBrush))
        writeWord("\\cf", colorIndex(format.foreground().color()));
    if (hasBrush(format, QTextFormat::BackgroundBrush))
        writeWord("\\highlight", colorIndex(format.background().color()));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_body += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_body += "\\sub";
    if (format.fontCapitalization() == QFont::AllUppercase)
        m_body += "\\caps";
    else if (format.fontCapitalization() == QFont::SmallCaps)
        m_body += "\\scaps";
}

void RtfWriter::writeText(QByteArray &out, QStringView text) const
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '\\':
            out += "\\\\";
            continue;
        case '{':
            out += "\\{";
            continue;
        case '}':
            out += "\\}";
            continue;
        case '\t':
            out += "\\tab ";
            continue;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
            out += "\\line ";
            continue;
        case QChar::Nbsp:
            out += "\\~";
            continue;
        case QChar::SoftHyphen:
            out += "\\-";
            continue;
        case 0x2011:
            out += "\\_";
            continue;
        default:
            break;
        }
        if (u < 0x20 || u == QChar::ObjectReplacementCharacter)
            continue;
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        const int byte = RtfCodePage::encodeWindows1252(u);
        if (byte >= 0) {
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            // Signed 16-bit, as the oldest readers expect; a pair for characters beyond.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

void RtfWriter::writeWord(const char *word, qint64 value)
{
    m_body += word;
    m_body += QByteArray::number(value);
}

QString RtfWriter::family(const QTextCharFormat &format) const
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString single = format.property(QTextFormat::FontFamily).toString();
    return single.isEmpty() ? m_fonts.first() : single;
}

qreal RtfWriter::pointSize(const QTextCharFormat &format) const
{
    if (format.fontPointSize() > 0)
        return format.fontPointSize();
    const QFont font = m_document->defaultFont();
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 12.0;
}

int RtfWriter::fontIndex(const QString &family)
{
    const int index = int(m_fonts.indexOf(family));
    if (index >= 0)
        return index;
    m_fonts.append(family);
    return int(m_fonts.size()) - 1;
}

int RtfWriter::colorIndex(const QColor &color)
{
    const QColor rgb = color.toRgb();
    for (int i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i].rgb() == rgb.rgb())
            return i + 1;
    }
    m_colors.append(rgb);
    return int(m_colors.size());
}

int RtfWriter::twips(qreal pixels)
{
    return int(std::lround(pixels * 15));
}
