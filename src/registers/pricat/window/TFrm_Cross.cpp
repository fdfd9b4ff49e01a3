#include "registers/pricat/window/TFrm_Cross.h"

#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "registers/pricat/CrossTable.h"

#include <QFormLayout>

TFrm_Cross::TFrm_Cross(CrossTable &cross, Table &materialGroups, QWidget *parent)
    : TBasisForm(parent), m_source(new DataSource(&cross.table, this))
{
    setWindowTitle(QStringLiteral("Groepen toewijzen"));
    setObjectName(QStringLiteral("TFrm_Cross"));

    wwDBGrid1 = new DbGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(m_source);
    wwDBGrid1->setColumns({
        {QStringLiteral("Groep"), 70, QStringLiteral("Pricatgroep"), {}, true},
        {QStringLiteral("Cross"), 50, QStringLiteral("Calculatiegroep"), {}, true},
        {QStringLiteral("LevID"), 10, {}, {}, true},
    });

    LookupCombo_Groep = new DbLookupCombo(this);
    LookupCombo_Groep->setObjectName(QStringLiteral("LookupCombo_Groep"));
    LookupCombo_Groep->setLookup(&materialGroups, QStringLiteral("Id"), QStringLiteral("Artikelgroep"));
    LookupCombo_Groep->bind(m_source, QStringLiteral("GrpID"));
    LookupCombo_Groep->setToolTip(QStringLiteral("Kies de calculatiegroep voor de pricatgroep"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Calculatiegroep"), LookupCombo_Groep);
    clientLayout()->addWidget(wwDBGrid1);
    clientLayout()->addLayout(form);
    resize(720, 480);
}

// A group chosen last is kept when the window closes.
bool TFrm_Cross::canClose()
{
    if (!TBasisForm::canClose())
        return false;
    if (!m_source->updateRecord())
        return false;
    m_source->table()->checkBrowseMode();
    return true;
}
