#pragma once

#include "registers/pricat/ImportTable.h"
#include "registers/pricat/PricatResult.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <stdexcept>

class MaintenanceProgress;
class TDm_DBFuncties;

// Writes the lines of a catalogue into the article register, all of it or none of it: finds or
// creates each line's material group and unit, updates the supplier's article with that number
// or appends one, and finally moves the supplier's articles that this catalogue no longer holds
// to the obsolete group. The existing groups, units and the supplier's articles are read once;
// texts are matched as the tables store them (cut to the field's size, without regard to case).
// The texts of the lines are converted on a second thread while the first one writes. Lines
// that would merge two article numbers or carry an implausible price are set aside and listed
// in the result.
class PricatProcessor {
public:
    struct Input {
        const ImportTable &lines;
        qint64 supplier = 0;
        qint64 obsoleteGroup = 0;
        QHash<QString, qint64> crossMapping;  // lower-case supplier group to material group
        bool lowercase = false;
        QDate importDate;
        std::function<void()> obsoleteStarts;  // told before the obsolete articles are moved
    };

    // A line that could not be written; nothing was changed.
    class Failure : public std::runtime_error {
    public:
        Failure(qint64 fileLine, const QString &message)
            : std::runtime_error(message.toStdString()), m_fileLine(fileLine), m_message(message) {}
        qint64 fileLine() const { return m_fileLine; }
        QString message() const { return m_message; }

    private:
        qint64 m_fileLine;
        QString m_message;
    };

    explicit PricatProcessor(const TDm_DBFuncties &dbf) : m_dbf(dbf) {}

    // Throws Failure.
    PricatResult run(const Input &input, MaintenanceProgress *progress = nullptr);

    // The bar code number as the article stores it: a 14-digit GTIN with a leading 0 loses it.
    static QString storedEan(const QString &gtin);

private:
    const TDm_DBFuncties &m_dbf;
};
