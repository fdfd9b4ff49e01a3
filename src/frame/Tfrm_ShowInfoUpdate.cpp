#include "frame/Tfrm_ShowInfoUpdate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

Tfrm_ShowInfoUpdate::Tfrm_ShowInfoUpdate(QWidget *parent)
    : QDialog(parent)
    , m_address(new QLabel(this))
    , m_browser(new QTextBrowser(this))
    , m_checkInFuture(new QCheckBox(QStringLiteral("C&heck for updates in the future"), this))
{
    setObjectName(QStringLiteral("frm_ShowInfoUpdate"));
    setWindowTitle(QStringLiteral("mxWebUpdate"));
    resize(640, 480);

    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_browser->setOpenLinks(false);
    // The answer is not used; the program checks on its own schedule.
    m_checkInFuture->setChecked(true);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_address);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_checkInFuture);
    layout->addLayout(buttons);
}

void Tfrm_ShowInfoUpdate::setPage(const QUrl &address, const QByteArray &page)
{
    m_address->setText(address.toDisplayString());
    m_browser->setHtml(QString::fromUtf8(page));
}
