#include "frame/data/RecordViewDialog.h"

#include "core/Dlg.h"
#include "database/Table.h"
#include "documents/rtf/Rtf.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbCheckBox.h"
#include "frame/data/DbDateEdit.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbMemo.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbRichEdit.h"
#include "frame/data/TableActions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget *editorFor(const FieldDef &field, const QVariant &value, DataSource &source, QWidget *parent)
{
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::Number: {
        auto *edit = new DbNumberEdit(parent);
        edit->bind(&source, field.name);
        return edit;
    }
    case FieldType::Money: {
        auto *edit = new DbNumberEdit(parent);
        edit->setDisplayFormat(QStringLiteral(",0.00"));
        edit->bind(&source, field.name);
        return edit;
    }
    case FieldType::Date: {
        auto *edit = new DbDateEdit(parent);
        edit->bind(&source, field.name);
        return edit;
    }
    case FieldType::Logical: {
        auto *box = new DbCheckBox(parent);
        box->bind(&source, field.name);
        return box;
    }
    case FieldType::Memo:
        if (looksLikeRtf(value.toString())) {
            auto *rich = new DbRichEdit(parent);
            rich->bind(&source, field.name);
            return rich;
        } else {
            auto *memo = new DbMemo(parent);
            memo->bind(&source, field.name);
            return memo;
        }
    case FieldType::AutoInc:
    case FieldType::Alpha: {
        auto *edit = new DbEdit(parent);
        edit->bind(&source, field.name);
        edit->setFieldReadOnly(field.type == FieldType::AutoInc);
        return edit;
    }
    }
    return nullptr;
}

} // namespace

RecordViewDialog::RecordViewDialog(DataSource &source, QWidget *parent)
    : QDialog(parent), m_source(source)
{
    setObjectName(QStringLiteral("wwRecordViewDialog"));
    setWindowTitle(QStringLiteral("Huidige regel"));

    auto *fields = new QWidget;
    auto *form = new QFormLayout(fields);
    if (Table *table = source.table(); table && table->isOpen()) {
        for (int i = 0; i < table->storedFieldCount(); ++i) {
            const FieldDef &field = table->fieldDef(i);
            QWidget *editor = ::editorFor(field, table->value(i), source, fields);
            editor->setObjectName(field.name);
            form->addRow(field.name, editor);
        }
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Stoppen"), this);
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    connect(m_ok, &QPushButton::clicked, this, &RecordViewDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    resize(420, 480);
}

QWidget *RecordViewDialog::editorFor(const QString &field) const
{
    return findChild<QWidget *>(field);
}

void RecordViewDialog::save()
{
    Table *table = m_source.table();
    if (table && m_source.updateRecord() && TableActions::post(*table))
        QDialog::done(QDialog::Accepted);
}

// Leaving without "&OK" while the record holds changes asks whether to keep them.
void RecordViewDialog::done(int result)
{
    Table *table = m_source.table();
    if (result == QDialog::Rejected && table && table->isEditing()) {
        if (!m_source.updateRecord())
            return;
        if (table->modified()) {
            const Dlg::Answer answer = Dlg::askYesNoCancel(
                QStringLiteral("Er zijn wijzigingen gemaakt! Wilt u deze opslaan?"), Dlg::captionConfirmation);
            if (answer == Dlg::Answer::Cancel)
                return;
            if (answer == Dlg::Answer::Yes && !TableActions::post(*table))
                return;
        }
        if (table->isEditing())
            TableActions::cancel(*table);
    }
    QDialog::done(result);
}
