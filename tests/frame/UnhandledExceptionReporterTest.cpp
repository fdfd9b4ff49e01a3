#include "frame/DiagnosticLog.h"
#include "frame/UnhandledExceptionReporter.h"
#include "support/ScriptedPresenter.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString logText(const DiagnosticLog &log)
{
    QFile file(log.fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A presenter whose box itself runs into another failure while it is up.
class ReenteringPresenter final : public Dlg::Presenter {
public:
    explicit ReenteringPresenter(UnhandledExceptionReporter &reporter) : m_reporter(reporter) {}
    Dlg::Answer present(const Dlg::Message &message) override
    {
        texts << message.text;
        m_reporter.report(std::make_exception_ptr(std::runtime_error("tijdens het tekenen")));
        return Dlg::Answer::Ok;
    }
    QStringList texts;

private:
    UnhandledExceptionReporter &m_reporter;
};

} // namespace

TEST(UnhandledExceptionReporter, LogsAndWarnsWithTheErrorText)
{
    QTemporaryDir folder;
    DiagnosticLog log(folder.filePath(QStringLiteral("config/wendolin.Csl")));
    UnhandledExceptionReporter reporter(log);
    ScriptedPresenter script;

    reporter.report(std::make_exception_ptr(std::runtime_error("Tabel 0Adres.db is niet te openen")));
    reporter.report(std::make_exception_ptr(42));

    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages()[0].caption, QStringLiteral("Waarschuwing"));
    EXPECT_EQ(script.messages()[0].kind, Dlg::Kind::Warning);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Tabel 0Adres.db is niet te openen"));
    EXPECT_EQ(script.messages()[1].text, QStringLiteral("Onbekende fout"));
    const QString text = logText(log);
    EXPECT_TRUE(text.contains(QStringLiteral("Tabel 0Adres.db is niet te openen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Onbekende fout"))) << text.toStdString();
    EXPECT_EQ(text.count(u'\n'), 2);
}

TEST(UnhandledExceptionReporter, FailureWhileTheWarningIsUpIsOnlyLogged)
{
    QTemporaryDir folder;
    DiagnosticLog log(folder.filePath(QStringLiteral("wendolin.Csl")));
    UnhandledExceptionReporter reporter(log);
    ReenteringPresenter presenter(reporter);
    const Dlg::ScopedPresenter scoped(&presenter);

    reporter.report(std::make_exception_ptr(std::runtime_error("eerste")));

    EXPECT_EQ(presenter.texts, QStringList{QStringLiteral("eerste")});
    EXPECT_TRUE(logText(log).contains(QStringLiteral("tijdens het tekenen")));
}
