// Placeholders of page layouts and footers: their values and how they are put in.
#include "LayoutTestSupport.h"

#include "database/Table.h"
#include "documents/layout/CountryNames.h"
#include "documents/layout/MemoText.h"
#include "documents/layout/PlaceholderValues.h"
#include "documents/layout/Placeholders.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/rtf/RtfWriter.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace layout;
using namespace report;

// The cases fix what CountryNames::name returns: a one-letter code and its two-letter form give
// the same country name, lowercase and a leading space still find the name, and codes not in the
// table ("GE", "G", "US", the empty code) give an empty string.
TEST(PlaceholderValuesTest, CountryNameFromTheFirstTwoLettersOfTheCode)
{
    const struct {
        const char *code;
        const char *name;
    } cases[] = {
        {"NL", "NEDERLAND"}, {"N", "NOORWEGEN"},   {"NO", "NOORWEGEN"}, {"GE", ""},
        {"GB", "ENGELAND"},  {"GR", "GRIEKENLAND"}, {"G", ""},          {"A", "OOSTENRIJK"},
        {"AT", "OOSTENRIJK"}, {"B", "BELGIE"},     {"BE", "BELGIE"},    {"CH", "ZWITSERLAND"},
        {"DK", "DENEMARKEN"}, {"D", "DUITSLAND"},  {"DE", "DUITSLAND"}, {"E", "SPANJE"},
        {"FI", "FINLAND"},   {"F", "FRANKRIJK"},   {"FR", "FRANKRIJK"}, {"IR", "IERLAND"},
        {"IS", "ISRAEL"},    {"IT", "ITALIE"},     {"I", "ITALIE"},     {"L", "LUXEMBURG"},
        {"P", "PORTUGAL"},   {"S", "ZWEDEN"},      {"US", ""},          {"", ""},
        {"nl", "NEDERLAND"}, {" NL", "NEDERLAND"},
    };
    // Each failure message carries the code, so a broken case is named in the output.
    for (const auto &c : cases)
        EXPECT_EQ(CountryNames::name(QLatin1String(c.code)), QLatin1String(c.name)) << c.code;
}

// The expected column shows that the text appears only when the number is not blank and at least
// one of vatShifted or printCustomerVatNumber is on; a number of only spaces counts as no number.
TEST(PlaceholderValuesTest, CustomerVatNumberOnlyWhenItIsThereAndAskedFor)
{
    const struct {
        const char *number;
        bool vatShifted;
        bool setting;
        const char *expected;
    } cases[] = {
        {"", false, false, ""},
        {"", true, true, ""},
        {"   ", true, true, ""},
        {"NL001234567B01", false, false, ""},
        {"NL001234567B01", true, false, "Uw BTW-nr: NL001234567B01"},
        {"NL001234567B01", false, true, "Uw BTW-nr: NL001234567B01"},
        {"NL001234567B01", true, true, "Uw BTW-nr: NL001234567B01"},
    };
    // A fresh PlaceholderValues and LayoutSettings are made for each case, so no case sees the
    // values of the case before it.
    for (const auto &c : cases) {
        PlaceholderValues values;
        values.vatNumber = QLatin1String(c.number);
        values.vatShifted = c.vatShifted;
        LayoutSettings settings;
        settings.printCustomerVatNumber = c.setting;
        EXPECT_EQ(values.vatNumberText(settings), QLatin1String(c.expected))
            << c.number << " " << c.vatShifted << " " << c.setting;
    }
}

TEST(PlaceholderValuesTest, ContactDateAndDueDate)
{
    LayoutSettings settings;
    // With 30 days from 15 January 2026, the due date is 14 February 2026: 16 days to the end of
    // January and 14 more into February.
    settings.paymentTermDays = 30;
    PlaceholderValues values;
    values.contact = QStringLiteral("J. Jansen");
    values.date = QDate(2026, 1, 15);
    EXPECT_EQ(values.contactText(), QStringLiteral("J. Jansen"));
    // Once projectContact is set, contactText returns it instead of the customer contact.
    values.projectContact = QStringLiteral("P. de Vries");
    EXPECT_EQ(values.contactText(), QStringLiteral("P. de Vries"));
    EXPECT_EQ(values.dueDateText(settings), QString()); // a quote has no due date
    // Only with isInvoice set does dueDateText give a date for the same settings.
    values.isInvoice = true;
    EXPECT_EQ(values.dueDateText(settings), QStringLiteral("14 februari 2026"));

    // layoutPlaceholders returns name and value pairs, and the lambda looks a name up in them.
    const PlaceholderList list = values.layoutPlaceholders(settings);
    const auto valueOf = [&](const char *name) {
        for (const Placeholder &p : list) {
            if (p.first == QLatin1String(name))
                return p.second;
        }
        // The marker matches no expected value, so a placeholder missing from the list fails with
        // a visible text instead of passing as empty.
        return QStringLiteral("<ontbreekt>");
    };
    EXPECT_EQ(valueOf("[DATUM]"), QStringLiteral("15 januari 2026"));
    // [CONDITIE] carries the same due date that dueDateText gives.
    EXPECT_EQ(valueOf("[CONDITIE]"), QStringLiteral("14 februari 2026"));
    EXPECT_EQ(valueOf("[CONTACT]"), QStringLiteral("P. de Vries"));
}

TEST(PlaceholderValuesTest, CustomerAndProjectComeFromTheirRecords)
{
    Table customer;
    FieldDefs fields;
    // Thirteen Alpha fields of width 50; the record below fills them in this order.
    for (const char *name : {"Naam", "Contactpersoon", "Adres", "Adres2", "Postcode", "Plaats", "Telnr",
                             "Faxnr", "Mobiel", "eMail", "Relnr", "BTWnr", "Landcode"})
        fields << FieldDef{QLatin1String(name), FieldType::Alpha, 50};
    customer.createInMemory(fields);
    customer.appendRecord({"Van den Berg Tuinen", "K. van den Berg", "Dorpsstraat 1", "Achterom", "1234 AB",
                           "Utrecht", "030-1234567", "030-7654321", "06-12345678", "info@vdberg.nl", "D1001",
                           "NL001234567B01", "NL"});
    // first() moves to the appended record before the table is handed to setCustomer.
    customer.first();
    Table project;
    project.createInMemory({{QStringLiteral("Projectnummer"), FieldType::Alpha, 10},
                            {QStringLiteral("Omschrijving"), FieldType::Alpha, 80},
                            {QStringLiteral("Contactpersoon"), FieldType::Alpha, 40}});
    // The project contact is empty, and [CONTACT] still gives the customer contact, so an empty
    // project contact does not replace it.
    project.appendRecord({"2026-014", "Aanleg achtertuin", ""});
    project.first();

    PlaceholderValues values;
    values.setCustomer(customer);
    values.setProject(project);
    LayoutSettings settings;
    // firmPlace is the value that [BPLAATS] receives.
    settings.firmPlace = QStringLiteral("Amersfoort");
    // The bars keep each result at a known place in the output; [ONBEKEND] is not in the list and
    // must stay as typed.
    RichTextBuffer buffer = RichTextBuffer::fromPlainText(QStringLiteral(
        "[NAAM]|[CONTACT]|[ADRES]|[ADRES2]|[POSTCODE]|[PLAATS]|[TELEFOON]|[FAX]|[MOBIEL]|[EMAIL]|"
        "[DEBITEURNR]|[OFFERTENR]|[OMSCHRIJVING]|[BPLAATS]|[LAND]|[ONBEKEND]"));
    Placeholders::fill(buffer, values.layoutPlaceholders(settings));
    // The output shows the mapping: [DEBITEURNR] from Relnr, [OFFERTENR] from Projectnummer,
    // [OMSCHRIJVING] from Omschrijving, and [LAND] as the country name of Landcode "NL".
    EXPECT_EQ(buffer.plainText(),
              QStringLiteral("Van den Berg Tuinen|K. van den Berg|Dorpsstraat 1|Achterom|1234 AB|Utrecht|"
                             "030-1234567|030-7654321|06-12345678|info@vdberg.nl|D1001|2026-014|"
                             "Aanleg achtertuin|Amersfoort|NEDERLAND|[ONBEKEND]"));
}

TEST(PlaceholdersTest, ValuesAreInsertedAsTypedAndNeverReadAsPlaceholdersOrRtf)
{
    // The value holds RTF control words, braces, an escaped character and a placeholder name, all
    // of which must end up as plain characters.
    const QString hostile = QStringLiteral("Tuin \\par {\\b vet} [PAGINA] \\'e9 }");
    // The memo puts [NAAM] inside an italic group and [PAGINA] twice on the second paragraph.
    RichTextBuffer buffer = MemoText::toBuffer(QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Aan: {\\i [NAAM]}\\par Pagina [PAGINA] van [PAGINA]\\par}"));
    // fill returns the number of replacements: one [NAAM] plus two [PAGINA] makes 3, and the
    // [PAGINA] inside the inserted value is neither replaced nor counted.
    const int count = Placeholders::fill(buffer, {{QStringLiteral("[NAAM]"), hostile},
                                                  {QStringLiteral("[PAGINA]"), QStringLiteral("2")}});
    EXPECT_EQ(count, 3);
    EXPECT_EQ(buffer.plainText(), QStringLiteral("Aan: ") + hostile + QStringLiteral("\nPagina 2 van 2"));
    // One paragraph more would mean "\par" was obeyed; the value keeps the italic of its placeholder.
    EXPECT_EQ(buffer.document().blockCount(), 2);
    QTextCursor cursor(&buffer.document());
    // This position lies inside the inserted value, just after the "v" of "vet", so the format
    // read there is that of inserted text.
    cursor.setPosition(static_cast<int>(QStringLiteral("Aan: Tuin \\par {\\b v").size()));
    EXPECT_TRUE(cursor.charFormat().fontItalic());
    // Not bold shows that the "{\b" inside the value did not switch bold on.
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    // Written back as RTF the braces and backslashes are escaped, so nothing leaks out later.
    EXPECT_TRUE(RtfWriter::toString(&buffer.document()).contains(QStringLiteral("\\\\par \\{\\\\b vet\\}")));
}

TEST(PlaceholdersTest, HostileCustomerNamePrintsLiterallyOnThePage)
{
    QTemporaryDir dir;
    ScriptedPresenter messages;
    const QString layoutFile =
        writeFile(dir.path(), QStringLiteral("offerte.rtf"), rtfLines({"[NAAM]", "[ADRES]", "[REGEL]"}));
    PlaceholderValues values;
    // Both values contain a placeholder name and RTF-like characters, and both must appear on the
    // page exactly as written.
    values.name = QStringLiteral("Hoek {\\rtf1 \\b} \\ [REGEL]");
    values.address = QStringLiteral("[AANHEF] {}");
    DocumentLayout documentLayout(quoteSettings(layoutFile), values);
    documentLayout.setReader(quickReader());
    // Opening text is set, yet the page must not show "Geachte", so no placeholder inside a value
    // was expanded into it.
    documentLayout.setOpeningText(RichTextBuffer::fromPlainText(QStringLiteral("Geachte heer,")));
    ASSERT_TRUE(documentLayout.prepare());
    const PageModel model = runWithLayout(documentLayout, amountLines(documentLayout, 1, 1));
    // On failure, the message lists the texts of page 0 joined by bars.
    EXPECT_TRUE(pageHasText(model, 0, values.name)) << pageTexts(model, 0).join(u'|').toStdString();
    EXPECT_TRUE(pageHasText(model, 0, values.address));
    EXPECT_FALSE(pageTexts(model, 0).join(u'|').contains(QStringLiteral("Geachte")));
}

TEST(PlaceholdersTest, MemoTextIsRichTextOrPlainText)
{
    QTextDocument rich;
    rich.setHtml(QStringLiteral("<p>Met <b>vriendelijke</b> groet,</p><p>De Linde</p>"));
    // RTF written by RtfWriter from HTML is read back as rich text, keeping its two paragraphs.
    const RichTextBuffer fromRtf = MemoText::toBuffer(QVariant(RtfWriter::toString(&rich)));
    EXPECT_EQ(fromRtf.plainText(), QStringLiteral("Met vriendelijke groet,\nDe Linde"));
    QTextCursor cursor(const_cast<QTextDocument *>(&fromRtf.document()));
    // "Met " takes four characters, so position 6 lies inside "vriendelijke", which was bold in
    // the HTML.
    cursor.setPosition(6);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);

    // A string that is not an RTF document is kept as plain text, braces included.
    EXPECT_EQ(MemoText::toBuffer(QStringLiteral("Gewoon {tekst}")).plainText(), QStringLiteral("Gewoon {tekst}"));
    // A null QVariant gives an empty buffer.
    EXPECT_TRUE(MemoText::toBuffer(QVariant()).isEmpty());
}
