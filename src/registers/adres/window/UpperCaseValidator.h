#pragma once

#include <QValidator>

// Turns what the user types into capitals, as a field entered in upper case wants.
class UpperCaseValidator final : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
};
