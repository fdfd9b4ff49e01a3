#pragma once

#include <QString>

// Message service: every message box and confirmation of the program goes through here,
// so the desktop shows real boxes, the command line prints and tests answer from a script.
namespace Dlg {

enum class Kind { Warning, Information, Error, Confirmation };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    Kind kind = Kind::Information;
    QString caption;
    QString text;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual Answer present(const Message &message) = 0;
};

// Replaces the presenter; nullptr restores the fallback, which writes to stderr and takes
// the default answer. The caller keeps ownership.
void setPresenter(Presenter *presenter);
Presenter *presenter();

// Installs a presenter for the lifetime of the guard (tests, the command line).
class ScopedPresenter {
public:
    explicit ScopedPresenter(Presenter *presenter);
    ~ScopedPresenter();
    ScopedPresenter(const ScopedPresenter &) = delete;
    ScopedPresenter &operator=(const ScopedPresenter &) = delete;

private:
    Presenter *m_previous;
};

inline const QString captionWarning = QStringLiteral("Waarschuwing");
inline const QString captionInformation = QStringLiteral("Informatie");
inline const QString captionError = QStringLiteral("Fout");
inline const QString captionConfirmation = QStringLiteral("Bevestiging");

Answer show(const Message &message);
void warning(const QString &text, const QString &caption = captionWarning);
void information(const QString &text, const QString &caption = captionInformation);
void error(const QString &text, const QString &caption = captionError);
// Yes/No question; true on Yes.
bool ask(const QString &text, const QString &caption = captionConfirmation,
         Answer defaultAnswer = Answer::Yes, Kind kind = Kind::Confirmation);
// Yes/No/Cancel question.
Answer askYesNoCancel(const QString &text, const QString &caption = captionConfirmation,
                      Answer defaultAnswer = Answer::Yes);

} // namespace Dlg
