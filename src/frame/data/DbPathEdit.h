#pragma once

#include <QWidget>

class DataSource;
class FieldLink;
class QLineEdit;
class QToolButton;

// A text field holding a folder or a file name, with a button that lets the user choose one.
class DbPathEdit : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Folder, File };

    explicit DbPathEdit(Kind kind, QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return m_link; }
    Kind kind() const { return m_kind; }
    // Name filter of the file dialog, e.g. "Rich Text Files (*.rtf)".
    void setNameFilter(const QString &filter) { m_nameFilter = filter; }
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *browseButton() const { return m_browse; }

    // Shows the folder or file dialog and writes the choice to the field.
    void browse();

private:
    void refresh();
    void writeText(const QString &text);

    Kind m_kind;
    FieldLink *m_link;
    QLineEdit *m_edit;
    QToolButton *m_browse;
    QString m_nameFilter;
};
