#include "platform/norvaly/CNorvalySequenceFile.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/ThermoRecord.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace tessaro {

namespace {

const QByteArray SequenceMagic("CALVIRS\x1a", 8);
const QByteArray TrailerMagic("IRSINDEX", 8);
constexpr qint64 IndexEntrySize = 24;

} // namespace

bool CNorvalySequenceFile::HasMagic(const QByteArray& head)
{
    return head.startsWith(SequenceMagic);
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
    if (size < HeaderSize + TrailerSize)
        fail("file too short");
    const QByteArray header = file.read(HeaderSize);
    if (!HasMagic(header))
        fail("not a sequence file");
    NorvalyByteReader headerReader(header.constData() + 8, header.size() - 8, what);
    const std::uint16_t version = headerReader.U16();
    if (version == 0 || version > Version)
        throw CFormatException(FormatString("%s: version %u is newer than this program reads (%u)",
                                            what.GetString(), unsigned(version), unsigned(Version)));
    if (!file.seek(size - TrailerSize))
        fail("cannot read the trailer");
    const QByteArray trailer = file.read(TrailerSize);
    if (trailer.size() != TrailerSize || !trailer.endsWith(TrailerMagic))
        fail("the frame index is missing (file not completed?)");
    NorvalyByteReader t(trailer.constData(), trailer.size(), what);
    const std::uint64_t indexOffset = t.U64();
    const std::uint32_t frameCount = t.U32();
    if (indexOffset < std::uint64_t(HeaderSize) || indexOffset > std::uint64_t(size - TrailerSize) ||
        (std::uint64_t(size - TrailerSize) - indexOffset) != std::uint64_t(frameCount) * IndexEntrySize)
        fail("frame index does not fit the file");
    if (!file.seek(qint64(indexOffset)))
        fail("cannot read the frame index");
    const QByteArray index = file.read(qint64(frameCount) * IndexEntrySize);
    if (index.size() != qint64(frameCount) * IndexEntrySize)
        fail("frame index truncated");
    NorvalyByteReader r(index.constData(), index.size(), what);
    sequence->m_index.reserve(frameCount);
    for (std::uint32_t i = 0; i < frameCount; ++i) {
        const std::uint64_t offset = r.U64();
        const std::uint64_t length = r.U64();
        const std::int64_t ms = r.I64();
        if (offset < std::uint64_t(HeaderSize) || length < std::uint64_t(ThermoRecord::FixedSize) ||
            offset > indexOffset || length > indexOffset - offset)
            fail("frame index entry out of range");
        QDateTime time;
        if (ms != std::numeric_limits<std::int64_t>::min() && ms > -(std::int64_t(1) << 52) &&
            ms < (std::int64_t(1) << 52))
            time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        sequence->m_index.push_back(Entry{qint64(offset), qint64(length), time});
    }
    return sequence;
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
    return std::any_of(m_cache.begin(), m_cache.end(), [index](const auto& e) { return e.first == index; });
}

void CNorvalySequenceFile::SetCacheSize(int frames)
{
    std::scoped_lock lock(m_mutex);
    m_cacheSize = std::max(0, frames);
    while (int(m_cache.size()) > m_cacheSize)
        m_cache.pop_back();
}

qint64 CNorvalySequenceFile::GetReadCount() const
{
    std::scoped_lock lock(m_mutex);
    return m_reads;
}

CThermoPtr CNorvalySequenceFile::LoadFrame(int index)
{
    if (index < 0 || index >= GetFrameCount())
        throw CCustomException(CCustomException::Formatted("%s: frame %d does not exist (%d frames)",
                                                           m_path.GetString(), index, GetFrameCount()));
    std::scoped_lock lock(m_mutex);
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first == index) {
            auto entry = *it;
            m_cache.erase(it);
            m_cache.push_front(entry);
            return entry.second;
        }
    }
    const Entry& entry = m_index[std::size_t(index)];
    if (!m_file.seek(entry.offset))
        throw CFileException(m_path, CString(m_file.errorString()));
    const QByteArray record = m_file.read(entry.length);
    if (record.size() != entry.length)
        throw CFormatException(FormatString("%s: frame %d truncated", m_path.GetString(), index));
    ++m_reads;
    CThermoPtr frame = ThermoRecord::Read(record.constData(), record.size(), 0);
    frame->SetFileName(CString(QFileInfo(m_path.toQString()).fileName()));
    frame->UpdateContentFlags();
    if (m_cacheSize > 0) {
        m_cache.emplace_front(index, frame);
        while (int(m_cache.size()) > m_cacheSize)
            m_cache.pop_back();
    }
    return frame;
}

} // namespace tessaro
