#pragma once

// Totals of one work line or of many: a group, a location, the provisional sums, the estimate.
struct RegelTotalen {
    double Aantal = 0;        // number of lines
    double Uren = 0;          // hours
    double Loon = 0;          // labour
    double Materiaal = 0;
    double Materieel = 0;     // equipment
    double Derden = 0;        // subcontracted work
    double Totaal = 0;        // the four amounts together
    double Stelpost = 0;      // provisional amount
    bool IsStelpost = false;
    bool IsGLoon = false;
    double GLoon = 0;         // G-labour amount

    bool operator==(const RegelTotalen &) const = default;
};

// Adds line to totals field by field; the total is recomputed from the four amounts and the two
// flags of totals stay as they were.
void TelTotalenOp(RegelTotalen &totals, const RegelTotalen &line);
void WisTotalen(RegelTotalen &totals);
