#pragma once

#include "documents/rtf/RtfContent.h"
#include "documents/rtf/RtfContentBuilder.h"
#include "documents/rtf/RtfKeyword.h"
#include "documents/rtf/RtfLexer.h"
#include "documents/rtf/RtfPictureReader.h"
#include "documents/rtf/RtfRowDefinitions.h"

#include <QByteArray>
#include <QHash>
#include <QTextOption>

#include <array>
#include <vector>

// Turns RTF bytes into RtfContent. Unknown control words are skipped, ignorable
// destinations (\*) are skipped whole, and malformed input ends early instead of failing.
class RtfParser
{
public:
    enum class RawText { CodePage, Utf8 };

    // rawText tells how bytes outside \'xx escapes are encoded: in the document's code
    // page (files), or UTF-8 (RTF that was already held in a QString).
    static RtfContent parse(QByteArrayView data, RawText rawText = RawText::CodePage);

    // The characters of text that belong in a paragraph: no control characters (but tabs),
    // no stray object or frame marks; a paragraph separator becomes a line break.
    static QString paragraphText(const QString &text);

private:
    enum class Destination {
        Body,
        Skip,
        FontTable,
        ColorTable,
        ListText,
        ListDefinition,
        ListTextBefore,
        ListTextAfter,
        Picture,
        ShapeInstance,
        ShapeProperty,
        ShapePropertyName,
        ShapePropertyValue,
    };

    struct CharState {
        int font = -1;  // -1: the default font
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool strike = false;
        bool hidden = false;
        QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
        int foreground = -1;
        int background = -1;
        QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
        QFont::Capitalization capitalization = QFont::MixedCase;

        bool operator==(const CharState &) const = default;
    };

    // The old-style list definition of a paragraph (\pn).
    struct ListDefinition {
        enum class Kind { None, Bullet, Numbered, Continued };
        Kind kind = Kind::None;
        QTextListFormat::Style numberStyle = QTextListFormat::ListDecimal;
        QString before;
        QString after;
    };

    struct ParagraphState {
        Qt::Alignment alignment = Qt::AlignLeft;
        int left = 0;
        int right = 0;
        int firstLine = 0;
        int spaceBefore = 0;
        int spaceAfter = 0;
        int lineSpacing = 0;
        bool lineMultiple = false;
        bool inTable = false;
        int nesting = 0;
        bool pageBreakBefore = false;
        int listLevel = -1;
        int listId = 0;
        ListDefinition list;
        QList<QTextOption::Tab> tabs;
        QTextOption::TabType nextTabType = QTextOption::LeftTab;
        QList<int> leaders;  // positions (twips) of tab stops with a dot leader
        bool nextTabDotted = false;
        std::array<int, 4> borders{};  // pen widths in twips: top, left, bottom, right
        int borderSpacing = 0;
        int borderColour = -1;
    };

    struct GroupState {
        Destination destination = Destination::Body;
        CharState chars;
        ParagraphState paragraph;
        int unicodeSkip = 1;
        bool inNestedTableProperties = false;
        int part = 0;  // a PagePart: the body, or a page header or footer being read
    };


    struct Font {
        QString family;
        int codePage = 0;  // 0: the document's
    };

    struct PendingFragment {
        QString text;
        CharState chars;
        QTextImageFormat image;  // set for a picture

        bool isImage() const { return !image.name().isEmpty(); }
    };

    enum PagePart { BodyPart, HeaderPart, FooterPart };

    // What the body was doing while a page header or footer is read.
    struct PartStash {
        RtfContentBuilder builder;
        QList<PendingFragment> fragments;
        QString marker;
        bool pageBreakPending = false;
        bool firstPageOnly = false;
    };

    explicit RtfParser(RawText rawText);
    void run(QByteArrayView data);
    void handleToken(const RtfToken &token);
    void finishDocument();

    // Groups and tokens.
    GroupState &state() { return m_stack.back(); }
    void openGroup();
    void closeGroup();
    void endDestination(Destination ended);
    bool consumeSkip();
    void handleText(QByteArrayView text);
    void handleHexByte(char byte);
    void handleControlWord(const RtfToken &token, bool optional);
    static bool allowsOptional(RtfKeyword keyword);
    void handleControlSymbol(char symbol);
    void handleBinary(QByteArrayView data);
    void setDestination(Destination destination);

    // Control words by destination.
    void fontTableWord(RtfKeyword keyword, const RtfToken &token);
    void colorTableWord(RtfKeyword keyword, const RtfToken &token);
    void listDefinitionWord(RtfKeyword keyword, const RtfToken &token);
    bool destinationWord(RtfKeyword keyword);
    bool characterWord(RtfKeyword keyword, const RtfToken &token);
    bool paragraphWord(RtfKeyword keyword, const RtfToken &token);
    bool tableWord(RtfKeyword keyword, const RtfToken &token);
    bool specialWord(RtfKeyword keyword);
    bool shapeWord(RtfKeyword keyword, const RtfToken &token);

    // Text.
    int currentCodePage() const;
    void flushBytes();
    void emitCodePoint(char32_t c);
    void emitUnicodeEscape(int value);
    void deliver(const QString &text);
    void routeText(const QString &text);
    void appendToParagraph(const QString &text);
    void appendImage(const QTextImageFormat &format);
    void commitFont();
    void commitColor();

    // Paragraphs and tables.
    int paragraphLevel() const;
    void finishParagraph(int level);
    void pageBreak();
    void endCell(int level);
    void endRow(int level);
    QTextCharFormat charFormat(const CharState &chars) const;
    QTextBlockFormat blockFormat(const ParagraphState &paragraph, bool isListItem) const;
    RtfListInfo listInfo() const;
    QColor color(int index) const;
    void finishPicture();
    void startPart(PagePart part, bool firstPageOnly);
    void endPart(int part);
    void setParagraphBorder(int width, bool widthOnly = false);
    void addListProperties(QTextBlockFormat &format, const RtfListInfo &info) const;

    RawText m_rawText;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_nextIsOptional = false;
    int m_skipCount = 0;

    QByteArray m_pendingBytes;
    bool m_pendingBytesAreUtf8 = false;
    char16_t m_highSurrogate = 0;

    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    int m_fontNumber = -1;
    int m_fontCharset = 0;
    int m_fontCodePage = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    std::array<int, 3> m_colorParts = {-1, -1, -1};

    QList<PendingFragment> m_fragments;
    QString m_marker;
    CharState m_markerChars;
    int m_borderSide = -1;  // the paragraph side the last border word named; 4 for all
    bool m_pageBreakPending = false;
    ListDefinition m_listDraft;

    RtfPictureReader m_picture;
    bool m_shapeHasContent = false;
    std::array<int, 4> m_shapeBounds = {};  // \shpleft, \shptop, \shpright, \shpbottom
    QString m_shapePropertyName;

    RtfRowDefinitions m_rowDefinitions;
    RtfContentBuilder m_builder;
    PartStash m_stash;
    QList<RtfItem> m_header;
    QList<RtfItem> m_footer;
    bool m_headerFirstOnly = false;
    bool m_footerFirstOnly = false;
};
