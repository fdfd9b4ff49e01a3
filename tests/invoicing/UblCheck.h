#pragma once

#include <QByteArray>
#include <QStringList>

// Independent checks of an electronic invoice, read back from its XML with libxml2:
//
// - schemaErrors: validation against the UBL 2.1 Invoice schema (tests/fixtures/ubl-2.1);
// - ruleErrors: the business rules of EN 16931 that an invoice of ours can break (BR-*, BR-CO-*,
//   the category rules BR-S/Z/E/AE/O-*), the Peppol BIS 3.0 rules on identifiers and addresses
//   (PEPPOL-EN16931-R*) and the Dutch ones (NL-R-*), each message starting with the rule id.
//   The sums are checked exactly to the cent, stricter than the standard's tolerances: line
//   amount = round(quantity × price), per category and rate the taxable amount = the sum of its
//   lines and the VAT = round(taxable × rate / 100).
namespace UblCheck {

QStringList schemaErrors(const QByteArray &xml);
QStringList ruleErrors(const QByteArray &xml);

} // namespace UblCheck
