#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

class DbGrid;
class QAction;
class QLabel;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class Table;
class UserSettings;

// Base of every window: a toolbar whose close button stays at the right edge, a status bar
// with the hint of the control under the mouse, Enter that moves on to the next field,
// closing only while "Sluiten" is enabled, minimising the whole program, and the layout of
// its grids and splitters kept in the user settings file under the window's name.
class TBasisForm : public QDialog {
    Q_OBJECT

public:
    explicit TBasisForm(QWidget *parent = nullptr);
    ~TBasisForm() override;

    QToolBar *toolBar() const { return m_toolBar; }
    QStatusBar *statusBar() const { return m_statusBar; }
    QLabel *hintPanel() const { return m_hintPanel; }
    // Where a derived window puts its controls, between the toolbar and the status bar.
    QVBoxLayout *clientLayout() const { return m_client; }
    // Toolbar controls go before this action, so the close button stays last.
    QAction *toolBarSpacer() const { return m_spacerAction; }
    void setMenuBar(QMenuBar *menuBar);
    QWidget *spacerWidget() const { return m_spacer; }

    bool enterMovesOn() const { return m_enterMovesOn; }
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }

    // The user settings file: the one set here, else the owning window's, else "Pendrako.ini"
    // in the user's configuration folder.
    void setUserSettings(UserSettings *settings) { m_settings = settings; }
    UserSettings &userSettings();
    QString settingsSection() const;

    // Grids and splitters whose layout is kept; restored when the window is first shown.
    void storeLayoutOf(DbGrid *grid);
    void storeLayoutOf(QSplitter *splitter);
    // "Herstellen": the stored layout is erased when the window closes.
    void requestLayoutReset() { m_layoutReset = true; }
    bool layoutResetRequested() const { return m_layoutReset; }

    // Opens the built-in text editor on a memo field of the table's current record.
    void StartEditor(Table &table, const QString &field);

    QAction *Action_Close;
    QToolButton *BtnExit;

public slots:
    void reject() override;

protected:
    // Whether a close request may close the window; derived windows call the base first.
    virtual bool canClose();
    // Closes the window (through the close rules) with the given dialog result.
    void closeWith(int result);
    virtual void saveLayout(UserSettings &settings, const QString &section);
    virtual void restoreLayout(const UserSettings &settings, const QString &section);
    virtual void Action_CloseExecute();

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

    bool m_fixedBorder = true;

private:
    void fixDateFormats();

    QVBoxLayout *m_layout;
    QVBoxLayout *m_client;
    QToolBar *m_toolBar;
    QWidget *m_spacer;
    QAction *m_spacerAction;
    QStatusBar *m_statusBar;
    QLabel *m_hintPanel;
    bool m_enterMovesOn = true;
    UserSettings *m_settings = nullptr;
    std::unique_ptr<UserSettings> m_ownSettings;
    QList<QPointer<DbGrid>> m_grids;
    QList<QPointer<QSplitter>> m_splitters;
    bool m_layoutReset = false;
    bool m_shown = false;
    int m_closeResult = QDialog::Rejected;
};
