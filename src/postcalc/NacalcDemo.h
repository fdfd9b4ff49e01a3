#pragma once

class TDm_Nacalc;

// The post-calculation part of the demo administration: a few weeks of hours by several
// employees, materials picked from stock, hired equipment and a subcontractor on the demo
// projects of Bakker, De Vries and VvE De Lindenhof, booked as entry batches; the project of
// De Vries is finished ("Afgerond").
namespace NacalcDemo {

struct Summary {
    int lines = 0;
    int projects = 0;
};

// Needs the demo registers and the estimating demo's projects. Throws EngineError on failure.
Summary fill(TDm_Nacalc &module);

} // namespace NacalcDemo
