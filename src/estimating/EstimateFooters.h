#pragma once

#include <QtGlobal>

class TDm_Begroten;

// Sums under the grids of the estimating window and the line entry dialog, computed in the
// table files with bound values.
namespace EstimateFooters {

// The lines of one group, each multiplied by its quantity. A line whose wage rate is none of
// the project's counts with wage 0, so the sums agree with the project totals and the print.
struct GroupSums {
    double uren = 0;
    double materiaal = 0;
    double materieel = 0;
    double derden = 0;
    double loon = 0;
    double totaal() const { return loon + materiaal + materieel + derden; }
};

// The group shown in the module's current location mode; zeros without a group.
GroupSums groupSums(const TDm_Begroten &module);
GroupSums groupSums(const TDm_Begroten &module, bool byLocationGroup, qint64 groupId);

// Sum of the measurement rows' Totaal of a line.
double measurementSum(const TDm_Begroten &module, qint64 werkId);

// Sum of the material details' Totaal and of Aantal × Tijdsduur of a line.
struct MaterialSums {
    double materiaal = 0;
    double tijd = 0;
};
MaterialSums materialSums(const TDm_Begroten &module, qint64 werkId);

} // namespace EstimateFooters
