#pragma once

#include <QObject>

// Application-wide: the numeric keypad's decimal key types the decimal separator "," in every
// edit, whatever the keyboard layout sends.
class KeypadDecimalFilter final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
