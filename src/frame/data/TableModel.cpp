#include "frame/data/TableModel.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "core/NumberFormats.h"
#include "database/Table.h"
#include "documents/rtf/Rtf.h"
#include "frame/data/TableActions.h"

#include <QFont>
#include <QScopedValueRollback>

TableModel::TableModel(Table *table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_centuryStart(Formats::centuryStart())
{
    if (table) {
        connect(table, &Table::viewChanged, this, &TableModel::onViewChanged);
        connect(table, &Table::stateChanged, this, &TableModel::onStateChanged);
        connect(table, &Table::currentChanged, this, &TableModel::onCurrentChanged);
        connect(table, &Table::fieldChanged, this, &TableModel::onFieldChanged);
    }
    reset();
}

Table *TableModel::table() const
{
    return m_table;
}

void TableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_formats.clear();
    for (const GridColumn &column : columns)
        m_formats << DisplayFormat(column.displayFormat);
    resolveFields();
    endResetModel();
}

void TableModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TableModel::resolveFields()
{
    m_fields.clear();
    for (const GridColumn &column : std::as_const(m_columns))
        m_fields << (m_open ? m_table->fieldIndex(column.field) : -1);
}

int TableModel::fieldIndex(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

bool TableModel::isLogical(int column) const
{
    const int field = fieldIndex(column);
    return field >= 0 && m_table->fieldDef(field).type == FieldType::Logical;
}

void TableModel::setCellStyler(CellStyler styler)
{
    m_styler = std::move(styler);
    m_styledRow = -1;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TableModel::reset()
{
    const QScopedValueRollback changing(m_changing, true);
    beginResetModel();
    m_open = m_table && m_table->isOpen();
    m_rows = m_open ? m_table->recordCount() : 0;
    m_inserting = m_open && m_table->state() == Table::State::Insert;
    m_styledRow = -1;
    resolveFields();
    endResetModel();
}

// A view that keeps its number of rows (a posted edit, a posted new record, a refresh) is
// laid out anew, so views keep their columns, selection and scroll position.
void TableModel::onViewChanged()
{
    const bool open = m_table && m_table->isOpen();
    const bool inserting = open && m_table->state() == Table::State::Insert;
    const int rows = open ? m_table->recordCount() : 0;
    if (open != m_open || rows + (inserting ? 1 : 0) != rowCount()) {
        reset();
        return;
    }
    const QScopedValueRollback changing(m_changing, true);
    emit layoutAboutToBeChanged();
    m_rows = rows;
    m_inserting = inserting;
    m_styledRow = -1;
    emit layoutChanged();
}

void TableModel::onStateChanged()
{
    const bool open = m_table && m_table->isOpen();
    if (open != m_open) {
        reset();
        return;
    }
    const bool inserting = open && m_table->state() == Table::State::Insert;
    if (inserting == m_inserting)
        return;
    const QScopedValueRollback changing(m_changing, true);
    if (inserting) {
        beginInsertRows(QModelIndex(), m_rows, m_rows);
        m_inserting = true;
        endInsertRows();
        return;
    }
    // A posted new record takes the place of the extra row; a cancelled one removes it.
    const int rows = m_table->recordCount();
    if (rows == m_rows + 1) {
        emit layoutAboutToBeChanged();
        m_rows = rows;
        m_inserting = false;
        emit layoutChanged();
    } else {
        beginRemoveRows(QModelIndex(), m_rows, m_rows);
        m_inserting = false;
        endRemoveRows();
        if (rows != m_rows)
            reset();
    }
}

int TableModel::currentModelRow() const
{
    if (!m_open)
        return -1;
    return m_inserting ? m_rows : m_table->row();
}

void TableModel::emitRowChanged(int row)
{
    m_styledRow = -1;
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TableModel::onCurrentChanged()
{
    emitRowChanged(currentModelRow());
}

void TableModel::onFieldChanged(int)
{
    emitRowChanged(currentModelRow());
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows + (m_inserting ? 1 : 0);
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::fieldValue(int row, int column) const
{
    const int field = fieldIndex(column);
    if (field < 0 || row < 0)
        return {};
    if (m_inserting && row == m_rows)
        return m_table->value(field);
    return m_table->valueAt(row, field);
}

QString TableModel::displayText(int row, int column) const
{
    const QVariant value = fieldValue(row, column);
    if (value.isNull())
        return {};
    const DisplayFormat &format = m_formats[column];
    switch (m_table->fieldDef(m_fields[column]).type) {
    case FieldType::Alpha:
        return value.toString();
    case FieldType::Memo: {
        const QString text = value.toString();
        if (looksLikeRtf(text))
            return QStringLiteral("(Memo)");
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        return end < 0 ? text : text.left(end).trimmed();
    }
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc:
        return format.format().isEmpty() ? QString::number(value.toLongLong()) : format.text(value.toDouble());
    case FieldType::Number:
        return format.format().isEmpty() ? Formats::formatGeneral(value.toDouble()) : format.text(value.toDouble());
    case FieldType::Money:
        return format.format().isEmpty() ? Formats::formatNumber(value.toDouble(), NumberFormats::currencyDecimals)
                                         : format.text(value.toDouble());
    case FieldType::Date:
        return Formats::formatShortDate(value.toDate());
    case FieldType::Logical:
        return {};
    }
    return value.toString();
}

QString TableModel::editText(int row, int column) const
{
    const QVariant value = fieldValue(row, column);
    if (value.isNull())
        return {};
    switch (m_table->fieldDef(m_fields[column]).type) {
    case FieldType::Number:
    case FieldType::Money:
        return Formats::formatGeneral(value.toDouble());
    case FieldType::Date:
        return Formats::formatShortDate(value.toDate());
    default:
        return value.toString();
    }
}

const CellStyle &TableModel::styleOf(int row, int column) const
{
    if (row != m_styledRow || column != m_styledColumn) {
        m_style = CellStyle();
        if (m_styler)
            m_styler(*m_table, row, column, m_style);
        m_styledRow = row;
        m_styledColumn = column;
    }
    return m_style;
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_open || fieldIndex(index.column()) < 0)
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, column);
    case Qt::EditRole:
        return editText(row, column);
    case Qt::CheckStateRole:
        if (!isLogical(column))
            return {};
        return fieldValue(row, column).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        const FieldType type = m_table->fieldDef(m_fields[column]).type;
        if (type == FieldType::Logical)
            return int(Qt::AlignCenter);
        const bool number = isIntegerType(type) || isFloatType(type);
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        if (m_styler && styleOf(row, column).background.isValid())
            return styleOf(row, column).background;
        return {};
    case Qt::ForegroundRole:
        if (m_styler && styleOf(row, column).foreground.isValid())
            return styleOf(row, column).foreground;
        return {};
    case Qt::FontRole:
        if (m_styler && styleOf(row, column).bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].caption();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const int field = fieldIndex(index.column());
    if (m_readOnly || field < 0 || m_columns[index.column()].readOnly || field >= m_table->storedFieldCount()
        || m_table->fieldDef(field).type == FieldType::AutoInc)
        return flags;
    return flags | (isLogical(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool TableModel::parseEditText(int column, const QVariant &value, QVariant &result) const
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        result = QVariant();
        return true;
    }
    switch (m_table->fieldDef(m_fields[column]).type) {
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::Number:
        if (const auto number = Formats::parseNumber(text)) {
            result = *number;
            return true;
        }
        return false;
    case FieldType::Money:
        if (const auto amount = Formats::parseAmount(text)) {
            result = *amount;
            return true;
        }
        return false;
    case FieldType::Date:
        if (const auto date = Formats::parseDate(text, m_centuryStart)) {
            result = *date;
            return true;
        }
        return false;
    default:
        result = value.toString();
        return true;
    }
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_open)
        return false;
    const Qt::ItemFlags itemFlags = flags(index);
    QVariant converted;
    if (role == Qt::CheckStateRole && (itemFlags & Qt::ItemIsUserCheckable)) {
        converted = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole && (itemFlags & Qt::ItemIsEditable)) {
        if (!parseEditText(index.column(), value, converted)) {
            const FieldType type = m_table->fieldDef(m_fields[index.column()]).type;
            const QString reason = type == FieldType::Date ? QStringLiteral("geen geldige datum")
                                                           : QStringLiteral("geen geldig getal");
            Dlg::warning(QStringLiteral("%1 is %2 (%3)")
                             .arg(value.toString().trimmed(), reason, m_columns[index.column()].caption()));
            return false;
        }
    } else {
        return false;
    }
    const int row = index.row();
    const int field = m_fields[index.column()];
    Table &table = *m_table;
    return TableActions::run([&] {
        if (row != insertRow() && table.row() != row)
            table.moveTo(row);
        if (table.value(field) == converted && table.value(field).isNull() == converted.isNull())
            return;
        table.edit();
        table.setValue(field, converted);
    });
}
