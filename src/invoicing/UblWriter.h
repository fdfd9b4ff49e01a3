#pragma once

#include "invoicing/UblInvoice.h"

#include <QByteArray>

// Writes an invoice as a UBL 2.1 Invoice document (UTF-8, indented) with the elements in the
// order the schema prescribes; amounts with two decimals and the currency, prices and
// quantities with as many decimals as they have.
namespace UblWriter {

QByteArray toXml(const Ubl::Invoice &invoice);

// A decimal number as XML Schema writes it: no exponent, no trailing zeros beyond minDecimals.
QString decimal(double value, int minDecimals = 0, int maxDecimals = 6);

} // namespace UblWriter
