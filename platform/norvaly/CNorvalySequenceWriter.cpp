#include "platform/norvaly/CNorvalySequenceWriter.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/ThermoRecord.h"

#include <QFile>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace tessaro {

namespace {

// Syncs the folder that holds the file, so that the new name survives a power loss.
int SyncFolder(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : path.left(slash);
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return result;
}

} // namespace

CNorvalySequenceWriter::~CNorvalySequenceWriter()
{
    try {
        Close();
    } catch (const CException&) {
        // The frames written stay readable by the scan of a file without trailer.
    }
}

void CNorvalySequenceWriter::Create(const CString& path, int compressionLevel)
{
    Cancel();
    AtomicFile::IgnoreFileSizeSignal();
    m_path = path;
    m_level = compressionLevel;
    m_synced.store(0, std::memory_order_release);
    if (path.IsEmpty())
        throw CFileException(path, CString("no file name"));
    const QByteArray name = QFile::encodeName(path.toQString());
    // O_EXCL: a recording never replaces an existing file (nor follows a link put in its place).
    m_fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw CFileException(path, CString(qt_error_string(errno)));
    if (const int error = SyncFolder(name); error != 0) {
        Cancel();
        throw CFileException(path, CString(qt_error_string(error)));
    }
    Write(CNorvalySequenceFile::MakeFileHeader(CNorvalySequenceFile::Version));
}

void CNorvalySequenceWriter::Fail(int error)
{
    // Cut back to the last whole frame: a partial record at the end would only be skipped by the
    // scan, but the frames before must not depend on that.
    if (m_fd >= 0 && ftruncate(m_fd, off_t(m_position)) == 0)
        fdatasync(m_fd);
    CloseDescriptor();
    m_entries.clear();
    throw CFileException(m_path, CString(qt_error_string(error)));
}

void CNorvalySequenceWriter::CloseDescriptor()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void CNorvalySequenceWriter::Write(const QByteArray& bytes)
{
    if (const int error = AtomicFile::WriteFully(m_fd, bytes.constData(), bytes.size()); error != 0)
        Fail(error);
    m_position += std::uint64_t(bytes.size());
}

void CNorvalySequenceWriter::AddFrame(const CThermo& frame)
{
    if (m_fd < 0)
        throw CFileException(m_path, CString("the sequence file is not open for writing"));
    if (m_entries.size() >= std::numeric_limits<std::uint32_t>::max())
        throw CCustomException("Sequence has too many frames");
    QByteArray record;
    // Frames of a sequence are read far more often than written: zstd decompresses several times
    // faster than zlib.
    ThermoRecord::Write(frame, record, 0, m_level, ThermoRecord::CodecZstd);
    const QDateTime time = frame.UTCDateTime();
    const std::int64_t ms =
        time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<std::int64_t>::min();
    // Header and record go in one write, so that a crash leaves at most one incomplete record.
    QByteArray bytes = CNorvalySequenceFile::MakeFrameHeader(record, ms);
    bytes.append(record);
    const std::uint64_t offset = m_position + std::uint64_t(CNorvalySequenceFile::FrameHeaderSize);
    Write(bytes);
    m_entries.push_back(Entry{offset, std::uint64_t(record.size()), ms});
}

void CNorvalySequenceWriter::Sync()
{
    if (m_fd < 0)
        return;
    if (fdatasync(m_fd) != 0)
        Fail(errno);
    m_synced.store(int(m_entries.size()), std::memory_order_release);
}

void CNorvalySequenceWriter::Close()
{
    if (m_fd < 0)
        return;
    QByteArray tail;
    NorvalyByteWriter w(tail);
    for (const Entry& entry : m_entries) {
        w.U64(entry.offset);
        w.U64(entry.length);
        w.I64(entry.time);
    }
    w.U64(m_position);
    w.U32(std::uint32_t(m_entries.size()));
    w.U32(0);
    tail.append(CNorvalySequenceFile::TrailerMagic, 8);
    Write(tail);
    if (fdatasync(m_fd) != 0)
        Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0)
        throw CFileException(m_path, CString(qt_error_string(errno)));
    m_synced.store(int(m_entries.size()), std::memory_order_release);
    m_entries.clear();
    m_position = 0;
}

void CNorvalySequenceWriter::Cancel()
{
    if (m_fd < 0)
        return;
    CloseDescriptor();
    unlink(QFile::encodeName(m_path.toQString()).constData());
    m_entries.clear();
    m_position = 0;
}

} // namespace tessaro
