#pragma once

#include <QDate>

// What "Prijzen wijzigen" is asked to do. A purchase or sales percentage of 10 raises the price
// by 10 %; "Verkoopprijs automatisch" only counts while "Verkoopprijs" is off.
struct PriceChangeOptions {
    bool allGroups = false;         // "Alle groepen"
    bool purchase = true;           // "Inkoopprijs"
    bool sales = false;             // "Verkoopprijs"
    bool automaticSales = false;    // "Verkoopprijs automatisch"
    double purchasePercentage = 0;  // pi
    double salesPercentage = 0;     // pv
    QDate effectiveDate = QDate::currentDate();  // "Datum ingang prijswijziging"
};
