#pragma once

#include "frame/data/TBasisForm.h"

class CrossTable;
class DataSource;
class DbGrid;
class DbLookupCombo;
class Table;

// "Groepen toewijzen": the supplier's product groups of the cross table, each with the material
// group ("Calculatiegroep") its articles go to, chosen from the drop-down of material groups.
class TFrm_Cross final : public TBasisForm {
    Q_OBJECT
public:
    TFrm_Cross(CrossTable &cross, Table &materialGroups, QWidget *parent = nullptr);

    DbGrid *wwDBGrid1;
    DbLookupCombo *LookupCombo_Groep;

protected:
    bool canClose() override;

private:
    DataSource *m_source;
};
