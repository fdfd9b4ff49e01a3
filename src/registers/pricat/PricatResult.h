#pragma once

// What processing a catalogue did.
struct PricatResult {
    int updated = 0;          // articles of the supplier that got the new prices
    int added = 0;            // articles appended
    int obsoleted = 0;        // articles moved to "Vervallen"
    int importDateUsed = 0;   // lines whose price date was missing or unreadable
    int withoutDescription = 0;  // lines passed over
    int withoutNumber = 0;       // lines without article number and GTIN, passed over
};
