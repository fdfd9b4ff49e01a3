#pragma once

#include <QList>
#include <QString>

#include <array>

// The catalogue lines as read from the file, one row per line, every field a text cut to its
// size. A row remembers the line of the file where its catalogue line began, for messages.
class ImportTable {
public:
    enum Field {
        EAN,
        Artikelnummer,
        Eenheid,
        Omschrijving,
        Groep,
        Ingangsdatum,
        Verkoopprijs,
        Inkoopprijs,
        Prijsbasis,
        Omrekenfactor,
        Aantalgebruikseenheden,
        Gebruikseenheid,
        FieldCount
    };

    struct Row {
        std::array<QString, FieldCount> values;
        qint64 fileLine = 0;
        const QString &operator[](Field field) const { return values[field]; }
    };

    static QString fieldName(Field field);
    static int fieldSize(Field field);
    static QString defaultValue(Field field);

    void clear() { m_rows.clear(); }
    // A new row with the defaults of every field.
    void appendRow(qint64 fileLine);
    // Sets a field of the last row, cut to its size.
    void setField(Field field, QString text);
    // Joins the text to the field of the last row with one blank.
    void appendToField(Field field, const QString &text);

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row &row(int index) const { return m_rows[index]; }
    const Row &last() const { return m_rows.last(); }
    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

// A row holds only implicitly shared texts and a number: the list may move rows as raw memory.
Q_DECLARE_TYPEINFO(ImportTable::Row, Q_RELOCATABLE_TYPE);
