#pragma once

#include "frame/data/FieldLineEdit.h"

class DataSource;
class FieldLink;

// A one-line edit of a field. Text fields take every keystroke at once; other fields take the
// text when the edit is left or the record is posted.
class DbEdit : public FieldLineEdit {
    Q_OBJECT

public:
    explicit DbEdit(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }
    void setFieldReadOnly(bool readOnly);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void onTextEdited(const QString &text);
    bool flush();
    bool isTextField() const;

    FieldLink *m_link;
    bool m_dirty = false;
};
