#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The start date of a catalogue price, written as "20240315", "2024-03-15" or "15-03-2024"
// (or with "/"); nullopt when the text holds no valid date.
namespace PricatDate {

std::optional<QDate> parse(const QString &text);

} // namespace PricatDate
