#include "frame/ShowModal.h"

#include <QDialog>

#include <utility>

namespace {

ScopedModalHandler::Handler &currentHandler()
{
    static ScopedModalHandler::Handler handler;
    return handler;
}

} // namespace

int showModal(QDialog *dialog)
{
    if (const auto &handler = currentHandler())
        return handler(dialog);
    return dialog->exec();
}

ScopedModalHandler::ScopedModalHandler(Handler handler)
    : m_previous(std::exchange(currentHandler(), std::move(handler)))
{
}

ScopedModalHandler::~ScopedModalHandler() { currentHandler() = std::move(m_previous); }
