#include "frame/data/LocateDialog.h"

#include "core/Dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

LocateDialog::LocateDialog(TableSearch &search, const QStringList &fields, QWidget *parent)
    : QDialog(parent), m_search(search)
{
    setObjectName(QStringLiteral("wwLocateDialog"));
    setWindowTitle(QStringLiteral("Zoeken"));
    const TableSearch::Settings &settings = search.settings();

    auto *textLabel = new QLabel(QStringLiteral("Zoek &tekst"), this);
    m_text = new QLineEdit(settings.text, this);
    textLabel->setBuddy(m_text);

    auto *fieldBox = new QGroupBox(QStringLiteral("&Velden"), this);
    m_fields = new QListWidget(fieldBox);
    QStringList sorted = fields;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    m_fields->addItems(sorted);
    const auto chosen = m_fields->findItems(settings.field, Qt::MatchFixedString);
    m_fields->setCurrentRow(chosen.isEmpty() ? 0 : m_fields->row(chosen.first()));
    (new QVBoxLayout(fieldBox))->addWidget(m_fields);

    auto *matchBox = new QGroupBox(QStringLiteral("Zoeken op"), this);
    m_exact = new QRadioButton(QStringLiteral("&Exacte overeenkomst"), matchBox);
    m_start = new QRadioButton(QStringLiteral("&Zoeken aan begin regel"), matchBox);
    m_anywhere = new QRadioButton(QStringLiteral("Zoeken in hele regel"), matchBox);
    auto *matchLayout = new QVBoxLayout(matchBox);
    for (QRadioButton *button : {m_exact, m_start, m_anywhere})
        matchLayout->addWidget(button);
    using Match = FindOptions::Match;
    (settings.match == Match::Exact ? m_exact : settings.match == Match::Start ? m_start : m_anywhere)->setChecked(true);
    m_case = new QCheckBox(QStringLiteral("&Hoofdletter gevoelig"), this);
    m_case->setChecked(settings.caseSensitive);

    m_first = new QPushButton(QStringLiteral("Ee&rste"), this);
    m_next = new QPushButton(QStringLiteral("&Volgende"), this);
    m_cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    m_first->setDefault(true);
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->addButton(m_first, QDialogButtonBox::ActionRole);
    buttons->addButton(m_next, QDialogButtonBox::ActionRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    connect(m_first, &QPushButton::clicked, this, &LocateDialog::findFirst);
    connect(m_next, &QPushButton::clicked, this, &LocateDialog::findNext);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(textLabel);
    textRow->addWidget(m_text, 1);
    layout->addLayout(textRow, 0, 0, 1, 2);
    layout->addWidget(fieldBox, 1, 0, 2, 1);
    layout->addWidget(matchBox, 1, 1);
    layout->addWidget(m_case, 2, 1, Qt::AlignTop);
    layout->addWidget(buttons, 3, 0, 1, 2);
    m_text->setFocus();
}

void LocateDialog::setFieldCaptions(const QHash<QString, QString> &captions)
{
    const QString chosen = currentField();
    QList<std::pair<QString, QString>> shown; // title, field
    for (int row = 0; row < m_fields->count(); ++row) {
        const QString field = m_fields->item(row)->data(Qt::UserRole).toString().isEmpty()
                                  ? m_fields->item(row)->text()
                                  : m_fields->item(row)->data(Qt::UserRole).toString();
        const QString title = captions.value(field).trimmed();
        shown.append({title.isEmpty() ? field : title, field});
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    m_fields->clear();
    for (const auto &[title, field] : std::as_const(shown)) {
        auto *item = new QListWidgetItem(title, m_fields);
        item->setData(Qt::UserRole, field);
        if (field.compare(chosen, Qt::CaseInsensitive) == 0)
            m_fields->setCurrentItem(item);
    }
    if (!m_fields->currentItem() && m_fields->count() > 0)
        m_fields->setCurrentRow(0);
}

QString LocateDialog::currentField() const
{
    const QListWidgetItem *item = m_fields->currentItem();
    if (!item)
        return {};
    const QString field = item->data(Qt::UserRole).toString();
    return field.isEmpty() ? item->text() : field;
}

bool LocateDialog::takeSettings()
{
    TableSearch::Settings &settings = m_search.settings();
    settings.text = m_text->text();
    if (m_fields->currentItem())
        settings.field = currentField();
    using Match = FindOptions::Match;
    settings.match = m_exact->isChecked() ? Match::Exact : m_start->isChecked() ? Match::Start : Match::Anywhere;
    settings.caseSensitive = m_case->isChecked();
    return m_search.hasText() && !settings.field.isEmpty();
}

void LocateDialog::finish(TableSearch::Result result)
{
    m_result = result;
    if (result == TableSearch::Result::Found) {
        accept();
        return;
    }
    TableSearch::tell(result);
}

void LocateDialog::findFirst()
{
    finish(takeSettings() ? m_search.findFirst() : TableSearch::Result::NotFound);
}

void LocateDialog::findNext()
{
    finish(takeSettings() ? m_search.findNext() : TableSearch::Result::NotFound);
}
