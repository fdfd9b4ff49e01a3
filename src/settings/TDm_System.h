#pragma once

#include "core/FloatToStrSAA.h"
#include "database/Table.h"

#include <QObject>
#include <QString>

#include <optional>

class TDm_DBFuncties;

// The settings module: the firm's settings record of the current administration, the units,
// the VAT codes and the standard wage rates, the quantity display format chosen by
// Decimalen, the VAT breakdown the calculations fill, the copy buffers through which windows
// hand records over, and the settings data file outside the data directory.
class TDm_System final : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The settings data file; empty means the module has none (nothing is read or written).
        QString settingsDataFile = defaultSettingsDataFile();
    };

    // "wendolin.dat" in $ALLUSERSPROFILE, or in the user's data folder when that is not set.
    static QString defaultSettingsDataFile();
    // Bytes at the start of the settings data file that this module never reads nor changes.
    static constexpr qint64 settingsDataHeaderSize = 100;

    explicit TDm_System(TDm_DBFuncties &databaseFunctions);
    TDm_System(TDm_DBFuncties &databaseFunctions, const Options &options);
    ~TDm_System() override;

    TDm_System(const TDm_System &) = delete;
    TDm_System &operator=(const TDm_System &) = delete;

    TDm_DBFuncties &databaseFunctions() const { return m_dbf; }
    QString settingsDataFile() const { return m_settingsDataFile; }

    // Tables of the data directory, opened shared through OpenTable in this order: 1, 4, 3, 2.
    // A table after the first one that failed stays closed.
    Table wwTable_System;  // settings record of the current administration (the only record in view)
    Table wwTable_Eh;      // units
    Table wwTable_Btw;     // VAT codes
    Table wwTable_loon;    // standard wage rates: filtered to ProjectId=0

    // In-memory tables.
    Table dxBtw;        // VAT breakdown: BtwId, Perc, Bedrag, BtwBedrag; one row per VAT code
    Table dxSettings;   // stored window settings: Form, FormSettings (the bytes as Base64 text)
    // Copy buffers without fields of their own: a window that hands records over builds them
    // with createInMemory and the fields it needs; the receiver reads and closes them.
    Table dxCopy;
    Table dxCopy2;
    Table MemoryTable;

    // True when the settings table is open and shows this administration's record.
    bool hasSettingsRecord() const;
    QVariant setting(const QString &field) const;
    // The percentage of a VAT code; nullopt when the code is unknown or the table is closed.
    std::optional<double> vatPercentage(const QString &code) const;

    // Quantities: decimals 0 to 3 and the display format every module applies to them.
    int Decimalen() const { return m_decimals; }
    QString quantityFormat() const { return m_quantityFormat; }
    QString formatQuantity(double quantity) const;

    QString FloatToStrSAA(FloatFormat kind, int precision, int decimals, double value) const;
    QString CurrToStrSAA(FloatFormat kind, int precision, int decimals, double value) const;

    // A file name kept in a settings field: used unchanged when it has a folder part and does
    // not begin with "..\"; otherwise DataPath with a trailing separator followed by the name.
    QString ResolveFileName(const QString &fileName) const;
    static QString ResolveFileName(const QString &fileName, const QString &dataPath);

    // Empties the VAT breakdown; every computation that fills it calls this first.
    void clearVatBreakdown();
    // Adds an amount excluding VAT and its VAT amount to the row of the code, or inserts the row.
    void AddToVatBreakdown(const QString &code, double percentage, double amount, double vatAmount);

    // The stored settings of one window; empty when there are none.
    QByteArray formSettings(int form) const;
    void setFormSettings(int form, const QByteArray &settings);

    // Reads dxSettings from byte 100 of the settings data file; false (and dxSettings empty)
    // when the file is missing, unreadable or not ours.
    bool loadSettingsData();
    // Rewrites the file whole and atomically from byte 100, keeping its header; does nothing
    // (and returns false) when the file does not exist.
    bool saveSettingsData() const;

    static FieldDefs vatBreakdownFields();
    static FieldDefs settingsSetFields();

signals:
    void quantityFormatChanged(const QString &format);

private:
    void openTables();
    void locateSettingsRecord();
    void applyNewSettingsDefaults(Table &table);
    void applyDecimals(const QVariant &value);
    void handDirectoriesOver();
    void emptySettingsSet();

    TDm_DBFuncties &m_dbf;
    QString m_settingsDataFile;
    int m_decimals = 3;
    QString m_quantityFormat;
};
