#pragma once

class TDm_Factuur;

// The invoicing part of the demo administration, entered the way the invoicing window enters
// it: open lines of several customers (picked articles, work times, typed lines, a line on a
// packing slip), and booked invoices with their history lines and VAT breakdown, some
// paid, one partly paid, some open long enough for a reminder.
namespace InvoiceDemo {

struct Summary {
    int openLines = 0;
    int historyLines = 0;
    int invoices = 0;
};

// Needs the demo settings, customers and articles. Throws EngineError on failure; lines and
// invoices go in one transaction.
Summary fill(TDm_Factuur &module);

} // namespace InvoiceDemo
