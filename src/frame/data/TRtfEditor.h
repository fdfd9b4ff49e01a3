#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class QAction;
class QFontComboBox;
class QLabel;
class QPrinter;
class QSpinBox;
class QTextCharFormat;
class RtfRuler;
class RtfTextEdit;
class Table;
class UserSettings;

// The built-in text editor: a small word processor for a file (RTF or plain text), such as
// a page layout, or for an RTF memo field of a table record. The opener sets a file name or a
// memo field before showing it. A memo is written back into the record (in edit mode) on
// saving; the opener's own save stores the record.
class TRtfEditor : public QDialog {
    Q_OBJECT

public:
    explicit TRtfEditor(QWidget *parent = nullptr, UserSettings *settings = nullptr);
    ~TRtfEditor() override;

    static inline const QString untitled = QStringLiteral("Naamloos");

    void setFileName(const QString &fileName);
    void setMemoField(Table *table, const QString &field);
    // Where the open and save dialogs start; the program's folder by default.
    void setOpenDirectory(const QString &directory) { m_openDirectory = directory; }
    QString openDirectory() const { return m_openDirectory; }

    QString documentName() const { return m_name; }
    bool isMemoMode() const { return !m_table.isNull(); }
    bool isModified() const;
    bool isPlainText() const { return m_plainText; }
    RtfTextEdit *editor() const { return m_text; }
    RtfRuler *ruler() const { return m_ruler; }
    QFontComboBox *fontNameBox() const { return m_fontName; }
    QSpinBox *fontSizeBox() const { return m_fontSize; }
    QLabel *positionPanel() const { return m_position; }
    QLabel *modifiedPanel() const { return m_modified; }

    // The menu and toolbar commands.
    void newDocument();
    void openDocument();
    bool save();
    bool saveAs();
    void print();
    bool printTo(QPrinter &printer);
    void chooseFont();
    void openDroppedFile(const QString &fileName);
    // Asks "Wijzigingen opslaan in %s?" for a modified document; false when the user cancels
    // or the document could not be saved.
    bool confirmLeave();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildMenuAndToolBar();
    QAction *addCommand(const QString &name, const QString &caption, const QString &hint, const QKeySequence &shortcut = {});
    void loadDocument();
    bool loadFile(const QString &fileName, bool readOnly = false);
    bool writeFile(const QString &fileName, bool plainText);
    void setDocumentName(const QString &name);
    void updateCaption();
    void updateFromSelection();
    void updatePosition();
    void updateModified();
    void applyCharFormat(const QTextCharFormat &format);
    void applyAlignment(Qt::Alignment alignment);
    void toggleBullet(bool on);
    void applyIndents(int marker);
    void resetDocument();

    UserSettings *m_settings;
    std::unique_ptr<UserSettings> m_ownSettings;
    RtfTextEdit *m_text;
    RtfRuler *m_ruler;
    QFontComboBox *m_fontName;
    QSpinBox *m_fontSize;
    QLabel *m_position;
    QLabel *m_modified;
    QLabel *m_hint;
    QString m_name;
    QString m_openDirectory;
    QPointer<Table> m_table;
    QString m_field;
    QString m_memoCopy;
    bool m_plainText = false;
    bool m_utf8 = false;
    bool m_crlf = false;
    bool m_updating = false;
    bool m_loaded = false;
};
