#include "frame/data/DbGrid.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/Table.h"
#include "frame/UserSettings.h"
#include "frame/data/DataSource.h"
#include "frame/data/GridDelegate.h"
#include "frame/data/GridFooter.h"
#include "frame/data/TableActions.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

constexpr int cellPadding = 8;
// Text columns up to this many characters wide are sized for codes.
constexpr int codeColumnWidth = 15;
const QString keyColumns = QStringLiteral("Columns");
const QString keyColumn = QStringLiteral("Column%1");
const QChar separator = u'\t';

} // namespace

DbGrid::DbGrid(QWidget *parent)
    : QTableView(parent), m_footer(new GridFooter(horizontalHeader(), this))
{
    setObjectName(QStringLiteral("wwDBGrid"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double-click belongs to the window ("Wijzigen"); an editor opened by it would stay
    // behind the window's dialog and take the next key as the cell's new text.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new GridDelegate(this));
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::titleClicked);
    m_footer->hide();
}

Table *DbGrid::table() const
{
    return m_source ? m_source->table() : nullptr;
}

DataSource *DbGrid::dataSource() const
{
    return m_source;
}

void DbGrid::setDataSource(DataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    auto *previous = m_model;
    m_model = new TableModel(table(), this);
    m_model->setReadOnly(m_readOnly);
    m_model->setCellStyler(m_styler);
    QItemSelectionModel *previousSelection = selectionModel();
    setModel(m_model);
    delete previousSelection;
    delete previous;
    applyColumns(m_defaultColumns);

    if (source) {
        connect(source, &DataSource::tableChanged, this, [this] { setDataSource(m_source); });
        connect(source, &DataSource::currentChanged, this, &DbGrid::syncFromTable);
        connect(source, &DataSource::viewChanged, this, &DbGrid::refreshFooters);
    }
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::syncFromTable);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DbGrid::syncFromTable);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DbGrid::syncFromTable);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DbGrid::syncFromTable);
    syncFromTable();
    refreshFooters();
}

void DbGrid::setColumns(const QList<GridColumn> &columns)
{
    m_defaultColumns = columns;
    applyColumns(columns);
}

void DbGrid::applyColumns(const QList<GridColumn> &columns)
{
    if (!m_model)
        return;
    m_model->setColumns(columns);
    QHeaderView *header = horizontalHeader();
    for (int logical = 0; logical < columns.size(); ++logical) {
        if (header->visualIndex(logical) != logical)
            header->moveSection(header->visualIndex(logical), logical);
        // A column of width 0 is kept (title, layout) but not shown.
        setColumnHidden(logical, columns[logical].width <= 0);
        if (columns[logical].width > 0)
            setColumnWidth(logical, shownWidth(logical, columns[logical].width));
    }
    QList<Qt::Alignment> alignments;
    for (int logical = 0; logical < columns.size(); ++logical) {
        const Table *t = table();
        const int field = m_model->fieldIndex(logical);
        const bool number = t && field >= 0
                            && (isIntegerType(t->fieldDef(field).type) || isFloatType(t->fieldDef(field).type));
        alignments << (number ? Qt::AlignRight : Qt::AlignLeft);
    }
    m_footer->setAlignments(alignments);
    refreshFooters();
    syncFromTable();
}

QList<GridColumn> DbGrid::columns() const
{
    QList<GridColumn> result;
    if (!m_model)
        return result;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        GridColumn column = m_model->columns().value(logical);
        if (isColumnHidden(logical))
            column.width = 0;
        else if (columnWidth(logical) != shownWidth(logical, column.width))
            column.width = characterWidth(columnWidth(logical), characterUnit(logical));
        result << column;
    }
    return result;
}

void DbGrid::setColumnTitle(int column, const QString &title)
{
    if (m_model)
        m_model->setColumnTitle(column, title);
}

QString DbGrid::columnTitle(int column) const
{
    return m_model ? m_model->columns().value(column).caption() : QString();
}

int DbGrid::columnForField(const QString &field) const
{
    if (!m_model)
        return -1;
    const QList<GridColumn> &shown = m_model->columns();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DbGrid::pixelWidth(int characters) const
{
    return pixelWidth(characters, fontMetrics().averageCharWidth());
}

int DbGrid::characterWidth(int pixels) const
{
    return characterWidth(pixels, fontMetrics().averageCharWidth());
}

int DbGrid::widestDigit() const
{
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, fontMetrics().horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

int DbGrid::averageCapital() const
{
    int total = 0;
    for (char capital = 'A'; capital <= 'Z'; ++capital)
        total += fontMetrics().horizontalAdvance(QLatin1Char(capital));
    return (total + 25) / 26;
}

// The width of one character of a column. Numbers and dates are digits; short text columns
// hold codes ("BLOEI", "3701A"), mostly capitals and digits; longer text is mostly lower case.
int DbGrid::characterUnit(int logical) const
{
    const Table *t = table();
    const int field = m_model ? m_model->fieldIndex(logical) : -1;
    const int average = fontMetrics().averageCharWidth();
    if (!t || field < 0)
        return average;
    const FieldDef &def = t->fieldDef(field);
    if (def.type == FieldType::Date || isIntegerType(def.type) || isFloatType(def.type))
        return std::max(average, widestDigit());
    const int characters = m_model->columns().value(logical).width;
    if (characters > 0 && characters <= codeColumnWidth)
        return std::max({average, widestDigit(), averageCapital()});
    return average;
}

// A column is never narrower than its title.
int DbGrid::titleWidth(int logical) const
{
    const QString title = m_model ? m_model->columns().value(logical).caption() : QString();
    return horizontalHeader()->fontMetrics().horizontalAdvance(title) + 2 * cellPadding;
}

int DbGrid::shownWidth(int logical, int characters) const
{
    return std::max(pixelWidth(characters, characterUnit(logical)), titleWidth(logical));
}

int DbGrid::pixelWidth(int characters, int unit) const
{
    return std::max(1, characters) * std::max(1, unit) + cellPadding;
}

int DbGrid::characterWidth(int pixels, int unit) const
{
    const int average = std::max(1, unit);
    return std::max(1, int(std::lround(double(pixels - cellPadding) / average)));
}

void DbGrid::setTypingStartsEdit(bool on)
{
    setEditTriggers(on ? editTriggers() | QAbstractItemView::AnyKeyPressed
                       : editTriggers() & ~QAbstractItemView::AnyKeyPressed);
}

void DbGrid::setCellStyler(TableModel::CellStyler styler)
{
    m_styler = styler;
    if (m_model)
        m_model->setCellStyler(std::move(styler));
}

void DbGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_model)
        m_model->setReadOnly(readOnly);
}

// ---- Footers ----------------------------------------------------------------

void DbGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    updateGeometries();
    refreshFooters();
}

void DbGrid::setFooter(const QString &field, FooterProvider provider)
{
    m_footerProviders.insert(field.toUpper(), std::move(provider));
    if (!m_footerVisible)
        setFooterVisible(true);
    else
        refreshFooters();
}

QString DbGrid::footerText(const QString &field) const
{
    const int column = columnForField(field);
    return column >= 0 ? m_footer->text(column) : QString();
}

void DbGrid::refreshFooters()
{
    if (!m_footerVisible || !m_model)
        return;
    QStringList texts;
    for (const GridColumn &column : m_model->columns()) {
        const FooterProvider provider = m_footerProviders.value(column.field.toUpper());
        texts << (provider ? provider() : QString());
    }
    m_footer->setTexts(texts);
}

int DbGrid::footerHeight() const
{
    return m_footerVisible ? m_footer->sizeHint().height() : 0;
}

// The footer lies over the bottom of the rows; the rows get room to scroll out from under it.
void DbGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_footerVisible)
        return;
    const int height = footerHeight();
    const QRect area = viewport()->geometry();
    m_footer->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    m_footer->raise();
    const int rows = m_model ? m_model->rowCount() : 0;
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    if (qint64(rows) * rowHeight > area.height() - height) {
        QScrollBar *bar = verticalScrollBar();
        const int extra = verticalScrollMode() == QAbstractItemView::ScrollPerItem ? (height + rowHeight - 1) / rowHeight
                                                                                    : height;
        bar->setMaximum(bar->maximum() + extra);
    }
}

void DbGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!m_footerVisible || !index.isValid())
        return;
    const int overlap = visualRect(index).bottom() - (viewport()->height() - footerHeight());
    if (overlap <= 0)
        return;
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + (verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                      ? (overlap + rowHeight - 1) / rowHeight : overlap));
}

// ---- Selection and the table's cursor ----------------------------------------

QList<int> DbGrid::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty() && currentIndex().isValid())
        rows << currentIndex().row();
    return rows;
}

void DbGrid::clearRowSelection()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

int DbGrid::removeSelectedRows()
{
    Table *t = table();
    if (!t || !t->isOpen())
        return 0;
    QList<int> rows = selectedRows();
    if (t->state() == Table::State::Insert) {
        rows.removeAll(m_model->insertRow());
        TableActions::cancel(*t);
    }
    std::sort(rows.begin(), rows.end(), std::greater<>());
    int removed = 0;
    // One view change for the whole selection; the last enable sends it.
    struct Controls {
        Table *table;
        explicit Controls(Table *t) : table(t) { table->disableControls(); }
        ~Controls() { table->enableControls(); }
    };
    {
        const Controls controls(t);
        TableActions::run([&] {
            for (int row : std::as_const(rows)) {
                if (row < 0 || row >= t->recordCount())
                    continue;
                t->moveTo(row);
                t->remove();
                ++removed;
            }
        });
    }
    clearRowSelection();
    return removed;
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A move that leaves the selection alone (a letter typed to find a row) takes the
    // highlight along; Ctrl and Shift keep building a selection of several rows.
    if (current.isValid() && selectionModel() && !selectionModel()->isRowSelected(current.row(), {})
        && !(QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && !m_keepPending) {
        m_keepPending = true;
        m_moveHighlight = true;
        QMetaObject::invokeMethod(this, &DbGrid::keepCurrentHighlighted, Qt::QueuedConnection);
    }
    if (m_syncing || !m_model || m_model->isChanging() || !current.isValid())
        return;
    Table *t = table();
    if (!t || !t->isOpen() || current.row() == m_model->insertRow())
        return;
    if (t->row() == current.row() && t->state() != Table::State::Insert)
        return;
    {
        const QScopedValueRollback syncing(m_syncing, true);
        m_source->updateRecord();
        TableActions::run([&] { t->moveTo(current.row()); });
    }
    // A refused post keeps the edited record current; a post may also re-sort the rows. The
    // view may still select the clicked row after this, so the selection follows once more.
    if (m_model->insertRow() >= 0 || t->row() != currentIndex().row()) {
        syncFromTable();
        QMetaObject::invokeMethod(this, &DbGrid::syncFromTable, Qt::QueuedConnection);
    }
}

void DbGrid::syncFromTable()
{
    if (m_syncing || !m_model)
        return;
    Table *t = table();
    if (!t || !t->isOpen())
        return;
    const int row = m_model->insertRow() >= 0 ? m_model->insertRow() : t->row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    if (column < 0)
        column = 0;
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid())
        return;
    if (currentIndex().row() == row && selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    const QScopedValueRollback syncing(m_syncing, true);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// Moving by keyboard without Shift takes the highlight along: Ctrl+Home, Ctrl+End and the
// other Ctrl moves never leave an old row highlighted while another record is current.
QItemSelectionModel::SelectionFlags DbGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    if (event && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!(key->modifiers() & Qt::ShiftModifier))
                return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
            break;
        default:
            break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

// The current record is always highlighted: a selection that lost the current row (Ctrl+click
// on it, or a cleared selection) gets it back, or the current row moves to a selected one.
void DbGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!m_keepPending && currentIndex().isValid() && !selectionModel()->isRowSelected(currentIndex().row(), {})) {
        m_keepPending = true;
        QMetaObject::invokeMethod(this, &DbGrid::keepCurrentHighlighted, Qt::QueuedConnection);
    }
}

void DbGrid::keepCurrentHighlighted()
{
    m_keepPending = false;
    const bool moveHighlight = std::exchange(m_moveHighlight, false);
    QItemSelectionModel *selection = selectionModel();
    const QModelIndex current = currentIndex();
    if (!selection || !current.isValid() || selection->isRowSelected(current.row(), {}))
        return;
    const QModelIndexList rows = selection->selectedRows(current.column());
    if (rows.isEmpty() || moveHighlight) {
        const QScopedValueRollback syncing(m_syncing, true);
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    selection->setCurrentIndex(rows.constLast(), QItemSelectionModel::NoUpdate);
}

QString DbGrid::rowCaption(int row) const
{
    const Table *t = table();
    if (!m_model || !t || !t->isOpen() || row < 0 || row >= m_model->rowCount())
        return {};
    int column = m_captionField.isEmpty() ? -1 : columnForField(m_captionField);
    if (column < 0) {
        for (const char *name : {"Naam", "Omschrijving", "OmschrijvingLang"}) {
            column = columnForField(QLatin1String(name));
            if (column >= 0 && !isColumnHidden(column))
                break;
            column = -1;
        }
    }
    if (column < 0)
        column = horizontalHeader()->logicalIndex(0);
    return m_model->index(row, column).data(Qt::DisplayRole).toString().simplified();
}

QStringList DbGrid::selectedCaptions() const
{
    QStringList captions;
    for (const int row : selectedRows())
        captions << rowCaption(row);
    return captions;
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    Table *t = table();
    const bool open = t && t->isOpen();
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && open && t->isEditing()) {
        if (Dlg::ask(QStringLiteral("Wijzigingen ongedaan maken?")))
            TableActions::cancel(*t);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && open && !m_readOnly) {
        if (m_source->updateRecord())
            TableActions::run([t] { t->append(); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- Layout -------------------------------------------------------------------

QString DbGrid::layoutKey(const QString &key) const
{
    return (objectName().isEmpty() ? QStringLiteral("Grid") : objectName()) + u'.' + key;
}

void DbGrid::saveLayout(UserSettings &settings, const QString &section) const
{
    const QList<GridColumn> shown = columns();
    settings.writeInteger(section, layoutKey(keyColumns), int(shown.size()));
    for (int i = 0; i < shown.size(); ++i) {
        QString title = shown[i].title;
        title.replace(separator, u' ');
        settings.writeString(section, layoutKey(keyColumn.arg(i + 1)),
                             shown[i].field + separator + QString::number(shown[i].width) + separator + title);
    }
}

bool DbGrid::restoreLayout(const UserSettings &settings, const QString &section)
{
    const int count = settings.readInteger(section, layoutKey(keyColumns), -1);
    if (count <= 0)
        return false;
    QList<GridColumn> restored;
    QList<GridColumn> remaining = m_defaultColumns;
    for (int i = 0; i < count; ++i) {
        const QStringList parts = settings.readString(section, layoutKey(keyColumn.arg(i + 1))).split(separator);
        if (parts.size() < 3)
            continue;
        const auto found = std::find_if(remaining.begin(), remaining.end(), [&](const GridColumn &column) {
            return column.field.compare(parts[0], Qt::CaseInsensitive) == 0;
        });
        if (found == remaining.end())
            continue; // a column this version no longer has
        GridColumn column = *found;
        remaining.erase(found);
        bool ok = false;
        const int width = parts[1].toInt(&ok);
        if (ok && width > 0 && width <= 500)
            column.width = width;
        column.title = parts.mid(2).join(u' ');
        restored << column;
    }
    if (restored.isEmpty())
        return false;
    applyColumns(restored + remaining);
    return true;
}

void DbGrid::resetLayout()
{
    applyColumns(m_defaultColumns);
}
