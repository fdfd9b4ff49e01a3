#pragma once

#include "frame/data/TableFilter.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Table;

// The filter dialog "Filter": the table's fields in table order, and per field a value (with
// "or", "and", "null" and "%") or a range. "&OK" filters the table by the criteria of all
// fields, "Filter &wissen" shows all records again, "Stoppen" leaves the filter as it was.
class FilterDialog final : public QDialog {
    Q_OBJECT

public:
    FilterDialog(Table &table, TableFilter &filter, QWidget *parent = nullptr);

    QListWidget *fieldList() const { return m_fields; }
    QRadioButton *valueButton() const { return m_byValue; }
    QRadioButton *rangeButton() const { return m_byRange; }
    QLineEdit *valueEdit() const { return m_value; }
    QLineEdit *fromEdit() const { return m_from; }
    QLineEdit *toEdit() const { return m_to; }
    QRadioButton *startButton() const { return m_start; }
    QRadioButton *exactButton() const { return m_exact; }
    QRadioButton *anywhereButton() const { return m_anywhere; }
    QCheckBox *negateBox() const { return m_negate; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *cancelButton() const { return m_cancel; }

    void selectField(const QString &field);
    void applyFilter();
    void removeFilter();

private:
    void storeCriterion();
    void showCriterion();
    void markFields();

    Table &m_table;
    TableFilter &m_filter;
    TableFilter m_edited;
    QString m_field;
    QListWidget *m_fields;
    QRadioButton *m_byValue;
    QRadioButton *m_byRange;
    QLineEdit *m_value;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QRadioButton *m_start;
    QRadioButton *m_exact;
    QRadioButton *m_anywhere;
    QCheckBox *m_negate;
    QPushButton *m_ok;
    QPushButton *m_clear;
    QPushButton *m_cancel;
    bool m_loading = false;
};
