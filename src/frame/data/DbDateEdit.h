#pragma once

#include "frame/data/FieldLineEdit.h"

class DataSource;
class FieldLink;

// A date field shown as dd/mm/yyyy. Typed dates may use "/", "-" or "." and a two-digit year,
// which falls in the hundred years from the century start on; the text is taken when the
// edit is left or the record is posted.
class DbDateEdit : public FieldLineEdit {
    Q_OBJECT

public:
    explicit DbDateEdit(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }
    // First year of the window for two-digit years; by default fifty years before today.
    void setCenturyStart(int year) { m_centuryStart = year; }
    int centuryStart() const { return m_centuryStart; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    bool flush();

    FieldLink *m_link;
    int m_centuryStart;
    bool m_dirty = false;
};
