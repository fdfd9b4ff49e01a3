#include "documents/rtf/RtfLexer.h"

#include <limits>

namespace {

constexpr int MaxControlWordLength = 32;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RtfToken makeToken(RtfToken::Type type)
{
    RtfToken token;
    token.type = type;
    return token;
}

} // namespace

RtfLexer::RtfLexer(QByteArrayView data)
    : m_data(data)
{
}

RtfToken RtfLexer::next()
{
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            return makeToken(RtfToken::Type::GroupOpen);
        case '}':
            ++m_pos;
            return makeToken(RtfToken::Type::GroupClose);
        case '\\':
            ++m_pos;
            if (m_pos >= m_data.size())
                return makeToken(RtfToken::Type::End);
            return readControl();
        case '\r':
        case '\n':
            ++m_pos;  // line ends in RTF are not text
            break;
        default:
            return readText();
        }
    }
    return makeToken(RtfToken::Type::End);
}

RtfToken RtfLexer::readControl()
{
    const char c = m_data[m_pos];
    if (isLetter(c))
        return readControlWord();
    ++m_pos;
    if (c == '\'')
        return readHexByte();
    RtfToken token = makeToken(RtfToken::Type::ControlSymbol);
    token.symbol = c;
    return token;
}

RtfToken RtfLexer::readControlWord()
{
    const qsizetype start = m_pos;
    while (m_pos < m_data.size() && isLetter(m_data[m_pos]))
        ++m_pos;
    RtfToken token = makeToken(RtfToken::Type::ControlWord);
    // Over-long names are kept short so that no keyword can match them by accident.
    token.word = m_data.sliced(start, qMin<qsizetype>(m_pos - start, MaxControlWordLength + 1));
    token.param = readParameter(token.hasParam);
    if (m_pos < m_data.size() && m_data[m_pos] == ' ')
        ++m_pos;

    if (token.word == "bin") {
        const qsizetype wanted = token.hasParam ? qMax(0, token.param) : 0;
        const qsizetype length = qMin(wanted, m_data.size() - m_pos);
        token.type = RtfToken::Type::Binary;
        token.word = m_data.sliced(m_pos, length);
        m_pos += length;
    }
    return token;
}

int RtfLexer::readParameter(bool &hasParam)
{
    hasParam = false;
    bool negative = false;
    if (m_pos + 1 < m_data.size() && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    qint64 value = 0;
    while (m_pos < m_data.size() && isDigit(m_data[m_pos])) {
        hasParam = true;
        value = qMin<qint64>(value * 10 + (m_data[m_pos] - '0'), std::numeric_limits<int>::max());
        ++m_pos;
    }
    return int(negative ? -value : value);
}

RtfToken RtfLexer::readHexByte()
{
    if (m_pos + 1 >= m_data.size()) {
        m_pos = m_data.size();
        return makeToken(RtfToken::Type::End);
    }
    const int high = hexValue(m_data[m_pos]);
    const int low = hexValue(m_data[m_pos + 1]);
    if (high < 0 || low < 0)
        return makeToken(RtfToken::Type::Text);  // not a hex escape: drop the quote, keep what follows

    m_pos += 2;
    RtfToken token = makeToken(RtfToken::Type::HexByte);
    token.symbol = char(high * 16 + low);
    return token;
}

RtfToken RtfLexer::readText()
{
    const qsizetype start = m_pos;
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
            break;
        ++m_pos;
    }
    RtfToken token = makeToken(RtfToken::Type::Text);
    token.word = m_data.sliced(start, m_pos - start);
    return token;
}
