#pragma once

#include <QDialog>

class DataSource;
class QPushButton;

// Shows every stored field of the current record in its own control, bound to the window's
// data source. "&OK" stores the changes; closing with changes asks
// "Er zijn wijzigingen gemaakt! Wilt u deze opslaan?".
class RecordViewDialog final : public QDialog {
    Q_OBJECT

public:
    explicit RecordViewDialog(DataSource &source, QWidget *parent = nullptr);

    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QWidget *editorFor(const QString &field) const;

    void done(int result) override;

private:
    void save();

    DataSource &m_source;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
