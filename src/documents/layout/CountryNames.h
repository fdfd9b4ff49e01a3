#pragma once

#include <QString>

namespace layout {

// Country texts of the printed documents, from a customer's country code.
class CountryNames {
public:
    // The Dutch country name in capitals for "[LAND]"; empty for codes without one.
    static QString name(const QString &countryCode);
    // The word for VAT in the customer's language: "TVA", "MWS", "VAT" or "BTW".
    static QString vatWord(const QString &countryCode);
};

} // namespace layout
