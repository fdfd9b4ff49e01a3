#include "frame/update/UpdateInfoParser.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(UpdateInfoParser, ReadsEveryTagOfAnInformationPage)
{
    const QByteArray page =
        "<HTML><HEAD>\r\n"
        "<META NAME=\"mxProduct\" CONTENT=\"Wendolin\">\r\n"
        "<META NAME=\"mxClientSideName\" CONTENT=\"wendolin-setup.bin\">\r\n"
        "<META NAME=\"mxVersion\" CONTENT=\"Versie 1.1.0.1000\">\r\n"
        "<META NAME=\"mxAuthor\" CONTENT=\"Velorin Software\">\r\n"
        "<META NAME=\"mxEmail\" CONTENT=\"support@velorin.nl\">\r\n"
        "<META NAME=\"mxDownload\" CONTENT=\"https://www.velorin.nl/files/setup.bin\">\r\n"
        "<META NAME=\"mxRedirection\" CONTENT=\"\">\r\n"
        "<META NAME=\"mxRunParameters\" CONTENT=\"--quiet --lang nl\">\r\n"
        "<META NAME=\"mxSha256\" CONTENT=\"AB12\">\r\n"
        "</HEAD><BODY>Nieuw in deze versie: ...</BODY></HTML>\r\n";
    const UpdateInfo info = UpdateInfoParser::parse(page);
    EXPECT_EQ(info.product, u"Wendolin");
    EXPECT_EQ(info.clientSideName, u"wendolin-setup.bin");
    EXPECT_EQ(info.version, u"Versie 1.1.0.1000");
    EXPECT_EQ(info.author, u"Velorin Software");
    EXPECT_EQ(info.email, u"support@velorin.nl");
    EXPECT_EQ(info.download, u"https://www.velorin.nl/files/setup.bin");
    EXPECT_TRUE(info.redirection.isEmpty());
    EXPECT_EQ(info.runParameters, u"--quiet --lang nl");
    EXPECT_EQ(info.sha256, u"AB12");
}

struct TagLineCase {
    const char *name;
    QByteArray line;
    QString version; // what mxVersion reads afterwards
};

class UpdateInfoParserLine : public ::testing::TestWithParam<TagLineCase> {};

TEST_P(UpdateInfoParserLine, ReadsOrSkipsTheLine)
{
    const UpdateInfo info = UpdateInfoParser::parse(GetParam().line);
    EXPECT_EQ(info.version, GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UpdateInfoParserLine,
    ::testing::Values(
        TagLineCase{"ContentInAnyCase", R"(<META NAME="mxVersion" content="Versie 2">)", "Versie 2"},
        TagLineCase{"ContentBeforeName", R"(<META CONTENT="Versie 3" META NAME="mxVersion">)", "Versie 3"},
        TagLineCase{"BareTagWord", "META NAME", ""},
        TagLineCase{"NameCutShort", R"(<META NAME="mxVers)", ""},
        TagLineCase{"NameWithoutValue", R"(<META NAME="mxVersion">)", ""},
        TagLineCase{"ContentCutShort", R"(<META NAME="mxVersion" CONTENT=)", ""},
        TagLineCase{"ValueWithoutClosingQuote", R"(<META NAME="mxVersion" CONTENT="Versie 4)", ""},
        TagLineCase{"LowerCaseTagIsNoTag", R"(<meta name="mxVersion" content="Versie 5">)", ""},
        TagLineCase{"UnknownName", R"(<META NAME="mxColour" CONTENT="groen">)", ""},
        TagLineCase{"NameIsCaseSensitive", R"(<META NAME="MXVERSION" CONTENT="Versie 6">)", ""},
        TagLineCase{"EmptyPage", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateInfoParser, ValueEndsAtTheLineItIsOn)
{
    const UpdateInfo info = UpdateInfoParser::parse("<META NAME=\"mxVersion\" CONTENT=\"Versie 7\n"
                                                    "\">\n<META NAME=\"mxProduct\" CONTENT=\"Wendolin\">\n");
    EXPECT_TRUE(info.version.isEmpty());
    EXPECT_EQ(info.product, u"Wendolin");
}
