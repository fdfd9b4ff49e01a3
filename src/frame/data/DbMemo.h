#pragma once

#include "frame/data/EntrySelection.h"

#include <QPlainTextEdit>

class DataSource;
class FieldLink;

// A memo field as plain text; every change is written to the field at once. Enter moves on to
// the next field as in every other field, Ctrl+Enter (or Shift+Enter) starts a new line; the
// whole text is selected when the memo is entered.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit DbMemo(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();
    void onTextChanged();

    FieldLink *m_link;
    bool m_loading = false;
    EntrySelection m_entrySelection;
};
