#pragma once

class TDm_Adres;

// The address part of the demo administration: customers, employees, supplier groups,
// suppliers and subcontractors of a landscaping firm near Utrecht.
namespace AdresDemo {

struct Summary {
    int customers = 0;
    int employees = 0;
    int supplierGroups = 0;
    int suppliers = 0;
    int subcontractors = 0;
};

// Fills the register through the module's views, so customers are numbered from the
// settings and suppliers get their relation code. Each table in one transaction; throws
// EngineError when the module is not ready or a post fails.
Summary fill(TDm_Adres &module);

} // namespace AdresDemo
