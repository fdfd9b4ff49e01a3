#include "frame/data/DbLookupCombo.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/Table.h"
#include "frame/data/FieldLink.h"
#include "frame/data/TableModel.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QListView>
#include <QScopedValueRollback>

namespace {

// Above this many entries the list gets no completer: completing scans every entry.
constexpr int completerLimit = 2000;

} // namespace

DbLookupCombo::DbLookupCombo(QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    auto *list = new QListView(this);
    list->setUniformItemSizes(true);
    setView(list);
    setMaxVisibleItems(15);
    connect(m_link, &FieldLink::refresh, this, &DbLookupCombo::refresh);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::onActivated);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!m_link->canModify()) {
            refresh();
            return;
        }
        m_dirty = true;
        m_link->beginEdit();
    });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_dirty && flush())
            refresh();
    });
    m_link->setFlush([this] { return flush(); });
}

void DbLookupCombo::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbLookupCombo::setLookup(Table *lookupTable, const QString &keyField, const QString &displayField)
{
    const QScopedValueRollback loading(m_loading, true);
    m_lookup = lookupTable;
    m_keyField = keyField;
    m_displayField = displayField;
    auto *model = new TableModel(lookupTable, this);
    GridColumn column;
    column.field = displayField;
    model->setColumns({column});
    setModel(model);  // deletes the previous model, whose parent is this combo box
    setModelColumn(0);
    m_model = model;
    if (model->rowCount() > completerLimit)
        setCompleter(nullptr);
    refresh();
}

QString DbLookupCombo::displayFor(const QVariant &key) const
{
    if (key.isNull())
        return {};
    if (!m_lookup || !m_lookup->isOpen() || m_keyField.compare(m_displayField, Qt::CaseInsensitive) == 0)
        return key.toString();
    try {
        const QVariant display = m_lookup->lookup(m_keyField, {key}, m_displayField);
        return display.isNull() ? key.toString() : display.toString();
    } catch (const EngineError &) {
        return key.toString();
    }
}

void DbLookupCombo::refresh()
{
    const QScopedValueRollback loading(m_loading, true);
    m_dirty = false;
    setCurrentIndex(-1);
    setEditText(displayFor(m_link->value()));
}

void DbLookupCombo::onActivated(int row)
{
    if (m_loading || !m_lookup || !m_lookup->isOpen() || row < 0)
        return;
    const int keyIndex = m_lookup->fieldIndex(m_keyField);
    if (keyIndex < 0)
        return;
    m_link->write(m_lookup->valueAt(row, keyIndex));
    refresh();
}

bool DbLookupCombo::flush()
{
    if (!m_dirty)
        return true;
    const QString text = currentText().trimmed();
    QVariant value;
    if (!text.isEmpty()) {
        int row = -1;
        if (m_lookup && m_lookup->isOpen()) {
            try {
                row = m_lookup->findRow(m_displayField, text, {FindOptions::Match::Exact, false}, 0);
            } catch (const EngineError &) {
                row = -1;
            }
        }
        if (row >= 0) {
            value = m_lookup->valueAt(row, m_lookup->fieldIndex(m_keyField));
        } else if (m_freeText) {
            value = text;
        } else {
            Dlg::warning(QStringLiteral("'%1' staat niet in de lijst.").arg(text));
            return false;
        }
    }
    if (!m_link->write(value))
        return false;
    m_dirty = false;
    return true;
}

void DbLookupCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && m_dirty && flush())
        refresh();
}
