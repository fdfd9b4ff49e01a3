#include "settings/TDm_System.h"

#include "core/DisplayFormat.h"
#include "core/Dlg.h"
#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString programName = QStringLiteral("wendolin");

const QString standardRatesFilter = QStringLiteral("ProjectId=0");

// The stored form of dxSettings behind the header: a tag, a version, the number of records,
// then per record whether Form is empty, Form and the bytes of FormSettings.
constexpr char settingsDataTag[8] = {'W', 'N', 'D', 'L', 'S', 'E', 'T', 'S'};
constexpr quint32 settingsDataVersion = 1;
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

struct StoredFormSettings {
    bool formIsNull = false;
    qint32 form = 0;
    QByteArray settings;
};

bool readSettingsSet(QIODevice &device, QList<StoredFormSettings> &records)
{
    char tag[sizeof settingsDataTag];
    if (device.read(tag, sizeof tag) != qint64(sizeof tag) || !std::equal(tag, tag + sizeof tag, settingsDataTag))
        return false;
    QDataStream stream(&device);
    stream.setVersion(streamVersion);
    quint32 version = 0;
    quint32 count = 0;
    stream >> version >> count;
    if (stream.status() != QDataStream::Ok || version != settingsDataVersion)
        return false;
    // Each record takes at least nine bytes, so a damaged count cannot make us allocate much.
    if (qint64(count) * 9 > device.bytesAvailable())
        return false;
    for (quint32 i = 0; i < count; ++i) {
        StoredFormSettings record;
        stream >> record.formIsNull >> record.form >> record.settings;
        if (stream.status() != QDataStream::Ok)
            return false;
        records << record;
    }
    return stream.atEnd();
}

QByteArray writeSettingsSet(const QList<StoredFormSettings> &records)
{
    QByteArray bytes(settingsDataTag, sizeof settingsDataTag);
    QDataStream stream(&bytes, QIODevice::Append);
    stream.setVersion(streamVersion);
    stream << settingsDataVersion << quint32(records.size());
    for (const StoredFormSettings &record : records)
        stream << record.formIsNull << record.form << record.settings;
    return bytes;
}

bool hasFolderPart(const QString &fileName)
{
    return fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
           || (fileName.size() >= 2 && fileName.at(1) == QLatin1Char(':') && fileName.at(0).isLetter());
}

} // namespace

QString TDm_System::defaultSettingsDataFile()
{
    QString profile = qEnvironmentVariable("ALLUSERSPROFILE");
    if (profile.isEmpty())
        profile = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(profile).filePath(programName + QStringLiteral(".dat"));
}

FieldDefs TDm_System::vatBreakdownFields()
{
    return {
        {QStringLiteral("BtwId"), FieldType::Alpha, 1},
        {QStringLiteral("Perc"), FieldType::Number},
        {QStringLiteral("Bedrag"), FieldType::Number},
        {QStringLiteral("BtwBedrag"), FieldType::Number},
    };
}

FieldDefs TDm_System::settingsSetFields()
{
    return {
        {QStringLiteral("Form"), FieldType::Integer},
        {QStringLiteral("FormSettings"), FieldType::Memo},
    };
}

TDm_System::TDm_System(TDm_DBFuncties &databaseFunctions) : TDm_System(databaseFunctions, Options{}) {}

TDm_System::TDm_System(TDm_DBFuncties &databaseFunctions, const Options &options)
    : m_dbf(databaseFunctions), m_settingsDataFile(options.settingsDataFile),
      m_quantityFormat(*DisplayFormat::quantityFormat(m_decimals))
{
    loadSettingsData();
    clearVatBreakdown();
    openTables();
    if (wwTable_System.isOpen()) {
        locateSettingsRecord();
        applyDecimals(setting(QStringLiteral("Decimalen")));
        handDirectoriesOver();
    }
}

TDm_System::~TDm_System()
{
    try {
        saveSettingsData();
        for (Table *table : {&dxBtw, &dxCopy, &wwTable_Btw, &wwTable_Eh, &wwTable_System, &wwTable_loon, &dxCopy2,
                             &MemoryTable, &dxSettings})
            table->close();
    } catch (const EngineError &) {
        // Closing a table does not fail in practice, and a destructor must not throw.
    }
}

// ---- Tables ------------------------------------------------------------------

void TDm_System::openTables()
{
    wwTable_System.events.onNewRecord = [this](Table &table) { applyNewSettingsDefaults(table); };
    // A cancelled edit puts the stored Decimalen back, so the format follows it too.
    wwTable_System.events.afterCancel = [this](Table &table) { applyDecimals(table.value(QStringLiteral("Decimalen"))); };
    wwTable_loon.events.onNewRecord = [](Table &table) { table.setValue(QStringLiteral("ProjectId"), 0); };
    wwTable_loon.setFilter(standardRatesFilter);
    wwTable_loon.setFiltered(true);
    // The table engine makes every post durable before it returns, which is the write-through
    // of each post that the settings, unit, VAT code and wage-rate tables need.

    if (!m_dbf.OpenTable(wwTable_System, TableId::Settings))
        return;
    wwTable_System.setFieldChangeHandler(QStringLiteral("Decimalen"),
                                         [this](Table &table, int field) { applyDecimals(table.value(field)); });
    if (!m_dbf.OpenTable(wwTable_Eh, TableId::Units))
        return;
    if (!m_dbf.OpenTable(wwTable_Btw, TableId::VatCodes))
        return;
    m_dbf.OpenTable(wwTable_loon, TableId::WageRates);
}

void TDm_System::locateSettingsRecord()
{
    const QString code(m_dbf.adminCode());
    try {
        // Only this administration's record is in view, so no window can edit another's.
        wwTable_System.setRange({code}, {code});
        if (!wwTable_System.isEmpty())
            return;
        wwTable_System.append();
        wwTable_System.setValue(QStringLiteral("Admin"), code);
        wwTable_System.setValue(QStringLiteral("Decimalen"), 3);
        wwTable_System.setValue(QStringLiteral("Locaties"), false);
        for (const char *field : {"UurLoon", "ProjectNr", "FactuurNr", "PakbonNr"})
            wwTable_System.setValue(QLatin1String(field), QVariant());
        wwTable_System.post();
    } catch (const EngineError &error) {
        wwTable_System.cancel();
        Dlg::warning(QStringLiteral("De instellingen van administratie %1 konden niet opgeslagen worden:\n%2")
                         .arg(code, error.message()));
    }
}

void TDm_System::applyNewSettingsDefaults(Table &table)
{
    for (const char *field : {"OfferteFont", "FactuurFont", "NacalcFont"})
        table.setValue(QLatin1String(field), QStringLiteral("Arial"));
    for (const char *field : {"OffFontGrootte", "FacFontGrootte", "NacfontGrootte"})
        table.setValue(QLatin1String(field), 10);
    for (const char *field : {"OffFontKleur", "FacFontKleur", "NacFontKleur", "OffFontStyle", "FacFontStyle", "NacFontStyle"})
        table.setValue(QLatin1String(field), 0);
}

bool TDm_System::hasSettingsRecord() const
{
    return wwTable_System.isOpen() && wwTable_System.recordCount() > 0;
}

QVariant TDm_System::setting(const QString &field) const
{
    if (!wwTable_System.isOpen())
        return {};
    return wwTable_System.value(field);
}

std::optional<double> TDm_System::vatPercentage(const QString &code) const
{
    if (!wwTable_Btw.isOpen() || code.isEmpty())
        return std::nullopt;
    if (wwTable_Btw.lookup(QStringLiteral("BtwId"), {code}, QStringLiteral("BtwId")).isNull())
        return std::nullopt;
    return wwTable_Btw.lookup(QStringLiteral("BtwId"), {code}, QStringLiteral("Percentage")).toDouble();
}

void TDm_System::handDirectoriesOver()
{
    m_dbf.setLayoutDirectory(setting(QStringLiteral("DataPath")).toString());
    m_dbf.setExportDirectory(setting(QStringLiteral("ExportPath")).toString());
}

// ---- Quantities and number texts -----------------------------------------------

void TDm_System::applyDecimals(const QVariant &value)
{
    // An empty or out-of-range value leaves the format in force.
    if (value.isNull())
        return;
    const int decimals = value.toInt();
    const std::optional<QString> format = DisplayFormat::quantityFormat(decimals);
    if (!format)
        return;
    m_decimals = decimals;
    if (*format == m_quantityFormat)
        return;
    m_quantityFormat = *format;
    emit quantityFormatChanged(m_quantityFormat);
}

QString TDm_System::formatQuantity(double quantity) const { return DisplayFormat::text(m_quantityFormat, quantity); }

QString TDm_System::FloatToStrSAA(FloatFormat kind, int precision, int decimals, double value) const
{
    return ::FloatToStrSAA(kind, precision, decimals, value);
}

QString TDm_System::CurrToStrSAA(FloatFormat kind, int precision, int decimals, double value) const
{
    return ::CurrToStrSAA(kind, precision, decimals, value);
}

QString TDm_System::ResolveFileName(const QString &fileName) const
{
    return ResolveFileName(fileName, setting(QStringLiteral("DataPath")).toString());
}

QString TDm_System::ResolveFileName(const QString &fileName, const QString &dataPath)
{
    if (hasFolderPart(fileName) && !fileName.startsWith(QLatin1String("..\\")))
        return fileName;
    QString folder = dataPath;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    // Names kept by the Windows program use "\" between folders.
    return folder + QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// ---- VAT breakdown ---------------------------------------------------------------

void TDm_System::clearVatBreakdown() { dxBtw.createInMemory(vatBreakdownFields()); }

void TDm_System::AddToVatBreakdown(const QString &code, double percentage, double amount, double vatAmount)
{
    if (dxBtw.locate(QStringLiteral("BtwId"), {code})) {
        dxBtw.edit();
        dxBtw.setValue(QStringLiteral("Bedrag"), dxBtw.field(QStringLiteral("Bedrag")).asFloat() + amount);
        dxBtw.setValue(QStringLiteral("BtwBedrag"), dxBtw.field(QStringLiteral("BtwBedrag")).asFloat() + vatAmount);
        dxBtw.post();
        return;
    }
    dxBtw.append();
    dxBtw.setValue(QStringLiteral("BtwId"), code);
    dxBtw.setValue(QStringLiteral("Perc"), percentage);
    dxBtw.setValue(QStringLiteral("Bedrag"), amount);
    dxBtw.setValue(QStringLiteral("BtwBedrag"), vatAmount);
    dxBtw.post();
}

// ---- Settings data file ------------------------------------------------------------

void TDm_System::emptySettingsSet() { dxSettings.createInMemory(settingsSetFields()); }

QByteArray TDm_System::formSettings(int form) const
{
    const QVariant text = dxSettings.lookup(QStringLiteral("Form"), {form}, QStringLiteral("FormSettings"));
    return QByteArray::fromBase64(text.toString().toLatin1());
}

void TDm_System::setFormSettings(int form, const QByteArray &settings)
{
    if (dxSettings.locate(QStringLiteral("Form"), {form})) {
        dxSettings.edit();
    } else {
        dxSettings.append();
        dxSettings.setValue(QStringLiteral("Form"), form);
    }
    dxSettings.setValue(QStringLiteral("FormSettings"), QString::fromLatin1(settings.toBase64()));
    dxSettings.post();
}

bool TDm_System::loadSettingsData()
{
    emptySettingsSet();
    if (m_settingsDataFile.isEmpty())
        return false;
    QFile file(m_settingsDataFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() < settingsDataHeaderSize || !file.seek(settingsDataHeaderSize))
        return false;
    QList<StoredFormSettings> records;
    // A header without anything behind it is a file that holds no settings yet.
    if (file.atEnd())
        return true;
    if (!readSettingsSet(file, records))
        return false;
    try {
        for (const StoredFormSettings &record : records) {
            dxSettings.append();
            dxSettings.setValue(QStringLiteral("Form"), record.formIsNull ? QVariant() : QVariant(record.form));
            dxSettings.setValue(QStringLiteral("FormSettings"), QString::fromLatin1(record.settings.toBase64()));
            dxSettings.post();
        }
    } catch (const EngineError &) {
        emptySettingsSet();
        return false;
    }
    dxSettings.first();
    return true;
}

bool TDm_System::saveSettingsData() const
{
    if (m_settingsDataFile.isEmpty() || !QFileInfo(m_settingsDataFile).isFile())
        return false;
    QByteArray header;
    {
        QFile current(m_settingsDataFile);
        if (!current.open(QIODevice::ReadOnly))
            return false;
        header = current.read(settingsDataHeaderSize);
    }
    header.append(QByteArray(settingsDataHeaderSize - header.size(), '\0'));

    QList<StoredFormSettings> records;
    if (dxSettings.isOpen()) {
        const int form = dxSettings.fieldIndex(QStringLiteral("Form"));
        const int bytes = dxSettings.fieldIndex(QStringLiteral("FormSettings"));
        for (int row = 0; row < dxSettings.recordCount(); ++row) {
            const QVariant value = dxSettings.valueAt(row, form);
            records << StoredFormSettings{value.isNull(), qint32(value.toInt()),
                                          QByteArray::fromBase64(dxSettings.valueAt(row, bytes).toString().toLatin1())};
        }
    }

    // Either old or new, never half-written, and a shorter set leaves nothing of the longer one.
    OutputFile file(m_settingsDataFile);
    if (file.open() && file.write(header) == header.size() && file.write(writeSettingsSet(records)) >= 0 && file.commit())
        return true;
    Dlg::warning(file.errorText());
    return false;
}
