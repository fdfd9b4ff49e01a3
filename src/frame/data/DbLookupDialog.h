#pragma once

#include "frame/data/GridColumn.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class DataSource;
class DbGrid;
class FieldLink;
class QLineEdit;
class QToolButton;
class Table;

// The list a DbLookupDialog opens: a grid over the lookup table, optionally with a search
// edit that jumps to the first row whose search field starts with the typed text. Accepting
// leaves the chosen row current in the lookup table.
class LookupListDialog final : public QDialog {
    Q_OBJECT

public:
    LookupListDialog(Table *lookupTable, const QList<GridColumn> &columns, const QString &searchField,
                     QWidget *parent = nullptr);

    DbGrid *grid() const { return m_grid; }
    QLineEdit *searchEdit() const { return m_search; }  // nullptr without a search field

private:
    void search(const QString &text);

    Table *m_table;
    DataSource *m_source;
    DbGrid *m_grid;
    QLineEdit *m_search = nullptr;
    QString m_searchField;
};

// A field chosen from a list in a dialog: the edit shows the lookup table's display field for
// the key in the bound field; the button (or F2, or Alt+Down) opens the list, and choosing a
// row writes that row's key field into the bound field. Delete empties the field.
class DbLookupDialog : public QWidget {
    Q_OBJECT

public:
    explicit DbLookupDialog(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }
    // The list is shown over lookupTable, whose cursor it moves.
    void setLookup(Table *lookupTable, const QString &keyField, const QString &displayField);
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }
    void setColumns(const QList<GridColumn> &columns) { m_columns = columns; }
    void setSearchField(const QString &field) { m_searchField = field; }

    QLineEdit *edit() const { return m_edit; }
    QToolButton *button() const { return m_button; }
    QString text() const;

    // Opens the list on the current key; true when a row was chosen and written.
    bool execute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    FieldLink *m_link;
    QLineEdit *m_edit;
    QToolButton *m_button;
    QPointer<Table> m_lookup;
    QString m_keyField;
    QString m_displayField;
    QString m_caption;
    QString m_searchField;
    QList<GridColumn> m_columns;
};
