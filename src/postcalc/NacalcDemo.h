#pragma once

#include <QString>

class TDm_Nacalc;
class TDm_System;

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

// The firm's letter for invoices made from the post-calculation ("nacalcfact.rtf" and its
// following-pages variant) in directory, set as the post-calculation layout.
void writeInvoiceLayout(TDm_System &system, const QString &directory);

} // namespace NacalcDemo
