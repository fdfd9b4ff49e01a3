#pragma once

#include "registers/pricat/CrossTable.h"
#include "registers/pricat/ImportTable.h"
#include "registers/pricat/PricatResult.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class MaintenanceProgress;
class TDm_Artik;

// The supplier a catalogue belongs to.
struct PricatSupplier {
    qint64 id = 0;
    QString name;
    QString gln;
    bool created = false;  // a placeholder made for an unknown GLN
};

// Importing a supplier's price catalogue into the article register, in the three steps the
// window walks through: open (backup, then read), groups (find the supplier, fill the cross
// table for the user to map), process (write the articles). Every failure is told to the user
// through the message service and leaves the step undone.
class PricatImport {
public:
    struct Options {
        QString crossTableFile = CrossTable::defaultFilePath();
    };

    explicit PricatImport(TDm_Artik &artik);
    PricatImport(TDm_Artik &artik, const Options &options);

    // Backs the changed tables up and reads the file. False when the backup could not be
    // written or the file is no catalogue.
    bool open(const QString &fileName, MaintenanceProgress *progress = nullptr,
              const QDateTime &now = QDateTime::currentDateTime());
    const ImportTable &lines() const { return m_lines; }
    QString supplierGln() const { return m_supplierGln; }
    QString backupPath() const { return m_backupPath; }

    // Makes sure "Vervallen" exists, finds the supplier by GLN (or makes a placeholder) and adds
    // the catalogue's groups to the cross table, which then shows only this supplier's rows.
    bool prepareGroups(MaintenanceProgress *progress = nullptr);
    CrossTable &crossTable() { return m_cross; }
    // Keeps the cross table for the next import; false (after a message) when it cannot.
    bool saveGroups();
    const PricatSupplier &supplier() const { return m_supplier; }
    // The question before processing: supplier, GLN and the number of lines.
    QString confirmationText() const;

    // Writes the articles in one transaction; nullopt after a message when a line failed (then
    // nothing changed).
    std::optional<PricatResult> process(bool lowercase, MaintenanceProgress *progress = nullptr,
                                        const QDate &importDate = QDate::currentDate());
    static QString reportText(const PricatResult &result);
    // Receives the status texts of processing; a window shows them.
    std::function<void(const QString &)> showStatus;

    static QString obsoleteGroupName() { return QStringLiteral("Vervallen"); }
    static QString placeholderSuffix() { return QStringLiteral("vervangen aub"); }

private:
    qint64 ensureObsoleteGroup();
    bool findSupplier();

    TDm_Artik &m_artik;
    Options m_options;
    ImportTable m_lines;
    QString m_supplierGln;
    QString m_backupPath;
    CrossTable m_cross;
    PricatSupplier m_supplier;
    qint64 m_obsoleteGroup = 0;
};
