#pragma once

#include <QSpinBox>

class DataSource;
class FieldLink;

// A whole-number field with up and down buttons; each step is written to the field at once.
class DbSpinEdit : public QSpinBox {
    Q_OBJECT

public:
    explicit DbSpinEdit(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }

private:
    void refresh();

    FieldLink *m_link;
    bool m_loading = false;
};
