#include "LoopbackWebServer.h"

#include "frame/update/UpdateCheck.h"
#include "frame/update/UpdateCheckView.h"
#include "support/ScriptedPresenter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using Dlg::Answer;
using Outcome = UpdateCheck::Outcome;

namespace {

const QString infoPath = QStringLiteral("/download.php?update=Wendolin");
const QString textDownloadError = QStringLiteral("Er kan helaas niet van de website gedownload worden!");
const QString textNoUpdate = QStringLiteral("Er is geen update beschikbaar!");
const QString textReadInformation = QStringLiteral("Wilt u het informatiebestand lezen?");
const QString textDownloaded = QStringLiteral("Update is gedownload.");

class RecordingView final : public UpdateCheckView {
public:
    void showChecking() override { calls << QStringLiteral("showChecking"); }
    void hideChecking() override { calls << QStringLiteral("hideChecking"); }
    bool showInformation(const QUrl &address, const QByteArray &page) override
    {
        calls << QStringLiteral("showInformation");
        shownAddress = address;
        shownPage = page;
        return acceptInformation;
    }
    void showProgress(qint64 received, qint64 total) override
    {
        if (!calls.endsWith(QStringLiteral("showProgress")))
            calls << QStringLiteral("showProgress");
        progress.append({received, total});
    }
    void hideProgress() override { calls << QStringLiteral("hideProgress"); }

    QStringList calls;
    bool acceptInformation = true;
    QUrl shownAddress;
    QByteArray shownPage;
    QList<std::pair<qint64, qint64>> progress;
};

using Tags = QList<std::pair<QByteArray, QByteArray>>;

QByteArray page(const Tags &tags)
{
    QByteArray text = "<HTML><HEAD>\r\n";
    for (const auto &[name, value] : tags)
        text += "<META NAME=\"" + name + "\" CONTENT=\"" + value + "\">\r\n";
    return text + "</HEAD><BODY>Wendolin update</BODY></HTML>\r\n";
}

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

} // namespace

class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckTest()
    {
        for (int i = 0; i < 5000; ++i)
            m_payload.append(char('a' + i % 26));
    }

    UpdateConfig config(const QString &currentVersion = QStringLiteral("Versie 1.1.0.958")) const
    {
        UpdateConfig config;
        config.serverBase = m_server.base();
        config.extraCaCertificates = LoopbackWebServer::certificates();
        config.productName = QStringLiteral("Wendolin");
        config.currentVersion = currentVersion;
        return config;
    }

    Outcome runCheck(const UpdateConfig &config, bool ownFolder = true)
    {
        UpdateCheck check(config, m_view);
        if (ownFolder)
            check.setDownloadFolder([this] { return m_downloads.path(); });
        check.setProgramRunner([this](const QString &program, const QStringList &arguments) {
            m_started.append({program, arguments});
            return true;
        });
        return check.run();
    }
    Outcome runCheck() { return runCheck(config()); }

    // An information page offering version 1.2 of the payload at /files/setup.bin.
    Tags offer(const QByteArray &checksum) const
    {
        return {{"mxProduct", "Wendolin"},
                {"mxClientSideName", "../../setup.bin"},
                {"mxVersion", "Versie 1.2"},
                {"mxDownload", m_server.url(QStringLiteral("/files/setup.bin")).toEncoded()},
                {"mxRunParameters", "--quiet --lang nl ; rm -rf ~"},
                {"mxSha256", checksum}};
    }
    Tags offer() const { return offer(sha256(m_payload)); }

    QString savedFile() const { return m_downloads.filePath(QStringLiteral("setup.bin")); }
    QString savedAsText() const { return QStringLiteral("Update zal worden opgeslagen als ") + savedFile(); }

    // Yes to the update, No to the information file, OK to the notices.
    void answerDownload()
    {
        m_script.answer(Answer::Yes);
        m_script.answer(Answer::No);
        m_script.answer(Answer::Ok);
        m_script.answer(Answer::Ok);
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Dlg::Message &message : m_script.messages())
            result << message.text;
        return result;
    }

    LoopbackWebServer m_server;
    RecordingView m_view;
    ScriptedPresenter m_script;
    QTemporaryDir m_downloads;
    QByteArray m_payload;
    QList<std::pair<QString, QStringList>> m_started;
};

TEST_F(UpdateCheckTest, ReportsNoUpdateUnlessTheOfferIsNumericallyNewer)
{
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("Versie 1.1.0.958"), "Versie 1.1.0.958"},
        {QStringLiteral("Versie 1.1.0.958"), "Versie 1.1.0.900"},
        // As text "Versie 1.1.0.958" sorts after "Versie 1.1.0.1000"; as numbers it is older.
        {QStringLiteral("Versie 1.1.0.1000"), "Versie 1.1.0.958"},
    };
    for (const auto &[current, offered] : cases) {
        SCOPED_TRACE(offered.toStdString());
        m_script.clear();
        m_view.calls.clear();
        m_server.serve(infoPath, page({{"mxProduct", "Wendolin"}, {"mxVersion", offered}}));
        EXPECT_EQ(runCheck(config(current)), Outcome::NoUpdate);
        ASSERT_EQ(m_script.messages().size(), 1);
        EXPECT_EQ(m_script.messages()[0].text, textNoUpdate);
        EXPECT_EQ(m_script.messages()[0].kind, Dlg::Kind::Information);
        EXPECT_EQ(m_view.calls, QStringList({QStringLiteral("showChecking"), QStringLiteral("hideChecking")}));
    }
    EXPECT_EQ(m_server.requests().size(), 3);
    EXPECT_EQ(m_server.requests().value(0), infoPath);
    EXPECT_EQ(m_server.lastUserAgent(), "TmxWebUpdate");
}

TEST_F(UpdateCheckTest, MissingOrIncompleteInformationIsADownloadError)
{
    const std::pair<const char *, std::optional<Tags>> cases[] = {
        {"page not found", std::nullopt},
        {"no product", Tags{{"mxVersion", "Versie 1.2"}}},
        {"no version", Tags{{"mxProduct", "Wendolin"}}},
    };
    for (const auto &[name, tags] : cases) {
        SCOPED_TRACE(name);
        m_script.clear();
        LoopbackWebServer server;
        if (tags)
            server.serve(infoPath, page(*tags));
        UpdateConfig settings = config();
        settings.serverBase = server.base();
        EXPECT_EQ(runCheck(settings), Outcome::Failed);
        ASSERT_EQ(texts(), QStringList{textDownloadError});
        EXPECT_EQ(m_script.messages()[0].kind, Dlg::Kind::Error);
    }
}

TEST_F(UpdateCheckTest, RedirectedInformationReplacesTheFirstTags)
{
    m_server.serve(infoPath, page({{"mxProduct", "Oud"}, {"mxVersion", "Versie 9.9"},
                                   {"mxRedirection", m_server.url(QStringLiteral("/elders.html")).toEncoded()}}));
    m_server.redirect(QStringLiteral("/elders.html"), m_server.url(QStringLiteral("/echt.html")));
    const QByteArray redirected = page({{"mxProduct", "Wendolin"}, {"mxVersion", "Versie 1.2"}});
    m_server.serve(QStringLiteral("/echt.html"), redirected);
    m_script.answer(Answer::Yes);
    m_script.answer(Answer::Yes);
    m_view.acceptInformation = false;

    EXPECT_EQ(runCheck(), Outcome::Declined);
    EXPECT_EQ(m_server.requests(),
              QStringList({infoPath, QStringLiteral("/elders.html"), QStringLiteral("/echt.html")}));
    ASSERT_EQ(m_script.messages().size(), 2);
    const Dlg::Message &question = m_script.messages()[0];
    EXPECT_EQ(question.text, QStringLiteral("U gebruikt nu Versie 1.1.0.958, maar Versie 1.2 is ook beschikbaar "
                                            "\r\nWilt u het programma nu updaten?"));
    EXPECT_EQ(question.kind, Dlg::Kind::Information);
    EXPECT_EQ(question.buttons, Dlg::Buttons::YesNo);
    EXPECT_EQ(m_script.messages()[1].text, textReadInformation);
    EXPECT_EQ(m_view.shownAddress, m_server.url(QStringLiteral("/elders.html")));
    EXPECT_EQ(m_view.shownPage, redirected);
}

TEST_F(UpdateCheckTest, DecliningTheUpdateDownloadsNothing)
{
    m_server.serve(infoPath, page(offer()));
    m_script.answer(Answer::No);
    EXPECT_EQ(runCheck(), Outcome::Declined);
    EXPECT_EQ(m_server.requests(), QStringList{infoPath});
    EXPECT_FALSE(QFileInfo::exists(savedFile()));
}

TEST_F(UpdateCheckTest, GoodDownloadIsStartedWithItsArgumentsAsAList)
{
    m_server.serve(infoPath, page(offer()));
    m_server.serve(QStringLiteral("/files/setup.bin"), m_payload);
    answerDownload();

    EXPECT_EQ(runCheck(), Outcome::Started);
    EXPECT_EQ(texts(), QStringList({texts().value(0), textReadInformation, savedAsText(), textDownloaded}));
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].first, savedFile());
    // No shell: its syntax reaches the program as plain arguments.
    EXPECT_EQ(m_started[0].second, QStringList({QStringLiteral("--quiet"), QStringLiteral("--lang"), QStringLiteral("nl"),
                                                QStringLiteral(";"), QStringLiteral("rm"), QStringLiteral("-rf"),
                                                QStringLiteral("~")}));
    QFile saved(savedFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), m_payload);
    EXPECT_TRUE(saved.permissions().testFlag(QFile::ExeOwner));

    // Progress in blocks of at most 1025 bytes against the announced length.
    EXPECT_EQ(m_view.calls, QStringList({QStringLiteral("showChecking"), QStringLiteral("hideChecking"),
                                         QStringLiteral("showProgress"), QStringLiteral("hideProgress")}));
    ASSERT_FALSE(m_view.progress.isEmpty());
    EXPECT_EQ(m_view.progress.last(), std::make_pair(qint64(m_payload.size()), qint64(m_payload.size())));
    qint64 previous = 0;
    for (const auto &[received, total] : m_view.progress) {
        EXPECT_LE(received - previous, 1025);
        previous = received;
    }
}

TEST_F(UpdateCheckTest, DownloadWithoutAMatchingChecksumIsKeptButNotStarted)
{
    const std::pair<const char *, QByteArray> cases[] = {
        {"wrong checksum", sha256("iets anders")},
        {"no checksum", QByteArray()},
    };
    for (const auto &[name, checksum] : cases) {
        SCOPED_TRACE(name);
        m_script.clear();
        QFile::remove(savedFile());
        m_server.serve(infoPath, page(offer(checksum)));
        m_server.serve(QStringLiteral("/files/setup.bin"), m_payload);
        answerDownload();

        EXPECT_EQ(runCheck(), Outcome::NotStarted);
        EXPECT_TRUE(m_started.isEmpty());
        ASSERT_EQ(m_script.messages().size(), 5);
        const Dlg::Message &warning = m_script.messages()[4];
        EXPECT_EQ(warning.kind, Dlg::Kind::Warning);
        EXPECT_TRUE(warning.text.startsWith(QStringLiteral("De update is opgeslagen als ") + savedFile() + u'.'))
            << warning.text.toStdString();
        EXPECT_TRUE(warning.text.endsWith(QStringLiteral("daarom wordt de update niet gestart.")));
        QFile saved(savedFile());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), m_payload);
        EXPECT_FALSE(saved.permissions().testFlag(QFile::ExeOwner));
    }
}

TEST_F(UpdateCheckTest, IncompleteDownloadIsRefusedAndLeavesNoFile)
{
    const std::pair<const char *, LoopbackWebServer::Response> cases[] = {
        {"shorter than announced", {200, m_payload.left(3000), {}, qint64(m_payload.size()), true}},
        {"no length announced", {200, m_payload, {}, std::nullopt, false}},
        {"zero length", {200, QByteArray(), {}, std::nullopt, true}},
        {"not found", {404, "weg", {}, std::nullopt, true}},
    };
    for (const auto &[name, response] : cases) {
        SCOPED_TRACE(name);
        m_script.clear();
        m_view.calls.clear();
        m_server.serve(infoPath, page(offer()));
        m_server.serve(QStringLiteral("/files/setup.bin"), response);
        answerDownload();

        EXPECT_EQ(runCheck(), Outcome::Failed);
        EXPECT_EQ(texts().value(3), textDownloadError);
        EXPECT_EQ(m_script.messages().value(3).kind, Dlg::Kind::Error);
        EXPECT_TRUE(m_view.calls.endsWith(QStringLiteral("hideProgress")));
        EXPECT_FALSE(QFileInfo::exists(savedFile()));
        EXPECT_EQ(QDir(m_downloads.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
    EXPECT_TRUE(m_started.isEmpty());
}

TEST_F(UpdateCheckTest, PlainHttpIsRefusedEverywhere)
{
    // A plain server that would hand out everything; it must never be asked.
    LoopbackWebServer plain(LoopbackWebServer::Transport::PlainHttp);
    plain.serve(infoPath, page(offer()));
    plain.serve(QStringLiteral("/files/setup.bin"), m_payload);
    const QUrl plainDownload = plain.url(QStringLiteral("/files/setup.bin"));
    {
        SCOPED_TRACE("information address");
        UpdateConfig settings = config();
        settings.serverBase = plain.base();
        EXPECT_EQ(runCheck(settings), Outcome::Failed);
        EXPECT_EQ(texts(), QStringList{textDownloadError});
    }
    {
        SCOPED_TRACE("redirection tag");
        m_script.clear();
        m_server.serve(infoPath, page({{"mxRedirection", plain.url(infoPath).toEncoded()}}));
        EXPECT_EQ(runCheck(), Outcome::Failed);
        EXPECT_EQ(texts(), QStringList{textDownloadError});
    }
    {
        SCOPED_TRACE("http redirect of the information");
        m_script.clear();
        m_server.redirect(infoPath, plain.url(infoPath));
        EXPECT_EQ(runCheck(), Outcome::Failed);
        EXPECT_EQ(texts(), QStringList{textDownloadError});
    }
    const std::pair<const char *, bool> downloads[] = {{"download address", false},
                                                       {"http redirect of the download", true}};
    for (const auto &[name, viaRedirect] : downloads) {
        SCOPED_TRACE(name);
        m_script.clear();
        Tags tags = offer();
        tags[3].second = plainDownload.toEncoded();
        if (viaRedirect) {
            tags[3].second = m_server.url(QStringLiteral("/files/setup.bin")).toEncoded();
            m_server.redirect(QStringLiteral("/files/setup.bin"), plainDownload);
        }
        m_server.serve(infoPath, page(tags));
        answerDownload();
        EXPECT_EQ(runCheck(), Outcome::Failed);
        EXPECT_EQ(texts().value(3), textDownloadError);
        EXPECT_FALSE(QFileInfo::exists(savedFile()));
    }
    EXPECT_EQ(plain.requests(), QStringList());
    EXPECT_TRUE(m_started.isEmpty());
}

TEST_F(UpdateCheckTest, DecliningToOverwriteAnExistingFileStops)
{
    QFile existing(savedFile());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("vorige");
    existing.close();
    m_server.serve(infoPath, page(offer()));
    m_server.serve(QStringLiteral("/files/setup.bin"), m_payload);
    m_script.answer(Answer::Yes);
    m_script.answer(Answer::No);
    m_script.answer(Answer::Ok);
    m_script.answer(Answer::No);

    EXPECT_EQ(runCheck(), Outcome::Failed);
    EXPECT_EQ(texts().mid(2), QStringList({savedAsText(),
                                           QStringLiteral("Bestand %1 bestaat reeds. Wilt u het overschrijven?")
                                               .arg(savedFile()),
                                           textDownloadError}));
    EXPECT_EQ(m_server.requests(), QStringList{infoPath});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "vorige");
}

TEST_F(UpdateCheckTest, DownloadsIntoAFreshOwnerOnlyFolder)
{
    m_server.serve(infoPath, page(offer()));
    m_server.serve(QStringLiteral("/files/setup.bin"), m_payload);
    answerDownload();

    EXPECT_EQ(runCheck(config(), false), Outcome::Started);
    ASSERT_EQ(m_started.size(), 1);
    const QFileInfo file(m_started[0].first);
    QDir folder = file.dir();
    EXPECT_EQ(file.fileName(), u"setup.bin");
    EXPECT_EQ(QFileInfo(folder.absolutePath()).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(folder.dirName().startsWith(QStringLiteral("wendolin-update-")));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(folder.absolutePath()).permissions() & others);
    folder.removeRecursively();
}
