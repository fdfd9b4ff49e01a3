#include "settings/window/DocumentSettingsPage.h"

#include "frame/data/DbEdit.h"
#include "frame/data/DbNumberEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

const std::array<QString, 4> marginLabels = {QStringLiteral("Links"), QStringLiteral("Boven"),
                                             QStringLiteral("Rechts"), QStringLiteral("Onder")};
const std::array<QString, 4> marginHints = {QStringLiteral("Linkermarge in mm"), QStringLiteral("Bovenmarge in mm"),
                                            QStringLiteral("Rechtermarge in mm"), QStringLiteral("Ondermarge in mm")};
const std::array<QString, 4> logoLabels = {QStringLiteral("Links"), QStringLiteral("Boven"),
                                           QStringLiteral("Breedte"), QStringLiteral("Hoogte")};
const std::array<QString, 4> logoHints = {
    QStringLiteral("Plaats van het logo in mm vanaf links"),
    QStringLiteral("Plaats van het logo in mm vanaf boven"),
    QStringLiteral("Breedte van het logo, 0 is automatisch t.o.v. de hoogte"),
    QStringLiteral("Hoogte van het logo, 0 is automatisch t.o.v. de breedte"),
};

} // namespace

DocumentSettingsPage::DocumentSettingsPage(DataSource *source, const Fields &fields,
                                           SettingsFileField::Folder documentFolder, QWidget *parent)
    : QWidget(parent), m_source(source), m_grid(new QGridLayout(this))
{
    auto *layoutGroup = new QGroupBox(QStringLiteral("Lay-out"), this);
    auto *layoutGrid = new QGridLayout(layoutGroup);
    m_layout = new SettingsFileField(SettingsFileField::Kind::Layout, documentFolder, layoutGroup);
    m_layout->bind(source, fields.layout);
    m_layout->setHint(fields.layoutHint);
    m_footer = new SettingsFileField(SettingsFileField::Kind::Layout, documentFolder, layoutGroup);
    m_footer->bind(source, fields.footer);
    m_footer->setHint(fields.footerHint);
    m_font = new SettingsFontField(layoutGroup);
    m_font->bind(source, fields.font);
    layoutGrid->addWidget(new QLabel(QStringLiteral("Lay-outbestand"), layoutGroup), 0, 0);
    layoutGrid->addWidget(m_layout, 0, 1, 1, 3);
    layoutGrid->addWidget(new QLabel(QStringLiteral("Voettekst"), layoutGroup), 1, 0);
    layoutGrid->addWidget(m_footer, 1, 1, 1, 3);
    layoutGrid->addWidget(new QLabel(QStringLiteral("Lettertype"), layoutGroup), 2, 0);
    layoutGrid->addWidget(m_font, 2, 1);
    addNumber(layoutGrid, 2, 2, QStringLiteral("Grootte"), fields.font.size, {});
    connect(m_layout, &SettingsFileField::editRequested, this, &DocumentSettingsPage::editRequested);
    connect(m_footer, &SettingsFileField::editRequested, this, &DocumentSettingsPage::editRequested);

    auto *marginGroup = new QGroupBox(QStringLiteral("Marges"), this);
    auto *marginGrid = new QGridLayout(marginGroup);
    for (int i = 0; i < 4; ++i)
        addNumber(marginGrid, i, 0, marginLabels[i], fields.margins[i], marginHints[i]);

    m_logoGroup = new QGroupBox(QStringLiteral("Logo"), this);
    auto *logoGrid = new QGridLayout(m_logoGroup);
    m_logo = new SettingsFileField(SettingsFileField::Kind::Logo, documentFolder, m_logoGroup);
    m_logo->bind(source, fields.logo);
    m_logo->setHint(QStringLiteral("Naam van het logobestand"));
    logoGrid->addWidget(new QLabel(QStringLiteral("Naam"), m_logoGroup), 0, 0);
    logoGrid->addWidget(m_logo, 0, 1, 1, 3);
    for (int i = 0; i < 4; ++i)
        addNumber(logoGrid, 1 + i / 2, (i % 2) * 2, logoLabels[i], fields.logoBox[i], logoHints[i]);

    m_grid->addWidget(layoutGroup, 0, 0, 1, 2);
    m_grid->addWidget(marginGroup, 1, 0);
    m_grid->addWidget(m_logoGroup, 1, 1);
}

DbNumberEdit *DocumentSettingsPage::addNumber(QGridLayout *grid, int row, int column, const QString &label,
                                              const QString &field, const QString &hint)
{
    auto *edit = new DbNumberEdit(grid->parentWidget());
    edit->setObjectName(field);
    edit->bind(m_source, field);
    if (!hint.isEmpty())
        setHint(edit, hint);
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}
