#pragma once

class TDm_Artik;

// The demo share of the article register: material groups of a landscaping firm with their
// margins, the plant pick lists and a few hundred articles with units, prices, stock and
// suppliers of the demo addresses.
namespace ArtikDemo {

struct Summary {
    int groups = 0;
    int articles = 0;
    int pickListEntries = 0;
};

// Throws EngineError on failure; the articles go in one transaction.
Summary fill(TDm_Artik &module);

} // namespace ArtikDemo
