/*
 * Drives PricatImport through open, prepareGroups, saveGroups and process on a fresh
 * administration, then checks the articles, groups, suppliers, units and report it leaves behind.
 * The helpers catalogue and line build small catalogues in the PricatLine dialect, which
 * writeCatalogue stores in the data folder. The fixture's importFile runs the steps in that order
 * and returns nullopt when one fails. Several tests import twice, first on firstDay and then on
 * laterDay, because moving articles to Vervallen only happens on the later import. Tests that need
 * a refused insert first add an SQLite trigger to the article database.
 */
#include "PricatFixture.h"

#include "database/Sqlite.h"
#include "registers/pricat/CrossTable.h"
#include "registers/pricat/PricatBackup.h"
#include "registers/pricat/PricatReader.h"

#include <QFileInfo>

namespace {

// Two import dates a month apart; importing on the second one makes a catalogue the later one.
const QDate firstDay(2024, 4, 1);
const QDate laterDay(2024, 5, 1);
const QString plantsGln = QStringLiteral("8712345000004");

// A catalogue of the PricatLine dialect with the given lines.
QByteArray catalogue(const QByteArray &lines, const QByteArray &gln = "8712345000004")
{
    // An empty gln leaves out the Supplier element, which gives a catalogue with no GLN at all.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<PRICAT>\n";
    if (!gln.isEmpty())
        xml += "<Supplier><GLN>" + gln + "</GLN></Supplier>\n";
    return xml + lines + "</PRICAT>\n";
}

QByteArray line(const QByteArray &number, const QByteArray &description, const QByteArray &extra = {})
{
    // Every line gets the group Heesters and a gross price of 2,00 with a decimal comma. The extra
    // text is appended inside the line, so a test can add a date, net price or quantity element.
    // An empty number gives a line without article number.
    return "<PricatLine><SuppliersTradeItemIdentification>" + number + "</SuppliersTradeItemIdentification>"
           "<SuppliersDescription><Description>" + description + "</Description></SuppliersDescription>"
           "<SupplierProductGroupDescription>Heesters</SupplierProductGroupDescription>"
           "<GrossUnitPrice><Price>2,00</Price></GrossUnitPrice>" + extra + "</PricatLine>\n";
}

using PricatImportTest = PricatFixture;

TEST_F(PricatImportTest, PricatLineCatalogueAddsTheSuppliersArticles)
{
    // This supplier is unknown so far and is created from the GLN. The line without description is
    // skipped and counted, so three articles are added.
    const std::optional<PricatResult> result = importFile(fixture(QStringLiteral("insbou_plants.xml")), firstDay);
    ASSERT_TRUE(result.has_value()) << messages.lastText().toStdString();
    EXPECT_EQ(result->added, 3);
    EXPECT_EQ(result->updated, 0);
    EXPECT_EQ(result->withoutDescription, 1);
    EXPECT_EQ(result->importDateUsed, 0);
    EXPECT_EQ(articleCount(), 3);

    const qint64 supplier = supplierId(plantsGln);
    ASSERT_NE(supplier, 0);
    // A supplier created by the import is named after its GLN followed by a fixed text, and it
    // gets relation code 1.
    EXPECT_EQ(artik->wwTable_LevHulp.lookup(QStringLiteral("AdresId"), {supplier}, QStringLiteral("Naam")).toString(),
              QStringLiteral("8712345000004vervangen aub"));
    EXPECT_EQ(artik->wwTable_LevHulp.lookup(QStringLiteral("AdresId"), {supplier}, QStringLiteral("RelatieCode")).toInt(), 1);

    // 12,50 per price basis of 10
    EXPECT_DOUBLE_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("Verkoop")).toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("Inkoop")).toDouble(), 0.8);
    EXPECT_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("OmschrijvingLang")).toString(),
              QStringLiteral("Buxus sempervirens 30-40 cm"));
    EXPECT_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("OpslagCode")).toLongLong(), groupId(QStringLiteral("Heesters")));
    EXPECT_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("IdLeverancier")).toLongLong(), supplier);
    EXPECT_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("BtwCode")).toString(), QStringLiteral("H"));
    EXPECT_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("EAN_Nummer")).toString(), QStringLiteral("8712345000011"));
    EXPECT_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("InleesDatum")).toDate(), firstDay);
    const QVariant unit = article(QStringLiteral("BUX-30"), QStringLiteral("Eenheid"));
    EXPECT_EQ(system->wwTable_Eh.lookup(QStringLiteral("EenheidId"), {unit}, QStringLiteral("EhAfkorting")).toString(),
              QStringLiteral("st"));

    // factor 2 over 4 use units
    EXPECT_DOUBLE_EQ(article(QStringLiteral("TAX-60"), QStringLiteral("Verkoop")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(article(QStringLiteral("TAX-60"), QStringLiteral("Inkoop")).toDouble(), 8.0);
    EXPECT_EQ(article(QStringLiteral("TAX-60"), QStringLiteral("OpslagCode")).toLongLong(), groupId(QStringLiteral("Hagen")));

    // without article number the GTIN; the three date forms give one date
    EXPECT_EQ(article(QStringLiteral("8712345000035"), QStringLiteral("OmschrijvingLang")).toString(),
              QStringLiteral("Lavandula angustifolia"));
    for (const QString &number : {QStringLiteral("BUX-30"), QStringLiteral("TAX-60"), QStringLiteral("8712345000035")})
        EXPECT_EQ(article(number, QStringLiteral("LaatstePrWijziging")).toDate(), QDate(2024, 3, 15)) << number.toStdString();
    // ZONDER-OMS is the line without description, so no article exists for it.
    EXPECT_FALSE(article(QStringLiteral("ZONDER-OMS"), QStringLiteral("AutoId")).isValid());
    // The Vervallen group exists after the first import, even though nothing has been obsoleted
    // yet.
    EXPECT_NE(groupId(QStringLiteral("Vervallen")), 0);
}

TEST_F(PricatImportTest, SecondImportFindsTheArticlesAsStored)
{
    // A unit Stuks exists before the first import, so the catalogue's unit must match it instead
    // of creating a new one.
    Table &units = system->wwTable_Eh;
    units.append();
    units.setValue(QStringLiteral("EhAfkorting"), QStringLiteral("Stuks"));
    units.setValue(QStringLiteral("Eenheid"), QStringLiteral("Stuks"));
    units.post();

    const QString path = fixture(QStringLiteral("gs1_paving.xml"));
    const std::optional<PricatResult> first = importFile(path, firstDay);
    ASSERT_TRUE(first.has_value()) << messages.lastText().toStdString();
    EXPECT_EQ(first->added, 2);
    // Importing the same file again on the same day updates both articles, adds none and obsoletes
    // none.
    const std::optional<PricatResult> second = importFile(path, firstDay);
    ASSERT_TRUE(second.has_value()) << messages.lastText().toStdString();
    EXPECT_EQ(second->added, 0);
    EXPECT_EQ(second->updated, 2);
    EXPECT_EQ(second->obsoleted, 0);
    EXPECT_EQ(articleCount(), 2);

    // This number has 25 characters, the most the stored number holds, and the second import must
    // still find it.
    const QString longNumber = QStringLiteral("TEGEL-GRIJS-30X30X4.5-FAC");
    EXPECT_DOUBLE_EQ(article(longNumber, QStringLiteral("Verkoop")).toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(article(longNumber, QStringLiteral("Inkoop")).toDouble(), 0.9);
    EXPECT_EQ(article(longNumber, QStringLiteral("EAN_Nummer")).toString(), QStringLiteral("8798765000018"));
    EXPECT_EQ(article(longNumber, QStringLiteral("OpslagCode")).toLongLong(), groupId(QStringLiteral("Bestrating")));
    // The stored number keeps its leading zero, while the EAN field holds the 13-digit form
    // without it.
    EXPECT_EQ(article(QStringLiteral("08798765000025"), QStringLiteral("EAN_Nummer")).toString(), QStringLiteral("8798765000025"));
    EXPECT_EQ(article(QStringLiteral("08798765000025"), QStringLiteral("OmschrijvingLang")).toString(),
              QStringLiteral("Opsluitband 6x20 & hoek"));
    EXPECT_EQ(article(QStringLiteral("08798765000025"), QStringLiteral("LaatstePrWijziging")).toDate(), QDate(2024, 3, 15));
    // "STUKS1" is stored as "STUKS": the existing unit
    EXPECT_EQ(article(QStringLiteral("08798765000025"), QStringLiteral("Eenheid")), units.lookup(QStringLiteral("EhAfkorting"), {QStringLiteral("Stuks")}, QStringLiteral("EenheidId")));
    // refresh re-reads the units table, so that units added by the import are counted.
    units.refresh();
    EXPECT_EQ(units.recordCount(), 2);  // Stuks and m2
}

TEST_F(PricatImportTest, ObsoleteArticlesMoveToVervallenOnlyFromALaterCatalogue)
{
    const QString path = fixture(QStringLiteral("insbou_plants.xml"));
    // Two imports on the same day move nothing to Vervallen.
    ASSERT_TRUE(importFile(path, firstDay).has_value());
    const std::optional<PricatResult> again = importFile(path, firstDay);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->obsoleted, 0);
    const qint64 vervallen = groupId(QStringLiteral("Vervallen"));
    EXPECT_NE(article(QStringLiteral("BUX-30"), QStringLiteral("OpslagCode")).toLongLong(), vervallen);

    // The later catalogue holds only TAX-60. So BUX-30 and the GTIN-numbered article of this
    // supplier are the two moved to Vervallen, while TAX-60 keeps its group and gets the new
    // import date.
    const QString later = writeCatalogue(QStringLiteral("later.xml"), catalogue(line("TAX-60", "Taxus baccata 60-80 cm")));
    const std::optional<PricatResult> result = importFile(later, laterDay);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->updated, 1);
    EXPECT_EQ(result->obsoleted, 2);
    EXPECT_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("OpslagCode")).toLongLong(), vervallen);
    EXPECT_EQ(article(QStringLiteral("8712345000035"), QStringLiteral("OpslagCode")).toLongLong(), vervallen);
    EXPECT_EQ(article(QStringLiteral("TAX-60"), QStringLiteral("OpslagCode")).toLongLong(), groupId(QStringLiteral("Hagen")));
    EXPECT_EQ(article(QStringLiteral("TAX-60"), QStringLiteral("InleesDatum")).toDate(), laterDay);
}

TEST_F(PricatImportTest, ObsoleteArticlesOfOtherSuppliersStayWhereTheyAre)
{
    // The plants catalogue, imported on the later day, only obsoletes articles of its own
    // supplier, so the paving article keeps its group.
    ASSERT_TRUE(importFile(fixture(QStringLiteral("gs1_paving.xml")), firstDay).has_value());
    ASSERT_TRUE(importFile(fixture(QStringLiteral("insbou_plants.xml")), laterDay).has_value());
    EXPECT_EQ(article(QStringLiteral("08798765000025"), QStringLiteral("OpslagCode")).toLongLong(), groupId(QStringLiteral("Bestrating")));
}

TEST_F(PricatImportTest, LinesWithoutDescriptionOrNumberImportNothing)
{
    // The first line has a number but no description, and the other two have a description but an
    // empty number. None of them becomes an article, and each kind is counted separately.
    const QString path = writeCatalogue(QStringLiteral("bare.xml"),
                                        catalogue("<PricatLine><SuppliersTradeItemIdentification>A1</SuppliersTradeItemIdentification>"
                                                  "<GrossUnitPrice><Price>2,00</Price></GrossUnitPrice></PricatLine>\n"
                                                  + line("", "Zonder nummer") + line("", "Ook zonder nummer")));
    const std::optional<PricatResult> result = importFile(path);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->added + result->updated, 0);
    EXPECT_EQ(result->withoutDescription, 1);
    EXPECT_EQ(result->withoutNumber, 2);
    EXPECT_EQ(articleCount(), 0);
}

TEST_F(PricatImportTest, UnreadablePriceDateUsesTheImportDateAndIsCounted)
{
    // D1 has no date and D2 an unreadable one, so both take the import date and the count is 2. D3
    // keeps its own date, written as eight digits in year, month, day order.
    const QString path = writeCatalogue(QStringLiteral("dates.xml"),
                                        catalogue(line("D1", "Zonder datum") + line("D2", "Foute datum", "<Date>morgen</Date>")
                                                  + line("D3", "Goede datum", "<Date>20240301</Date>")));
    const std::optional<PricatResult> result = importFile(path, firstDay);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->importDateUsed, 2);
    EXPECT_EQ(article(QStringLiteral("D1"), QStringLiteral("LaatstePrWijziging")).toDate(), firstDay);
    EXPECT_EQ(article(QStringLiteral("D2"), QStringLiteral("LaatstePrWijziging")).toDate(), firstDay);
    EXPECT_EQ(article(QStringLiteral("D3"), QStringLiteral("LaatstePrWijziging")).toDate(), QDate(2024, 3, 1));
    // The same count also appears in the report text.
    EXPECT_TRUE(PricatImport::reportText(*result).contains(QStringLiteral("inleesdatum gebruikt): 2")));
}

// The stored number holds 25 characters: two longer numbers alike in those are never merged.
TEST_F(PricatImportTest, LongNumbersThatWouldBecomeOneArticleAreSetAside)
{
    // The first import cuts the number ending in -1 to these 25 characters, so the article is
    // stored under the prefix itself.
    const QByteArray prefix = "KWEKERIJ-DE-LINDE-HEES-XY";  // 25 characters
    const QString first = writeCatalogue(QStringLiteral("first.xml"), catalogue(line(prefix + "-1", "Buxus 20 cm")));
    ASSERT_TRUE(importFile(first, firstDay).has_value());
    ASSERT_EQ(articleCount(), 1);
    const double stored = article(QString::fromLatin1(prefix), QStringLiteral("Verkoop")).toDouble();

    // In the later catalogue, the -1 and -2 numbers both cut to the prefix, and the longer KORT
    // number cuts to the shorter one, so these three lines are set aside. The shorter KORT number
    // and the ENKEL number, which cuts to 25 characters without a twin, are the two articles
    // added.
    const QString later = writeCatalogue(
        QStringLiteral("later.xml"),
        catalogue(line(prefix + "-1", "Buxus 20 cm") + line(prefix + "-2", "Taxus 80 cm", "<NetUnitPrice><Price>999</Price></NetUnitPrice>")
                  + line("KORT-PREFIX-VAN-EEN-LANGE", "Kort nummer") + line("KORT-PREFIX-VAN-EEN-LANGE-REEKS", "Lang nummer")
                  + line("ENKEL-LANG-NUMMER-ZONDER-GELIJKE", "Alleen")));
    const std::optional<PricatResult> result = importFile(later, laterDay);
    ASSERT_TRUE(result.has_value()) << messages.lastText().toStdString();
    EXPECT_EQ(result->added, 2);  // the short number and the long one without a twin
    EXPECT_EQ(result->updated, 0);
    EXPECT_EQ(result->obsoleted, 0);  // the article of the set-aside lines still counts as delivered
    ASSERT_EQ(result->setAside.size(), 3);
    EXPECT_EQ(result->setAside[0].number, QString::fromLatin1(prefix + "-1"));
    EXPECT_EQ(result->setAside[1].number, QString::fromLatin1(prefix + "-2"));
    EXPECT_EQ(result->setAside[2].number, QStringLiteral("KORT-PREFIX-VAN-EEN-LANGE-REEKS"));
    EXPECT_EQ(article(QString::fromLatin1(prefix), QStringLiteral("OmschrijvingLang")).toString(), QStringLiteral("Buxus 20 cm"));
    // The set-aside -1 line leaves the stored price untouched, yet its article still gets the new
    // import date.
    EXPECT_DOUBLE_EQ(article(QString::fromLatin1(prefix), QStringLiteral("Verkoop")).toDouble(), stored);
    EXPECT_EQ(article(QString::fromLatin1(prefix), QStringLiteral("InleesDatum")).toDate(), laterDay);
    EXPECT_EQ(article(QStringLiteral("KORT-PREFIX-VAN-EEN-LANGE"), QStringLiteral("OmschrijvingLang")).toString(),
              QStringLiteral("Kort nummer"));
    EXPECT_EQ(article(QStringLiteral("ENKEL-LANG-NUMMER-ZONDER-"), QStringLiteral("OmschrijvingLang")).toString(),
              QStringLiteral("Alleen"));
    EXPECT_EQ(articleCount(), 3);

    const QString report = PricatImport::reportText(*result);
    EXPECT_TRUE(report.contains(QStringLiteral("in de eerste 25 tekens gelijk is aan een ander (overgeslagen): 3"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("regel 7: KORT-PREFIX-VAN-EEN-LANGE-REEKS"))) << report.toStdString();
}

TEST_F(PricatImportTest, ImplausiblePricesAreReportedAndNotStored)
{
    const QString first = writeCatalogue(QStringLiteral("first.xml"), catalogue(line("P1", "Gewone prijs")));
    ASSERT_TRUE(importFile(first, firstDay).has_value());
    // A gross price of 2,00 over a smallest unit quantity of 1E-18 gives the 2E+18 that the report
    // shows for P2.
    const QByteArray tiny = "<SmallestUnitQuantity><Quantity>0,000000000000000001</Quantity></SmallestUnitQuantity>";
    const QString later = writeCatalogue(QStringLiteral("later.xml"),
                                         catalogue(line("P1", "Gewone prijs", tiny) + line("P2", "Nieuw", tiny)
                                                   + line("P3", "Duur maar echt", "<NetUnitPrice><Price>250000</Price></NetUnitPrice>")));
    const std::optional<PricatResult> result = importFile(later, laterDay);
    ASSERT_TRUE(result.has_value()) << messages.lastText().toStdString();
    // P1 and P2 are set aside, so P1 keeps its price of 2,00 and P2 is never created. P3 at 250000
    // is high but stored, and it is the one added article.
    EXPECT_EQ(result->updated, 0);
    EXPECT_EQ(result->added, 1);
    EXPECT_EQ(result->obsoleted, 0);
    ASSERT_EQ(result->setAside.size(), 2);
    EXPECT_EQ(result->setAside[0].reason, PricatResult::SetAside::Reason::ImplausiblePrice);
    EXPECT_DOUBLE_EQ(article(QStringLiteral("P1"), QStringLiteral("Verkoop")).toDouble(), 2.0);
    EXPECT_EQ(article(QStringLiteral("P1"), QStringLiteral("InleesDatum")).toDate(), laterDay);
    EXPECT_FALSE(article(QStringLiteral("P2"), QStringLiteral("AutoId")).isValid());
    EXPECT_DOUBLE_EQ(article(QStringLiteral("P3"), QStringLiteral("Inkoop")).toDouble(), 250000.0);
    const QString report = PricatImport::reportText(*result);
    EXPECT_TRUE(report.contains(QStringLiteral("onwaarschijnlijk hoge prijs (overgeslagen): 2"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("P2 (prijs 2E+18)"))) << report.toStdString();
}

TEST_F(PricatImportTest, LowercaseTurnsDescriptionsAndGroupsToLowerCase)
{
    ASSERT_TRUE(importFile(fixture(QStringLiteral("insbou_plants.xml")), firstDay, true).has_value());
    EXPECT_EQ(article(QStringLiteral("TAX-60"), QStringLiteral("OmschrijvingLang")).toString(), QStringLiteral("taxus baccata 60-80 cm"));
    Table groups;
    dbf->SetTable(groups, 11);
    groups.open();
    ASSERT_TRUE(groups.locate(QStringLiteral("Artikelgroep"), {QStringLiteral("hagen")}, LocateOptions{true, false}));
    EXPECT_EQ(groups.value(QStringLiteral("Artikelgroep")).toString(), QStringLiteral("hagen"));
}

TEST_F(PricatImportTest, SupplierIsFoundByGlnAmongSuppliersOnly)
{
    // Of the three suppliers, only the last has this GLN together with relation code 1. The one
    // without GLN and the one with code 2 are passed over.
    addSupplier(QStringLiteral("Zonder GLN"), QString());
    addSupplier(QStringLiteral("Onderaannemer"), plantsGln, 2);
    const qint64 linde = addSupplier(QStringLiteral("Kwekerij De Linde"), plantsGln);
    PricatImport import(*artik, options());
    ASSERT_TRUE(import.open(fixture(QStringLiteral("insbou_plants.xml"))));
    ASSERT_TRUE(import.prepareGroups());
    EXPECT_EQ(import.supplier().id, linde);
    EXPECT_FALSE(import.supplier().created);
    // The confirmation shows the existing supplier's name, with its lines separated by CRLF.
    EXPECT_EQ(import.confirmationText(),
              QStringLiteral("Leverancier: Kwekerij De Linde\r\nGLN: 8712345000004\r\nAantal regels: 4\r\n\r\n"
                             "Wilt u de prijslijst verwerken?"));
}

TEST_F(PricatImportTest, CatalogueWithoutSupplierGlnStops)
{
    const qint64 other = addSupplier(QStringLiteral("Zonder GLN"), QString());
    // The catalogue has no GLN. The existing supplier without a GLN must not be taken for it, and
    // no supplier is added.
    const QString path = writeCatalogue(QStringLiteral("nogln.xml"), catalogue(line("A1", "Iets"), QByteArray()));
    PricatImport import(*artik, options());
    ASSERT_TRUE(import.open(path));
    EXPECT_FALSE(import.prepareGroups());
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("geen GLN-nummer"))) << messages.lastText().toStdString();
    // process also refuses to run after prepareGroups has failed.
    EXPECT_FALSE(import.process(false).has_value());
    EXPECT_EQ(articleCount(), 0);
    EXPECT_EQ(artik->wwTable_LevHulp.recordCount(), 1);
    Q_UNUSED(other);
}

TEST_F(PricatImportTest, ChosenGroupsAreUsedAndKeptPerAdministration)
{
    // A group created beforehand, so it can be chosen for the HEESTERS row of the cross table.
    Table &groups = artik->wwTable_ArtGrpHulp;
    groups.append();
    groups.setValue(QStringLiteral("Artikelgroep"), QStringLiteral("Sierheesters"));
    groups.post();
    const qint64 chosen = groups.value(QStringLiteral("Id")).toLongLong();

    PricatImport import(*artik, options());
    ASSERT_TRUE(import.open(fixture(QStringLiteral("insbou_plants.xml"))));
    ASSERT_TRUE(import.prepareGroups());
    // The cross table gets one row for each catalogue group of this supplier.
    Table &cross = import.crossTable().table;
    EXPECT_EQ(cross.recordCount(), 2);  // Heesters and Hagen
    ASSERT_TRUE(cross.locate(QStringLiteral("Groep"), {QStringLiteral("HEESTERS")}, LocateOptions{true, false}));
    cross.edit();
    // Setting GrpID fills the Cross field with the chosen group's name.
    cross.setValue(QStringLiteral("GrpID"), chosen);
    cross.post();
    EXPECT_EQ(cross.value(QStringLiteral("Cross")).toString(), QStringLiteral("Sierheesters"));
    ASSERT_TRUE(import.saveGroups());
    ASSERT_TRUE(import.process(false, nullptr, firstDay).has_value());
    EXPECT_EQ(article(QStringLiteral("BUX-30"), QStringLiteral("OpslagCode")).toLongLong(), chosen);
    // Hagen got no chosen group, so its article goes to a group named after it.
    EXPECT_EQ(article(QStringLiteral("TAX-60"), QStringLiteral("OpslagCode")).toLongLong(), groupId(QStringLiteral("Hagen")));

    CrossTable stored;
    // The file keeps rows per administration, selected by the character passed. The stored mapping
    // is looked up by the lower-case group name.
    ASSERT_TRUE(stored.load(options().crossTableFile, QLatin1Char('0')));
    EXPECT_EQ(stored.mapping(import.supplier().id).value(QStringLiteral("heesters")), chosen);
    ASSERT_TRUE(stored.load(options().crossTableFile, QLatin1Char('1')));
    EXPECT_TRUE(stored.table.isEmpty());
    // Saving administration 1 keeps the rows of administration 0.
    stored.addMissing(7, {QStringLiteral("Tegels")});
    ASSERT_TRUE(stored.save(options().crossTableFile, QLatin1Char('1')));
    ASSERT_TRUE(stored.load(options().crossTableFile, QLatin1Char('0')));
    EXPECT_EQ(stored.table.recordCount(), 2);
}

TEST_F(PricatImportTest, FailingLineRollsEverythingBackAndNamesItsLine)
{
    {
        // The trigger aborts the insert of TAX-60. The inner scope closes this connection before
        // the import opens the database.
        Sqlite::Connection articles(dataFile(QStringLiteral("0Artik.db")), Sqlite::Connection::Mode::ReadWrite);
        articles.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.Artikelnr = 'TAX-60' "
                                     "BEGIN SELECT RAISE(ABORT, 'geweigerd'); END"));
    }
    messages.clear();
    PricatImport import(*artik, options());
    ASSERT_TRUE(import.open(fixture(QStringLiteral("insbou_plants.xml"))));
    ASSERT_TRUE(import.prepareGroups());
    // The failure leaves a single message that names the catalogue line and says nothing changed.
    // The articles, the new group and the new units are all rolled back.
    EXPECT_FALSE(import.process(false, nullptr, firstDay).has_value());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("regel 30"))) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("Er is niets gewijzigd.")));
    EXPECT_FALSE(messages.lastText().contains(QStringLiteral("Klaar!")));
    EXPECT_EQ(articleCount(), 0);
    EXPECT_EQ(groupId(QStringLiteral("Heesters")), 0);
    system->wwTable_Eh.refresh();
    EXPECT_TRUE(system->wwTable_Eh.isEmpty());
}

// Zero-padded to three digits, so 7 gives N-007.
QByteArray numbered(int i) { return QByteArrayLiteral("N-") + QByteArray::number(i).rightJustified(3, '0'); }

// Lines N-000, N-001, ...: line i stands on line i + 4 of the file.
QByteArray numberedLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += line(numbered(i), QByteArrayLiteral("Artikel ") + QByteArray::number(i));
    return lines;
}

TEST_F(PricatImportTest, ManyNewArticlesKeepTheCatalogueOrderAndALaterLineUpdatesAnEarlierOne)
{
    QByteArray lines = numberedLines(100);
    const QByteArray net = "<NetUnitPrice><Price>1,50</Price></NetUnitPrice>";
    // the same article again: soon after its first line, in another case, and much later
    lines += line("N-005", "Artikel 5", net) + line("n-010", "Artikel 10", net) + line("N-040", "Artikel 40", net);
    // N-012 goes just before the N-020 line, repeating an article a few lines after its first.
    // n-010 repeats one in another case, and N-005 and N-040 repeat ones near and far back.
    lines.insert(lines.indexOf("<PricatLine><SuppliersTradeItemIdentification>N-020"), line("N-012", "Artikel 12", net));
    const std::optional<PricatResult> result = importFile(writeCatalogue(QStringLiteral("many.xml"), catalogue(lines)), firstDay);
    ASSERT_TRUE(result.has_value()) << messages.lastText().toStdString();
    // The 104 lines give 100 new articles and 4 updates. The AutoIds follow the catalogue order
    // one by one, and only the repeated articles carry the net price of 1,50, because line sets no
    // net price.
    EXPECT_EQ(result->added, 100);
    EXPECT_EQ(result->updated, 4);
    EXPECT_EQ(articleCount(), 100);
    const qint64 first = article(QStringLiteral("N-000"), QStringLiteral("AutoId")).toLongLong();
    for (int i = 0; i < 100; ++i) {
        const QString stored = QString::fromLatin1(numbered(i));
        EXPECT_EQ(article(stored, QStringLiteral("AutoId")).toLongLong(), first + i) << i;
        const bool repeated = i == 5 || i == 10 || i == 12 || i == 40;
        EXPECT_DOUBLE_EQ(article(stored, QStringLiteral("Inkoop")).toDouble(), repeated ? 1.5 : 0.0) << i;
    }
}

TEST_F(PricatImportTest, NumbersMatchWithoutRegardToCaseBeyondAscii)
{
    // É and Ä differ from é and ä outside ASCII, yet the second import must still match the stored
    // number.
    ASSERT_TRUE(importFile(writeCatalogue(QStringLiteral("first.xml"), catalogue(line("ÉÉN-Ä1", "Eén"))), firstDay));
    const std::optional<PricatResult> again =
        importFile(writeCatalogue(QStringLiteral("again.xml"), catalogue(line("één-ä1", "Eén"))), laterDay);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->updated, 1);
    EXPECT_EQ(again->added, 0);
    EXPECT_EQ(articleCount(), 1);
}

TEST_F(PricatImportTest, RefusedArticleAmongManyNamesItsOwnLine)
{
    {
        Sqlite::Connection articles(dataFile(QStringLiteral("0Artik.db")), Sqlite::Connection::Mode::ReadWrite);
        articles.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.Artikelnr = 'N-045' "
                                     "BEGIN SELECT RAISE(ABORT, 'geweigerd'); END"));
    }
    const QByteArray lines = numberedLines(100);
    messages.clear();
    // The whole import is rolled back, so none of the 100 articles is left.
    EXPECT_FALSE(importFile(writeCatalogue(QStringLiteral("many.xml"), catalogue(lines)), firstDay).has_value());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("regel 49"))) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("geweigerd"))) << messages.lastText().toStdString();
    EXPECT_EQ(articleCount(), 0);
}

TEST_F(PricatImportTest, MalformedFileIsRefusedWithItsMessage)
{
    const QString path = writeCatalogue(QStringLiteral("wrong.xml"), "Dit is geen XML");
    PricatImport import(*artik, options());
    EXPECT_FALSE(import.open(path));
    EXPECT_EQ(messages.lastText(), QStringLiteral("Dit is waarschijnlijk een onjuist PRICAT bestand!"));
    EXPECT_TRUE(import.lines().isEmpty());
}

TEST_F(PricatImportTest, EachOpenWritesABackupFirstAndStopsWithoutOne)
{
    // The backup name is built from the date and hour of now, without minutes. So both opens share
    // the base name, and the second one gets the suffix _002.
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 20));
    const QString path = fixture(QStringLiteral("insbou_plants.xml"));
    PricatImport import(*artik, options());
    ASSERT_TRUE(import.open(path, nullptr, now));
    EXPECT_EQ(QFileInfo(import.backupPath()).fileName(), QStringLiteral("2024031514P.zip"));
    ASSERT_TRUE(import.open(path, nullptr, now));
    EXPECT_EQ(QFileInfo(import.backupPath()).fileName(), QStringLiteral("2024031514P_002.zip"));
    EXPECT_TRUE(QFileInfo::exists(dataFile(QStringLiteral("2024031514P.zip"))));

    // Directories take every name from _003 to _999, so no backup name is free and open must fail
    // before reading any line.
    QDir data(dataFile(QString()));
    for (int counter = 3; counter <= 999; ++counter)
        ASSERT_TRUE(data.mkdir(QStringLiteral("2024031514P_%1.zip").arg(counter, 3, 10, QLatin1Char('0'))));
    EXPECT_FALSE(import.open(path, nullptr, now));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("De backup voor het inlezen kan niet gemaakt worden")))
        << messages.lastText().toStdString();
    EXPECT_TRUE(import.lines().isEmpty());
}

} // namespace
