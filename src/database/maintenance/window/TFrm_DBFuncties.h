#pragma once

#include "database/maintenance/window/MailHandOff.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class DatabaseMaintenance;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TDm_DBFuncties;
class WindowProgress;

// The database functions window: one maintenance operation (re-index, rebuild, convert, CSV
// export, verify, backup or restore) on the tables the user ticks. Each ticked line shows the
// operation and its result, "Uitgevoerd" or "NIET SUCCESVOL!!!"; reasons follow in one message.
class TFrm_DBFuncties final : public QDialog {
    Q_OBJECT

public:
    enum Operation {
        Indexeren = 0,
        Herbouwen = 1,
        Converteren = 4,
        Exporteren = 6,
        Controleren = 7,
        Veiligstellen = 8,
        Terugzetten = 9,
    };

    TFrm_DBFuncties(DatabaseMaintenance &maintenance, int operation, QWidget *parent = nullptr);
    ~TFrm_DBFuncties() override;

    // The main window's opener: creates the window, shows it with showModal() and frees it.
    static void open(TDm_DBFuncties &dbf, int operation, QWidget *owner);
    static bool isOperation(int operation);
    static QString operationName(int operation);  // "Indexeren", "Repareren", ...

    int operation() const { return m_operation; }
    bool isRunning() const { return m_running; }
    void setMailHandOff(MailHandOff mail) { m_mail = std::move(mail); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();
    QWidget *buildDirectoryChooser();
    QWidget *buildArchiveField(bool save);
    QPushButton *addButton(const QString &caption, const QString &name);
    QWidget *operationControl() const;

    void showIdleButtons();
    void updateButtons();
    QList<int> tickedRows() const;
    void setLineText(int row, const QString &result = {});
    void beginRun(bool withProgress);
    void endRun();
    void noteResult(int row, bool succeeded, const QString &detail);
    void reportProblems();

    void StartClick();
    void StopClick();
    void AllesClick();
    void GeenClick();
    void EMailClick();
    void DirectoryButtonClick();
    void ArchiveButtonClick();
    void ArchiveNameChanged(const QString &text);
    void SaveFieldExit();
    void DirectoryFieldExit();

    void runTables();
    void runBackup();
    void runRestore();
    bool work(int k);

    DatabaseMaintenance &m_maintenance;
    const int m_operation;
    bool m_ready = false;
    bool m_stop = false;
    bool m_running = false;
    QString m_exportDirectory;
    QString m_archiveName;
    QString m_writtenArchive;  // the last backup written, for "E-Mail"
    QStringList m_problems;
    QStringList m_notes;
    MailHandOff m_mail;

    QListWidget *m_list = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QWidget *m_directoryChooser = nullptr;
    QLineEdit *m_directoryEdit = nullptr;
    QWidget *m_archiveField = nullptr;
    QLineEdit *m_archiveEdit = nullptr;
    QPushButton *m_einde = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_alles = nullptr;
    QPushButton *m_geen = nullptr;
    QPushButton *m_email = nullptr;
    QWidget *m_toolbar = nullptr;
    std::unique_ptr<WindowProgress> m_progress;
};
