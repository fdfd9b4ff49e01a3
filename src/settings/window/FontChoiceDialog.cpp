#include "settings/window/FontChoiceDialog.h"

#include "documents/layout/BodyFont.h"
#include "frame/ShowModal.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

FontChoiceDialog::FontChoiceDialog(const FontSetting &setting, QWidget *parent)
    : QDialog(parent), m_name(new QFontComboBox(this)), m_size(new QSpinBox(this)),
      m_bold(new QCheckBox(QStringLiteral("Vet"), this)), m_italic(new QCheckBox(QStringLiteral("Cursief"), this)),
      m_underline(new QCheckBox(QStringLiteral("Onderstreept"), this)),
      m_strikeOut(new QCheckBox(QStringLiteral("Doorgehaald"), this)), m_colourButton(new QToolButton(this))
{
    setWindowTitle(QStringLiteral("Lettertype"));
    m_size->setRange(1, 200);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Lettertype"), m_name);
    form->addRow(QStringLiteral("Grootte"), m_size);
    form->addRow(QString(), m_bold);
    form->addRow(QString(), m_italic);
    form->addRow(QString(), m_underline);
    form->addRow(QString(), m_strikeOut);
    form->addRow(QStringLiteral("Kleur"), m_colourButton);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colourButton, &QToolButton::clicked, this, &FontChoiceDialog::chooseColour);
    setChoice(setting);
}

void FontChoiceDialog::setChoice(const FontSetting &setting)
{
    const QFont font = setting.font();
    // The dialog opens on the font the field shows, also when this machine has it only under
    // another name (Arial through a substitute): its name is offered as it is stored.
    int index = setting.name.isEmpty() ? -1 : m_name->findText(setting.name, Qt::MatchFixedString);
    if (index < 0 && !setting.name.isEmpty()) {
        m_name->insertItem(0, setting.name);
        index = 0;
    }
    if (index >= 0)
        m_name->setCurrentIndex(index);
    else
        m_name->setCurrentFont(font);
    m_size->setValue(setting.size > 0 ? setting.size : 10);
    m_bold->setChecked(font.bold());
    m_italic->setChecked(font.italic());
    m_underline->setChecked(font.underline());
    m_strikeOut->setChecked(font.strikeOut());
    m_colour = setting.colour;
    showColour();
}

FontSetting FontChoiceDialog::choice() const
{
    QFont font = m_name->currentFont();
    font.setPointSize(m_size->value());
    font.setBold(m_bold->isChecked());
    font.setItalic(m_italic->isChecked());
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strikeOut->isChecked());
    FontSetting result;
    result.takeFont(font);
    result.colour = m_colour;
    return result;
}

void FontChoiceDialog::chooseColour()
{
    QColorDialog dialog(layout::BodyFont::colourFromSetting(m_colour), this);
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    m_colour = layout::BodyFont::settingFromColour(dialog.currentColor());
    showColour();
}

void FontChoiceDialog::showColour()
{
    const QColor colour = layout::BodyFont::colourFromSetting(m_colour);
    m_colourButton->setStyleSheet(QStringLiteral("background-color: %1; min-width: 40px;").arg(colour.name()));
}
