/*
 * Binds a font choice to four fields of one record. The read-only name edit shows the name field,
 * the button opens FontChoiceDialog seeded from the record, and the swatch is painted in the
 * record's colour. bind must run before the button does anything, because chooseFont, current and
 * store all go through the stored data source and field names. An accepted choice is written to
 * the four fields inside one TableActions::run call. The swatch is repainted after every record
 * move, state change or field change.
 */
#include "settings/window/SettingsFontField.h"

#include "database/Table.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbEdit.h"
#include "frame/data/TableActions.h"
#include "settings/window/FontChoiceDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

SettingsFontField::SettingsFontField(QWidget *parent)
    : QWidget(parent), m_name(new DbEdit(this)), m_button(new QToolButton(this)), m_swatch(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_button);
    layout->addWidget(m_swatch);
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(QStringLiteral("Lettertype kiezen"));
    // NoFocus keeps the tab order on the name edit, which is also the focus proxy.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_name->setReadOnly(true);
    m_swatch->setFixedSize(22, 22);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setAutoFillBackground(true);
    connect(m_button, &QToolButton::clicked, this, &SettingsFontField::chooseFont);
    setFocusProxy(m_name);
}

void SettingsFontField::bind(DataSource *source, const Fields &fields)
{
    m_source = source;
    m_fields = fields;
    m_name->bind(source, fields.name);
    setObjectName(fields.name);
    connect(source, &DataSource::currentChanged, this, &SettingsFontField::showColour);
    connect(source, &DataSource::stateChanged, this, &SettingsFontField::showColour);
    // The changed field's index is dropped, so a change to any field repaints, not only the colour
    // field.
    connect(source, &DataSource::fieldChanged, this, [this](int) { showColour(); });
    showColour();
}

FontSetting SettingsFontField::current() const
{
    FontSetting setting;
    const Table *table = m_source ? m_source->table() : nullptr;
    // Without a source or an open table a default FontSetting is returned, so the swatch shows
    // that setting's colour.
    if (!table || !table->isOpen())
        return setting;
    setting.name = table->value(m_fields.name).toString();
    setting.size = table->value(m_fields.size).toInt();
    setting.colour = table->value(m_fields.colour).toInt();
    setting.style = table->value(m_fields.style).toInt();
    return setting;
}

bool SettingsFontField::store(const FontSetting &choice)
{
    // If the source cannot enter edit mode, nothing is written and false is returned.
    if (!m_source || !m_source->edit())
        return false;
    Table *table = m_source->table();
    const Fields fields = m_fields;
    const bool stored = TableActions::run([&] {
        table->setValue(fields.name, choice.name);
        table->setValue(fields.size, choice.size);
        table->setValue(fields.colour, choice.colour);
        table->setValue(fields.style, choice.style);
    });
    // Repaints even when storing failed, so the swatch matches whatever the record now holds.
    showColour();
    return stored;
}

void SettingsFontField::chooseFont()
{
    if (!m_source || !m_source->isActive())
        return;
    FontChoiceDialog dialog(current(), this);
    if (showModal(&dialog) == QDialog::Accepted)
        store(dialog.choice());
}

void SettingsFontField::showColour()
{
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, current().qcolor());
    m_swatch->setPalette(palette);
}
