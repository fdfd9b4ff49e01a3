#pragma once

class TDm_Normen;

// The demo share of the norms register: the work groups and standard locations of a
// landscaping firm and about 120 norms with realistic hours per unit, equipment and
// subcontractor amounts, and material lists made of the demo articles.
namespace NormenDemo {

struct Summary {
    int groups = 0;
    int locations = 0;
    int norms = 0;
    int detailRows = 0;
};

// Needs the demo units and articles. Throws EngineError on failure (also when a demo article
// it names is missing); the norms and their material lists go in one transaction.
Summary fill(TDm_Normen &module);

} // namespace NormenDemo
