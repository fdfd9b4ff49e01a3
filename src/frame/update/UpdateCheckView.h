#pragma once

#include <QByteArray>
#include <QUrl>

// What the update check shows on screen besides its messages.
class UpdateCheckView {
public:
    virtual ~UpdateCheckView() = default;

    // The "checking" notice while the update information is fetched.
    virtual void showChecking() = 0;
    virtual void hideChecking() = 0;
    // The update information page; false when the user cancels the update.
    virtual bool showInformation(const QUrl &address, const QByteArray &page) = 0;
    // Download progress; total is -1 while unknown.
    virtual void showProgress(qint64 received, qint64 total) = 0;
    virtual void hideProgress() = 0;
};
