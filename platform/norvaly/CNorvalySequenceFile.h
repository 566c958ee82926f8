#pragma once
// An open sequence file (".irs"): reads the frame index once, then reads any frame on request
// without touching the others. Layout (little-endian):
//   header  (16 bytes)  "CALVIRS" 0x1A, u16 version (1 or 2, see Version), u16 flags (0), u32 reserved
//   frames              image records (see ThermoRecord), back to back
//   index               per frame: u64 offset, u64 length, i64 UTC time in ms
//   trailer (24 bytes)  u64 index offset, u32 frame count, u32 reserved, "IRSINDEX"
// Loaded frames are kept in a small most-recently-used cache; a frame a caller still holds stays
// alive through its reference, so memory is bounded by the frames in use plus the cache.
// Thread-safe: the file and the cache are guarded by m_mutex.
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"

#include <QDateTime>
#include <QFile>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace tessaro {

class CNorvalySequenceFile
{
public:
    // Version 2 frames compress their pixels with zstd ("PIXS" chunks); version 1 files hold
    // zlib blocks ("PIXZ") and stay readable.
    static constexpr std::uint16_t Version = 2;
    static constexpr qint64 HeaderSize = 16;
    static constexpr qint64 TrailerSize = 24;
    static constexpr int DefaultCacheFrames = 4;

    // Opens and checks the file; throws CFileException / CFormatException.
    static std::shared_ptr<CNorvalySequenceFile> Open(const CString& path);
    // True when the file starts with the sequence magic.
    static bool HasMagic(const QByteArray& head);

    int GetFrameCount() const { return int(m_index.size()); }
    const CString& GetPath() const { return m_path; }
    // The frame's time from the index (no frame read).
    QDateTime GetFrameTime(int index) const;
    // The frame, read on first request; throws for a bad index or a damaged frame.
    CThermoPtr LoadFrame(int index);
    // True when the frame is in the cache.
    bool IsFrameCached(int index) const;
    void SetCacheSize(int frames);
    // Frames read from disk so far (for tests and statistics).
    qint64 GetReadCount() const;

private:
    struct Entry
    {
        qint64 offset;
        qint64 length;
        QDateTime time;
    };
    CNorvalySequenceFile() = default;

    CString m_path;
    std::vector<Entry> m_index;
    mutable std::mutex m_mutex; // guards m_file, m_cache, m_cacheSize, m_reads
    QFile m_file;
    std::deque<std::pair<int, CThermoPtr>> m_cache; // most recent first
    int m_cacheSize = DefaultCacheFrames;
    qint64 m_reads = 0;
};

} // namespace tessaro
