#pragma once

#include "database/FieldDef.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class DataSource;
class QLineEdit;
class Table;
class QWidget;

// Binds one control to one field of a data source: tells the control when to show the field
// anew and writes the control's value back, putting the record in edit mode first.
class FieldLink final : public QObject {
    Q_OBJECT

public:
    // Hands the control's pending text to the field; false when it is no valid value.
    using Flush = std::function<bool()>;

    explicit FieldLink(QWidget *control);
    ~FieldLink() override;

    void bind(DataSource *source, const QString &field);
    DataSource *dataSource() const;
    QString fieldName() const { return m_fieldName; }
    Table *table() const;
    int fieldIndex() const;           // -1 while the field cannot be resolved
    const FieldDef *fieldDef() const; // nullptr while the field cannot be resolved
    bool isActive() const { return fieldIndex() >= 0; }
    QVariant value() const;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // Active, a stored field, and not read-only.
    bool canModify() const;

    bool beginEdit();
    // Puts the record in edit mode and sets the field; errors are shown to the user.
    bool write(const QVariant &value);
    bool isWriting() const { return m_writing; }

    // Typing into edit leaves the text pending (*dirty set) and puts the record in edit mode;
    // where the field cannot be changed the control shows the field again instead.
    void followTyping(QLineEdit *edit, bool *dirty);

    void setFlush(Flush flush) { m_flush = std::move(flush); }
    bool flush();

    // "Ongeldige tekens. Veld: " and the field's caption, for text that is no valid value.
    void reportInvalidText() const;
    // The text, why it is refused and the field's caption: "31-02-2026 is geen geldige datum
    // (Geboortedatum)".
    void reportInvalidValue(const QString &text, const QString &reason) const;

    // What the user knows the field by: the caption set here, else the text of the label that
    // names the control in its window, else the field name.
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const;

signals:
    void refresh();

private:
    void onFieldChanged(int field);

    QWidget *m_control;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    QString m_caption;
    QList<QMetaObject::Connection> m_connections;
    Flush m_flush;
    bool m_readOnly = false;
    bool m_writing = false;
};
