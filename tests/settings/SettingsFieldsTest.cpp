#include "settings/SettingsFields.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const FieldDef &field(const char *name)
{
    const FieldDef *found = SettingsFields::find(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

} // namespace

TEST(SettingsFields, KnowsEveryFieldOfTheSettingsRecord)
{
    EXPECT_EQ(SettingsFields::fields().size(), 94);
    EXPECT_EQ(SettingsFields::find(QStringLiteral("decimalen"))->name, QStringLiteral("Decimalen"));
    EXPECT_EQ(SettingsFields::find(QStringLiteral("Onzin")), nullptr);
    EXPECT_TRUE(SettingsFields::isSecret(QStringLiteral("BD_Password")));
    EXPECT_FALSE(SettingsFields::isSecret(QStringLiteral("BD_Login")));
}

TEST(SettingsFields, WritesValuesInTheProgramsNotation)
{
    const struct { const char *field; QVariant value; const char *text; } cases[] = {
        {"Decimalen", 3, "3"},
        {"Bedrijf", QStringLiteral("Groen & Grond"), "Groen & Grond"},
        {"GPercentage", 12.5, "12,5"},
        {"GPercentage", 35.0, "35"},
        {"UurLoon", 45.5, "45,50"},
        {"UurLoon", 1234.5, "1234,50"},
        {"Locaties", true, "ja"},
        {"Locaties", false, "nee"},
        {"FactuurNr", QVariant(), ""},
        {"AanhefTekst", QStringLiteral("{\\rtf1 Geachte\r\nheer}"), "{\\\\rtf1 Geachte\\r\\nheer}"},
        {"BD_Password", QStringLiteral("9f86d081884c7d65"), "********"},
        {"BD_Password", QVariant(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsFields::text(field(c.field), c.value), QLatin1String(c.text)) << c.field;
}

TEST(SettingsFields, ReadsTypedValues)
{
    const struct { const char *field; const char *text; QVariant value; } cases[] = {
        {"Decimalen", "2", 2},
        {"Decimalen", " 0 ", 0},
        {"FAantalAfdr", "100", 100},
        {"Conditie", "30", 30},
        {"GPercentage", "12,5", 12.5},
        {"GPercentage", "35", 35.0},
        {"UurLoon", "1.234,50", 1234.5},
        {"Locaties", "ja", true},
        {"Locaties", "NEE", false},
        {"Locaties", "true", true},
        {"Bedrijf", "Groen & Grond Hoveniers B.V.", QStringLiteral("Groen & Grond Hoveniers B.V.")},
        {"Bedrijf", "", QVariant()},
        {"FactuurNr", "", QVariant()},
        {"BankRek", "nl91 abna 0417 1643 00", QStringLiteral("NL91ABNA0417164300")},
        {"GRek", "NL21RABO0315678902", QStringLiteral("NL21RABO0315678902")},
        {"AanhefTekst", "{\\\\rtf1 Geachte\\r\\nheer}", QStringLiteral("{\\rtf1 Geachte\r\nheer}")},
    };
    for (const auto &c : cases) {
        QString error;
        const std::optional<QVariant> value = SettingsFields::parse(field(c.field), QLatin1String(c.text), &error);
        ASSERT_TRUE(value.has_value()) << c.field << ": " << error.toStdString();
        EXPECT_EQ(*value, c.value) << c.field << " " << c.text;
        EXPECT_EQ(value->typeId(), c.value.typeId()) << c.field << " " << c.text;
    }
}

TEST(SettingsFields, RefusesBadValuesWithADutchReason)
{
    const struct { const char *field; const char *text; const char *reason; } cases[] = {
        {"Decimalen", "4", "ligt niet tussen 0 en 3"},
        {"Decimalen", "-1", "ligt niet tussen 0 en 3"},
        {"Decimalen", "", "mag niet leeg zijn"},
        {"Decimalen", "twee", "geen geheel getal"},
        {"FAantalAfdr", "101", "ligt niet tussen 0 en 100"},
        {"OffFontStyle", "16", "ligt niet tussen 0 en 15"},
        {"FactuurNr", "99999999999", "geen geheel getal"},
        {"FactuurNr", "-5", "ligt niet tussen"},
        {"GPercentage", "12.5", "gebruik een komma als decimaalteken"},
        {"GPercentage", "150", "ligt niet tussen 0 en 100"},
        {"UurLoon", "45,555", "meer dan twee decimalen"},
        {"Locaties", "misschien", "gebruik ja of nee"},
        {"Postcode", "1234 AB extra", "hoogstens 7 tekens, 13 gegeven"},
        {"BankRek", "NL91ABNA0417164301", "geen geldig IBAN-nummer"},
        {"BankRek", "12.34.56.789", "geen geldig IBAN-nummer"},
        {"AanhefTekst", "eind\\", "backslash"},
        {"Admin", "B", "administratiecode"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(SettingsFields::parse(field(c.field), QLatin1String(c.text), &error).has_value()) << c.field << " " << c.text;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.field)) || QLatin1String(c.field) == QLatin1String("Admin")) << error.toStdString();
    }
}

TEST(SettingsFields, NeverRepeatsASecret)
{
    QString error;
    const QString secret = QStringLiteral("geheim-").repeated(10);
    EXPECT_FALSE(SettingsFields::parse(field("BD_Password"), secret, &error).has_value());
    EXPECT_FALSE(error.contains(QStringLiteral("geheim"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QString::number(secret.size())));
    EXPECT_TRUE(error.contains(QStringLiteral("hoogstens 64 tekens")));
}

TEST(SettingsFields, ChecksIbanNumbers)
{
    for (const char *good : {"NL91ABNA0417164300", "NL91 ABNA 0417 1643 00", "DE89370400440532013000", "BE68539007547034"})
        EXPECT_TRUE(SettingsFields::isValidIban(QLatin1String(good))) << good;
    for (const char *bad : {"", "NL91", "NL00ABNA0417164300", "9L91ABNA0417164300", "NL91ABNA041716430!", "NLXXABNA0417164300"})
        EXPECT_FALSE(SettingsFields::isValidIban(QLatin1String(bad))) << bad;
}
