#pragma once

#include <QDialog>

#include <functional>

// The information box: product, version, maker and web site, and a "Systeem" button for the
// system information window.
class AboutBox final : public QDialog {
    Q_OBJECT

public:
    using SystemInfoOpener = std::function<void(QWidget *owner)>;

    AboutBox(SystemInfoOpener openSystemInfo, QWidget *parent = nullptr);

private:
    void Button_SysteemClick();

    SystemInfoOpener m_openSystemInfo;
};
