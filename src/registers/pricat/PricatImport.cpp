#include "registers/pricat/PricatImport.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "registers/artik/TDm_Artik.h"
#include "registers/pricat/PricatBackup.h"
#include "registers/pricat/PricatProcessor.h"
#include "registers/pricat/PricatReader.h"
#include "registers/pricat/TextHash.h"
#include "settings/TDm_System.h"

#include <QSet>

#include <future>

namespace {

constexpr int supplierCode = 1;
constexpr int glnSize = 15;
constexpr int supplierNameSize = 40;
// Set-aside lines listed one by one in the report; the rest are counted.
constexpr int setAsideListed = 20;

QString setAsideText(const PricatResult &result, PricatResult::SetAside::Reason reason, const QString &heading)
{
    QString lines;
    int count = 0;
    for (const PricatResult::SetAside &line : result.setAside) {
        if (line.reason != reason)
            continue;
        if (++count > setAsideListed)
            continue;
        lines += QStringLiteral("\r\n  regel %1: %2").arg(line.fileLine).arg(line.number);
        if (reason == PricatResult::SetAside::Reason::ImplausiblePrice)
            lines += QStringLiteral(" (prijs %1)").arg(Formats::formatGeneral(line.price));
    }
    if (count == 0)
        return {};
    if (count > setAsideListed)
        lines += QStringLiteral("\r\n  en nog %1 regels").arg(count - setAsideListed);
    return QStringLiteral("\r\n") + heading.arg(count) + lines;
}

} // namespace

PricatImport::PricatImport(TDm_Artik &artik) : PricatImport(artik, Options{}) {}

PricatImport::PricatImport(TDm_Artik &artik, const Options &options)
    : m_artik(artik), m_options(options), m_cross(&artik.wwTable_ArtGrpHulp)
{
}

// The backup is written while the file is read: reading changes nothing, and what was read is
// dropped unless the backup is there.
bool PricatImport::open(const QString &fileName, MaintenanceProgress *progress, const QDateTime &now)
{
    m_lines.clear();
    m_supplierGln.clear();
    m_backupPath.clear();
    PricatBackup backup(m_artik.databaseFunctions());
    std::future<bool> backedUp = std::async(std::launch::async, [&backup, now] { return backup.write(now); });
    PricatReader reader(m_lines);
    const bool read = reader.readFile(fileName, progress);
    if (!backedUp.get()) {
        m_lines.clear();
        Dlg::warning(QStringLiteral("De backup voor het inlezen kan niet gemaakt worden: %1.\r\nDe prijslijst is niet ingelezen.")
                         .arg(backup.problem()));
        return false;
    }
    m_backupPath = backup.path();
    if (!read) {
        Dlg::warning(reader.problem());
        return false;
    }
    m_supplierGln = reader.supplierGln();
    return true;
}

qint64 PricatImport::ensureObsoleteGroup()
{
    Table &groups = m_artik.wwTable_ArtGrpHulp;
    if (!groups.locate(QStringLiteral("Artikelgroep"), {obsoleteGroupName()}, LocateOptions{true, false})) {
        groups.append();
        groups.setValue(QStringLiteral("Artikelgroep"), obsoleteGroupName());
        groups.post();
    }
    return groups.value(QStringLiteral("Id")).toLongLong();
}

// Only a supplier (relation code 1) with this very GLN; an unknown GLN gets a placeholder the
// user completes later in the address register.
bool PricatImport::findSupplier()
{
    m_supplier = {};
    const QString gln = m_supplierGln.trimmed().left(glnSize);
    if (gln.isEmpty()) {
        Dlg::warning(QStringLiteral("In deze prijslijst staat geen GLN-nummer van de leverancier.\r\n"
                                    "De prijslijst kan niet verwerkt worden."));
        return false;
    }
    Table &suppliers = m_artik.wwTable_LevHulp;
    if (!suppliers.locate(QStringLiteral("RelatieCode;GLN"), {supplierCode, gln}, LocateOptions{true, false})) {
        suppliers.append();
        suppliers.setValue(QStringLiteral("Naam"), QString(gln + placeholderSuffix()).left(supplierNameSize));
        suppliers.setValue(QStringLiteral("RelatieCode"), supplierCode);
        suppliers.setValue(QStringLiteral("GLN"), gln);
        suppliers.post();
        m_supplier.created = true;
    }
    m_supplier.id = suppliers.value(QStringLiteral("AdresId")).toLongLong();
    m_supplier.name = suppliers.value(QStringLiteral("Naam")).toString();
    m_supplier.gln = gln;
    return true;
}

bool PricatImport::prepareGroups(MaintenanceProgress *progress)
{
    try {
        if (!findSupplier())
            return false;
        m_obsoleteGroup = ensureObsoleteGroup();
    } catch (const EngineError &error) {
        Dlg::warning(QStringLiteral("De leverancier of de groep Vervallen kan niet vastgelegd worden:\r\n%1").arg(error.message()));
        return false;
    }
    if (!m_cross.load(m_options.crossTableFile, m_artik.databaseFunctions().adminCode()))
        Dlg::warning(m_cross.problem() + QStringLiteral("\r\nDe groepen worden opnieuw gekoppeld."));
    QStringList groups;
    QSet<QString> seen;
    TextSet seenTexts;  // as written: most lines repeat a group exactly
    for (const ImportTable::Row &line : m_lines.rows()) {
        const QString &group = line[ImportTable::Groep];
        if (!seenTexts.insert(group).second)
            continue;
        const QString groupKey = CrossTable::key(group);
        if (!seen.contains(groupKey)) {
            seen.insert(groupKey);
            groups << group;
        }
    }
    if (progress)
        progress->start(m_lines.rowCount());
    m_cross.addMissing(m_supplier.id, groups);
    if (progress)
        progress->advance(m_lines.rowCount());
    m_cross.showOnly(m_supplier.id);
    return true;
}

bool PricatImport::saveGroups()
{
    if (m_cross.save(m_options.crossTableFile, m_artik.databaseFunctions().adminCode()))
        return true;
    Dlg::warning(m_cross.problem() + QStringLiteral("\r\nDe gekozen groepen gelden alleen voor deze prijslijst."));
    return false;
}

QString PricatImport::confirmationText() const
{
    return QStringLiteral("Leverancier: %1\r\nGLN: %2\r\nAantal regels: %3\r\n\r\nWilt u de prijslijst verwerken?")
        .arg(m_supplier.name, m_supplier.gln)
        .arg(m_lines.rowCount());
}

std::optional<PricatResult> PricatImport::process(bool lowercase, MaintenanceProgress *progress, const QDate &importDate)
{
    if (m_supplier.id == 0)
        return std::nullopt;
    const PricatProcessor::Input input{.lines = m_lines,
                                       .supplier = m_supplier.id,
                                       .obsoleteGroup = m_obsoleteGroup,
                                       .crossMapping = m_cross.mapping(m_supplier.id),
                                       .lowercase = lowercase,
                                       .importDate = importDate,
                                       .obsoleteStarts = [this] {
                                           if (showStatus)
                                               showStatus(QStringLiteral("Verwerken vervallen artikelnrs...!"));
                                       }};
    m_artik.wwTable_Artikel.checkBrowseMode();
    std::optional<PricatResult> result;
    try {
        result = PricatProcessor(m_artik.databaseFunctions()).run(input, progress);
    } catch (const PricatProcessor::Failure &failure) {
        const QString where = failure.fileLine() > 0
                                  ? QStringLiteral("De prijslijst kan niet verwerkt worden: fout bij regel %1 van het bestand.")
                                        .arg(failure.fileLine())
                                  : QStringLiteral("De prijslijst kan niet verwerkt worden.");
        Dlg::warning(where + QStringLiteral("\r\n") + failure.message() + QStringLiteral("\r\nEr is niets gewijzigd."));
    }
    for (Table *table : {&m_artik.wwTable_ArtGrpHulp, &m_artik.wwTable_ArtHulp, &m_artik.wwTable_ArtGroep,
                         &m_artik.wwTable_Artikel, &m_artik.system().wwTable_Eh})
        table->refresh();
    return result;
}

QString PricatImport::reportText(const PricatResult &result)
{
    QString text = QStringLiteral("Bijgewerkt: %1\r\nToegevoegd: %2\r\nNaar Vervallen: %3")
                       .arg(result.updated)
                       .arg(result.added)
                       .arg(result.obsoleted);
    if (result.withoutNumber > 0)
        text += QStringLiteral("\r\nRegels zonder artikelnummer en GTIN (overgeslagen): %1").arg(result.withoutNumber);
    if (result.importDateUsed > 0)
        text += QStringLiteral("\r\nRegels zonder geldige prijsdatum (inleesdatum gebruikt): %1").arg(result.importDateUsed);
    text += setAsideText(result, PricatResult::SetAside::Reason::NumberCollides,
                         QStringLiteral("Regels met een artikelnummer dat in de eerste 25 tekens gelijk is aan een ander "
                                        "(overgeslagen): %1"));
    text += setAsideText(result, PricatResult::SetAside::Reason::ImplausiblePrice,
                         QStringLiteral("Regels met een onwaarschijnlijk hoge prijs (overgeslagen): %1"));
    return text;
}
