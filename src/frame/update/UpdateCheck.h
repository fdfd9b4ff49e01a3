#pragma once

#include "frame/update/UpdateConfig.h"
#include "frame/update/UpdateInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class DiagnosticLog;
class UpdateCheckView;

// Asks the update server whether a later version exists and, when the user wants it, downloads
// it and starts it. Only HTTPS is used; the download is started only when its SHA-256 equals
// the checksum published with the update information.
class UpdateCheck {
public:
    enum class Outcome {
        Failed,     // reported with the download-error message
        NoUpdate,
        Declined,   // the user did not want the update
        NotStarted, // downloaded and kept, but not started (reported with the file's place)
        Started,    // the new version runs; the program should end
    };
    // Starts a program with arguments (no shell); false when it could not be started.
    using ProgramRunner = std::function<bool(const QString &program, const QStringList &arguments)>;
    // The folder to download into; empty when none could be made.
    using FolderProvider = std::function<QString()>;

    UpdateCheck(const UpdateConfig &config, UpdateCheckView &view);

    void setProgramRunner(ProgramRunner runner) { m_runProgram = std::move(runner); }
    void setDownloadFolder(FolderProvider folder) { m_downloadFolder = std::move(folder); }
    void setLog(DiagnosticLog *log) { m_log = log; }

    Outcome run();

    const UpdateInfo &info() const { return m_info; }

private:
    bool fetchInformation();
    bool fetchPage(const QUrl &address, QByteArray &page);
    bool wantsUpdate();
    Outcome downloadAndStart();
    bool download(const QUrl &address, const QString &fileName);
    Outcome start(const QString &fileName);
    Outcome fail(const QString &reason);

    static bool startDetached(const QString &program, const QStringList &arguments);
    static QString makePrivateFolder();

    UpdateConfig m_config;
    UpdateCheckView &m_view;
    ProgramRunner m_runProgram;
    FolderProvider m_downloadFolder;
    DiagnosticLog *m_log = nullptr;

    UpdateInfo m_info;
    QUrl m_informationAddress; // after an mxRedirection
    QByteArray m_informationPage;
};
