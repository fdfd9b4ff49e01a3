#pragma once

#include <QComboBox>
#include <QPointer>

class DataSource;
class FieldLink;
class Table;
class TableModel;

// A field filled from a drop-down list over another table: the list shows the lookup table's
// display field, choosing an entry writes its key field into the bound field. Typed text is
// looked up by its display value; when free text is allowed, text that is not in the list is
// kept as it is (the key field and the display field are then the same text field).
class DbLookupCombo : public QComboBox {
    Q_OBJECT

public:
    explicit DbLookupCombo(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }
    // keyField is written into the bound field, displayField is shown.
    void setLookup(Table *lookupTable, const QString &keyField, const QString &displayField);
    void setFreeText(bool allowed) { m_freeText = allowed; }
    bool freeText() const { return m_freeText; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    bool flush();
    void onActivated(int row);
    QString displayFor(const QVariant &key) const;

    FieldLink *m_link;
    QPointer<Table> m_lookup;
    TableModel *m_model = nullptr;
    QString m_keyField;
    QString m_displayField;
    bool m_freeText = false;
    bool m_dirty = false;
    bool m_loading = false;
};
