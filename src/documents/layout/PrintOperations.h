#pragma once

#include "documents/layout/PageInfo.h"

#include <QDateTime>
#include <QString>

namespace report {
class ReportEngine;
}

namespace layout {

// The operations every printed document shares: page geometry, the title line, the standard
// footer line, rules under amounts and the VAT word of a country. One object serves one
// print run; it keeps the moment the run started and the firm name for the footer.
class PrintOperations {
public:
    explicit PrintOperations(const QString &firmName = {},
                             const QDateTime &runStart = QDateTime::currentDateTime());

    const QString &firmName() const { return m_firmName; }
    void setFirmName(const QString &name) { m_firmName = name; }
    const QDateTime &runStart() const { return m_runStart; }
    void setRunStart(const QDateTime &start) { m_runStart = start; }

    static PageInfo GetPageInfo(const report::ReportEngine &report);

    // One centred bold title line in Arial sized from the printable width; then the next line.
    static void HeaderTekst(report::ReportEngine &report, const QString &title);
    // "Printdatum: " and the run's start at the left, the firm name in the centre and
    // "Pagina: x van y" at the right; then the next line. The current font is kept.
    void FooterTekst(report::ReportEngine &report) const;
    // A rule under the amount in the column after tabPrefix on the line just printed, and the
    // currency symbol in the column of the prefix on the current line, before the total the
    // document prints there next (from its first column, as usual).
    static void OnderStreep(report::ReportEngine &report, const QString &tabPrefix);
    // A bold double rule under the amount of the line just printed: the second rule 1 mm
    // below the first. The current line stays.
    static void DubbelStreep(report::ReportEngine &report, const QString &tabPrefix);
    // The pattern with its "%s" replaced by the VAT word of the country.
    static QString GetBTWInfo(const QString &countryCode, const QString &pattern);

    static QString printDateText(const QDateTime &moment);

private:
    static void rule(report::ReportEngine &report, const QString &tabPrefix, bool twice);

    QString m_firmName;
    QDateTime m_runStart;
};

} // namespace layout
