#pragma once
// An open sequence file (".irs"): reads the frame index once, then reads any frame on request
// without touching the others. Layout (little-endian; the folder's README has the whole format):
//   header  (16 bytes)  "CALVIRS" 0x1A, u16 version (1 to 3, see Version), u16 flags (0), u32 reserved
//   frames              version 3: per frame a frame header (28 bytes: "IRSFRAME", u64 record
//                       length, i64 UTC time in ms, u32 CRC-32 of the length, the time and the
//                       record) followed by the image record (see ThermoRecord);
//                       versions 1 and 2: image records, back to back
//   index               per frame: u64 record offset, u64 record length, i64 UTC time in ms
//   trailer (24 bytes)  u64 index offset, u32 frame count, u32 reserved, "IRSINDEX"
// A version 3 file without a valid trailer (its recording did not end: a crash, a power loss)
// opens by scanning the frame records from the start up to the first incomplete or failing one;
// the file then reports itself recovered, and the text naming the frames recovered goes to the
// recovery report (the program's event log), once per file and size in a run.
// Loaded frames are kept in a small most-recently-used cache; a frame a caller still holds stays
// alive through its reference, so memory is bounded by the frames in use plus the cache.
// A caller stepping forwards (asking for the frame after the one it asked for last) gets the next
// frames read ahead into the cache on a thread of the file's own, so that reading and decoding
// them overlaps the caller's work on the current frame. The thread ends when no step has asked
// for a while, and with the file. A frame that fails to be read ahead is read again when asked
// for, and its error goes to that caller.
// Thread-safe: the cache and the read-ahead state are guarded by m_mutex; frames are read at
// their positions, which needs no lock.
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"

#include <QDateTime>
#include <QFile>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaro {

class CNorvalySequenceFile
{
public:
    // Version 3 frames carry their index entry and a CRC-32 in a frame header; version 2 frames
    // compress their pixels with zstd ("PIXS" chunks); version 1 files hold zlib blocks ("PIXZ").
    // All stay readable.
    static constexpr std::uint16_t Version = 3;
    static constexpr qint64 HeaderSize = 16;
    static constexpr qint64 TrailerSize = 24;
    static constexpr qint64 FrameHeaderSize = 28;
    static constexpr int DefaultCacheFrames = 4;
    // Frames read ahead of a caller stepping forwards, at most (and fewer than the cache holds).
    static constexpr int ReadAheadFrames = 2;
    static constexpr char TrailerMagic[9] = "IRSINDEX";
    static constexpr char FrameMagic[9] = "IRSFRAME";

    using RecoveryReport = std::function<void(const CString& text)>;

    // Opens and checks the file; throws CFileException / CFormatException.
    static std::shared_ptr<CNorvalySequenceFile> Open(const CString& path);
    // Waits for a frame being read ahead, then ends the read-ahead thread.
    ~CNorvalySequenceFile();
    // True when the file starts with the sequence magic.
    static bool HasMagic(const QByteArray& head);
    // Where the texts of recovered files go (the application installs the event log); an empty
    // function sends them to the standard error stream.
    static void SetRecoveryReport(RecoveryReport report);

    // The file header of the version.
    static QByteArray MakeFileHeader(std::uint16_t version);
    // The frame header of a version 3 record.
    static QByteArray MakeFrameHeader(const QByteArray& record, std::int64_t utcMs);

    int GetFrameCount() const { return int(m_index.size()); }
    const CString& GetPath() const { return m_path; }
    std::uint16_t GetVersion() const { return m_version; }
    // True when the file had no valid trailer and its frames were found by the scan.
    bool IsRecovered() const { return !m_recoveryText.IsEmpty(); }
    // What the scan found (empty unless recovered).
    const CString& GetRecoveryText() const { return m_recoveryText; }
    // The frame's time from the index (no frame read).
    QDateTime GetFrameTime(int index) const;
    // The frame, read on first request; throws for a bad index or a damaged frame.
    CThermoPtr LoadFrame(int index);
    // True when the frame is in the cache.
    bool IsFrameCached(int index) const;
    void SetCacheSize(int frames);
    // Frames in the cache now (taken at once: frames read ahead come and go meanwhile).
    int GetCachedCount() const;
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
    // The bytes of the frame header before each record: version 3 records have one.
    qint64 RecordHeaderSize() const { return m_version >= 3 ? FrameHeaderSize : 0; }
    // Reads the index the trailer points to; false (with the reason) when there is no valid one.
    bool ReadIndex(qint64 size, const CString& what, const char*& reason);
    // Finds the frames of a version 3 file by their records; sets the recovery text.
    void ScanRecords(qint64 size, const CString& what, const char* reason);
    // The frame's bytes (frame header and record) read from the file, with their check done. Needs
    // no lock: it reads at the frame's position without moving the file's.
    QByteArray ReadRecord(int index) const;
    // The frame of a record read by ReadRecord.
    CThermoPtr DecodeRecord(const QByteArray& bytes) const;
    // The cached frame, made the most recent; null when it is not cached. Under m_mutex.
    CThermoPtr TakeCached(int index);
    bool IsCachedLocked(int index) const;
    // True while the frame is being read ahead, or waits in line for it. Under m_mutex.
    bool IsAheadPending(int index) const;
    // Keeps the frame as the most recent one (when the cache holds any). Under m_mutex.
    void Cache(int index, const CThermoPtr& frame);
    // Asks for the frames after `index` that are neither cached nor being read. Under m_mutex.
    void ReadAhead(int index);
    // The read-ahead thread's loop.
    void ReadAheadLoop();

    CString m_path;
    std::uint16_t m_version = 0;
    std::vector<Entry> m_index;
    CString m_recoveryText;
    mutable std::mutex m_mutex; // guards m_cache, m_cacheSize, m_reads and the read-ahead state
    QFile m_file;
    std::deque<std::pair<int, CThermoPtr>> m_cache; // most recent first
    int m_cacheSize = DefaultCacheFrames;
    qint64 m_reads = 0;
    int m_lastAsked = -1;                 // the frame a caller asked for last (-1: none yet)
    std::deque<int> m_aheadQueue;         // frames to read ahead, in order
    int m_aheadIndex = -1;                // the frame being read ahead (-1: none)
    bool m_readerRunning = false;         // the read-ahead thread runs its loop
    bool m_closing = false;               // the file is being destroyed
    std::condition_variable m_readerWake; // the read-ahead thread has frames to read, or ends
    std::condition_variable m_aheadDone;  // a frame read ahead is cached (or failed)
    std::thread m_reader;
};

} // namespace tessaro
