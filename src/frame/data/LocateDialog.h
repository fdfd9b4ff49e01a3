#pragma once

#include "frame/data/TableSearch.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The locate dialog "Zoeken": a text, the field to look in (the visible fields, sorted by
// name) and how to match. "Eerste" finds the first match, "Volgende" the next one after the
// current record; a match closes the dialog, a miss is told in a message.
class LocateDialog final : public QDialog {
    Q_OBJECT

public:
    LocateDialog(TableSearch &search, const QStringList &fields, QWidget *parent = nullptr);

    QLineEdit *textEdit() const { return m_text; }
    QListWidget *fieldList() const { return m_fields; }
    QCheckBox *caseBox() const { return m_case; }
    QRadioButton *exactButton() const { return m_exact; }
    QRadioButton *startButton() const { return m_start; }
    QRadioButton *anywhereButton() const { return m_anywhere; }
    QPushButton *firstButton() const { return m_first; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *cancelButton() const { return m_cancel; }

    TableSearch::Result result() const { return m_result; }

    // Shows the fields by these titles (field name to title), sorted by title; the search
    // still runs on the field.
    void setFieldCaptions(const QHash<QString, QString> &captions);
    QString currentField() const;

    void findFirst();
    void findNext();

private:
    bool takeSettings();
    void finish(TableSearch::Result result);

    TableSearch &m_search;
    QLineEdit *m_text;
    QListWidget *m_fields;
    QCheckBox *m_case;
    QRadioButton *m_exact;
    QRadioButton *m_start;
    QRadioButton *m_anywhere;
    QPushButton *m_first;
    QPushButton *m_next;
    QPushButton *m_cancel;
    TableSearch::Result m_result = TableSearch::Result::NotFound;
};
