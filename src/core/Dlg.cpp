#include "core/Dlg.h"

#include <cstdio>

namespace Dlg {
namespace {

class StderrPresenter final : public Presenter {
public:
    Answer present(const Message &message) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(message.caption),
                     qUtf8Printable(QString(message.text).replace(QLatin1String("\r\n"), QLatin1String("\n"))));
        return message.defaultAnswer;
    }
};

StderrPresenter fallback;
Presenter *current = nullptr;

} // namespace

void setPresenter(Presenter *presenter) { current = presenter; }

Presenter *presenter() { return current ? current : &fallback; }

ScopedPresenter::ScopedPresenter(Presenter *presenter)
    : m_previous(current)
{
    current = presenter;
}

ScopedPresenter::~ScopedPresenter() { current = m_previous; }

Answer show(const Message &message) { return presenter()->present(message); }

void warning(const QString &text, const QString &caption)
{
    show({Kind::Warning, caption, text, Buttons::Ok, Answer::Ok});
}

void information(const QString &text, const QString &caption)
{
    show({Kind::Information, caption, text, Buttons::Ok, Answer::Ok});
}

void error(const QString &text, const QString &caption)
{
    show({Kind::Error, caption, text, Buttons::Ok, Answer::Ok});
}

bool ask(const QString &text, const QString &caption, Answer defaultAnswer, Kind kind)
{
    return show({kind, caption, text, Buttons::YesNo, defaultAnswer}) == Answer::Yes;
}

Answer askYesNoCancel(const QString &text, const QString &caption, Answer defaultAnswer)
{
    return show({Kind::Confirmation, caption, text, Buttons::YesNoCancel, defaultAnswer});
}

} // namespace Dlg
