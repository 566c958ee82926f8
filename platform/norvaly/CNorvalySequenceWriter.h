#pragma once
// Writes a sequence file (layout in CNorvalySequenceFile.h) frame by frame into a temporary file
// beside the target; Close writes the frame index and renames the file into place. A writer
// destroyed without Close leaves no file behind.
#include "platform/dravune/AtomicFile.h"
#include "platform/framework/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro {

class CThermo;

class CNorvalySequenceWriter
{
public:
    CNorvalySequenceWriter() = default;
    ~CNorvalySequenceWriter();
    CNorvalySequenceWriter(const CNorvalySequenceWriter&) = delete;
    CNorvalySequenceWriter& operator=(const CNorvalySequenceWriter&) = delete;

    // Starts a new file; throws CFileException. compressionLevel: zlib level 1..9.
    void Create(const CString& path, int compressionLevel = 6);
    bool IsOpen() const { return m_file != nullptr; }
    // Appends a frame; throws CFileException on a write error.
    void AddFrame(const CThermo& frame);
    int GetFrameCount() const { return int(m_entries.size()); }
    // Writes the index and commits the file; throws CFileException.
    void Close();
    // Drops the file being written.
    void Cancel();

private:
    struct Entry
    {
        std::uint64_t offset;
        std::uint64_t length;
        std::int64_t time;
    };
    void Write(const QByteArray& bytes);

    CString m_path;
    std::unique_ptr<AtomicFile> m_file;
    std::vector<Entry> m_entries;
    std::uint64_t m_position = 0;
    int m_level = 6;
};

} // namespace tessaro
