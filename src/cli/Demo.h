#pragma once

#include <QList>
#include <QString>

#include <functional>

class QTextStream;
class TDm_DBFuncties;
class TDm_System;

// What a part of the demo administration gets: the open modules and the output stream.
struct DemoContext {
    TDm_DBFuncties &dbf;
    TDm_System &system;
    QTextStream &out;
};

// One subsystem's share of the demo administration ("wendolin-cli demo"). fill writes the
// part's records and prints one line per table it filled; it throws EngineError on failure.
// The demo runs only on an administration whose tables hold no data, and fills the parts in
// the order of demoParts(), so a part may rely on the parts before it (registers on the units
// and VAT codes, projects on the registers).
struct DemoPart {
    QString name;
    std::function<void(DemoContext &)> fill;
};

// Each subsystem lists its parts in its commands file; demoParts() in SettingsCommands.cpp
// joins the lists.
QList<DemoPart> settingsDemoParts();
QList<DemoPart> addressDemoParts();
QList<DemoPart> articleDemoParts();
QList<DemoPart> normDemoParts();
QList<DemoPart> estimateDemoParts();
QList<DemoPart> invoiceDemoParts();
QList<DemoPart> postcalcDemoParts();
QList<DemoPart> invoicePrintDemoParts();
QList<DemoPart> estimatePrintDemoParts();
QList<DemoPart> demoParts();
