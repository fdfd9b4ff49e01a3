#pragma once

#include "core/DisplayFormat.h"
#include "frame/data/CellStyle.h"
#include "frame/data/GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

class Table;

// The rows of a table's view as a list model for grids and lookup lists. Rows are read on
// demand through Table::valueAt, so only what is shown is fetched; the model resets when the
// view changes. While a record is inserted it appears as an extra last row.
class TableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using CellStyler = std::function<void(const Table &table, int row, int column, CellStyle &style)>;

    explicit TableModel(Table *table, QObject *parent = nullptr);

    Table *table() const;
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setColumnTitle(int column, const QString &title);
    // The table field shown in the column; -1 when the field does not exist.
    int fieldIndex(int column) const;
    bool isLogical(int column) const;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setCellStyler(CellStyler styler);
    // First year of the hundred-year window for two-digit years typed in date cells.
    void setCenturyStart(int year) { m_centuryStart = year; }

    int insertRow() const { return m_inserting ? m_rows : -1; }
    // True while the model reports a change of its rows; views must not move the table then.
    bool isChanging() const { return m_changing; }
    QVariant fieldValue(int row, int column) const;
    QString displayText(int row, int column) const;
    QString editText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void reset();
    void onViewChanged();
    void onStateChanged();
    void onCurrentChanged();
    void onFieldChanged(int field);
    void resolveFields();
    void emitRowChanged(int row);
    int currentModelRow() const;
    bool parseEditText(int column, const QVariant &value, QVariant &result) const;
    const CellStyle &styleOf(int row, int column) const;

    QPointer<Table> m_table;
    QList<GridColumn> m_columns;
    QList<int> m_fields;
    QList<DisplayFormat> m_formats;
    CellStyler m_styler;
    bool m_readOnly = false;
    bool m_open = false;
    bool m_inserting = false;
    bool m_changing = false;
    int m_rows = 0;
    int m_centuryStart;

    mutable int m_styledRow = -1;
    mutable int m_styledColumn = -1;
    mutable CellStyle m_style;
};
