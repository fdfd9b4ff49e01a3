#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// The one way the program writes a file that a user names or that is read back later (PDF,
// RTF, text, CSV, zip, layouts, settings data).
//
// - The target is checked first: never an SQLite database (our tables) or its journal, never a
//   file that a protected directory (the data directory) reserves for its tables, never a
//   directory, device, pipe or read-only file. A symbolic link is followed to the file it names.
// - The bytes go to a temporary file beside the target. Every write is checked (a short write
//   is an error, also when the caller ignores the count); commit() flushes and syncs it and
//   renames it over the target in one step, keeping the old file's permissions.
// - On any failure the old file stays as it was, the temporary file is removed and errorText()
//   holds a Dutch message that names the file.
//
//     OutputFile out(path);
//     if (!out.open() || out.write(bytes) != bytes.size() || !out.commit())
//         Dlg::error(out.errorText());
//
//     QString problem;                                   // or in one call
//     if (!OutputFile::writeFile(path, bytes, &problem)) ...
//
// It is a QIODevice, so QTextStream, QPdfWriter and the like can write into it. A writer that
// needs a path of its own (libzip, SQLite) writes to temporaryPath() after open() and then
// calls commit(). Mode::CreateNew claims a name that does not exist yet (backup names): open()
// fails with nameTaken() when another file or run has it; the claim is held under a lock until
// commit() or discard(), and removeStaleClaims() clears the empty claims of killed runs.
// Temporary files of a killed run (".NAME.~wendolin-PID-N…") are removed by the next write to
// the same target.
class OutputFile final : public QIODevice {
public:
    enum class Mode { Replace, CreateNew };

    explicit OutputFile(const QString &path, Mode mode = Mode::Replace);
    ~OutputFile() override;  // discards unless committed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Checks the target and creates the temporary file; only write-only modes.
    bool open(OpenMode mode = WriteOnly) override;
    bool commit();
    void discard();

    QString path() const { return m_path; }           // as given
    QString targetPath() const { return m_target; }   // after following links; valid after open()
    QString temporaryPath() const;                    // for writers that open the file themselves
    QString errorText() const { return m_error; }
    bool nameTaken() const { return m_nameTaken; }    // CreateNew: the name exists already

    // Written from front to back: the only position to seek is the current one.
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }

    // Writes data to path under the rule; on failure problem holds the Dutch message.
    static bool writeFile(const QString &path, const QByteArray &data, QString *problem);

    // Why path may not be written, in Dutch; empty when it may.
    static QString refusal(const QString &path);

    // Reserves the files of a directory whose names isReserved accepts (the data directory and
    // its tables). Registered once per directory; lasts for the process.
    using NameCheck = bool (*)(const QString &fileName);
    static void protectDirectory(const QString &directory, NameCheck isReserved);

    // Removes empty files of the directory matching the patterns that no running claim holds.
    static void removeStaleClaims(const QString &directory, const QStringList &patterns);

    // A name beside target for scratch work of this process (".NAME.~wendolin-PID-tag"), which
    // removeStaleScratch() clears once the process has ended.
    static QString scratchPath(const QString &target, const QString &tag);
    // Removes the temporary and scratch files of ended processes from the directory.
    static void removeStaleScratch(const QString &directory);

    // Flushes a file or a directory (after a rename in it) to disk.
    static bool sync(const QString &path);

    // Gives a file the permission bits of another, as they stand in the file system.
    static bool copyPermissions(const QString &from, const QString &to);

    // A short Dutch description of a system error number (disk full, no rights, …).
    static QString systemErrorText(int errorNumber);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(const QString &reason);
    bool failSystem(int errorNumber);
    bool flushBuffer();
    void removeStaleTemporaries() const;
    void releaseClaim(bool removeIt);

    QString m_path;
    QString m_target;
    QString m_temporary;
    Mode m_mode;
    int m_fd = -1;
    int m_claimFd = -1;
    unsigned m_permissions = 0;
    bool m_failed = false;
    bool m_committed = false;
    bool m_nameTaken = false;
    QString m_error;
    QByteArray m_buffer;
};
