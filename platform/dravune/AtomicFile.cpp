#include "platform/dravune/AtomicFile.h"

#include "platform/framework/Exceptions.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaro {

namespace {

// The system's text for an error number.
QString SystemReason(int error)
{
    char buffer[256];
    // The GNU strerror_r answers a pointer that may or may not be the buffer.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

// The folder part of a path as text (everything before the last separator), not cleaned.
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file a write to `path` replaces: a symbolic link is followed to the file it names, each
// relative link read from the link's own folder, as the system resolves it.
QByteArray ResolveLinks(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info = {};
        if (lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray link(qsizetype(info.st_size > 0 ? info.st_size : 256) + 1, Qt::Uninitialized);
        const ssize_t length = readlink(path.constData(), link.data(), std::size_t(link.size()));
        if (length <= 0 || length >= link.size())
            return path;
        link.truncate(qsizetype(length));
        path = link.startsWith('/') ? link : FolderOf(path) + '/' + link;
    }
    return path;
}

// Creates the folder and its missing parents one component after another, as `mkdir -p` does.
void MakeFolders(const QByteArray& folder)
{
    for (qsizetype at = folder.indexOf('/', 1); at >= 0; at = folder.indexOf('/', at + 1))
        mkdir(folder.left(at).constData(), 0777);
    mkdir(folder.constData(), 0777);
}

// Opens a new file of a free name beside the target with the given permissions; -1 with errno set
// when none can be made.
int OpenTemporary(const QByteArray& target, QByteArray& temporary, mode_t mode)
{
    // Room for the suffix within the longest file name.
    const QByteArray stem = FolderOf(target) + '/' + NameOf(target).left(240) + '.';
    for (int attempt = 0; attempt < 64; ++attempt) {
        temporary = stem + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16);
        const int fd = open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

void AtomicFile::IgnoreFileSizeSignal()
{
    struct sigaction current = {};
    if (sigaction(SIGXFSZ, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

AtomicFile::AtomicFile(const QString& path, Folder folder, NewFile newFile) : m_path(path)
{
    if (path.isEmpty())
        Fail(QStringLiteral("no file name"));
    IgnoreFileSizeSignal();
    m_target = ResolveLinks(QFile::encodeName(path));
    if (NameOf(m_target).isEmpty())
        Fail(EISDIR);
    struct stat existing = {};
    const bool replaces = stat(m_target.constData(), &existing) == 0;
    if (replaces && S_ISDIR(existing.st_mode))
        Fail(EISDIR);
    // A replaced file gets its own permissions below; until then the temporary file is private.
    const mode_t mode = replaces || newFile == NewFile::OwnerOnly ? 0600 : 0666;
    m_fd = OpenTemporary(m_target, m_temporary, mode);
    if (m_fd < 0 && errno == ENOENT && folder == Folder::Create) {
        MakeFolders(FolderOf(m_target));
        m_fd = OpenTemporary(m_target, m_temporary, mode);
    }
    if (m_fd < 0)
        Fail(errno);
    if (replaces && fchmod(m_fd, existing.st_mode & 07777) != 0)
        Fail(errno);
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        Discard();
}

void AtomicFile::Discard()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

void AtomicFile::Fail(int error)
{
    Fail(SystemReason(error), error);
}

void AtomicFile::Fail(const QString& reason, int error)
{
    m_failed = true;
    Discard();
    throw Failure(CString(m_path), CString(reason), error);
}

int AtomicFile::WriteFully(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

void AtomicFile::Write(const char* data, qint64 size)
{
    if (m_failed || m_committed || m_fd < 0)
        Fail(QStringLiteral("the file is not open for writing"));
    if (const int error = WriteFully(m_fd, data, size); error != 0)
        Fail(error);
}

void AtomicFile::WriteAt(qint64 position, const char* data, qint64 size)
{
    if (m_failed || m_committed || m_fd < 0)
        Fail(QStringLiteral("the file is not open for writing"));
    if (position < 0)
        Fail(EINVAL);
    while (size > 0) {
        const ssize_t written = pwrite(m_fd, data, std::size_t(size), off_t(position));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail(errno);
        if (written == 0)
            Fail(EIO);
        data += written;
        size -= written;
        position += written;
    }
}

void AtomicFile::Write(const QByteArray& data)
{
    Write(data.constData(), data.size());
}

void AtomicFile::Commit()
{
    Commit(true);
}

void AtomicFile::CommitNew()
{
    Commit(false);
}

void AtomicFile::Commit(bool replace)
{
    if (m_committed)
        return;
    if (m_failed || m_fd < 0)
        Fail(QStringLiteral("the file is not open for writing"));
    if (fsync(m_fd) != 0)
        Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0)
        Fail(errno);
    if (replace) {
        if (rename(m_temporary.constData(), m_target.constData()) != 0)
            Fail(errno);
    } else {
        // Fails with EEXIST when the target exists, so nothing is ever replaced. A file system
        // without that kind of rename gets a hard link, which fails the same way, and the
        // temporary name is removed once the target holds the file.
        if (renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, m_target.constData(), RENAME_NOREPLACE) !=
            0) {
            if (errno != EINVAL && errno != ENOSYS)
                Fail(errno);
            if (link(m_temporary.constData(), m_target.constData()) != 0)
                Fail(errno);
            unlink(m_temporary.constData());
        }
    }
    m_temporary.clear();
    m_committed = true;
}

void AtomicFile::WriteAll(const QString& path, const QByteArray& data, Folder folder)
{
    AtomicFile file(path, folder);
    file.Write(data);
    file.Commit();
}

bool AtomicFile::TryWriteAll(const QString& path, const QByteArray& data, QString* error, Folder folder)
{
    try {
        WriteAll(path, data, folder);
        return true;
    } catch (const CException& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace tessaro
