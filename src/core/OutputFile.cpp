#include "core/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes are gathered to this size before they reach the file (QPdfWriter writes in small pieces).
constexpr qsizetype bufferSize = 1 << 16;
// Room for the temporary suffix within a file name of at most 255 bytes.
constexpr qsizetype maxNameInTemporary = 180;
const QString temporaryMark = QStringLiteral(".~wendolin-");

struct ProtectedDirectory {
    QString path;  // absolute
    OutputFile::NameCheck isReserved;
};

QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<ProtectedDirectory> &registry()
{
    static QList<ProtectedDirectory> directories;
    return directories;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// The first bytes of every SQLite database file.
bool isSqliteDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString journalBase(const QString &path)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return path.chopped(qsizetype(std::strlen(suffix)));
    }
    return {};
}

// Follows symbolic links to the file they name; empty when a link leads nowhere.
QString resolvedTarget(const QString &path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A dangling link: write where it points, when that place is plain.
    const QString pointed = info.symLinkTarget();
    if (pointed.isEmpty() || QFileInfo(pointed).isSymLink())
        return {};
    return QFileInfo(pointed).absoluteFilePath();
}

QString reservedBy(const QString &absolutePath)
{
    const QFileInfo info(absolutePath);
    const QString directory = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (directory.isEmpty())
        return {};
    QMutexLocker lock(&registryMutex());
    for (const ProtectedDirectory &entry : registry()) {
        // Compared as the directories are now: either may have been created or linked since.
        if (entry.isReserved(info.fileName()) && QFileInfo(entry.path).canonicalFilePath() == directory)
            return entry.path;
    }
    return {};
}

QString temporaryPrefix(const QString &target)
{
    const QFileInfo info(target);
    return QLatin1Char('.') + info.fileName().left(maxNameInTemporary) + temporaryMark;
}

bool processIsGone(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes files named "<prefix>PID-…" whose process has ended.
void removeOfEndedProcesses(const QString &directory, const QString &prefix)
{
    QDir dir(directory);
    const QStringList names = dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // ".NAME.~wendolin-PID-N" and what libzip makes of it (".NAME.~wendolin-PID-N.XXXXXX").
        const qsizetype mark = name.indexOf(temporaryMark);
        if (mark < 0)
            continue;
        bool ok = false;
        const qint64 pid = name.mid(mark + temporaryMark.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok && pid != qint64(::getpid()) && processIsGone(pid_t(pid)))
            QFile::remove(dir.filePath(name));
    }
}

} // namespace

OutputFile::OutputFile(const QString &path, Mode mode)
    : m_path(path), m_mode(mode)
{
}

OutputFile::~OutputFile()
{
    if (!m_committed)
        discard();
}

QString OutputFile::systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return QStringLiteral("de schijf is vol");
    case EDQUOT: return QStringLiteral("de schijfruimte van de gebruiker is op");
    case EFBIG: return QStringLiteral("het bestand wordt te groot");
    case EACCES:
    case EPERM: return QStringLiteral("geen toestemming om hier te schrijven");
    case EROFS: return QStringLiteral("de schijf is alleen te lezen");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("de map bestaat niet");
    case EISDIR: return QStringLiteral("dit is een map");
    case ENAMETOOLONG: return QStringLiteral("de naam is te lang");
    case EIO: return QStringLiteral("lees- of schrijffout van de schijf");
    case EEXIST: return QStringLiteral("het bestand bestaat al");
    case EXDEV: return QStringLiteral("het bestand ligt op een andere schijf");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("het bestand is in gebruik");
    default: return QStringLiteral("systeemfout %1").arg(errorNumber);
    }
}

void OutputFile::protectDirectory(const QString &directory, NameCheck isReserved)
{
    if (directory.isEmpty() || !isReserved)
        return;
    const QString absolute = QDir::cleanPath(QDir(directory).absolutePath());
    QMutexLocker lock(&registryMutex());
    for (const ProtectedDirectory &entry : registry()) {
        if (entry.path == absolute && entry.isReserved == isReserved)
            return;
    }
    registry().append({absolute, isReserved});
}

QString OutputFile::refusal(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QStringLiteral("Er is geen bestandsnaam opgegeven.");
    const QString target = resolvedTarget(path);
    if (target.isEmpty())
        return QStringLiteral("%1 verwijst naar een bestand dat niet bestaat.").arg(native(path));
    const QFileInfo info(target);
    if (info.exists() && !info.isFile())
        return info.isDir() ? QStringLiteral("%1 is een map, geen bestand.").arg(native(path))
                            : QStringLiteral("%1 is geen gewoon bestand en wordt niet beschreven.").arg(native(path));
    const QString base = journalBase(target);
    if ((info.exists() && isSqliteDatabase(target)) || (!base.isEmpty() && isSqliteDatabase(base)) || !reservedBy(target).isEmpty())
        return QStringLiteral("%1 is een tabelbestand van de gegevens en wordt niet overschreven.").arg(native(path));
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("Het bestand %1 kan niet worden geschreven: de map bestaat niet.").arg(native(path));
    // The mode counts also for a user whom the system would let write anyway.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite)))
        return QStringLiteral("%1 is alleen te lezen en wordt niet overschreven.").arg(native(path));
    return {};
}

bool OutputFile::fail(const QString &reason)
{
    m_error = reason;
    m_failed = true;
    return false;
}

bool OutputFile::failSystem(int errorNumber)
{
    return fail(QStringLiteral("Het bestand %1 kan niet worden geschreven: %2.").arg(native(m_path), systemErrorText(errorNumber)));
}

void OutputFile::removeStaleTemporaries() const
{
    removeOfEndedProcesses(QFileInfo(m_target).absolutePath(), temporaryPrefix(m_target));
}

void OutputFile::removeStaleScratch(const QString &directory)
{
    removeOfEndedProcesses(directory, QStringLiteral(".*") + temporaryMark);
}

QString OutputFile::scratchPath(const QString &target, const QString &tag)
{
    const QFileInfo info(target);
    return info.absoluteDir().filePath(temporaryPrefix(target) + QString::number(::getpid()) + QLatin1Char('-') + tag);
}

bool OutputFile::open(OpenMode mode)
{
    if (isOpen() || m_fd >= 0)
        return fail(QStringLiteral("Het bestand %1 is al geopend.").arg(native(m_path)));
    if (mode & ReadOnly)
        return fail(QStringLiteral("Het bestand %1 kan alleen geschreven worden.").arg(native(m_path)));
    m_failed = false;
    m_nameTaken = false;
    m_error.clear();
    if (m_mode == Mode::CreateNew && QFileInfo(m_path).exists()) {
        m_nameTaken = true;
        return failSystem(EEXIST);
    }
    if (const QString reason = refusal(m_path); !reason.isEmpty())
        return fail(reason);
    m_target = resolvedTarget(m_path);

    struct stat existing {};
    const bool exists = ::stat(encoded(m_target).constData(), &existing) == 0;
    if (m_mode == Mode::CreateNew) {
        m_claimFd = ::open(encoded(m_target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_claimFd < 0) {
            m_nameTaken = errno == EEXIST;
            return failSystem(errno);
        }
        ::flock(m_claimFd, LOCK_EX);
        struct stat claimed {};
        ::fstat(m_claimFd, &claimed);
        m_permissions = claimed.st_mode & 07777;
    } else if (exists) {
        m_permissions = existing.st_mode & 07777;
    }

    removeStaleTemporaries();
    const QString prefix = QFileInfo(m_target).absoluteDir().filePath(temporaryPrefix(m_target)) + QString::number(::getpid());
    for (int n = 0; m_fd < 0; ++n) {
        m_temporary = prefix + QLatin1Char('-') + QString::number(n);
        m_fd = ::open(encoded(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || n > 1000)) {
            const int error = errno;
            m_temporary.clear();
            releaseClaim(true);
            return failSystem(error);
        }
    }
    // A new file gets what the user's umask gives any new file.
    struct stat created {};
    if (m_mode == Mode::Replace && !exists && ::fstat(m_fd, &created) == 0)
        m_permissions = created.st_mode & 07777;
    m_buffer.reserve(bufferSize);
    return QIODevice::open(mode | Unbuffered);
}

QString OutputFile::temporaryPath() const { return m_temporary; }

qint64 OutputFile::writeData(const char *data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return -1;
    if (m_buffer.size() + size > bufferSize && !flushBuffer())
        return -1;
    if (size >= bufferSize) {
        m_buffer.append(data, size);
        return flushBuffer() ? size : -1;
    }
    m_buffer.append(data, size);
    return size;
}

bool OutputFile::flushBuffer()
{
    const char *data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_buffer.clear();
            return failSystem(errno);
        }
        if (written == 0) {
            m_buffer.clear();
            return failSystem(ENOSPC);
        }
        data += written;
        left -= written;
    }
    m_buffer.clear();
    return true;
}

bool OutputFile::commit()
{
    if (m_committed)
        return true;
    if (m_fd < 0 || m_temporary.isEmpty()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Het bestand %1 is niet geopend.").arg(native(m_path));
        return false;
    }
    const auto failAndDiscard = [this](int errorNumber) {
        failSystem(errorNumber);
        const QString kept = m_error;
        discard();
        m_error = kept;
        return false;
    };
    if (m_failed || !flushBuffer()) {
        const QString kept = m_error;
        discard();
        m_error = kept;
        m_failed = true;
        return false;
    }
    if (::fsync(m_fd) != 0)
        return failAndDiscard(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return failAndDiscard(errno);
    // A writer of its own may have put a new file in the temporary file's place.
    if (!sync(m_temporary))
        return failAndDiscard(errno ? errno : EIO);
    if (::chmod(encoded(m_temporary).constData(), mode_t(m_permissions)) != 0)
        return failAndDiscard(errno);
    // The target may have changed into something else while it was written.
    const QFileInfo now(m_target);
    if (now.exists() && !now.isFile() && !now.isSymLink()) {
        const QString text = QStringLiteral("%1 is geen gewoon bestand en wordt niet beschreven.").arg(native(m_path));
        discard();
        return fail(text);
    }
    if (::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) != 0)
        return failAndDiscard(errno);
    m_temporary.clear();
    sync(QFileInfo(m_target).absolutePath());
    releaseClaim(false);
    m_committed = true;
    QIODevice::close();
    return true;
}

void OutputFile::releaseClaim(bool removeIt)
{
    if (m_claimFd < 0)
        return;
    if (removeIt) {
        // Only the empty file this run created, never one that took its name since.
        struct stat held {}, named {};
        if (::fstat(m_claimFd, &held) == 0 && ::stat(encoded(m_target).constData(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev && named.st_size == 0)
            ::unlink(encoded(m_target).constData());
    }
    ::close(m_claimFd);  // also releases the lock
    m_claimFd = -1;
}

void OutputFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(encoded(m_temporary).constData());
        m_temporary.clear();
    }
    m_buffer.clear();
    releaseClaim(true);
    if (isOpen())
        QIODevice::close();
}

bool OutputFile::writeFile(const QString &path, const QByteArray &data, QString *problem)
{
    OutputFile file(path);
    if (file.open() && file.write(data) == data.size() && file.commit())
        return true;
    if (problem)
        *problem = file.errorText();
    return false;
}

bool OutputFile::sync(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool OutputFile::copyPermissions(const QString &from, const QString &to)
{
    struct stat source {};
    return ::stat(encoded(from).constData(), &source) == 0 && ::chmod(encoded(to).constData(), source.st_mode & 07777) == 0;
}

void OutputFile::removeStaleClaims(const QString &directory, const QStringList &patterns)
{
    QDir dir(directory);
    const QStringList names = dir.entryList(patterns, QDir::Files);
    for (const QString &name : names) {
        const QByteArray path = encoded(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        // A claim still held by a running writer stays locked until its archive is in place.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_size == 0
            && ::stat(path.constData(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            ::unlink(path.constData());
        ::close(fd);
    }
}
