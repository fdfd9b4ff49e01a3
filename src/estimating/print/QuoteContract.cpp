/*
 * Derives a project's contract sums from its quote. quoteOptions() sets up an Offerte priced
 * excluding VAT with the caller's adjustment. sums() takes the sheet's estimate total, its VAT
 * total and their sum rounded to the cent, so the contract and the quote show the same amounts.
 */
#include "estimating/print/QuoteContract.h"

#include "core/Money.h"
#include "estimating/print/EstimateSheet.h"

EstimatePrintOptions QuoteContract::quoteOptions(bool adjust, double desired, bool desiredInclVat)
{
    EstimatePrintOptions options;
    options.document = EstimateDocument::Offerte;
    options.amounts = EstimatePrintOptions::defaultAmounts(EstimateDocument::Offerte);
    options.vat = VatChoice::Exclusief;
    options.aanpassen = adjust;
    options.desiredSum = desired;
    options.desiredInclVat = desiredInclVat;
    return options;
}

ContractDocument::Sums QuoteContract::sums(const EstimateSheet &sheet)
{
    ContractDocument::Sums sums;
    sums.exclBtw = sheet.estimate.Totaal;
    sums.btw = sheet.vatTotal();
    sums.totaal = Money::round(sums.exclBtw + sums.btw);
    return sums;
}

ContractDocument::Sums QuoteContract::sums(TDm_Begroten &module, bool adjust, double desired, bool desiredInclVat)
{
    return sums(EstimateSheet::build(module, quoteOptions(adjust, desired, desiredInclVat)));
}
