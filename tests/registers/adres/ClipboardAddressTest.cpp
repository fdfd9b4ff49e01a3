#include "AdresFixture.h"

#include "registers/adres/ClipboardAddress.h"

namespace {

TEST(ClipboardAddress, TakesTheLinesInOrder)
{
    const struct {
        const char *what;
        QString text;
        QStringList fields;  // Relnr, Naam, Adres, Postcode, Plaats, Zoekcode
    } cases[] = {
        {"CR LF, as copied on Windows",
         QStringLiteral("1043\r\nHoveniersbedrijf Groenrijk\r\nDorpsstraat 12\r\n3761 AB Soest"),
         {"1043", "Hoveniersbedrijf Groenrijk", "Dorpsstraat 12", "3761 AB", "Soest", "HOVENIER"}},
        {"LF, as copied on this desktop", QStringLiteral("7\nde Vries\nKerklaan 8\n3731 GA De Bilt\n"),
         {"7", "de Vries", "Kerklaan 8", "3731 GA", "De Bilt", "DE VRIES"}},
        {"lines beyond the fourth are left out",
         QStringLiteral("1\r\nBos\r\nLaan 1\r\n1211 JA Hilversum\r\nNederland"),
         {"1", "Bos", "Laan 1", "1211 JA", "Hilversum", "BOS"}},
        {"missing lines stay empty", QStringLiteral("12\r\nJansen"), {"12", "Jansen", "", "", "", "JANSEN"}},
        {"a short last line", QStringLiteral("1\nA\nB\n1234"), {"1", "A", "B", "1234", "", "A"}},
    };
    for (const auto &c : cases) {
        const ClipboardAddress address = ClipboardAddress::parse(c.text);
        EXPECT_EQ(QStringList({address.Relnr, address.Naam, address.Adres, address.Postcode, address.Plaats,
                               address.Zoekcode}),
                  c.fields)
            << c.what;
        EXPECT_EQ(address.Landcode, QStringLiteral("NL")) << c.what;
    }
}

class ClipboardPasteTest : public AdresFixture {};

TEST_F(ClipboardPasteTest, FillsTheCustomerBeingEditedCutToTheFieldSizes)
{
    Table &customers = openModule().wwTable_Klanten;
    const QString place = QStringLiteral("Driebergen-Rijsenburg aan de Langbroekerwetering");
    const ClipboardAddress address = ClipboardAddress::parse(
        QStringLiteral("20240001\r\nTuincentrum De Groene Vingers\r\nHoofdstraat 140\r\n3972 LG ") + place);

    EXPECT_FALSE(address.applyTo(customers));  // only while editing or inserting

    customers.append();
    ASSERT_TRUE(address.applyTo(customers));
    EXPECT_EQ(customers.value(QStringLiteral("Relnr")).toString(), QStringLiteral("20240001"));
    EXPECT_EQ(customers.value(QStringLiteral("Naam")).toString(), QStringLiteral("Tuincentrum De Groene Vingers"));
    EXPECT_EQ(customers.value(QStringLiteral("Adres")).toString(), QStringLiteral("Hoofdstraat 140"));
    EXPECT_EQ(customers.value(QStringLiteral("Postcode")).toString(), QStringLiteral("3972 LG"));
    EXPECT_EQ(customers.value(QStringLiteral("Plaats")).toString(), place.left(35));
    EXPECT_EQ(customers.value(QStringLiteral("Zoekcode")).toString(), QStringLiteral("TUINCENT"));
    EXPECT_EQ(customers.value(QStringLiteral("Landcode")).toString(), QStringLiteral("NL"));
    customers.post();
    EXPECT_EQ(customers.recordCount(), 1);
}

} // namespace
