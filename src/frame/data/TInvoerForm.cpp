#include "frame/data/TInvoerForm.h"

#include "frame/data/DbNavigator.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TInvoerForm::TInvoerForm(QWidget *parent)
    : TBasisDbForm(parent)
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->tabBar()->hide();
    TabSheet_Invoer = new QWidget(PageControl);
    TabSheet_Invoer->setObjectName(QStringLiteral("TabSheet_Invoer"));
    PageControl->addTab(TabSheet_Invoer, QStringLiteral("Invoer"));
    clientLayout()->addWidget(PageControl, 1);

    using Button = DbNavigator::Button;
    wwDBNavigator->setVisibleButtons({Button::First, Button::Prior, Button::Next, Button::Last, Button::Insert,
                                      Button::Delete, Button::Edit, Button::Post, Button::Cancel, Button::Refresh});
}

void TInvoerForm::Action_PostExecute()
{
    if (postRecords())
        closeWith(QDialog::Accepted);
}

void TInvoerForm::Action_CancelExecute()
{
    cancelRecords();
    closeWith(QDialog::Rejected);
}
