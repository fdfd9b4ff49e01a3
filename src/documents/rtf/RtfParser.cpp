#include "documents/rtf/RtfParser.h"

#include "documents/rtf/RtfCodePage.h"
#include "documents/rtf/RtfKeyword.h"
#include "documents/rtf/RtfListMarker.h"
#include "documents/report/TextProperties.h"

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

constexpr int MaxGroupDepth = 256;
constexpr int MaxTabStops = 64;

int clampLength(int twips)
{
    return std::clamp(twips, -RtfMaxLength, RtfMaxLength);
}

bool isWhitespace(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

RtfContent RtfParser::parse(QByteArrayView data, RawText rawText)
{
    RtfParser parser(rawText);
    parser.run(data);
    RtfContent content = parser.m_builder.finish();
    content.header = parser.m_header;
    content.footer = parser.m_footer;
    return content;
}

RtfParser::RtfParser(RawText rawText)
    : m_rawText(rawText)
{
}

void RtfParser::run(QByteArrayView data)
{
    RtfLexer lexer(data);
    while (!m_finished) {
        const RtfToken token = lexer.next();
        if (token.type == RtfToken::Type::End)
            break;
        if (m_started || token.type == RtfToken::Type::GroupOpen)  // nothing counts before "{"
            handleToken(token);
    }
    if (m_started)
        finishDocument();
}

void RtfParser::handleToken(const RtfToken &token)
{
    const bool optional = std::exchange(m_nextIsOptional, false);
    if (token.type != RtfToken::Type::Text && token.type != RtfToken::Type::HexByte)
        flushBytes();
    switch (token.type) {
    case RtfToken::Type::GroupOpen:
        m_skipCount = 0;
        openGroup();
        break;
    case RtfToken::Type::GroupClose:
        m_skipCount = 0;
        closeGroup();
        break;
    case RtfToken::Type::Text:
        if (optional && isWhitespace(token.word))
            m_nextIsOptional = true;  // "\* \word" still marks the word
        handleText(token.word);
        break;
    case RtfToken::Type::HexByte:
        if (!consumeSkip())
            handleHexByte(token.symbol);
        break;
    case RtfToken::Type::ControlWord:
        if (!consumeSkip())
            handleControlWord(token, optional);
        break;
    case RtfToken::Type::ControlSymbol:
        if (!consumeSkip())
            handleControlSymbol(token.symbol);
        break;
    case RtfToken::Type::Binary:
        if (!consumeSkip())
            handleBinary(token.word);
        break;
    case RtfToken::Type::End:
        break;
    }
}

void RtfParser::finishDocument()
{
    flushBytes();
    // A document cut off inside groups: close them, so that what they held is finished.
    m_overflowDepth = 0;
    while (m_stack.size() > 1)
        closeGroup();
    // The last paragraph may have no final \par.
    if (!m_fragments.isEmpty() && state().destination == Destination::Body)
        finishParagraph(paragraphLevel());
}

// ---------------------------------------------------------------------------------------
// Groups and tokens

void RtfParser::openGroup()
{
    if (!m_started) {
        m_stack.emplace_back();
        m_started = true;
        return;
    }
    if (int(m_stack.size()) >= MaxGroupDepth) {
        ++m_overflowDepth;  // counted, so that the closing braces still match
        return;
    }
    const GroupState copy = state();
    m_stack.push_back(copy);
}

void RtfParser::closeGroup()
{
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (m_stack.size() <= 1) {
        m_finished = true;  // the document's own group: anything after it is not RTF
        return;
    }
    const Destination ended = state().destination;
    const int endedPart = state().part;
    m_stack.pop_back();
    if (endedPart != state().part)
        endPart(endedPart);
    if (ended != state().destination)
        endDestination(ended);
    else if (ended == Destination::FontTable)
        commitFont();  // a font entry in its own group, maybe without ';'
}

void RtfParser::endDestination(Destination ended)
{
    switch (ended) {
    case Destination::FontTable:
        commitFont();
        break;
    case Destination::Picture:
        finishPicture();
        break;
    case Destination::ListDefinition:
        // The definition belongs to the paragraph around the group.
        state().paragraph.list = m_listDraft;
        break;
    default:
        break;
    }
}

bool RtfParser::consumeSkip()
{
    if (m_skipCount <= 0)
        return false;
    --m_skipCount;
    return true;
}

void RtfParser::setDestination(Destination destination)
{
    state().destination = destination;
}

void RtfParser::handleText(QByteArrayView text)
{
    const qsizetype skipped = qMin<qsizetype>(m_skipCount, text.size());
    m_skipCount -= int(skipped);
    text = text.sliced(skipped);
    if (text.isEmpty())
        return;
    const Destination destination = state().destination;
    if (destination == Destination::Skip)
        return;
    if (destination == Destination::Picture) {
        m_picture.hexText(text);
        return;
    }
    const bool utf8 = m_rawText == RawText::Utf8;
    if (utf8 != m_pendingBytesAreUtf8)
        flushBytes();
    m_pendingBytesAreUtf8 = utf8;
    m_pendingBytes.append(text);
}

void RtfParser::handleHexByte(char byte)
{
    const Destination destination = state().destination;
    if (destination == Destination::Skip || destination == Destination::Picture)
        return;
    if (m_pendingBytesAreUtf8)
        flushBytes();  // raw UTF-8 text before it; the escape is in the code page
    m_pendingBytesAreUtf8 = false;
    m_pendingBytes.append(byte);
}

void RtfParser::handleBinary(QByteArrayView data)
{
    if (state().destination == Destination::Picture)
        m_picture.binary(data);
}

void RtfParser::handleControlSymbol(char symbol)
{
    if (symbol == '*') {
        m_nextIsOptional = true;
        return;
    }
    if (state().destination == Destination::Skip)
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        deliver(QString(QLatin1Char(symbol)));
        break;
    case '~':
        deliver(QString(QChar(0x00A0)));
        break;
    case '-':
        deliver(QString(QChar(0x00AD)));
        break;
    case '_':
        deliver(QString(QChar(0x2011)));
        break;
    case '\n':
    case '\r':
        if (state().destination == Destination::Body)
            finishParagraph(paragraphLevel());
        break;
    default:
        break;
    }
}

void RtfParser::handleControlWord(const RtfToken &token, bool optional)
{
    const Destination destination = state().destination;
    if (destination == Destination::Skip)
        return;
    const RtfKeyword word = rtfKeyword(token.word);
    if (optional && !allowsOptional(word)) {
        setDestination(Destination::Skip);
        return;
    }
    if (optional && destination != Destination::Body && destination != Destination::ShapeInstance
        && destination != Destination::ShapePropertyValue) {
        setDestination(Destination::Skip);
        return;
    }

    switch (word) {
    case RtfKeyword::U:
        emitUnicodeEscape(token.param);
        m_skipCount = state().unicodeSkip;
        return;
    case RtfKeyword::Uc:
        state().unicodeSkip = std::clamp(token.param, 0, 16);
        return;
    case RtfKeyword::Ansi:
        m_documentCodePage = RtfCodePage::Windows1252;
        return;
    case RtfKeyword::Ansicpg:
        m_documentCodePage = token.param > 0 ? token.param : RtfCodePage::Windows1252;
        return;
    case RtfKeyword::Mac:
        m_documentCodePage = 10000;
        return;
    case RtfKeyword::Pc:
        m_documentCodePage = 437;
        return;
    case RtfKeyword::Pca:
        m_documentCodePage = 850;
        return;
    case RtfKeyword::Deff:
        m_defaultFont = qMax(0, token.param);
        return;
    default:
        break;
    }

    switch (destination) {
    case Destination::FontTable:
        fontTableWord(word, token);
        return;
    case Destination::ColorTable:
        colorTableWord(word, token);
        return;
    case Destination::Picture:
        m_picture.controlWord(word, token.param);
        return;
    case Destination::ListDefinition:
        listDefinitionWord(word, token);
        return;
    case Destination::ShapeInstance:
        if (shapeWord(word, token))
            return;
        break;
    default:
        break;
    }
    if (destinationWord(word) || characterWord(word, token) || specialWord(word))
        return;
    if (!paragraphWord(word, token))
        tableWord(word, token);
}

// Ignorable destinations (\*) that hold something for us; all others are skipped whole.
bool RtfParser::allowsOptional(RtfKeyword keyword)
{
    return keyword == RtfKeyword::Shpinst || keyword == RtfKeyword::Shppict || keyword == RtfKeyword::Pn
        || keyword == RtfKeyword::Nesttableprops || keyword == RtfKeyword::Fldrslt;
}

// ---------------------------------------------------------------------------------------
// Control words by destination

void RtfParser::fontTableWord(RtfKeyword keyword, const RtfToken &token)
{
    switch (keyword) {
    case RtfKeyword::F:
        commitFont();
        m_fontNumber = qMax(0, token.param);
        m_fontCharset = 0;
        m_fontCodePage = 0;
        m_fontName.clear();
        break;
    case RtfKeyword::Fcharset:
        m_fontCharset = token.param;
        break;
    case RtfKeyword::Cpg:
        m_fontCodePage = qMax(0, token.param);
        break;
    default:
        break;
    }
}

void RtfParser::colorTableWord(RtfKeyword keyword, const RtfToken &token)
{
    const int value = std::clamp(token.param, 0, 255);
    switch (keyword) {
    case RtfKeyword::Red:
        m_colorParts[0] = value;
        break;
    case RtfKeyword::Green:
        m_colorParts[1] = value;
        break;
    case RtfKeyword::Blue:
        m_colorParts[2] = value;
        break;
    default:
        break;
    }
}

void RtfParser::listDefinitionWord(RtfKeyword keyword, const RtfToken &token)
{
    switch (keyword) {
    case RtfKeyword::Pnlvlblt:
        m_listDraft.kind = ListDefinition::Kind::Bullet;
        break;
    case RtfKeyword::Pnlvlbody:
    case RtfKeyword::Pnlvl:
        m_listDraft.kind = ListDefinition::Kind::Numbered;
        break;
    case RtfKeyword::Pnlvlcont:
        m_listDraft.kind = ListDefinition::Kind::Continued;
        break;
    case RtfKeyword::Pndec:
        m_listDraft.numberStyle = QTextListFormat::ListDecimal;
        break;
    case RtfKeyword::Pnucltr:
        m_listDraft.numberStyle = QTextListFormat::ListUpperAlpha;
        break;
    case RtfKeyword::Pnlcltr:
        m_listDraft.numberStyle = QTextListFormat::ListLowerAlpha;
        break;
    case RtfKeyword::Pnucrm:
        m_listDraft.numberStyle = QTextListFormat::ListUpperRoman;
        break;
    case RtfKeyword::Pnlcrm:
        m_listDraft.numberStyle = QTextListFormat::ListLowerRoman;
        break;
    case RtfKeyword::Pnf:
        state().chars.font = qMax(0, token.param);  // the marker texts are in this font
        break;
    case RtfKeyword::Pntxtb:
        setDestination(Destination::ListTextBefore);
        break;
    case RtfKeyword::Pntxta:
        setDestination(Destination::ListTextAfter);
        break;
    default:
        break;
    }
}

bool RtfParser::destinationWord(RtfKeyword keyword)
{
    const Destination destination = state().destination;
    switch (keyword) {
    case RtfKeyword::Fonttbl:
        setDestination(Destination::FontTable);
        m_fontNumber = -1;
        m_fontName.clear();
        return true;
    case RtfKeyword::Colortbl:
        setDestination(Destination::ColorTable);
        m_colors.clear();
        m_colorParts = {-1, -1, -1};
        return true;
    case RtfKeyword::SkipDestination:
        setDestination(Destination::Skip);
        return true;
    case RtfKeyword::Pict:
        if (destination == Destination::Body || destination == Destination::ShapePropertyValue) {
            setDestination(Destination::Picture);
            m_picture.start();
        } else {
            setDestination(Destination::Skip);
        }
        return true;
    case RtfKeyword::Listtext:
        setDestination(destination == Destination::Body ? Destination::ListText : Destination::Skip);
        m_marker.clear();
        return true;
    case RtfKeyword::Pn:
        setDestination(destination == Destination::Body ? Destination::ListDefinition : Destination::Skip);
        m_listDraft = {};
        return true;
    case RtfKeyword::Shp:
        m_shapeHasContent = false;
        m_shapeBounds = {};
        return true;
    case RtfKeyword::Shpinst:
        setDestination(Destination::ShapeInstance);
        return true;
    case RtfKeyword::Shprslt:
        // The result is the shape again, drawn for readers that know no shapes.
        if (m_shapeHasContent)
            setDestination(Destination::Skip);
        return true;
    case RtfKeyword::Shptxt:
        if (destination == Destination::ShapeInstance) {
            setDestination(Destination::Body);
            m_shapeHasContent = true;
        }
        return true;
    case RtfKeyword::Shppict:
        return true;
    case RtfKeyword::Sp:
        setDestination(destination == Destination::ShapeInstance ? Destination::ShapeProperty : Destination::Skip);
        m_shapePropertyName.clear();
        return true;
    case RtfKeyword::Sn:
        if (destination == Destination::ShapeProperty)
            setDestination(Destination::ShapePropertyName);
        return true;
    case RtfKeyword::Sv:
        if (destination == Destination::ShapeProperty) {
            const bool picture = m_shapePropertyName.trimmed() == QLatin1String("pib");
            setDestination(picture ? Destination::ShapePropertyValue : Destination::Skip);
        }
        return true;
    case RtfKeyword::Nesttableprops:
        state().inNestedTableProperties = true;
        return true;
    case RtfKeyword::PageHeader:
    case RtfKeyword::PageHeaderFirst:
    case RtfKeyword::PageFooter:
    case RtfKeyword::PageFooterFirst:
        // Read like the body, into a content of its own; nested ones are skipped.
        if (destination == Destination::Body && state().part == BodyPart && paragraphLevel() == 0)
            startPart(keyword == RtfKeyword::PageHeader || keyword == RtfKeyword::PageHeaderFirst ? HeaderPart
                                                                                                : FooterPart,
                      keyword == RtfKeyword::PageHeaderFirst || keyword == RtfKeyword::PageFooterFirst);
        else
            setDestination(Destination::Skip);
        return true;
    case RtfKeyword::Fldrslt:
        // The text a field shows (a hyperlink's words) is text of the paragraph.
        return true;
    default:
        return false;
    }
}

bool RtfParser::shapeWord(RtfKeyword keyword, const RtfToken &token)
{
    switch (keyword) {
    case RtfKeyword::Shpleft:
        m_shapeBounds[0] = token.param;
        return true;
    case RtfKeyword::Shptop:
        m_shapeBounds[1] = token.param;
        return true;
    case RtfKeyword::Shpright:
        m_shapeBounds[2] = token.param;
        return true;
    case RtfKeyword::Shpbottom:
        m_shapeBounds[3] = token.param;
        return true;
    default:
        return false;
    }
}

bool RtfParser::characterWord(RtfKeyword keyword, const RtfToken &token)
{
    CharState &chars = state().chars;
    const bool on = !token.hasParam || token.param != 0;
    const auto underline = [&](QTextCharFormat::UnderlineStyle style) {
        chars.underline = on ? style : QTextCharFormat::NoUnderline;
    };
    switch (keyword) {
    case RtfKeyword::Plain:
        chars = CharState{};
        break;
    case RtfKeyword::F:
        chars.font = qMax(0, token.param);
        break;
    case RtfKeyword::Fs:
        chars.halfPoints = token.hasParam ? std::clamp(token.param, 2, 3276) : 24;
        break;
    case RtfKeyword::B:
        chars.bold = on;
        break;
    case RtfKeyword::I:
        chars.italic = on;
        break;
    case RtfKeyword::Strike:
        chars.strike = on;
        break;
    case RtfKeyword::V:
        chars.hidden = on;
        break;
    case RtfKeyword::Ul:
        underline(QTextCharFormat::SingleUnderline);
        break;
    case RtfKeyword::Uld:
        underline(QTextCharFormat::DotLine);
        break;
    case RtfKeyword::Uldash:
        underline(QTextCharFormat::DashUnderline);
        break;
    case RtfKeyword::Uldashd:
        underline(QTextCharFormat::DashDotLine);
        break;
    case RtfKeyword::Uldashdd:
        underline(QTextCharFormat::DashDotDotLine);
        break;
    case RtfKeyword::Ulwave:
        underline(QTextCharFormat::WaveUnderline);
        break;
    case RtfKeyword::Ulnone:
        chars.underline = QTextCharFormat::NoUnderline;
        break;
    case RtfKeyword::Cf:
        chars.foreground = token.param;
        break;
    case RtfKeyword::Cb:
        chars.background = token.param;
        break;
    case RtfKeyword::Super:
        chars.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case RtfKeyword::Sub:
        chars.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;
    case RtfKeyword::Nosupersub:
        chars.vertical = QTextCharFormat::AlignNormal;
        break;
    case RtfKeyword::Caps:
        chars.capitalization = on ? QFont::AllUppercase : QFont::MixedCase;
        break;
    case RtfKeyword::Scaps:
        chars.capitalization = on ? QFont::SmallCaps : QFont::MixedCase;
        break;
    default:
        return false;
    }
    return true;
}

bool RtfParser::paragraphWord(RtfKeyword keyword, const RtfToken &token)
{
    ParagraphState &paragraph = state().paragraph;
    const bool on = !token.hasParam || token.param != 0;
    switch (keyword) {
    case RtfKeyword::Pard:
        paragraph = ParagraphState{};
        m_borderSide = -1;
        break;
    case RtfKeyword::Ql:
        paragraph.alignment = Qt::AlignLeft;
        break;
    case RtfKeyword::Qc:
        paragraph.alignment = Qt::AlignHCenter;
        break;
    case RtfKeyword::Qr:
        paragraph.alignment = Qt::AlignRight;
        break;
    case RtfKeyword::Qj:
        paragraph.alignment = Qt::AlignJustify;
        break;
    case RtfKeyword::Li:
        paragraph.left = clampLength(token.param);
        break;
    case RtfKeyword::Ri:
        paragraph.right = clampLength(token.param);
        break;
    case RtfKeyword::Fi:
        paragraph.firstLine = clampLength(token.param);
        break;
    case RtfKeyword::Sb:
        paragraph.spaceBefore = std::clamp(token.param, 0, RtfMaxLength);
        break;
    case RtfKeyword::Sa:
        paragraph.spaceAfter = std::clamp(token.param, 0, RtfMaxLength);
        break;
    case RtfKeyword::Sl:
        paragraph.lineSpacing = clampLength(token.param);
        break;
    case RtfKeyword::Slmult:
        paragraph.lineMultiple = on;
        break;
    case RtfKeyword::Intbl:
        paragraph.inTable = true;
        break;
    case RtfKeyword::Itap:
        paragraph.nesting = std::clamp(token.param, 0, RtfContentBuilder::MaxNesting);
        break;
    case RtfKeyword::Pagebb:
        paragraph.pageBreakBefore = on;
        break;
    case RtfKeyword::Ilvl:
        paragraph.listLevel = std::clamp(token.param, 0, 8);
        break;
    case RtfKeyword::Ls:
        paragraph.listId = std::max(0, token.param);
        break;
    case RtfKeyword::Tldot:
        paragraph.nextTabDotted = true;
        break;
    case RtfKeyword::Tlnone:
        paragraph.nextTabDotted = false;
        break;
    case RtfKeyword::BrdrTop:
    case RtfKeyword::BrdrLeft:
    case RtfKeyword::BrdrBottom:
    case RtfKeyword::BrdrRight:
    case RtfKeyword::Box:
        m_borderSide = keyword == RtfKeyword::BrdrTop      ? 0
                       : keyword == RtfKeyword::BrdrLeft   ? 1
                       : keyword == RtfKeyword::BrdrBottom ? 2
                       : keyword == RtfKeyword::BrdrRight  ? 3
                                                           : 4;
        m_rowDefinitions.controlWord(RtfKeyword::OtherBorder, 0, QColor());
        setParagraphBorder(0);  // drawn once a style names the line
        break;
    case RtfKeyword::BorderStyle:
        if (m_borderSide < 0)
            return false;
        setParagraphBorder(DefaultBorderWidth);
        break;
    case RtfKeyword::ClbrdrTop:
    case RtfKeyword::ClbrdrLeft:
    case RtfKeyword::ClbrdrBottom:
    case RtfKeyword::ClbrdrRight:
    case RtfKeyword::OtherBorder:
        m_borderSide = -1;
        return false;  // the row definitions take it
    case RtfKeyword::Brdrw:
        if (m_borderSide < 0)
            return false;
        if (token.param > 0)
            setParagraphBorder(std::clamp(token.param, 1, MaxBorderWidth), true);
        break;
    case RtfKeyword::Brdrnone:
        if (m_borderSide < 0)
            return false;
        setParagraphBorder(0);
        break;
    case RtfKeyword::Brsp:
        if (m_borderSide < 0)
            return false;
        paragraph.borderSpacing = std::max(paragraph.borderSpacing, std::clamp(token.param, 0, 1440));
        break;
    case RtfKeyword::Brdrcf:
        if (m_borderSide >= 0)
            paragraph.borderColour = token.param;
        break;
    case RtfKeyword::Tqr:
        paragraph.nextTabType = QTextOption::RightTab;
        break;
    case RtfKeyword::Tqc:
        paragraph.nextTabType = QTextOption::CenterTab;
        break;
    case RtfKeyword::Tqdec:
        paragraph.nextTabType = QTextOption::DelimiterTab;
        break;
    case RtfKeyword::Tx:
        if (paragraph.tabs.size() < MaxTabStops) {
            // Decimal tabs align on the decimal comma of Dutch amounts.
            const QChar delimiter = paragraph.nextTabType == QTextOption::DelimiterTab ? QLatin1Char(',') : QChar();
            paragraph.tabs.append(QTextOption::Tab(rtfTwipsToPixels(std::clamp(token.param, 0, RtfMaxLength)),
                                                   paragraph.nextTabType, delimiter));
            if (paragraph.nextTabDotted)
                paragraph.leaders.append(std::clamp(token.param, 0, RtfMaxLength));
        }
        paragraph.nextTabType = QTextOption::LeftTab;
        paragraph.nextTabDotted = false;
        break;
    default:
        return false;
    }
    return true;
}

bool RtfParser::tableWord(RtfKeyword keyword, const RtfToken &token)
{
    switch (keyword) {
    case RtfKeyword::Trowd:
        // A nested row's definition comes in \nesttableprops, after its cells.
        m_rowDefinitions.start(state().inNestedTableProperties ? qMax(2, paragraphLevel()) : 1);
        return true;
    case RtfKeyword::Cell:
        endCell(1);
        return true;
    case RtfKeyword::Nestcell:
        endCell(qMax(2, paragraphLevel()));
        return true;
    case RtfKeyword::Row:
        endRow(1);
        return true;
    case RtfKeyword::Nestrow:
        endRow(qMax(2, paragraphLevel()));
        return true;
    default:
        return m_rowDefinitions.controlWord(keyword, token.param, color(token.param));
    }
}

bool RtfParser::specialWord(RtfKeyword keyword)
{
    const bool body = state().destination == Destination::Body;
    switch (keyword) {
    case RtfKeyword::Par:
        if (body)
            finishParagraph(paragraphLevel());
        break;
    case RtfKeyword::Sect:
        // A new section starts on a new page, unless its definition says otherwise.
        if (body && !m_fragments.isEmpty())
            finishParagraph(paragraphLevel());
        if (body)
            m_pageBreakPending = true;
        break;
    case RtfKeyword::Sbknone:
        m_pageBreakPending = false;
        break;
    case RtfKeyword::Sbkpage:
        break;
    case RtfKeyword::Page:
        if (body)
            pageBreak();
        break;
    case RtfKeyword::Line:
        deliver(QString(QChar::LineSeparator));
        break;
    case RtfKeyword::Tab:
        deliver(QStringLiteral("\t"));
        break;
    case RtfKeyword::Emdash:
        deliver(QString(QChar(0x2014)));
        break;
    case RtfKeyword::Endash:
        deliver(QString(QChar(0x2013)));
        break;
    case RtfKeyword::Bullet:
        deliver(QString(QChar(0x2022)));
        break;
    case RtfKeyword::Lquote:
        deliver(QString(QChar(0x2018)));
        break;
    case RtfKeyword::Rquote:
        deliver(QString(QChar(0x2019)));
        break;
    case RtfKeyword::Ldblquote:
        deliver(QString(QChar(0x201C)));
        break;
    case RtfKeyword::Rdblquote:
        deliver(QString(QChar(0x201D)));
        break;
    case RtfKeyword::Emspace:
        deliver(QString(QChar(0x2003)));
        break;
    case RtfKeyword::Enspace:
        deliver(QString(QChar(0x2002)));
        break;
    case RtfKeyword::Qmspace:
        deliver(QString(QChar(0x2005)));
        break;
    case RtfKeyword::Zwj:
        deliver(QString(QChar(0x200D)));
        break;
    case RtfKeyword::Zwnj:
        deliver(QString(QChar(0x200C)));
        break;
    default:
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Text

int RtfParser::currentCodePage() const
{
    const GroupState &group = m_stack.back();
    if (group.destination == Destination::FontTable) {
        if (m_fontCodePage > 0)
            return m_fontCodePage;
        const int fromCharset = RtfCodePage::fromCharset(m_fontCharset);
        return fromCharset > 0 && !RtfCodePage::isSymbolFont(fromCharset) ? fromCharset : m_documentCodePage;
    }
    const int fontNumber = group.chars.font >= 0 ? group.chars.font : m_defaultFont;
    const int fontCodePage = m_fonts.value(fontNumber).codePage;
    return fontCodePage != 0 ? fontCodePage : m_documentCodePage;
}

void RtfParser::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const int codePage = currentCodePage();
    const bool utf8 = m_pendingBytesAreUtf8;
    const QString text = utf8 ? QString::fromUtf8(m_pendingBytes) : RtfCodePage::decode(m_pendingBytes, codePage);
    m_pendingBytes.clear();
    deliver(text);
}

void RtfParser::emitUnicodeEscape(int value)
{
    char32_t c = QChar::ReplacementCharacter;
    if (value < 0 && value >= -32768)
        c = char32_t(value + 65536);  // writers give 16-bit values as signed numbers
    else if (value >= 0 && value <= 0x10FFFF)
        c = char32_t(value);
    emitCodePoint(RtfCodePage::mapSymbolCodePoint(c, currentCodePage()));
}

void RtfParser::emitCodePoint(char32_t c)
{
    if (QChar::isHighSurrogate(c)) {
        if (m_highSurrogate)
            routeText(QString(QChar(QChar::ReplacementCharacter)));
        m_highSurrogate = char16_t(c);
        return;
    }
    if (QChar::isLowSurrogate(c)) {
        if (!m_highSurrogate) {
            routeText(QString(QChar(QChar::ReplacementCharacter)));
            return;
        }
        const QChar pair[2] = {QChar(m_highSurrogate), QChar(char16_t(c))};
        m_highSurrogate = 0;
        routeText(QString(pair, 2));
        return;
    }
    deliver(QString::fromUcs4(&c, 1));
}

void RtfParser::deliver(const QString &text)
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;  // half a pair is no character
        routeText(QString(QChar(QChar::ReplacementCharacter)));
    }
    routeText(text);
}

void RtfParser::routeText(const QString &text)
{
    switch (state().destination) {
    case Destination::Body:
        appendToParagraph(text);
        break;
    case Destination::FontTable:
        for (const QChar c : text) {
            if (c == QLatin1Char(';'))
                commitFont();
            else
                m_fontName.append(c);
        }
        break;
    case Destination::ColorTable:
        for (const QChar c : text) {
            if (c == QLatin1Char(';'))
                commitColor();
        }
        break;
    case Destination::ListText:
        m_marker.append(text);
        m_markerChars = state().chars;
        break;
    case Destination::ListTextBefore:
        m_listDraft.before.append(text);
        break;
    case Destination::ListTextAfter:
        m_listDraft.after.append(text);
        break;
    case Destination::ShapePropertyName:
        m_shapePropertyName.append(text);
        break;
    default:
        break;
    }
}

void RtfParser::appendToParagraph(const QString &text)
{
    const CharState &chars = state().chars;
    if (chars.hidden)
        return;
    const QString visible = paragraphText(text);
    if (visible.isEmpty())
        return;
    if (!m_fragments.isEmpty()) {
        PendingFragment &last = m_fragments.last();
        if (!last.isImage() && last.chars == chars) {
            last.text.append(visible);
            return;
        }
    }
    m_fragments.append(PendingFragment{visible, chars, {}});
}

QString RtfParser::paragraphText(const QString &text)
{
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // QTextDocument would take a paragraph separator as a new paragraph and the
        // noncharacters U+FDD0.. as its own frame marks.
        if (u == QChar::ParagraphSeparator)
            visible.append(QChar(QChar::LineSeparator));
        else if ((u >= 0x20 || u == '\t') && !(u >= 0xFDD0 && u <= 0xFDEF) && u != QChar::ObjectReplacementCharacter)
            visible.append(c);
    }
    return visible;
}

void RtfParser::appendImage(const QTextImageFormat &format)
{
    m_fragments.append(PendingFragment{QString(QChar::ObjectReplacementCharacter), state().chars, format});
}

void RtfParser::commitFont()
{
    if (m_fontNumber >= 0) {
        const QString family = paragraphText(m_fontName).simplified();
        if (!family.isEmpty() || !m_fonts.contains(m_fontNumber)) {
            const int codePage = m_fontCodePage > 0 ? m_fontCodePage : RtfCodePage::forFont(m_fontCharset, family);
            m_fonts.insert(m_fontNumber, Font{family, codePage});
        }
    }
    m_fontNumber = -1;
    m_fontName.clear();
}

void RtfParser::commitColor()
{
    const bool automatic = std::all_of(m_colorParts.cbegin(), m_colorParts.cend(), [](int part) { return part < 0; });
    m_colors.append(automatic ? QColor() : QColor(qMax(0, m_colorParts[0]), qMax(0, m_colorParts[1]), qMax(0, m_colorParts[2])));
    m_colorParts = {-1, -1, -1};
}

QColor RtfParser::color(int index) const
{
    return index >= 0 && index < m_colors.size() ? m_colors[index] : QColor();
}

// ---------------------------------------------------------------------------------------
// Paragraphs and tables

int RtfParser::paragraphLevel() const
{
    const ParagraphState &paragraph = m_stack.back().paragraph;
    return std::clamp(qMax(paragraph.inTable ? 1 : 0, paragraph.nesting), 0, RtfContentBuilder::MaxNesting);
}

void RtfParser::finishParagraph(int level)
{
    RtfParagraph paragraph;
    paragraph.list = listInfo();
    paragraph.format = blockFormat(state().paragraph, paragraph.list.isList());
    if (paragraph.list.isList())
        addListProperties(paragraph.format, paragraph.list);
    if (m_pageBreakPending)
        paragraph.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    paragraph.markFormat = charFormat(state().chars);
    for (const PendingFragment &fragment : std::as_const(m_fragments)) {
        if (fragment.isImage())
            paragraph.fragments.append(RtfFragment{fragment.text, fragment.image});
        else
            paragraph.fragments.append(RtfFragment{fragment.text, charFormat(fragment.chars)});
    }
    m_builder.addParagraph(paragraph, level);
    m_fragments.clear();
    m_marker.clear();
    m_pageBreakPending = false;
}

void RtfParser::pageBreak()
{
    if (!m_fragments.isEmpty())
        finishParagraph(paragraphLevel());
    m_pageBreakPending = true;
}

void RtfParser::endCell(int level)
{
    if (state().destination != Destination::Body)
        return;
    finishParagraph(level);
    m_builder.endCell(level);
}

void RtfParser::endRow(int level)
{
    if (state().destination != Destination::Body)
        return;
    m_builder.endRow(level, m_rowDefinitions.row(level));
}

QTextCharFormat RtfParser::charFormat(const CharState &chars) const
{
    QTextCharFormat format;
    const int fontNumber = chars.font >= 0 ? chars.font : m_defaultFont;
    const auto font = m_fonts.constFind(fontNumber);
    // Text of a symbol font has become ordinary characters, drawn in the ordinary font.
    if (font != m_fonts.constEnd() && !font->family.isEmpty() && !RtfCodePage::isSymbolFont(font->codePage))
        format.setFontFamilies(QStringList{font->family});
    format.setFontPointSize(chars.halfPoints / 2.0);
    if (chars.bold)
        format.setFontWeight(QFont::Bold);
    if (chars.italic)
        format.setFontItalic(true);
    if (chars.underline != QTextCharFormat::NoUnderline)
        format.setUnderlineStyle(chars.underline);
    if (chars.strike)
        format.setFontStrikeOut(true);
    if (const QColor foreground = color(chars.foreground); foreground.isValid())
        format.setForeground(foreground);
    if (const QColor background = color(chars.background); background.isValid())
        format.setBackground(background);
    if (chars.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(chars.vertical);
    if (chars.capitalization != QFont::MixedCase)
        format.setFontCapitalization(chars.capitalization);
    return format;
}

QTextBlockFormat RtfParser::blockFormat(const ParagraphState &paragraph, bool isListItem) const
{
    QTextBlockFormat format;
    if (paragraph.alignment != Qt::AlignLeft)
        format.setAlignment(paragraph.alignment);
    // A list draws its own indent; the paragraph's would come on top of it.
    if (!isListItem && paragraph.left != 0)
        format.setLeftMargin(rtfTwipsToPixels(paragraph.left));
    if (!isListItem && paragraph.firstLine != 0)
        format.setTextIndent(rtfTwipsToPixels(paragraph.firstLine));
    if (paragraph.right != 0)
        format.setRightMargin(rtfTwipsToPixels(paragraph.right));
    if (paragraph.spaceBefore != 0)
        format.setTopMargin(rtfTwipsToPixels(paragraph.spaceBefore));
    if (paragraph.spaceAfter != 0)
        format.setBottomMargin(rtfTwipsToPixels(paragraph.spaceAfter));
    if (paragraph.lineMultiple) {
        if (paragraph.lineSpacing > 0 && paragraph.lineSpacing != 240)
            format.setLineHeight(paragraph.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    } else if (paragraph.lineSpacing > 0) {
        format.setLineHeight(rtfTwipsToPixels(paragraph.lineSpacing), QTextBlockFormat::MinimumHeight);
    } else if (paragraph.lineSpacing < 0) {
        format.setLineHeight(rtfTwipsToPixels(-paragraph.lineSpacing), QTextBlockFormat::FixedHeight);
    }
    if (!paragraph.tabs.isEmpty())
        format.setTabPositions(paragraph.tabs);
    if (!paragraph.leaders.isEmpty()) {
        QVariantList leaders;
        for (const int position : paragraph.leaders)
            leaders.append(rtfTwipsToPixels(position));
        format.setProperty(report::TextProperty::TabLeaders, leaders);
    }
    const int borderProperties[] = {report::TextProperty::BorderTop, report::TextProperty::BorderLeft,
                                    report::TextProperty::BorderBottom, report::TextProperty::BorderRight};
    bool bordered = false;
    for (int side = 0; side < 4; ++side) {
        if (paragraph.borders[side] > 0) {
            format.setProperty(borderProperties[side], rtfTwipsToPixels(paragraph.borders[side]));
            bordered = true;
        }
    }
    if (bordered) {
        format.setProperty(report::TextProperty::BorderSpacing, rtfTwipsToPixels(paragraph.borderSpacing));
        if (const QColor colour = color(paragraph.borderColour); colour.isValid())
            format.setProperty(report::TextProperty::BorderColour, colour);
    }
    if (paragraph.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

RtfListInfo RtfParser::listInfo() const
{
    const ParagraphState &paragraph = m_stack.back().paragraph;
    RtfListInfo info;
    switch (paragraph.list.kind) {
    case ListDefinition::Kind::Continued:
        return info;
    case ListDefinition::Kind::Bullet:
        info.style = RtfListMarker::bulletStyle(m_marker.trimmed().isEmpty() ? paragraph.list.before : m_marker);
        break;
    case ListDefinition::Kind::Numbered:
        info.style = paragraph.list.numberStyle;
        info.prefix = paragraph.list.before;
        info.suffix = paragraph.list.after;
        break;
    case ListDefinition::Kind::None:
        info = RtfListMarker::classify(m_marker);
        break;
    }
    // The marker as the writer numbered it, without the tab that leads to the text.
    QString marker = m_marker;
    while (!marker.isEmpty() && (marker.back() == u'\t' || marker.back().isSpace()))
        marker.chop(1);
    marker = marker.trimmed();
    if (!info.isList() && (!marker.isEmpty() || paragraph.listId > 0)) {
        // A marker of words around a number, "Artikel 3:".
        static const QRegularExpression numbered(QStringLiteral("^(.*?)(\\d+)(\\D*)$"));
        const QRegularExpressionMatch match = numbered.match(marker);
        if (match.hasMatch()) {
            info.style = QTextListFormat::ListDecimal;
            info.prefix = match.captured(1);
            info.suffix = match.captured(3);
        } else {
            info.style = RtfListMarker::bulletStyle(marker);
        }
    }
    if (info.isList()) {
        // Without a list level the indent tells it: one level per half inch after the first.
        info.level = paragraph.listLevel >= 0 ? paragraph.listLevel
                                              : std::clamp(qRound(paragraph.left / 720.0) - 1, 0, 8);
        info.marker = marker;
        info.markerFormat = charFormat(m_markerChars);
        info.listId = paragraph.listId;
        info.left = paragraph.left;
        info.firstLine = paragraph.firstLine;
    }
    return info;
}

// ---------------------------------------------------------------------------------------
// Pictures

void RtfParser::finishPicture()
{
    const Destination container = state().destination;
    if (container != Destination::Body && container != Destination::ShapePropertyValue)
        return;
    if (container == Destination::ShapePropertyValue) {
        const auto extent = [](int from, int to) {
            return int(std::clamp<qint64>(qint64(to) - from, 0, RtfMaxLength));
        };
        m_picture.setFrame(extent(m_shapeBounds[0], m_shapeBounds[2]), extent(m_shapeBounds[1], m_shapeBounds[3]));
    }
    QImage image;
    QTextImageFormat format;
    if (!m_picture.finish(image, format))
        return;
    m_builder.content().images.insert(format.name(), image);
    appendImage(format);
    if (container == Destination::ShapePropertyValue)
        m_shapeHasContent = true;
}

// A width only widens a line that a style word has drawn.
void RtfParser::setParagraphBorder(int width, bool widthOnly)
{
    ParagraphState &paragraph = state().paragraph;
    for (int side = 0; side < 4; ++side) {
        if (m_borderSide != side && m_borderSide != 4)
            continue;
        if (!widthOnly || paragraph.borders[side] > 0)
            paragraph.borders[side] = width;
    }
}

// The marker and indents of a list paragraph as the file has them, so that it prints as the
// word processor shows it whatever QTextList makes of it.
void RtfParser::addListProperties(QTextBlockFormat &format, const RtfListInfo &info) const
{
    using namespace report;
    QString marker = info.marker;
    if (marker.isEmpty())
        marker = RtfListMarker::isBulletStyle(info.style) ? RtfListMarker::bulletText(info.style) : QString();
    if (marker.isEmpty())
        return;
    // Private-use characters of symbol fonts have no glyph in ordinary fonts.
    for (QChar &c : marker) {
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            c = QChar(0x2022);
    }
    format.setProperty(TextProperty::ListMarker, marker);
    format.setProperty(TextProperty::ListMarkerFormat, QVariant::fromValue<QTextFormat>(info.markerFormat));
    format.setProperty(TextProperty::ListLeftIndent, rtfTwipsToPixels(info.left));
    format.setProperty(TextProperty::ListFirstIndent, rtfTwipsToPixels(info.firstLine));
    format.setProperty(TextProperty::ListLevel, info.level);
    if (info.listId > 0)
        format.setProperty(TextProperty::ListId, info.listId);
}

void RtfParser::startPart(PagePart part, bool firstPageOnly)
{
    m_stash = PartStash{std::exchange(m_builder, RtfContentBuilder()), std::exchange(m_fragments, {}),
                        std::exchange(m_marker, {}), std::exchange(m_pageBreakPending, false), firstPageOnly};
    state().part = part;
    state().paragraph = ParagraphState{};
}

void RtfParser::endPart(int part)
{
    if (!m_fragments.isEmpty())
        finishParagraph(0);
    RtfContent content = m_builder.finish();
    m_builder = std::move(m_stash.builder);
    m_fragments = std::move(m_stash.fragments);
    m_marker = std::move(m_stash.marker);
    m_pageBreakPending = m_stash.pageBreakPending;
    for (auto image = content.images.cbegin(); image != content.images.cend(); ++image)
        m_builder.content().images.insert(image.key(), image.value());
    // A header of every page takes the place of one of the first page only.
    QList<RtfItem> &target = part == HeaderPart ? m_header : m_footer;
    bool &firstOnly = part == HeaderPart ? m_headerFirstOnly : m_footerFirstOnly;
    if (target.isEmpty() || (firstOnly && !m_stash.firstPageOnly)) {
        target = content.items;
        firstOnly = m_stash.firstPageOnly;
    }
}
