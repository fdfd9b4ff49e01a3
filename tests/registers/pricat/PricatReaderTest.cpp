/*
 * Checks that PricatReader turns PRICAT XML into rows of text fields in an ImportTable and picks
 * up the supplier GLN. The fixture binds one reader to one table, and its read helper feeds
 * in-memory XML through a QBuffer. readFile instead loads sample catalogues from the folder named
 * by WENDOLIN_FIXTURES. The cases cover both line dialects, cutting to field sizes, joining broken
 * lines, and refusing malformed documents or documents with a DTD.
 */
#include "registers/pricat/ImportTable.h"
#include "registers/pricat/PricatReader.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

namespace {

class PricatReaderTest : public ::testing::Test {
protected:
    // Lets a test parse XML held in memory through the same device-based read() that a file goes
    // through. The bytes are copied first because QBuffer needs a non-const QByteArray to point
    // at.
    bool read(const QByteArray &xml)
    {
        QByteArray data = xml;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return reader.read(buffer);
    }

    // Returns one field of one row as the reader stored it, always as text.
    QString field(int row, ImportTable::Field field) const { return table.row(row)[field]; }

    ImportTable table;
    // Members are initialised in declaration order, so table has to stay above reader, which is
    // built on a reference to it.
    PricatReader reader{table};
};

TEST_F(PricatReaderTest, ReadsThePricatLineDialect)
{
    ASSERT_TRUE(reader.readFile(QDir(QStringLiteral(WENDOLIN_FIXTURES)).filePath(QStringLiteral("pricat/insbou_plants.xml"))))
        << reader.problem().toStdString();
    EXPECT_EQ(reader.supplierGln(), QStringLiteral("8712345000004"));
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(field(0, ImportTable::EAN), QStringLiteral("8712345000011"));
    EXPECT_EQ(field(0, ImportTable::Artikelnummer), QStringLiteral("BUX-30"));
    EXPECT_EQ(field(0, ImportTable::Omschrijving), QStringLiteral("Buxus sempervirens 30-40 cm"));
    EXPECT_EQ(field(0, ImportTable::Groep), QStringLiteral("Heesters"));
    EXPECT_EQ(field(0, ImportTable::Verkoopprijs), QStringLiteral("12,50"));
    EXPECT_EQ(field(0, ImportTable::Inkoopprijs), QStringLiteral("8,00"));
    EXPECT_EQ(field(0, ImportTable::Prijsbasis), QStringLiteral("10"));
    EXPECT_EQ(field(0, ImportTable::Eenheid), QStringLiteral("PCE"));
    EXPECT_EQ(field(0, ImportTable::Gebruikseenheid), QStringLiteral("st"));
    EXPECT_EQ(field(0, ImportTable::Ingangsdatum), QStringLiteral("20240315"));
    EXPECT_EQ(field(1, ImportTable::Omrekenfactor), QStringLiteral("2"));
    EXPECT_EQ(field(1, ImportTable::Aantalgebruikseenheden), QStringLiteral("4"));
    EXPECT_EQ(field(1, ImportTable::Prijsbasis), QStringLiteral("1"));  // default
    EXPECT_EQ(field(2, ImportTable::Artikelnummer), QString());        // empty element: taken from the GTIN later
    EXPECT_EQ(field(3, ImportTable::Omschrijving), QString());
    // The first row also keeps the file line the reader recorded for it, which is 11 in this
    // fixture.
    EXPECT_EQ(table.row(0).fileLine, 11);
}

TEST_F(PricatReaderTest, ReadsTheTradeItemLineDialect)
{
    ASSERT_TRUE(reader.readFile(QDir(QStringLiteral(WENDOLIN_FIXTURES)).filePath(QStringLiteral("pricat/gs1_paving.xml"))))
        << reader.problem().toStdString();
    EXPECT_EQ(reader.supplierGln(), QStringLiteral("8798765000001"));
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(field(0, ImportTable::EAN), QStringLiteral("08798765000018"));
    EXPECT_EQ(field(0, ImportTable::Artikelnummer), QStringLiteral("TEGEL-GRIJS-30X30X4.5-FACET-ANTISLIP"));
    EXPECT_EQ(field(0, ImportTable::Omschrijving), QStringLiteral("Betontegel 30x30x4,5 grijs"));
    EXPECT_EQ(field(0, ImportTable::Groep), QStringLiteral("Bestrating"));
    EXPECT_EQ(field(0, ImportTable::Gebruikseenheid), QStringLiteral("m2"));
    EXPECT_EQ(field(0, ImportTable::Ingangsdatum), QStringLiteral("20240315"));
    EXPECT_EQ(field(0, ImportTable::Verkoopprijs), QStringLiteral("12,50"));
    EXPECT_EQ(field(0, ImportTable::Prijsbasis), QStringLiteral("10"));
    EXPECT_EQ(field(0, ImportTable::Inkoopprijs), QStringLiteral("9,00"));
    EXPECT_EQ(field(1, ImportTable::Omschrijving), QStringLiteral("Opsluitband 6x20 & hoek"));
    EXPECT_EQ(field(1, ImportTable::Gebruikseenheid), QStringLiteral("STUKS1"));
}

TEST_F(PricatReaderTest, CutsTextsToTheFieldSizesAndJoinsBrokenLines)
{
    // The 18-digit GTIN "123456789012345678" must come out as its first 14 characters,
    // "12345678901234". The 13-digit price must keep its first 10 characters. The CRLF inside the
    // description must become a single space.
    const QByteArray xml = "<PRICAT><Supplier><GLN>871</GLN></Supplier><PricatLine>"
                           "<GTIN>123456789012345678</GTIN>"
                           "<SuppliersDescription><Description>Een\r\nlange regel</Description></SuppliersDescription>"
                           "<GrossUnitPrice><Price>1234567890123</Price></GrossUnitPrice>"
                           "</PricatLine></PRICAT>";
    ASSERT_TRUE(read(xml));
    EXPECT_EQ(field(0, ImportTable::EAN), QStringLiteral("12345678901234"));
    EXPECT_EQ(field(0, ImportTable::Verkoopprijs), QStringLiteral("1234567890"));
    EXPECT_EQ(field(0, ImportTable::Omschrijving), QStringLiteral("Een lange regel"));
}

TEST_F(PricatReaderTest, TakesTheGlnOfTheSupplierOnly)
{
    // One GLN sits under Buyer and one inside a line, and neither may be taken, so with no
    // Supplier element the GLN stays empty.
    ASSERT_TRUE(read("<PRICAT><Buyer><GLN>1111</GLN></Buyer><PricatLine><GLN>2222</GLN>"
                     "<SuppliersDescription><Description>x</Description></SuppliersDescription></PricatLine></PRICAT>"));
    EXPECT_EQ(reader.supplierGln(), QString());
}

struct WrongFile {
    const char *name;
    const char *xml;
};

TEST_F(PricatReaderTest, RefusesFilesThatAreNoCatalogue)
{
    // The cases are empty input, plain text, an unclosed element and crossed closing tags. Each
    // must fail with the wrong-file text at the start of problem() and leave the shared table with
    // no rows.
    const WrongFile cases[] = {
        {"empty", ""},
        {"text only", "geen xml"},
        {"unclosed", "<PRICAT><PricatLine><GTIN>1</GTIN>"},
        {"crossed tags", "<PRICAT><PricatLine></PRICAT></PricatLine>"},
    };
    for (const WrongFile &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read(c.xml));
        EXPECT_TRUE(reader.problem().startsWith(PricatReader::wrongFileText())) << reader.problem().toStdString();
        EXPECT_TRUE(table.isEmpty());
    }
}

TEST_F(PricatReaderTest, RefusesDocumentsWithADtdOrEntities)
{
    // The internal entity must not be expanded: the read fails, the problem mentions the DTD, and
    // no supplier GLN is set from the entity text.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE PRICAT [<!ENTITY lol \"lollollol\">]>\n"
                           "<PRICAT><Supplier><GLN>&lol;</GLN></Supplier></PRICAT>";
    EXPECT_FALSE(read(xml));
    EXPECT_TRUE(reader.problem().contains(QStringLiteral("DTD"))) << reader.problem().toStdString();
    EXPECT_EQ(reader.supplierGln(), QString());
}

} // namespace
