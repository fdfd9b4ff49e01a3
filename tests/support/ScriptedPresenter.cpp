#include "support/ScriptedPresenter.h"

ScriptedPresenter::ScriptedPresenter()
    : m_previous(Dlg::presenter())
{
    Dlg::setPresenter(this);
}

ScriptedPresenter::~ScriptedPresenter() { Dlg::setPresenter(m_previous); }

Dlg::Answer ScriptedPresenter::present(const Dlg::Message &message)
{
    m_messages.append(message);
    return m_script.isEmpty() ? message.defaultAnswer : m_script.takeFirst();
}
