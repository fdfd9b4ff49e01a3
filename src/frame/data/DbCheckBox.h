#pragma once

#include <QCheckBox>

class DataSource;
class FieldLink;

// A logical field as a check box; a click is written to the field at once.
class DbCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit DbCheckBox(const QString &text, QWidget *parent = nullptr);
    explicit DbCheckBox(QWidget *parent = nullptr) : DbCheckBox(QString(), parent) {}

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }

private:
    void refresh();

    FieldLink *m_link;
};
