#pragma once

class TDm_Artik;
class TDm_Begroten;
class TDm_Normen;

// The estimating part of the demo administration: three projects of demo customers, filled the
// way the estimating window fills them, by taking norms and articles through the copy buffers
// into work lines: a garden renovation navigated by locations, a maintenance job without
// locations, and a courtyard for an owners' association with provisional sums and surcharges.
namespace EstimateDemo {

struct Summary {
    int projects = 0;
    int lines = 0;
    int details = 0;
    int measurements = 0;
};

// Needs the demo settings, customers, articles and norms. Throws EngineError on failure.
Summary fill(TDm_Begroten &module, TDm_Normen &norms, TDm_Artik &articles);

} // namespace EstimateDemo
