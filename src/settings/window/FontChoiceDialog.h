#pragma once

#include "settings/window/FontSetting.h"

#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QSpinBox;
class QToolButton;

// The font dialog of the settings window: name, size, style and colour in one choice.
class FontChoiceDialog final : public QDialog {
    Q_OBJECT

public:
    explicit FontChoiceDialog(const FontSetting &setting, QWidget *parent = nullptr);

    FontSetting choice() const;
    void setChoice(const FontSetting &setting);

    QFontComboBox *nameBox() const { return m_name; }
    QSpinBox *sizeBox() const { return m_size; }
    QCheckBox *boldBox() const { return m_bold; }
    QCheckBox *italicBox() const { return m_italic; }
    QCheckBox *underlineBox() const { return m_underline; }
    QCheckBox *strikeOutBox() const { return m_strikeOut; }

private:
    void chooseColour();
    void showColour();

    QFontComboBox *m_name;
    QSpinBox *m_size;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QCheckBox *m_underline;
    QCheckBox *m_strikeOut;
    QToolButton *m_colourButton;
    int m_colour = 0;
};
