#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QTextBrowser;

// Shows the update information page before the download; Cancel stops the update.
class Tfrm_ShowInfoUpdate final : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_ShowInfoUpdate(QWidget *parent = nullptr);

    void setPage(const QUrl &address, const QByteArray &page);

private:
    QLabel *m_address;
    QTextBrowser *m_browser;
    QCheckBox *m_checkInFuture;
};
