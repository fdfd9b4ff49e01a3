#include "frame/data/DbLookupDialog.h"

#include "database/EngineError.h"
#include "database/Table.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/FieldLink.h"
#include "frame/data/TableActions.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

LookupListDialog::LookupListDialog(Table *lookupTable, const QList<GridColumn> &columns, const QString &searchField,
                                   QWidget *parent)
    : QDialog(parent), m_table(lookupTable), m_source(new DataSource(lookupTable, this)), m_grid(new DbGrid(this)),
      m_searchField(searchField)
{
    setObjectName(QStringLiteral("LookupListDialog"));
    auto *layout = new QVBoxLayout(this);
    if (!searchField.isEmpty()) {
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("SearchEdit"));
        connect(m_search, &QLineEdit::textEdited, this, &LookupListDialog::search);
        layout->addWidget(m_search);
    }
    m_source->setAutoEdit(false);
    m_grid->setDataSource(m_source);
    m_grid->setColumns(columns);
    m_grid->setReadOnly(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    int width = 0;
    for (const GridColumn &column : columns)
        width += m_grid->pixelWidth(column.width);
    resize(std::max(width + 40, 300), 400);
}

// Typed text is data, never part of a query: findRow compares it as a value.
void LookupListDialog::search(const QString &text)
{
    if (text.isEmpty() || !m_table || !m_table->isOpen())
        return;
    TableActions::run([&] {
        const int row = m_table->findRow(m_searchField, text, {FindOptions::Match::Start, false, false}, 0);
        if (row >= 0)
            m_table->moveTo(row);
    });
}

DbLookupDialog::DbLookupDialog(QWidget *parent)
    : QWidget(parent), m_link(new FieldLink(this)), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_edit->setReadOnly(true);
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, [this] { execute(); });
    connect(m_link, &FieldLink::refresh, this, &DbLookupDialog::refresh);
}

void DbLookupDialog::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbLookupDialog::setLookup(Table *lookupTable, const QString &keyField, const QString &displayField)
{
    m_lookup = lookupTable;
    m_keyField = keyField;
    m_displayField = displayField;
    refresh();
}

QString DbLookupDialog::text() const
{
    return m_edit->text();
}

void DbLookupDialog::refresh()
{
    const QVariant key = m_link->value();
    QString display;
    if (!key.isNull() && m_lookup && m_lookup->isOpen()) {
        try {
            display = m_lookup->lookup(m_keyField, {key}, m_displayField).toString();
        } catch (const EngineError &) {
            display.clear();
        }
    }
    m_edit->setText(display);
}

bool DbLookupDialog::execute()
{
    if (!m_lookup || !m_lookup->isOpen() || !m_link->canModify())
        return false;
    const QVariant key = m_link->value();
    if (!key.isNull())
        TableActions::run([&] { m_lookup->locate(m_keyField, {key}); });
    LookupListDialog list(m_lookup, m_columns, m_searchField, window());
    list.setWindowTitle(m_caption);
    if (showModal(&list) != QDialog::Accepted || m_lookup->isEmpty())
        return false;
    const bool written = m_link->write(m_lookup->value(m_keyField));
    refresh();
    return written;
}

bool DbLookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
            execute();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            if (m_link->write(QVariant()))
                refresh();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
