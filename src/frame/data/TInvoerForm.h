#pragma once

#include "frame/data/TBasisDbForm.h"

class QTabWidget;

// Base of the record input dialogs: one page for the input fields and a navigator with first,
// prior, next, last, insert, delete, edit, post, cancel and refresh. Storing or dropping the
// record closes the dialog; a post that fails keeps it open with the record in edit mode.
class TInvoerForm : public TBasisDbForm {
    Q_OBJECT

public:
    explicit TInvoerForm(QWidget *parent = nullptr);

    QTabWidget *PageControl;
    QWidget *TabSheet_Invoer;

protected:
    void Action_PostExecute() override;
    void Action_CancelExecute() override;
};
