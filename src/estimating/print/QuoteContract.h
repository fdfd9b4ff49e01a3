#pragma once

#include "estimating/ContractDocument.h"
#include "estimating/print/EstimatePrintOptions.h"

struct EstimateSheet;
class TDm_Begroten;

// The contract sums of a project as its quote prints them, so the contract states the quote's
// sum to the cent.
namespace QuoteContract {

// The quote the contract follows: "Offerte" with prices excluding VAT, adjusted as asked.
EstimatePrintOptions quoteOptions(bool adjust, double desired, bool desiredInclVat);

// The quote's printed "Totaal excl. BTW", the sum of its VAT rows and its "Totaal incl. BTW",
// from a sheet priced excluding VAT.
ContractDocument::Sums sums(const EstimateSheet &sheet);

// Prices the module's current project as quoteOptions() and returns its sums.
ContractDocument::Sums sums(TDm_Begroten &module, bool adjust, double desired, bool desiredInclVat);

} // namespace QuoteContract
