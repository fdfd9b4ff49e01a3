#pragma once

// Catalogue numbers of the tables (see Schema.cpp for their files and structures).
// A temporary copy of table k (file name "~" + name) has the number copyOf(k).
namespace TableId {

enum : int {
    Settings = 1,       // System.db
    WageRates,          // Loon
    VatCodes,           // Btw
    Units,              // Eenh
    StandardLocations,  // Locat
    WorkGroups,         // Groep
    Norms,              // Norm
    NormDetails,        // Detail
    SupplierGroups,     // LevGrp
    Suppliers,          // Lever (suppliers and subcontractors)
    ArticleGroups,      // ArtGrp
    Articles,           // Artik
    Employees,          // Werkn
    Customers,          // Adres
    Projects,           // Projct
    ProjectLocations,   // ProLoc
    LocationGroups,     // LocGrp
    ProjectGroups,      // ProGrp
    WorkLines,          // ProWrk
    LineDetails,        // ProDet
    Measurements,       // ProUit
    InvoiceLines,       // Histor
    InvoiceOverview,    // Overz
    PostCalcGroups,     // NacGrp
    PostCalcLines,      // Nacal
    Colours,            // Kleur
    FloweringTimes,     // Bloei
    Heights,            // Hoog
};

inline constexpr int copyBase = 300;

constexpr int copyOf(int id) { return copyBase + id; }

} // namespace TableId
