#pragma once

#include <QDate>
#include <QList>
#include <QString>

// One row of an entry batch, as the entry dialog and a booking file collect them. Nothing of a
// batch reaches the tables until TDm_Nacalc::bookBatch books it whole.
struct EntryRow {
    int ID = 0;  // the row's sequence number in the batch; 0 while it was never saved
    qint64 KlantId = 0;
    qint64 ProjectId = 0;
    qint64 GroepId = 0;  // work group of the norm register
    QDate Datum;
    double Aantal = 0;
    qint64 Eenheid = 0;
    QString Omschrijving;
    double Inkoop = 0;
    double Verkoop = 0;
    qint64 Uitvoerende = 0;
    int Relatiecode = 0;  // the line kind
    QString BTWCode;
    qint64 ArtikId = 0;  // the picked article whose stock the booking lowers; 0 for none
    bool GLoon = false;

    double TotaalInk() const { return Aantal * Inkoop; }
    double TotaalVerk() const { return Aantal * Verkoop; }
};

// Rules of the entry dialog that need no window.
namespace PostcalcEntry {

// The date a new batch starts with: the previous working day (two days back on a Sunday,
// three on a Monday, one otherwise).
QDate rememberedDate(const QDate &today);

// "Totaal uren: " and the hours with two decimals ("Totaal uren: 15,50").
QString hoursLabel(double hours);

// The text of a material line made from a picked article: the long description, a space and
// the trimmed size, kind, colour, height and flowering time joined by single spaces.
QString articleText(const QString &omschrijvingLang, const QString &maat, const QString &soort, const QString &kleur,
                    const QString &hoogte, const QString &bloei);

// The running total of labour hours of a batch: a saved labour row adds its quantity; editing
// it takes the old quantity off first.
class HoursTotal {
public:
    void add(double hours) { m_total += hours; }
    void remove(double hours) { m_total -= hours; }
    double total() const { return m_total; }
    QString label() const { return hoursLabel(m_total); }

private:
    double m_total = 0;
};

} // namespace PostcalcEntry
