/*
 * Appends batches of trend records behind the header of a new or continued file, through one raw
 * descriptor. The constructor leaves m_fd open for appending and m_size at the end of the last
 * whole batch; AddRecords moves m_size on only after a complete write, so m_size is also where a
 * failed batch is cut back to. A failed write or sync sets m_failed for good: AddRecords then
 * throws and Close skips its sync. An m_fd of -1 means closed. System errors go through Fail,
 * which turns an errno value into the exception.
 */
#include "platform/zentaro/ThermoProbeTrendFilePathWriter.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/zentaro/ThermoProbeTrendDataBuffer.h"
#include "platform/zentaro/ThermoProbeTrendFileException.h"
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"

#include <QFile>
#include <QtDebug>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaro {

namespace {

// Milliseconds of a clock that changes of the wall time do not move, so only differences between
// two readings mean anything.
qint64 SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Compares the source names position by position, since records hold their values in that order:
// the same names in another order do not match. The values themselves are ignored.
bool SameSources(const std::vector<NorvalyMeasurementValue>& a, const std::vector<NorvalyMeasurementValue>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].source != b[i].source)
            return false;
    return true;
}

} // namespace

ThermoProbeTrendFilePathWriter::ThermoProbeTrendFilePathWriter(
    const CString& path, const std::vector<NorvalyMeasurementValue>& format, int fileFormat, int append,
    Clock clock)
    : m_path(path), m_fileFormat(fileFormat == ThermoProbeTrendFileCsv ? ThermoProbeTrendFileCsv
                                                                       : ThermoProbeTrendFileBinary),
      m_valueCount(int(format.size())), m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds))
{
    AtomicFile::IgnoreFileSizeSignal();
    // The reader refuses a header beyond these same limits, so they are checked before the path is
    // touched.
    if (int(format.size()) > ThermoProbeTrendFileFormat::MaxValueCount)
        throw ThermoProbeTrendFileException(FormatString("%s: a trend file holds at most %d measurements.",
                                                         path.GetString(),
                                                         ThermoProbeTrendFileFormat::MaxValueCount),
                                            ThermoProbeTrendFileException::Records);
    for (const NorvalyMeasurementValue& value : format)
        if (value.source.GetLength() > ThermoProbeTrendFileFormat::MaxSourceBytes)
            throw ThermoProbeTrendFileException(
                FormatString("%s: the measurement name \"%.40s...\" is too long.", path.GetString(),
                             value.source.GetString()),
                ThermoProbeTrendFileException::Records);
    // The destructor does not run when a constructor throws, so a descriptor opened on the way is
    // closed here.
    try {
        // With append set, a path that does not exist yet falls through to CreateNew.
        if (!append || !OpenExisting(format))
            CreateNew(format);
    } catch (...) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        throw;
    }
    m_lastSync = m_clock();
}

ThermoProbeTrendFilePathWriter::~ThermoProbeTrendFilePathWriter()
{
    try {
        Close();
    } catch (const CException& error) {
        qWarning("%s", error.what());
    }
}

void ThermoProbeTrendFilePathWriter::CreateNew(const std::vector<NorvalyMeasurementValue>& format)
{
    const QByteArray header = m_fileFormat == ThermoProbeTrendFileCsv
                                  ? ThermoProbeTrendFileFormat::EncodeCsvHeader(format)
                                  : ThermoProbeTrendFileFormat::EncodeBinaryHeader(format);
    try {
        AtomicFile file(m_path.toQString());
        file.Write(header);
        file.CommitNew();
    } catch (const CFileException& error) {
        throw ThermoProbeTrendFileException(error.GetErrorMessage(), ThermoProbeTrendFileException::Open);
    }
    ++m_syncCount;
    // There is no O_CREAT, because CommitNew has already put the file at this path. O_APPEND sends
    // each write to the current end of the file, which also holds after a cut.
    m_fd = ::open(QFile::encodeName(m_path.toQString()).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_fd < 0)
        Fail(ThermoProbeTrendFileException::Open, "cannot open the file", errno);
    m_size = header.size();
}

bool ThermoProbeTrendFilePathWriter::OpenExisting(const std::vector<NorvalyMeasurementValue>& format)
{
    // Read access is needed because the check of the header and records runs over the same
    // descriptor that later appends. With O_APPEND the read position the check leaves behind does
    // not matter.
    m_fd = ::open(QFile::encodeName(m_path.toQString()).constData(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (m_fd < 0) {
        if (errno == ENOENT)
            return false;
        Fail(ThermoProbeTrendFileException::Open, "cannot open the file", errno);
    }
    // Only a regular file is continued: reading a FIFO or a device for its header would wait for a
    // writer that may never come, or never end.
    struct stat info
    {};
    // The errno value is kept now because the close below may change it.
    const int statError = ::fstat(m_fd, &info) == 0 ? 0 : errno;
    if (statError != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        if (statError != 0)
            Fail(ThermoProbeTrendFileException::Open, "cannot read the file", statError);
        throw ThermoProbeTrendFileException(
            FormatString("%s: the file cannot be continued: it is no regular file.", m_path.GetString()),
            ThermoProbeTrendFileException::Open);
    }
    QFile file;
    // DontCloseHandle leaves the descriptor with the writer when the local QFile goes. The QFile
    // is declared before the reader, which points to it and so must be destroyed first.
    if (!file.open(m_fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        Fail(ThermoProbeTrendFileException::Open, "cannot read the file", EIO);
    std::unique_ptr<ThermoProbeTrendFileReader> reader;
    try {
        reader = ThermoProbeTrendFileReader::Create(file, m_path);
        // The records are scanned only once format and sources match. A mismatch drops the reader
        // and so ends in the same refusal as a damaged header, before anything in the file is
        // changed.
        if (reader->GetFileFormat() == m_fileFormat && SameSources(reader->GetFormat(), format))
            reader->Scan();
        else
            reader.reset();
    } catch (const CFormatException&) {
        reader.reset();
    } catch (const CFileException& error) {
        ::close(m_fd);
        m_fd = -1;
        throw ThermoProbeTrendFileException(error.GetErrorMessage(), ThermoProbeTrendFileException::Open);
    }
    if (!reader) {
        ::close(m_fd);
        m_fd = -1;
        throw ThermoProbeTrendFileException(
            FormatString("%s: the file cannot be continued: it is no %s trend file of these measurements.",
                         m_path.GetString(), m_fileFormat == ThermoProbeTrendFileCsv ? "CSV" : "binary"),
            ThermoProbeTrendFileException::Append);
    }
    m_size = reader->GetGoodSize();
    if (reader->HasDamagedTail()) {
        // What a crash left of an unfinished batch goes, so the next batch follows the last good one.
        if (::ftruncate(m_fd, m_size) != 0)
            Fail(ThermoProbeTrendFileException::Open, "cannot cut the damaged end of the file", errno);
        // Puts the cut on the disk before a new batch is written where the damaged bytes stood.
        Sync();
    }
    return true;
}

void ThermoProbeTrendFilePathWriter::AddRecords(const ThermoProbeTrendDataBuffer& buffer, int first,
                                                int count)
{
    if (m_fd < 0 || m_failed)
        throw ThermoProbeTrendFileException(FormatString("%s: the trend file is closed.", m_path.GetString()),
                                            ThermoProbeTrendFileException::Write);
    // The count is compared with what remains after first because first + count could overflow:
    // first 1 with count 2147483647 would wrap an int.
    if (buffer.GetValueCount() != m_valueCount || first < 0 || count < 0 || first > buffer.GetRecordCount() ||
        count > buffer.GetRecordCount() - first)
        throw ThermoProbeTrendFileException(
            FormatString("%s: the records do not fit the trend file's measurements.", m_path.GetString()),
            ThermoProbeTrendFileException::Records);
    if (count == 0)
        return;
    // The whole batch is encoded before the first write, so a record that cannot be encoded throws
    // while the file is still unchanged.
    const QByteArray data = m_fileFormat == ThermoProbeTrendFileCsv
                                ? ThermoProbeTrendFileFormat::EncodeCsvRecords(buffer, first, count)
                                : ThermoProbeTrendFileFormat::EncodeBinaryBlocks(buffer, first, count);
    // A batch may be partly written when this fails. With m_size 1000 and 120 of 200 bytes
    // written, the file stands at 1120 and is cut back to 1000. The error is held in a variable
    // because ftruncate may overwrite errno.
    if (const int error = AtomicFile::WriteFully(m_fd, data.constData(), data.size())) {
        m_failed = true;
        // Cut off what was written of the batch, so the file ends with its last whole batch.
        if (::ftruncate(m_fd, m_size) != 0)
            qWarning("%s: cannot cut a failed batch: %s", m_path.GetString(), std::strerror(errno));
        Fail(ThermoProbeTrendFileException::Write, "cannot write the trend records", error);
    }
    m_size += data.size();
    // With the last sync at 5000, a batch that ends at 65000 is synced, one that ends at 64999 is
    // not.
    if (m_clock() - m_lastSync >= SyncIntervalMs)
        Sync();
}

void ThermoProbeTrendFilePathWriter::Sync()
{
    // After a failed fdatasync a later one can succeed although the lost pages never reached the
    // disk, so the writer stops for good instead of trying again.
    if (::fdatasync(m_fd) != 0) {
        m_failed = true;
        Fail(ThermoProbeTrendFileException::Write, "cannot sync the file", errno);
    }
    m_lastSync = m_clock();
    ++m_syncCount;
}

void ThermoProbeTrendFilePathWriter::Close()
{
    if (m_fd < 0)
        return;
    // The member is reset before anything can throw, so a second call, such as the destructor's
    // after a failed Close, returns at once and cannot close a descriptor number that has been
    // reused.
    const int fd = m_fd;
    int error = 0;
    if (!m_failed && ::fdatasync(fd) != 0)
        error = errno;
    else if (!m_failed)
        ++m_syncCount;
    m_fd = -1;
    // The first error is the one reported: a close that fails after a failed sync does not replace
    // it.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        Fail(ThermoProbeTrendFileException::Write, "cannot close the file", error);
}

// The error comes in as an argument, so it is fixed before the formatting here can disturb errno.
void ThermoProbeTrendFilePathWriter::Fail(int code, const char* what, int error)
{
    throw ThermoProbeTrendFileException(
        FormatString("%s: %s: %s", m_path.GetString(), what, std::strerror(error)),
        ThermoProbeTrendFileException::Code(code));
}

} // namespace tessaro
