#pragma once

#include <QString>

namespace layout {

// The running total of the line amounts printed so far, carried from page to page as
// "[TRANSPORT]" in the page layout ("Transport …", what the previous pages came to) and in
// the footer ("Transporteren …", up to and including this page).
class TransportAmount {
public:
    void reset();
    // Adds a printed line total, rounded to cents as it was printed.
    void add(double amount);
    double amount() const { return m_amount; }

    // A document without line totals carries nothing.
    void setPrintsLineTotals(bool on) { m_printsLineTotals = on; }
    bool printsLineTotals() const { return m_printsLineTotals; }
    // Set once the totals block is printed; from then on nothing is carried.
    void setTotalsPrinted(bool printed) { m_totalsPrinted = printed; }
    bool totalsPrinted() const { return m_totalsPrinted; }

    QString headerText(int page) const;
    QString footerText() const;

    static QString amountText(double amount);

private:
    bool carries() const { return m_printsLineTotals && !m_totalsPrinted; }

    double m_amount = 0;
    bool m_printsLineTotals = true;
    bool m_totalsPrinted = false;
};

} // namespace layout
