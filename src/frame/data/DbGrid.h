#pragma once

#include "frame/data/GridColumn.h"
#include "frame/data/TableModel.h"

#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>

class DataSource;
class GridFooter;
class Table;
class UserSettings;

// A grid over a data source's table: column definitions, footers, cell colours, check boxes,
// row selection with Shift and Ctrl, editing in the grid through the table, and a layout
// (column order, widths and titles) that a window keeps in the user settings file. The
// grid's current row and the table's cursor follow each other.
class DbGrid : public QTableView {
    Q_OBJECT

public:
    using FooterProvider = std::function<QString()>;

    explicit DbGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    Table *table() const;
    TableModel *tableModel() const { return m_model; }

    // The default layout; the grid shows it until a stored layout is restored.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &defaultColumns() const { return m_defaultColumns; }
    // The columns as shown: in screen order, with their current widths and titles.
    QList<GridColumn> columns() const;
    void setColumnTitle(int column, const QString &title);
    QString columnTitle(int column) const;
    int columnForField(const QString &field) const; // -1 when not shown
    int pixelWidth(int characters) const;
    int characterWidth(int pixels) const;

    void setCellStyler(TableModel::CellStyler styler);
    // Whether a typed character starts editing the cell (on by default). Grids whose rows are
    // changed in a dialog switch it off: a letter then finds the next row starting with it,
    // and F2 still edits the cell.
    void setTypingStartsEdit(bool on);
    void setReadOnly(bool readOnly);

    // Footers: a text per field, computed anew whenever the table's view changes.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }
    void setFooter(const QString &field, FooterProvider provider);
    QString footerText(const QString &field) const;
    void refreshFooters();

    // Selected rows in ascending order; the current row when nothing is selected.
    QList<int> selectedRows() const;
    void clearRowSelection();
    // What names a row in a question: the caption field's text (by default the first shown of
    // "Naam", "Omschrijving", "OmschrijvingLang", else the first column).
    void setCaptionField(const QString &field) { m_captionField = field; }
    QString rowCaption(int row) const;
    QStringList selectedCaptions() const;
    // Deletes the records of the selected rows; returns how many were deleted.
    int removeSelectedRows();

    // Layout in the user settings file, under the window's section and the grid's name.
    void saveLayout(UserSettings &settings, const QString &section) const;
    bool restoreLayout(const UserSettings &settings, const QString &section);
    void resetLayout();

signals:
    void titleClicked(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

public:
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    int characterUnit(int logical) const;
    int titleWidth(int logical) const;
    int shownWidth(int logical, int characters) const;
    int widestDigit() const;
    int averageCapital() const;
    int pixelWidth(int characters, int unit) const;
    int characterWidth(int pixels, int unit) const;
    int footerHeight() const;
    void applyColumns(const QList<GridColumn> &columns);
    void syncFromTable();
    void keepCurrentHighlighted();
    QString layoutKey(const QString &key) const;

    QPointer<DataSource> m_source;
    TableModel *m_model = nullptr;
    GridFooter *m_footer;
    QList<GridColumn> m_defaultColumns;
    QHash<QString, FooterProvider> m_footerProviders;
    TableModel::CellStyler m_styler;
    bool m_readOnly = false;
    bool m_footerVisible = false;
    bool m_syncing = false;
    bool m_keepPending = false;
    bool m_moveHighlight = false;
    QString m_captionField;
};
