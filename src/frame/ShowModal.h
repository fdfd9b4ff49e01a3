#pragma once

#include <functional>

class QDialog;

// Every window is shown modally through showModal(), so a test can take the window over (act in
// it, close it) instead of a nested event loop running. Returns the dialog's result code.
int showModal(QDialog *dialog);

// Replaces how showModal() shows windows while the guard lives.
class ScopedModalHandler {
public:
    using Handler = std::function<int(QDialog *dialog)>;

    explicit ScopedModalHandler(Handler handler);
    ~ScopedModalHandler();
    ScopedModalHandler(const ScopedModalHandler &) = delete;
    ScopedModalHandler &operator=(const ScopedModalHandler &) = delete;

private:
    Handler m_previous;
};
