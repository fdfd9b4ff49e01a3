#pragma once

#include "core/DisplayFormat.h"

#include "frame/data/FieldLineEdit.h"

class DataSource;
class FieldLink;

// A number field: shown in its display format ("0.00;-0.00;#.##") while the edit is left,
// and as a plain number ("1234,5") while the user types in it. The typed text is taken when
// the edit is left or the record is posted.
class DbNumberEdit : public FieldLineEdit {
    Q_OBJECT

public:
    explicit DbNumberEdit(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }
    void setDisplayFormat(const QString &format);
    QString displayFormat() const { return m_format.format(); }

protected:
    void prepareEntry() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    bool flush();

    FieldLink *m_link;
    DisplayFormat m_format;
    bool m_dirty = false;
};
