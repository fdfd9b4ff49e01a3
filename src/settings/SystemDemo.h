#pragma once

#include <QString>

class TDm_System;

// The settings part of the demo administration: a Dutch landscaping firm with its settings
// record, VAT codes, units and standard wage rates.
namespace SystemDemo {

struct Summary {
    QString firm;
    int vatCodes = 0;
    int units = 0;
    int wageRates = 0;
};

// True when the administration's settings record differs from a fresh one (the defaults a new
// record gets count as fresh).
bool settingsRecordHoldsData(const TDm_System &system);

// Fills the settings record, the VAT codes, the units and the standard wage rates; each table
// in one transaction. Throws EngineError when a table is not open or a post fails.
Summary fill(TDm_System &system);

} // namespace SystemDemo
