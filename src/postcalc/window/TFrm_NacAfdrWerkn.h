#pragma once

#include "postcalc/PostcalcOverview.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Afdrukken werknemers overzicht": the period of an overview and, for the employee overviews,
// this project (man-days register) or all projects (hours of all employees).
class TFrm_NacAfdrWerkn final : public QDialog {
    Q_OBJECT

public:
    TFrm_NacAfdrWerkn(const PostcalcOverview::Period &period, int choice, QWidget *parent = nullptr);

    PostcalcOverview::Period period() const;
    int choice() const;  // 0 this project, 1 all projects

    QDateEdit *RzDateTimePicker_Begin;
    QDateEdit *RzDateTimePicker_Eind;
    QGroupBox *RzRadioGroup_Afdruk;
    QRadioButton *RadioButton_DitProject;
    QRadioButton *RadioButton_AlleProjecten;
    QPushButton *RzBitBtn_Ok;

private:
    void RzBitBtn_OkClick();
};
