#include "UnitsWindow.h"

#include "database/Table.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbTreeView.h"

#include <QAction>
#include <QFormLayout>
#include <QMenu>

TForm_Eenheden::TForm_Eenheden(Table &units, UserSettings *settings, QWidget *parent)
    : THoofdScherm(parent), m_units(units)
{
    setObjectName(QStringLiteral("Form_Eenheden"));
    setWindowTitle(QStringLiteral("Eenheden"));
    setUserSettings(settings);
    wwDataSource->setTable(&units);
    wwDBGrid->setColumns({{QStringLiteral("EhAfkorting"), 8, QStringLiteral("Afkorting")},
                          {QStringLiteral("Eenheid"), 20, QStringLiteral("Eenheid")}});
    fcDBTreeView->setLevels({{&units, QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting;Eenheid"), {}}});

    Action_Invoeren = new QAction(QStringLiteral("Invoeren"), this);
    Action_Wijzigen = new QAction(QStringLiteral("Wijzigen"), this);
    connect(Action_Invoeren, &QAction::triggered, this, [this] { openEntry(true); });
    connect(Action_Wijzigen, &QAction::triggered, this, [this] { openEntry(false); });
    Menu_Bestand->insertActions(Action_Close, {Action_Invoeren, Action_Wijzigen, Action_Wissen});
    Menu_Bestand->insertSeparator(Action_Close);
    addPopupAction(PopupMenu_Grid, Action_Invoeren);
    addPopupAction(PopupMenu_Grid, Action_Wijzigen);
    resize(520, 360);
}

void TForm_Eenheden::Action_WissenExecute()
{
    THoofdScherm::Action_WissenExecute();
    if (deleteConfirmed())
        wwDBGrid->removeSelectedRows();
}

void TForm_Eenheden::openEntry(bool insert)
{
    TFrm_EenheidInv entry(m_units, this);
    if (insert)
        m_units.append();
    else
        m_units.edit();
    showModal(&entry);
    if (m_units.isEditing())
        m_units.cancel();
}

TFrm_EenheidInv::TFrm_EenheidInv(Table &units, QWidget *parent)
    : TInvoerForm(parent)
{
    setObjectName(QStringLiteral("Frm_EenheidInv"));
    setWindowTitle(QStringLiteral("Eenheid"));
    wwDataSource->setTable(&units);
    RzDBEdit_Afkorting = new DbEdit(TabSheet_Invoer);
    RzDBEdit_Afkorting->setObjectName(QStringLiteral("RzDBEdit_Afkorting"));
    RzDBEdit_Afkorting->bind(wwDataSource, QStringLiteral("EhAfkorting"));
    RzDBEdit_Eenheid = new DbEdit(TabSheet_Invoer);
    RzDBEdit_Eenheid->setObjectName(QStringLiteral("RzDBEdit_Eenheid"));
    RzDBEdit_Eenheid->bind(wwDataSource, QStringLiteral("Eenheid"));
    auto *form = new QFormLayout(TabSheet_Invoer);
    form->addRow(QStringLiteral("Afkorting"), RzDBEdit_Afkorting);
    form->addRow(QStringLiteral("Eenheid"), RzDBEdit_Eenheid);
}
