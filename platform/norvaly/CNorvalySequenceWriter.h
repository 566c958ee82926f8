#pragma once
// Writes a sequence file (layout in CNorvalySequenceFile.h and the folder's README) frame by frame,
// at its final name, so that a crash or a power loss keeps the frames already on disk: each frame
// is a self-delimiting record that carries its own index entry (magic, length, UTC time, CRC-32),
// and Close adds the full index and the trailer. A file without trailer opens by scanning its
// records (CNorvalySequenceFile).
//
// A writer never replaces a file: Create refuses a name that exists. The folder is synced after
// the file is made, so the new name itself survives a power loss; Sync makes the frames written
// so far durable (the overlapped saver calls it at least every 2 s), Close syncs the whole file.
//
// A write that fails (full disk, file-size limit) cuts the file back to the last whole frame and
// closes it: the frames before stay readable, and further frames are refused.
//
// Threads: one thread at a time uses a writer (the saver's thread while a recording runs);
// GetSyncedFrameCount may be read from any thread. Reference counted: the image collector and the
// saver's queued frames share it, and the last reference closes the file.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <vector>

namespace tessaro {

class CThermo;

class CNorvalySequenceWriter : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    CNorvalySequenceWriter() = default;
    // Closes a file still open (index and trailer); a failure then is not reported, the frames
    // staying readable by the scan.
    ~CNorvalySequenceWriter() override;
    CNorvalySequenceWriter(const CNorvalySequenceWriter&) = delete;
    CNorvalySequenceWriter& operator=(const CNorvalySequenceWriter&) = delete;

    // Starts a new file; throws CFileException (also when the file exists). compressionLevel:
    // zstd level of the frames' pixels.
    void Create(const CString& path, int compressionLevel = 6);
    bool IsOpen() const { return m_fd >= 0; }
    const CString& GetPath() const { return m_path; }
    // Appends a frame; throws CFileException on a write error (the file is then closed with the
    // frames before) or when the writer is not open.
    void AddFrame(const CThermo& frame);
    int GetFrameCount() const { return int(m_entries.size()); }
    // Makes the frames written so far durable (fdatasync); throws CFileException.
    void Sync();
    // Frames known to be on disk (after the last Sync or Close).
    int GetSyncedFrameCount() const { return m_synced.load(std::memory_order_acquire); }
    // Writes the index and the trailer, syncs and closes the file; throws CFileException (the
    // file is closed then too, its frames readable by the scan).
    void Close();
    // Closes and removes the file being written.
    void Cancel();

private:
    struct Entry
    {
        std::uint64_t offset; // of the image record, after its frame header
        std::uint64_t length;
        std::int64_t time;
    };
    // Writes all bytes at the end of the file; on failure cuts the file back to m_position,
    // closes it and throws.
    void Write(const QByteArray& bytes);
    [[noreturn]] void Fail(int error);
    void CloseDescriptor();

    CString m_path;
    int m_fd = -1;
    std::vector<Entry> m_entries;
    std::uint64_t m_position = 0;
    int m_level = 6;
    std::atomic<int> m_synced{0};
};

} // namespace tessaro
