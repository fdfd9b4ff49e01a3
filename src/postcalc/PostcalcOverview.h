#pragma once

#include "documents/report/PageModel.h"
#include "documents/report/PageSetup.h"

#include <QDate>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <array>

class TDm_Nacalc;

// The overviews of post-calculation lines over a period, portrait, in the post-calculation
// font and margins of the settings:
//   - the man-days register ("M A N D A G E N R E G I S T E R"): per employee the days and
//     hours on one project, with the firm's association numbers and a signed declaration;
//   - the hours of all employees on any project;
//   - the period overview of one project: its lines per kind at cost plus the project's
//     surcharges, with the totals of the period, of earlier periods and of the project so far.
// Lines are selected with the dates of the period as dates, both ends included; no shared
// cursor is filtered.
class PostcalcOverview {
public:
    enum class Kind { ManDays, AllHours, PeriodOverview };
    struct Period {
        QDate begin;
        QDate end;
    };
    // The figures a run printed: hours (of labour), the period total per kind, earlier periods.
    struct Totals {
        double hours = 0;
        std::array<double, 4> perKind{};
        double earlierPeriods = 0;
        double currentPeriod() const { return perKind[0] + perKind[1] + perKind[2] + perKind[3]; }
    };

    // Monday to Friday of the last working week that has ended.
    static Period defaultPeriod(const QDate &today);

    PostcalcOverview(TDm_Nacalc &module, Kind kind, Period period, qint64 projectId = 0);

    void setUnprintable(const QMarginsF &unprintable) { m_setup.unprintable = unprintable; }
    // Paper, unprintable bands and copies of the printer.
    void setPageSetup(const report::PageSetup &setup) { m_setup = setup; }
    QString title() const;
    report::PageModel build() const;
    // What the last build printed.
    const Totals &totals() const { return m_totals; }

private:
    struct Line {
        QDate date;
        double quantity = 0;
        qint64 unit = 0;
        QString text;
        double cost = 0;
        qint64 performer = 0;
        int kind = 0;
        qint64 projectId = 0;
    };

    QList<Line> selectLines() const;
    std::array<double, 4> earlierCosts() const;
    std::array<double, 4> surcharges() const;
    QString setting(const char *field) const;

    TDm_Nacalc &m_module;
    Kind m_kind;
    Period m_period;
    qint64 m_projectId;
    report::PageSetup m_setup;
    mutable Totals m_totals;
};
