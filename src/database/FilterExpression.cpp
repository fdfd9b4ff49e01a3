#include "database/FilterExpression.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"

#include <QDate>

namespace {

constexpr int maxLength = 4000;
constexpr int maxDepth = 64;

struct Token {
    enum Kind { End, Name, Number, Text, Operator, Open, Close, Word } kind = End;
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString &input) : m_input(input) {}

    Token next()
    {
        while (m_pos < m_input.size() && m_input[m_pos].isSpace())
            ++m_pos;
        if (m_pos >= m_input.size())
            return {};
        const QChar c = m_input[m_pos];
        if (c == QLatin1Char('(')) { ++m_pos; return {Token::Open, QStringLiteral("(")}; }
        if (c == QLatin1Char(')')) { ++m_pos; return {Token::Close, QStringLiteral(")")}; }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return quotedText(c);
        if (c == QLatin1Char('['))
            return bracketedName();
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && m_pos + 1 < m_input.size()
                            && m_input[m_pos + 1].isDigit()))
            return number();
        if (QStringLiteral("=<>!").contains(c))
            return comparison();
        if (c.isLetter() || c == QLatin1Char('_'))
            return word();
        fail(QStringLiteral("onverwacht teken '%1'").arg(c));
    }

    [[noreturn]] void fail(const QString &what) const
    {
        throw EngineError(EngineError::FilterSyntax,
                          QStringLiteral("Ongeldig filter (%1) op positie %2.").arg(what).arg(m_pos + 1));
    }

private:
    Token quotedText(QChar quote)
    {
        QString text;
        for (++m_pos; m_pos < m_input.size(); ++m_pos) {
            if (m_input[m_pos] == quote) {
                if (m_pos + 1 < m_input.size() && m_input[m_pos + 1] == quote) {
                    text += quote;
                    ++m_pos;
                    continue;
                }
                ++m_pos;
                return {Token::Text, text};
            }
            text += m_input[m_pos];
        }
        fail(QStringLiteral("tekst zonder afsluitend aanhalingsteken"));
    }

    Token bracketedName()
    {
        const int end = m_input.indexOf(QLatin1Char(']'), m_pos);
        if (end < 0)
            fail(QStringLiteral("veldnaam zonder ']'"));
        Token token{Token::Name, m_input.mid(m_pos + 1, end - m_pos - 1).trimmed()};
        m_pos = end + 1;
        return token;
    }

    Token number()
    {
        const int start = m_pos++;
        while (m_pos < m_input.size() && (m_input[m_pos].isDigit() || m_input[m_pos] == QLatin1Char('.')))
            ++m_pos;
        return {Token::Number, m_input.mid(start, m_pos - start)};
    }

    Token comparison()
    {
        static const QStringList twoCharacter = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                                 QStringLiteral("!=")};
        const QString two = m_input.mid(m_pos, 2);
        if (twoCharacter.contains(two)) {
            m_pos += 2;
            return {Token::Operator, two == QLatin1String("!=") ? QStringLiteral("<>") : two};
        }
        const QChar c = m_input[m_pos++];
        if (c == QLatin1Char('!'))
            fail(QStringLiteral("'!' zonder '='"));
        return {Token::Operator, QString(c)};
    }

    Token word()
    {
        const int start = m_pos;
        while (m_pos < m_input.size() && (m_input[m_pos].isLetterOrNumber() || m_input[m_pos] == QLatin1Char('_')))
            ++m_pos;
        const QString text = m_input.mid(start, m_pos - start);
        static const QStringList keywords = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                             QStringLiteral("IS"), QStringLiteral("NULL"), QStringLiteral("LIKE"),
                                             QStringLiteral("TRUE"), QStringLiteral("FALSE")};
        if (keywords.contains(text.toUpper()))
            return {Token::Word, text.toUpper()};
        return {Token::Name, text};
    }

    QString m_input;
    int m_pos = 0;
};

// A side of a comparison: a field or a literal.
struct Operand {
    int field = -1;
    QVariant literal;
    bool isText = false;
    bool isNull = false;
};

class Parser {
public:
    Parser(const QString &input, const FieldDefs &fields, bool caseInsensitive)
        : m_lexer(input), m_fields(fields), m_caseInsensitive(caseInsensitive)
    {
        advance();
    }

    SqlCondition parse()
    {
        SqlCondition result;
        result.sql = orExpression(0);
        if (m_token.kind != Token::End)
            m_lexer.fail(QStringLiteral("onverwacht '%1'").arg(m_token.text));
        result.params = m_params;
        return result;
    }

private:
    void advance() { m_token = m_lexer.next(); }
    bool isWord(const char *word) const { return m_token.kind == Token::Word && m_token.text == QLatin1String(word); }

    QString orExpression(int depth)
    {
        QStringList parts{andExpression(depth)};
        while (isWord("OR")) {
            advance();
            parts << andExpression(depth);
        }
        return parts.size() == 1 ? parts[0] : QLatin1Char('(') + parts.join(QLatin1String(" OR ")) + QLatin1Char(')');
    }

    QString andExpression(int depth)
    {
        QStringList parts{notExpression(depth)};
        while (isWord("AND")) {
            advance();
            parts << notExpression(depth);
        }
        return parts.size() == 1 ? parts[0] : QLatin1Char('(') + parts.join(QLatin1String(" AND ")) + QLatin1Char(')');
    }

    QString notExpression(int depth)
    {
        if (depth > maxDepth)
            m_lexer.fail(QStringLiteral("te diep genest"));
        if (isWord("NOT")) {
            advance();
            return QStringLiteral("(NOT %1)").arg(notExpression(depth + 1));
        }
        if (m_token.kind == Token::Open) {
            advance();
            const QString inner = orExpression(depth + 1);
            if (m_token.kind != Token::Close)
                m_lexer.fail(QStringLiteral("')' ontbreekt"));
            advance();
            return inner;
        }
        return comparison();
    }

    Operand operand()
    {
        Operand result;
        switch (m_token.kind) {
        case Token::Name:
            result.field = fieldIndexOf(m_fields, m_token.text);
            if (result.field < 0)
                throw EngineError(EngineError::UnknownField,
                                  QStringLiteral("Onbekend veld in het filter: %1").arg(m_token.text));
            break;
        case Token::Number: {
            bool ok = false;
            const double value = m_token.text.toDouble(&ok);
            if (!ok)
                m_lexer.fail(QStringLiteral("ongeldig getal %1").arg(m_token.text));
            const qlonglong whole = m_token.text.toLongLong(&ok);
            result.literal = ok ? QVariant(whole) : QVariant(value);
            break;
        }
        case Token::Text:
            result.literal = m_token.text;
            result.isText = true;
            break;
        case Token::Word:
            if (m_token.text == QLatin1String("NULL"))
                result.isNull = true;
            else if (m_token.text == QLatin1String("TRUE") || m_token.text == QLatin1String("FALSE"))
                result.literal = m_token.text == QLatin1String("TRUE");
            else
                m_lexer.fail(QStringLiteral("onverwacht '%1'").arg(m_token.text));
            break;
        default:
            m_lexer.fail(m_token.kind == Token::End ? QStringLiteral("onvolledig") : QStringLiteral("onverwacht '%1'").arg(m_token.text));
        }
        advance();
        return result;
    }

    QString comparison()
    {
        const Operand left = operand();
        if (isWord("IS")) {
            advance();
            bool negate = false;
            if (isWord("NOT")) {
                negate = true;
                advance();
            }
            if (!isWord("NULL"))
                m_lexer.fail(QStringLiteral("NULL verwacht"));
            advance();
            return nullTest(left, negate);
        }
        bool negateLike = false;
        if (isWord("NOT")) {
            advance();
            if (!isWord("LIKE"))
                m_lexer.fail(QStringLiteral("LIKE verwacht"));
            negateLike = true;
        }
        if (isWord("LIKE")) {
            advance();
            const Operand right = operand();
            return QStringLiteral("(%1 %2LIKE %3)").arg(sqlOf(left, right), negateLike ? QStringLiteral("NOT ") : QString(),
                                                        sqlOf(right, left));
        }
        if (m_token.kind != Token::Operator)
            m_lexer.fail(QStringLiteral("vergelijking verwacht"));
        const QString op = m_token.text;
        advance();
        const Operand right = operand();
        if (left.isNull || right.isNull) {
            if (op != QLatin1String("=") && op != QLatin1String("<>"))
                m_lexer.fail(QStringLiteral("NULL kan alleen met = of <> vergeleken worden"));
            return nullTest(left.isNull ? right : left, op == QLatin1String("<>"));
        }
        if (const Operand *field = fieldSide(left, right); field && isWildcardText(left, right)) {
            const Operand &text = field == &left ? right : left;
            Operand pattern = text;
            QString value = text.literal.toString();
            if (value.endsWith(QLatin1Char('*')))
                value = value.left(value.size() - 1) + QLatin1Char('%');
            pattern.literal = value;
            if (op == QLatin1String("=") || op == QLatin1String("<>"))
                return QStringLiteral("(%1 %2LIKE %3)").arg(sqlOf(*field, pattern),
                                                            op == QLatin1String("<>") ? QStringLiteral("NOT ") : QString(),
                                                            sqlOf(pattern, *field));
        }
        if (const Operand *field = fieldSide(left, right); field && (op == QLatin1String("=") || op == QLatin1String("<>"))) {
            const Operand &other = field == &left ? right : left;
            if (other.isText && other.literal.toString().isEmpty() && isTextType(m_fields[field->field].type)) {
                const QString column = Sqlite::quoted(m_fields[field->field].name);
                return op == QLatin1String("=") ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column)
                                                 : QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column);
            }
        }
        QString sql = QStringLiteral("(%1 %2 %3").arg(sqlOf(left, right), op, sqlOf(right, left));
        if (m_caseInsensitive && (isTextOperand(left) || isTextOperand(right)))
            sql += QStringLiteral(" COLLATE NOCASE");
        return sql + QLatin1Char(')');
    }

    const Operand *fieldSide(const Operand &left, const Operand &right) const
    {
        if (left.field >= 0 && right.field < 0)
            return &left;
        if (right.field >= 0 && left.field < 0)
            return &right;
        return nullptr;
    }

    bool isWildcardText(const Operand &left, const Operand &right) const
    {
        const Operand &literal = left.field >= 0 ? right : left;
        const Operand &field = left.field >= 0 ? left : right;
        if (!literal.isText || !isTextType(m_fields[field.field].type))
            return false;
        const QString value = literal.literal.toString();
        return value.contains(QLatin1Char('%')) || value.endsWith(QLatin1Char('*'));
    }

    bool isTextOperand(const Operand &operand) const
    {
        return operand.field >= 0 ? isTextType(m_fields[operand.field].type) : operand.isText;
    }

    QString nullTest(const Operand &operand, bool negate)
    {
        if (operand.field < 0)
            m_lexer.fail(QStringLiteral("NULL kan alleen met een veld vergeleken worden"));
        return QStringLiteral("(%1 IS %2NULL)").arg(Sqlite::quoted(m_fields[operand.field].name),
                                                    negate ? QStringLiteral("NOT ") : QString());
    }

    // SQL for one side; a literal is bound, converted to the type of the field on the other side.
    QString sqlOf(const Operand &operand, const Operand &other)
    {
        if (operand.field >= 0)
            return Sqlite::quoted(m_fields[operand.field].name);
        QVariant value = operand.literal;
        if (other.field >= 0)
            value = convertLiteral(value, m_fields[other.field]);
        m_params << value;
        return QStringLiteral("?");
    }

    QVariant convertLiteral(const QVariant &value, const FieldDef &field)
    {
        switch (field.type) {
        case FieldType::Date: {
            const QString text = value.toString();
            QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            if (!date.isValid())
                date = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
            if (!date.isValid())
                date = QDate::fromString(text, Qt::ISODate);
            if (!date.isValid())
                m_lexer.fail(QStringLiteral("ongeldige datum '%1'").arg(text));
            return date.toString(Qt::ISODate);
        }
        case FieldType::Logical:
            if (value.typeId() == QMetaType::Bool)
                return value.toBool() ? 1 : 0;
            return value;
        case FieldType::Alpha:
        case FieldType::Memo:
            return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
        default:
            if (value.typeId() == QMetaType::QString) {
                bool ok = false;
                const double number = value.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok)
                    m_lexer.fail(QStringLiteral("getal verwacht voor veld %1").arg(field.name));
                return number;
            }
            if (value.typeId() == QMetaType::Bool)
                return value.toBool() ? 1 : 0;
            return value;
        }
    }

    Lexer m_lexer;
    const FieldDefs &m_fields;
    bool m_caseInsensitive;
    Token m_token;
    QVariantList m_params;
};

} // namespace

SqlCondition parseFilter(const QString &expression, const FieldDefs &fields, bool caseInsensitive)
{
    if (expression.size() > maxLength)
        throw EngineError(EngineError::FilterSyntax, QStringLiteral("Het filter is te lang."));
    if (expression.trimmed().isEmpty())
        return {};
    return Parser(expression, fields, caseInsensitive).parse();
}
