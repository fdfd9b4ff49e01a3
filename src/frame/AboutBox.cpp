#include "frame/AboutBox.h"

#include "frame/ProgramInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel *addLabel(QVBoxLayout *layout, const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    layout->addWidget(label);
    return label;
}

} // namespace

AboutBox::AboutBox(SystemInfoOpener openSystemInfo, QWidget *parent)
    : QDialog(parent)
    , m_openSystemInfo(std::move(openSystemInfo))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Informatie"));

    auto *layout = new QVBoxLayout(this);
    QLabel *product = addLabel(layout, QStringLiteral("Label_Product"), ProgramInfo::internalName());
    QFont large = product->font();
    large.setPointSize(large.pointSize() + 6);
    large.setBold(true);
    product->setFont(large);
    addLabel(layout, QStringLiteral("Label_Title"), ProgramInfo::title());
    addLabel(layout, QStringLiteral("Label_Version"), ProgramInfo::versionCaption());
    addLabel(layout, QStringLiteral("Label_Maker"), ProgramInfo::makerName());
    addLabel(layout, QStringLiteral("Label_Copyright"), ProgramInfo::makerCopyright());
    const QUrl site(ProgramInfo::makerWebsite());
    QLabel *link = addLabel(layout, QStringLiteral("Label_Website"),
                            QStringLiteral("<a href=\"%1\">%2</a>").arg(site.toString(), site.host()));
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);

    auto *system = new QPushButton(QStringLiteral("Systeem"), this);
    system->setObjectName(QStringLiteral("Button_Systeem"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button_OK"));
    ok->setDefault(true);
    connect(system, &QPushButton::clicked, this, &AboutBox::Button_SysteemClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(system);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

void AboutBox::Button_SysteemClick()
{
    m_openSystemInfo(this);
}
