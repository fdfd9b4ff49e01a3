#pragma once

#include <QWidget>

#include <functional>

class DataSource;
class DbEdit;
class QToolButton;

// A file name field of the settings record: the name, a button that chooses the file (a file
// inside the document folder is stored by its bare name) and, for layouts and footers, a
// second button that edits the file.
class SettingsFileField final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Logo, Layout };
    using Folder = std::function<QString()>;

    SettingsFileField(Kind kind, Folder documentFolder, QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    void setHint(const QString &hint);

    DbEdit *edit() const { return m_edit; }
    QToolButton *browseButton() const { return m_browse; }
    QToolButton *editButton() const { return m_editButton; } // nullptr for logo fields

    // Shows the file dialog and stores the choice.
    void browse();
    // Stores a chosen file as the dialog would.
    void choose(const QString &path);

signals:
    void editRequested(const QString &fileName);

private:
    Kind m_kind;
    Folder m_documentFolder;
    DataSource *m_source = nullptr;
    QString m_field;
    DbEdit *m_edit;
    QToolButton *m_browse;
    QToolButton *m_editButton = nullptr;
};
