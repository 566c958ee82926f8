#include "platform/norvaly/CNorvalySequenceWriter.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/ThermoRecord.h"

#include <limits>

namespace tessaro {

CNorvalySequenceWriter::~CNorvalySequenceWriter()
{
    Cancel();
}

void CNorvalySequenceWriter::Create(const CString& path, int compressionLevel)
{
    Cancel();
    m_path = path;
    m_level = compressionLevel;
    m_file = std::make_unique<AtomicFile>(path.toQString(), AtomicFile::Folder::MustExist);
    QByteArray header("CALVIRS\x1a", 8);
    NorvalyByteWriter w(header);
    w.U16(CNorvalySequenceFile::Version);
    w.U16(0);
    w.U32(0);
    Write(header);
}

void CNorvalySequenceWriter::Write(const QByteArray& bytes)
{
    try {
        m_file->Write(bytes);
    } catch (const CException&) {
        Cancel();
        throw;
    }
    m_position += std::uint64_t(bytes.size());
}

void CNorvalySequenceWriter::AddFrame(const CThermo& frame)
{
    if (!m_file)
        throw CCustomException("Sequence writer is not open");
    if (m_entries.size() >= std::numeric_limits<std::uint32_t>::max())
        throw CCustomException("Sequence has too many frames");
    QByteArray record;
    // Frames of a sequence are read far more often than written: zstd decompresses several times
    // faster than zlib.
    ThermoRecord::Write(frame, record, 0, m_level, ThermoRecord::CodecZstd);
    const QDateTime time = frame.UTCDateTime();
    m_entries.push_back(
        Entry{m_position, std::uint64_t(record.size()),
              time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<std::int64_t>::min()});
    Write(record);
}

void CNorvalySequenceWriter::Close()
{
    if (!m_file)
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
    tail.append("IRSINDEX", 8);
    Write(tail);
    try {
        m_file->Commit();
    } catch (const CException&) {
        Cancel();
        throw;
    }
    m_file.reset();
    m_entries.clear();
    m_position = 0;
}

void CNorvalySequenceWriter::Cancel()
{
    m_file.reset(); // an uncommitted file removes its temporary file
    m_entries.clear();
    m_position = 0;
}

} // namespace tessaro
