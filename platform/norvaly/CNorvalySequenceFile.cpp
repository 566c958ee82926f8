#include "platform/norvaly/CNorvalySequenceFile.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/ThermoRecord.h"

#include <QFileInfo>

#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <system_error>

namespace tessaro {

namespace {

const QByteArray SequenceMagic("CALVIRS\x1a", 8);
constexpr qint64 IndexEntrySize = 24;
// The scan reads a record's bytes for its check in pieces of this size.
constexpr qint64 ScanPiece = qint64(1) << 20;

// An index time (INT64_MIN: none; far outside what QDateTime holds: none).
QDateTime TimeOf(std::int64_t ms)
{
    if (ms != std::numeric_limits<std::int64_t>::min() && ms > -(std::int64_t(1) << 52) &&
        ms < (std::int64_t(1) << 52))
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return {};
}

// CRC-32 (zlib's and gzip's) of the bytes, continuing `crc` (0 to start). libdeflate computes it
// with carry-less multiplication, about three times as fast as zlib: every frame read is checked
// in full, so the check is a pass over the frame's bytes each time.
std::uint32_t Crc32(std::uint32_t crc, const char* bytes, qint64 length)
{
    return libdeflate_crc32(crc, bytes, std::size_t(length));
}

// The check of a version 3 frame: CRC-32 of the header's length and time, then of the record.
std::uint32_t FrameCrc(const char* lengthAndTime, const char* record, qint64 length)
{
    return Crc32(Crc32(0, lengthAndTime, 16), record, length);
}

struct RecoveryLog
{
    std::mutex mutex; // guards report and reported
    CNorvalySequenceFile::RecoveryReport report;
    std::set<QString> reported; // "<size>:<path>" of the files reported in this run
};

RecoveryLog& GetRecoveryLog()
{
    static RecoveryLog log;
    return log;
}

// Hands the text to the report once per file and size in a run (a file opened again and again,
// one frame at a time, does not flood the event log).
void ReportRecovery(const CString& path, qint64 size, const CString& text)
{
    RecoveryLog& log = GetRecoveryLog();
    CNorvalySequenceFile::RecoveryReport report;
    {
        std::scoped_lock lock(log.mutex);
        constexpr std::size_t MaxFiles = 256;
        if (log.reported.size() >= MaxFiles ||
            !log.reported.insert(QString::number(size) + ':' + path.toQString()).second)
            return;
        report = log.report;
    }
    if (report)
        report(text);
    else
        std::fprintf(stderr, "%s\n", text.GetString());
}

} // namespace

bool CNorvalySequenceFile::HasMagic(const QByteArray& head)
{
    return head.startsWith(SequenceMagic);
}

void CNorvalySequenceFile::SetRecoveryReport(RecoveryReport report)
{
    RecoveryLog& log = GetRecoveryLog();
    std::scoped_lock lock(log.mutex);
    log.report = std::move(report);
}

QByteArray CNorvalySequenceFile::MakeFileHeader(std::uint16_t version)
{
    QByteArray header = SequenceMagic;
    NorvalyByteWriter w(header);
    w.U16(version);
    w.U16(0);
    w.U32(0);
    return header;
}

QByteArray CNorvalySequenceFile::MakeFrameHeader(const QByteArray& record, std::int64_t utcMs)
{
    QByteArray header(FrameMagic, 8);
    NorvalyByteWriter w(header);
    w.U64(std::uint64_t(record.size()));
    w.I64(utcMs);
    w.U32(FrameCrc(header.constData() + 8, record.constData(), record.size()));
    return header;
}

std::shared_ptr<CNorvalySequenceFile> CNorvalySequenceFile::Open(const CString& path)
{
    std::shared_ptr<CNorvalySequenceFile> sequence(new CNorvalySequenceFile());
    sequence->m_path = path;
    QFile& file = sequence->m_file;
    file.setFileName(path.toQString());
    OutsideFile::Open(file);
    const qint64 size = file.size();
    const CString what = FormatString("Sequence file %s", path.GetString());
    auto fail = [&](const char* message) {
        throw CFormatException(FormatString("%s: %s", what.GetString(), message));
    };
    if (size < HeaderSize)
        fail("file too short");
    const QByteArray header = file.read(HeaderSize);
    if (!HasMagic(header))
        fail("not a sequence file");
    NorvalyByteReader headerReader(header.constData() + 8, header.size() - 8, what);
    const std::uint16_t version = headerReader.U16();
    if (version == 0 || version > Version)
        throw CFormatException(FormatString("%s: version %u is newer than this program reads (%u)",
                                            what.GetString(), unsigned(version), unsigned(Version)));
    sequence->m_version = version;
    const char* reason = nullptr;
    if (sequence->ReadIndex(size, what, reason))
        return sequence;
    if (version < 3)
        throw CFormatException(FormatString("%s: %s (file not completed?)", what.GetString(), reason));
    sequence->ScanRecords(size, what, reason);
    ReportRecovery(path, size, sequence->m_recoveryText);
    return sequence;
}

bool CNorvalySequenceFile::ReadIndex(qint64 size, const CString& what, const char*& reason)
{
    reason = "the frame index is missing";
    if (size < HeaderSize + TrailerSize || !m_file.seek(size - TrailerSize))
        return false;
    const QByteArray trailer = m_file.read(TrailerSize);
    if (trailer.size() != TrailerSize || !trailer.endsWith(QByteArray(TrailerMagic, 8)))
        return false;
    NorvalyByteReader t(trailer.constData(), trailer.size(), what);
    const std::uint64_t indexOffset = t.U64();
    const std::uint32_t frameCount = t.U32();
    reason = "frame index does not fit the file";
    if (indexOffset < std::uint64_t(HeaderSize) || indexOffset > std::uint64_t(size - TrailerSize) ||
        (std::uint64_t(size - TrailerSize) - indexOffset) != std::uint64_t(frameCount) * IndexEntrySize)
        return false;
    reason = "frame index truncated";
    if (!m_file.seek(qint64(indexOffset)))
        return false;
    const QByteArray index = m_file.read(qint64(frameCount) * IndexEntrySize);
    if (index.size() != qint64(frameCount) * IndexEntrySize)
        return false;
    // A version 3 record follows its frame header.
    const std::uint64_t firstRecord = std::uint64_t(HeaderSize + RecordHeaderSize());
    NorvalyByteReader r(index.constData(), index.size(), what);
    std::vector<Entry> entries;
    entries.reserve(frameCount);
    reason = "frame index entry out of range";
    for (std::uint32_t i = 0; i < frameCount; ++i) {
        const std::uint64_t offset = r.U64();
        const std::uint64_t length = r.U64();
        const std::int64_t ms = r.I64();
        if (offset < firstRecord || length < std::uint64_t(ThermoRecord::FixedSize) || offset > indexOffset ||
            length > indexOffset - offset)
            return false;
        entries.push_back(Entry{qint64(offset), qint64(length), TimeOf(ms)});
    }
    m_index = std::move(entries);
    return true;
}

void CNorvalySequenceFile::ScanRecords(qint64 size, const CString& what, const char* reason)
{
    m_index.clear();
    qint64 position = HeaderSize;
    const char* stop = nullptr; // why the scan ended before the end of the file
    QByteArray piece;
    while (position < size) {
        if (size - position < FrameHeaderSize || !m_file.seek(position)) {
            stop = "an incomplete frame header";
            break;
        }
        const QByteArray header = m_file.read(FrameHeaderSize);
        if (header.size() != FrameHeaderSize || !header.startsWith(QByteArray(FrameMagic, 8))) {
            stop = "no frame header";
            break;
        }
        NorvalyByteReader h(header.constData() + 8, FrameHeaderSize - 8, what);
        const std::uint64_t length = h.U64();
        const std::int64_t ms = h.I64();
        const std::uint32_t crc = h.U32();
        if (length < std::uint64_t(ThermoRecord::FixedSize)) {
            stop = "a frame header of a wrong length";
            break;
        }
        if (length > std::uint64_t(size - position - FrameHeaderSize)) {
            stop = "an incomplete frame";
            break;
        }
        std::uint32_t check = Crc32(0, header.constData() + 8, 16);
        for (qint64 left = qint64(length); left > 0;) {
            piece = m_file.read(std::min(left, ScanPiece));
            if (piece.isEmpty())
                break;
            check = Crc32(check, piece.constData(), piece.size());
            left -= piece.size();
        }
        if (std::uint32_t(check) != crc) {
            stop = "a frame failing its check";
            break;
        }
        m_index.push_back(Entry{position + FrameHeaderSize, qint64(length), TimeOf(ms)});
        position += FrameHeaderSize + qint64(length);
    }
    const int count = GetFrameCount();
    if (count == 0)
        throw CFormatException(FormatString("%s: %s, and no frame could be recovered (%s at byte %lld)",
                                            what.GetString(), reason, stop ? stop : "no frame",
                                            static_cast<long long>(position)));
    m_recoveryText =
        FormatString("%s was not completed, %s: frames 1 to %d recovered", what.GetString(), reason, count);
    if (stop)
        m_recoveryText +=
            FormatString(", the rest from byte %lld is lost (%s)", static_cast<long long>(position), stop);
}

QDateTime CNorvalySequenceFile::GetFrameTime(int index) const
{
    if (index < 0 || index >= GetFrameCount())
        return {};
    return m_index[std::size_t(index)].time;
}

bool CNorvalySequenceFile::IsFrameCached(int index) const
{
    std::scoped_lock lock(m_mutex);
    return IsCachedLocked(index);
}

bool CNorvalySequenceFile::IsCachedLocked(int index) const
{
    return std::any_of(m_cache.begin(), m_cache.end(), [index](const auto& e) { return e.first == index; });
}

void CNorvalySequenceFile::SetCacheSize(int frames)
{
    std::scoped_lock lock(m_mutex);
    m_cacheSize = std::max(0, frames);
    while (int(m_cache.size()) > m_cacheSize)
        m_cache.pop_back();
}

int CNorvalySequenceFile::GetCachedCount() const
{
    std::scoped_lock lock(m_mutex);
    return int(m_cache.size());
}

qint64 CNorvalySequenceFile::GetReadCount() const
{
    std::scoped_lock lock(m_mutex);
    return m_reads;
}

CNorvalySequenceFile::~CNorvalySequenceFile()
{
    {
        std::scoped_lock lock(m_mutex);
        m_closing = true;
        m_aheadQueue.clear();
    }
    m_readerWake.notify_all();
    if (m_reader.joinable())
        m_reader.join();
}

CThermoPtr CNorvalySequenceFile::LoadFrame(int index)
{
    if (index < 0 || index >= GetFrameCount())
        throw CCustomException(CCustomException::Formatted("%s: frame %d does not exist (%d frames)",
                                                           m_path.GetString(), index, GetFrameCount()));
    std::unique_lock lock(m_mutex);
    const bool forwards = m_lastAsked >= 0 && index == m_lastAsked + 1;
    m_lastAsked = index;
    // A frame being read ahead, or next in line for it, is waited for: it is cached then, or
    // (when its read failed) read here again, so that its error reaches this caller.
    m_aheadDone.wait(lock, [&] { return !IsAheadPending(index); });
    CThermoPtr frame = TakeCached(index);
    if (!frame) {
        const QByteArray bytes = ReadRecord(index);
        ++m_reads;
        frame = DecodeRecord(bytes);
        Cache(index, frame);
    }
    if (forwards)
        ReadAhead(index);
    return frame;
}

CThermoPtr CNorvalySequenceFile::TakeCached(int index)
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first == index) {
            auto entry = *it;
            m_cache.erase(it);
            m_cache.push_front(entry);
            return entry.second;
        }
    }
    return nullptr;
}

void CNorvalySequenceFile::Cache(int index, const CThermoPtr& frame)
{
    if (m_cacheSize <= 0)
        return;
    m_cache.emplace_front(index, frame);
    while (int(m_cache.size()) > m_cacheSize)
        m_cache.pop_back();
}

QByteArray CNorvalySequenceFile::ReadRecord(int index) const
{
    const Entry& entry = m_index[std::size_t(index)];
    // A version 3 record is read with its frame header and checked.
    const qint64 header = RecordHeaderSize();
    const qint64 length = header + entry.length;
    QByteArray bytes(length, Qt::Uninitialized);
    // Positioned reads leave the descriptor's position alone: the read-ahead thread reads without
    // the file's lock while callers take cached frames.
    const int descriptor = m_file.handle();
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(descriptor, bytes.data() + done, std::size_t(length - done),
                                    off_t(entry.offset - header + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CFileException(m_path, CString(std::strerror(errno)));
        if (got == 0)
            break;
        done += got;
    }
    if (done != length)
        throw CFormatException(FormatString("%s: frame %d truncated", m_path.GetString(), index));
    if (header > 0) {
        NorvalyByteReader h(bytes.constData() + 8, FrameHeaderSize - 8, m_path.GetString());
        const std::uint64_t recordLength = h.U64();
        h.I64();
        const std::uint32_t crc = h.U32();
        if (!bytes.startsWith(QByteArray(FrameMagic, 8)) || recordLength != std::uint64_t(entry.length) ||
            FrameCrc(bytes.constData() + 8, bytes.constData() + header, entry.length) != crc)
            throw CFormatException(
                FormatString("%s: frame %d is damaged (its check fails)", m_path.GetString(), index));
    }
    return bytes;
}

CThermoPtr CNorvalySequenceFile::DecodeRecord(const QByteArray& bytes) const
{
    const qint64 header = RecordHeaderSize();
    CThermoPtr frame = ThermoRecord::Read(bytes.constData() + header, bytes.size() - header, 0);
    frame->SetFileName(CString(QFileInfo(m_path.toQString()).fileName()));
    frame->UpdateContentFlags();
    return frame;
}

bool CNorvalySequenceFile::IsAheadPending(int index) const
{
    return index == m_aheadIndex || (m_readerRunning && std::find(m_aheadQueue.begin(), m_aheadQueue.end(),
                                                                  index) != m_aheadQueue.end());
}

void CNorvalySequenceFile::ReadAhead(int index)
{
    // Requests of earlier steps are behind the caller now (a caller waiting for one reads it).
    if (!m_aheadQueue.empty()) {
        m_aheadQueue.clear();
        m_aheadDone.notify_all();
    }
    const int last = std::min(GetFrameCount() - 1, index + std::min(ReadAheadFrames, m_cacheSize - 1));
    for (int next = index + 1; next <= last; ++next)
        if (next != m_aheadIndex && !IsCachedLocked(next))
            m_aheadQueue.push_back(next);
    if (m_aheadQueue.empty() || m_closing)
        return;
    if (m_readerRunning) {
        m_readerWake.notify_one();
        return;
    }
    // The thread of an earlier burst has left its loop (it takes the lock no more), or never ran.
    if (m_reader.joinable())
        m_reader.join();
    try {
        m_reader = std::thread([this] { ReadAheadLoop(); });
        m_readerRunning = true;
    } catch (const std::system_error&) {
        // No thread to be had: the caller reads each frame itself, as without read-ahead.
        m_aheadQueue.clear();
    }
}

void CNorvalySequenceFile::ReadAheadLoop()
{
    // A thread idle this long ends, so that files no longer stepped through keep no thread.
    constexpr auto IdleEnd = std::chrono::seconds(2);
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        if (m_aheadQueue.empty()) {
            if (!m_readerWake.wait_for(lock, IdleEnd, [&] { return m_closing || !m_aheadQueue.empty(); }))
                break;
            continue;
        }
        const int index = m_aheadQueue.front();
        m_aheadQueue.pop_front();
        if (m_cacheSize <= 0 || IsCachedLocked(index)) {
            m_aheadDone.notify_all(); // a caller waiting for it finds it cached, or reads it
            continue;
        }
        m_aheadIndex = index;
        // Read, checked and decoded without the lock: callers meanwhile take cached frames.
        lock.unlock();
        CThermoPtr frame;
        bool read = false;
        try {
            const QByteArray bytes = ReadRecord(index);
            read = true;
            frame = DecodeRecord(bytes);
        } catch (...) {
            // The caller asking for the frame reads it again and gets the error.
        }
        lock.lock();
        if (read)
            ++m_reads;
        if (frame && !IsCachedLocked(index))
            Cache(index, frame);
        frame = CThermoPtr(); // released under the lock, in order with the cache's reference
        m_aheadIndex = -1;
        // Told without the lock held, so that the woken caller does not wait for it at once.
        lock.unlock();
        m_aheadDone.notify_all();
        lock.lock();
    }
    m_readerRunning = false;
}

} // namespace tessaro
