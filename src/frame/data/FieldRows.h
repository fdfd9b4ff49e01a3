#pragma once

#include <QHash>
#include <QString>

class DataSource;
class DbEdit;
class DbMemo;
class DbNumberEdit;
class QFormLayout;
class QWidget;

// Adds labelled controls bound to one data source to a form of an input dialog, in tab order.
// Each control is named after its field (a prefix of its kind, then the field) and kept in the
// dialog's list of controls under fieldKey(page, field). A dialog derives its own rows from
// this for the controls only it has.
class FieldRows {
public:
    FieldRows(QFormLayout *form, QWidget *page, DataSource *source, int pageIndex, QHash<QString, QWidget *> &fields);

    // A hint "short|long" shows the short part as tooltip and the long part in the status bar.
    static void setHint(QWidget *widget, const QString &hint);
    // "page/field", the key of a control in the dialog's list.
    static QString fieldKey(int page, const QString &field);

    DbEdit *edit(const QString &label, const QString &field, const QString &hint = {});
    // visibleLines limits the height; 0 leaves it to the form.
    DbMemo *memo(const QString &label, const QString &field, const QString &hint, int visibleLines = 0);
    DbNumberEdit *number(const QString &label, const QString &field, const QString &format, const QString &hint = {});

    void remember(const QString &field, QWidget *control);
    QFormLayout *form() const { return m_form; }

protected:
    QWidget *page() const { return m_page; }
    DataSource *source() const { return m_source; }

    // Controls not yet placed in the form, for rows of more than one control.
    DbEdit *makeEdit(const QString &field, const QString &hint);
    DbNumberEdit *makeNumberEdit(const QString &field, const QString &format, const QString &hint);

    // Names a new control after its field, binds it, gives it its hint and remembers it.
    template <typename Control>
    Control *bound(Control *control, const QString &namePrefix, const QString &field, const QString &hint = {})
    {
        control->setObjectName(namePrefix + field);
        control->bind(m_source, field);
        if (!hint.isEmpty())
            setHint(control, hint);
        remember(field, control);
        return control;
    }

private:
    QFormLayout *m_form;
    QWidget *m_page;
    DataSource *m_source;
    int m_pageIndex;
    QHash<QString, QWidget *> &m_fields;
};
