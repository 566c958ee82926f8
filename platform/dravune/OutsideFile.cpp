/*
 * Opens files by name, checks what was really opened, and reads them under a byte cap or hands
 * them to a QFile. ReadAll and Open both start in OpenRegular, which returns the checked file in a
 * Descriptor, so a throw at a later step still closes it. TryReadAll wraps ReadAll and turns its
 * exception into a result.
 */
#include "platform/dravune/OutsideFile.h"

#include "platform/framework/Exceptions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tessaro {

namespace {

[[noreturn]] void Fail(const QString& path, const CString& reason)
{
    throw CFileException(CString(path), reason);
}

[[noreturn]] void FailErrno(const QString& path, int error)
{
    Fail(path, CString(std::strerror(error)));
}

// Owns a descriptor until it is closed or handed over.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    // The source is left holding -1, which its destructor skips, so one descriptor is closed once.
    Descriptor(Descriptor&& other) noexcept : m_fd(other.Release()) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Opens path without blocking (a FIFO with no writer would otherwise hold the caller in open) and
// returns the descriptor of a regular file, switched back to blocking reads; the size goes to size.
Descriptor OpenRegular(const QString& path, qint64& size)
{
    if (path.isEmpty())
        Fail(path, CString("no file name"));
    const QByteArray name = QFile::encodeName(path);
    int fd;
    // A signal can interrupt open before it finishes; EINTR therefore means try again, not
    // failure.
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        FailErrno(path, errno);
    Descriptor file(fd);
    struct stat info
    {};
    // The open descriptor is examined rather than the name, because the name could point at
    // something else by the time of a second lookup.
    if (::fstat(file.Get(), &info) != 0)
        FailErrno(path, errno);
    if (S_ISDIR(info.st_mode))
        Fail(path, CString("is a folder, not a file"));
    if (!S_ISREG(info.st_mode))
        Fail(path, CString("is not a regular file"));
    // Only O_NONBLOCK is cleared; the other status flags are written back as they were read.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        FailErrno(path, errno);
    size = static_cast<qint64>(info.st_size);
    return file;
}

CString TooLarge(qint64 size, qint64 maxBytes)
{
    return FormatString("the file is too large (%lld bytes; at most %lld are read)",
                        static_cast<long long>(size), static_cast<long long>(maxBytes));
}

} // namespace

QByteArray OutsideFile::ReadAll(const QString& path, qint64 maxBytes)
{
    qint64 size = 0;
    const Descriptor file = OpenRegular(path, size);
    if (size > maxBytes)
        Fail(path, TooLarge(size, maxBytes));
    // Read at most the cap plus one byte, so that a file that grows meanwhile is still caught.
    QByteArray data;
    // The reported size is only a first guess. With 0 the loop finds the buffer full at once and
    // grows it before the first read.
    data.resize(static_cast<qsizetype>(size));
    qint64 done = 0;
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows by up to 64 KiB and
        // reading goes on until read returns 0. With a cap of 100 and a 100-byte file, the buffer
        // grows to 101: a read of 0 bytes ends the loop normally, while one more byte makes done
        // 101 and the file is refused below.
        if (done == data.size()) {
            if (done > maxBytes)
                break;
            data.resize(static_cast<qsizetype>(std::min(maxBytes + 1, done + qint64(64) * 1024)));
        }
        const ssize_t got = ::read(file.Get(), data.data() + done, static_cast<size_t>(data.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            FailErrno(path, errno);
        }
        if (got == 0)
            break;
        done += got;
    }
    if (done > maxBytes)
        Fail(path, TooLarge(done, maxBytes));
    // Drops the unused tail of the last growth step.
    data.resize(static_cast<qsizetype>(done));
    return data;
}

bool OutsideFile::TryReadAll(const QString& path, qint64 maxBytes, QByteArray& data, QString* error)
{
    try {
        data = ReadAll(path, maxBytes);
        return true;
    } catch (const CException& failure) {
        data.clear();
        if (error)
            *error = failure.GetErrorMessage().toQString();
        return false;
    }
}

void OutsideFile::Open(QFile& file)
{
    // Taken before file.open, which leaves the QFile without a name; the error below still needs
    // it.
    const QString path = file.fileName();
    qint64 size = 0;
    Descriptor descriptor = OpenRegular(path, size);
    if (!file.open(descriptor.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        Fail(path, CString(file.errorString()));
    // From here the QFile closes the descriptor (AutoCloseHandle), so ownership is given up to
    // avoid a second close. When open fails this line is not reached and the Descriptor closes it.
    descriptor.Release();
}

// The answer holds only for the moment of the call; ReadAll and Open check again on the descriptor
// they opened.
bool OutsideFile::IsRegular(const QString& path)
{
    struct stat info
    {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

} // namespace tessaro
