#pragma once

#include <QByteArray>
#include <QDate>

// Pieces of a CSV export line, UTF-8. Every value is written in double quotes; a double quote
// inside a value becomes two single quotes.
namespace CsvText {

enum class LineBreaks {
    Keep,     // alpha fields
    Remove,   // memo fields
    Bar,      // the VAT breakdown of the invoice overview: each line break becomes "|"
};

void appendQuoted(QByteArray &line, const char *utf8, qsizetype size, LineBreaks lineBreaks = LineBreaks::Keep);
inline void appendQuoted(QByteArray &line, const QByteArray &utf8, LineBreaks lineBreaks = LineBreaks::Keep)
{
    appendQuoted(line, utf8.constData(), utf8.size(), lineBreaks);
}
// A number as the process-wide general format writes it ("12,5", "1,5E+15").
void appendNumber(QByteArray &line, double value);
void appendInteger(QByteArray &line, qint64 value);
// An ISO date ("2024-03-15") as "15/03/2024"; anything else as nothing.
void appendIsoDate(QByteArray &line, const char *iso, qsizetype size);

} // namespace CsvText
