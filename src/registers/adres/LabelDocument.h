#pragma once

#include "documents/report/PageModel.h"
#include "registers/adres/LabelSheet.h"

class Table;

// Address labels (the document of TForm_EtiketAfdruk): one label per record of the view, in
// its order and under its filter, row by row across the sheet's columns; a new sheet when one
// is full. Each label holds the name, the street, and the postcode with the place.
class LabelDocument {
public:
    // The sheet must be valid (LabelSheet::problem() empty).
    LabelDocument(const Table &table, const LabelSheet &sheet);

    static report::PageSetup pageSetup(const LabelSheet &sheet);

    // Lays the labels out; the table's cursor does not move.
    report::PageModel build() const;

private:
    const Table &m_table;
    LabelSheet m_sheet;
};
