#pragma once

#include "database/FieldDef.h"

#include <QString>
#include <QVariant>

#include <optional>

// The fields of the settings record as text, for the command line and scripts: each value
// is written and read in the program's notation and checked against what the field means.
namespace SettingsFields {

// The settings record's fields in their stored order.
const FieldDefs &fields();
// The field of that name (case-insensitive), or nullptr.
const FieldDef *find(const QString &name);

// Fields whose value is never shown in the clear.
bool isSecret(const QString &name);
inline const QString maskedText = QStringLiteral("********");

// The value as text: numbers with a decimal comma ("12,5"), amounts with two decimals
// ("45,50"), logical values "ja"/"nee", memo text with "\\", "\n" and "\r" escaped, nothing
// for an empty value, and the mask for a secret that is set.
QString text(const FieldDef &field, const QVariant &value);

// Reads a typed value for the field: the empty text clears it. On a bad value returns
// nullopt with a Dutch explanation in error that never repeats a secret.
std::optional<QVariant> parse(const FieldDef &field, const QString &text, QString *error);

// An IBAN: country code, check digits and account, with or without blanks; the check digits
// must hold (ISO 13616, modulo 97).
bool isValidIban(const QString &iban);
// Capitals without blanks: "NL91ABNA0417164300".
QString compactIban(const QString &iban);

} // namespace SettingsFields
