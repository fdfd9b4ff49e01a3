#pragma once

#include <QPlainTextEdit>

class DataSource;
class FieldLink;

// A memo field as plain text; every change is written to the field at once.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit DbMemo(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }

private:
    void refresh();
    void onTextChanged();

    FieldLink *m_link;
    bool m_loading = false;
};
