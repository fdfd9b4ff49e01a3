#pragma once

#include <QByteArrayView>

// One token of an RTF byte stream. Views point into the lexer's input.
struct RtfToken {
    enum class Type { End, GroupOpen, GroupClose, ControlWord, ControlSymbol, Text, HexByte, Binary };

    Type type = Type::End;
    QByteArrayView word;  // control word name, text run or binary data
    int param = 0;
    bool hasParam = false;
    char symbol = 0;      // control symbol character, or the value of a hex byte
};

// Splits RTF into tokens without judging them. Never reads past the input: a truncated
// control word or \bin simply ends early, and numbers saturate instead of overflowing.
class RtfLexer
{
public:
    explicit RtfLexer(QByteArrayView data);

    RtfToken next();
    bool atEnd() const { return m_pos >= m_data.size(); }

private:
    RtfToken readControl();
    RtfToken readControlWord();
    RtfToken readHexByte();
    RtfToken readText();
    int readParameter(bool &hasParam);

    QByteArrayView m_data;
    qsizetype m_pos = 0;
};
