#include "frame/data/FilterDialog.h"

#include "core/Dlg.h"
#include "database/Table.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

FilterDialog::FilterDialog(Table &table, TableFilter &filter, QWidget *parent)
    : QDialog(parent), m_table(table), m_filter(filter), m_edited(filter)
{
    setObjectName(QStringLiteral("wwFilterDialog"));
    setWindowTitle(QStringLiteral("Filter"));

    auto *fieldBox = new QGroupBox(QStringLiteral("&Velden"), this);
    m_fields = new QListWidget(fieldBox);
    for (const FieldDef &field : table.fieldDefs())
        m_fields->addItem(field.name);
    (new QVBoxLayout(fieldBox))->addWidget(m_fields);

    auto *criterionBox = new QGroupBox(QStringLiteral("Zoeken naar"), this);
    m_byValue = new QRadioButton(QStringLiteral("Op waarde"), criterionBox);
    m_byRange = new QRadioButton(QStringLiteral("Op bereik"), criterionBox);
    m_value = new QLineEdit(criterionBox);
    m_value->setToolTip(QStringLiteral("Meerdere waarden met \"or\" of \"and\"; \"null\" voor leeg; \"%\" voor willekeurige tekens"));
    m_from = new QLineEdit(criterionBox);
    m_to = new QLineEdit(criterionBox);
    auto *criterionLayout = new QFormLayout(criterionBox);
    criterionLayout->addRow(m_byValue);
    criterionLayout->addRow(QStringLiteral("Waarde"), m_value);
    criterionLayout->addRow(m_byRange);
    criterionLayout->addRow(QStringLiteral("Van"), m_from);
    criterionLayout->addRow(QStringLiteral("Tot en met"), m_to);

    auto *matchBox = new QGroupBox(QStringLiteral("Tekst vergelijken"), this);
    m_start = new QRadioButton(QStringLiteral("&Zoeken aan begin regel"), matchBox);
    m_exact = new QRadioButton(QStringLiteral("&Exacte overeenkomst"), matchBox);
    m_anywhere = new QRadioButton(QStringLiteral("Zoeken in hele regel"), matchBox);
    auto *matchLayout = new QVBoxLayout(matchBox);
    for (QRadioButton *button : {m_start, m_exact, m_anywhere})
        matchLayout->addWidget(button);
    using Match = TableFilter::Match;
    (m_edited.match == Match::Exact ? m_exact : m_edited.match == Match::Anywhere ? m_anywhere : m_start)->setChecked(true);
    m_negate = new QCheckBox(QStringLiteral("Regels die niet aan de criteria voldoen"), this);
    m_negate->setToolTip(QStringLiteral("NIET"));
    m_negate->setChecked(m_edited.negate);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_clear = new QPushButton(QStringLiteral("Filter &wissen"), this);
    m_cancel = new QPushButton(QStringLiteral("Stoppen"), this);
    m_ok->setDefault(true);
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_clear, QDialogButtonBox::ResetRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    connect(m_ok, &QPushButton::clicked, this, &FilterDialog::applyFilter);
    connect(m_clear, &QPushButton::clicked, this, &FilterDialog::removeFilter);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(fieldBox, 0, 0, 3, 1);
    layout->addWidget(criterionBox, 0, 1);
    layout->addWidget(matchBox, 1, 1);
    layout->addWidget(m_negate, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);

    connect(m_fields, &QListWidget::currentTextChanged, this, [this](const QString &field) {
        storeCriterion();
        m_field = field;
        showCriterion();
    });
    for (QLineEdit *edit : {m_value, m_from, m_to})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            const QScopedValueRollback loading(m_loading, true);
            (edit == m_value ? m_byValue : m_byRange)->setChecked(true);
        });
    markFields();
    m_fields->setCurrentRow(0);
}

void FilterDialog::selectField(const QString &field)
{
    const auto found = m_fields->findItems(field, Qt::MatchFixedString);
    if (!found.isEmpty())
        m_fields->setCurrentItem(found.first());
}

void FilterDialog::storeCriterion()
{
    if (m_field.isEmpty())
        return;
    TableFilter::Criterion criterion;
    criterion.field = m_field;
    criterion.range = m_byRange->isChecked();
    criterion.value = m_value->text();
    criterion.from = m_from->text();
    criterion.to = m_to->text();
    m_edited.set(criterion);
    markFields();
}

void FilterDialog::showCriterion()
{
    const QScopedValueRollback loading(m_loading, true);
    const TableFilter::Criterion *criterion = m_edited.find(m_field);
    const TableFilter::Criterion empty;
    const TableFilter::Criterion &shown = criterion ? *criterion : empty;
    (shown.range ? m_byRange : m_byValue)->setChecked(true);
    m_value->setText(shown.value);
    m_from->setText(shown.from);
    m_to->setText(shown.to);
}

// Fields with a criterion are shown in bold.
void FilterDialog::markFields()
{
    for (int row = 0; row < m_fields->count(); ++row) {
        QListWidgetItem *item = m_fields->item(row);
        QFont font = item->font();
        font.setBold(m_edited.find(item->text()) != nullptr);
        item->setFont(font);
    }
}

void FilterDialog::applyFilter()
{
    storeCriterion();
    using Match = TableFilter::Match;
    m_edited.match = m_exact->isChecked() ? Match::Exact : m_anywhere->isChecked() ? Match::Anywhere : Match::Start;
    m_edited.negate = m_negate->isChecked();
    if (m_edited.isEmpty()) {
        Dlg::information(QStringLiteral("U heb geen zoek criteria ingevoerd"));
        return;
    }
    if (!m_edited.apply(m_table))
        return;
    m_filter = m_edited;
    accept();
}

void FilterDialog::removeFilter()
{
    TableFilter::remove(m_table);
    m_filter.criteria.clear();
    m_filter.negate = false;
    accept();
}
