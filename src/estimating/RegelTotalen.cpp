/*
 * Adds one line's amounts into running totals and resets totals to a default RegelTotalen. Totaal
 * is rebuilt from the four summed amounts, so any Totaal the added line itself carries is ignored.
 */
#include "estimating/RegelTotalen.h"

void TelTotalenOp(RegelTotalen &totals, const RegelTotalen &line)
{
    totals.Aantal += line.Aantal;
    totals.Uren += line.Uren;
    totals.Loon += line.Loon;
    totals.Materiaal += line.Materiaal;
    totals.Materieel += line.Materieel;
    totals.Derden += line.Derden;
    totals.Totaal = totals.Loon + totals.Materiaal + totals.Materieel + totals.Derden;
    totals.Stelpost += line.Stelpost;
    totals.GLoon += line.GLoon;
}

void WisTotalen(RegelTotalen &totals) { totals = RegelTotalen(); }
