#pragma once

#include <QString>

// The pages of the address register. 0 to 3 are the four address kinds, in the order of the
// page list and of the addresses window; 4 is the supplier-group page of the input dialog.
namespace AdresPage {

enum Index { Klanten = 0, Werknemers = 1, Leveranciers = 2, Derden = 3, LeveranciersGroepen = 4 };

inline constexpr int addressPageCount = 4;

inline bool isAddressPage(int page) { return page >= Klanten && page <= Derden; }

// The page list's group name ("Klanten", "Werknemers", "Leveranciers", "Derden").
QString groupName(int page);
// The page caption of the input dialog and the prints ("Klanten" ... "Onderaannemers",
// "Leveranciers groepen").
QString caption(int page);

} // namespace AdresPage
