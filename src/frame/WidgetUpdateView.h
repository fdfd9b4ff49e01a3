#pragma once

#include "frame/update/UpdateCheckView.h"

#include <memory>

class QProgressBar;
class QWidget;
class TForm_CheckingUpdate;

// The update check on screen: the checking notice, the information window and the main
// window's progress bar.
class WidgetUpdateView final : public UpdateCheckView {
public:
    WidgetUpdateView(QWidget *owner, QProgressBar &progressBar);
    ~WidgetUpdateView() override;

    void showChecking() override;
    void hideChecking() override;
    bool showInformation(const QUrl &address, const QByteArray &page) override;
    void showProgress(qint64 received, qint64 total) override;
    void hideProgress() override;

private:
    QWidget *m_owner;
    QProgressBar &m_progressBar;
    std::unique_ptr<TForm_CheckingUpdate> m_checking;
};
