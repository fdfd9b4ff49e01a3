#pragma once

#include "core/Dlg.h"

#include <QList>

// Answers the message service from a script and records every message shown.
class ScriptedPresenter final : public Dlg::Presenter {
public:
    ScriptedPresenter();
    ~ScriptedPresenter() override;

    // Answers given in order; when the script runs out the message's default answer is used.
    void answer(Dlg::Answer next) { m_script.append(next); }
    Dlg::Answer present(const Dlg::Message &message) override;

    const QList<Dlg::Message> &messages() const { return m_messages; }
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    void clear() { m_messages.clear(); }

private:
    QList<Dlg::Answer> m_script;
    QList<Dlg::Message> m_messages;
    Dlg::Presenter *m_previous;
};
