#pragma once
// COStreamBinary: the binary encoding of the keyed-value stream (layout in StreamBinaryFormat.h),
// written into memory and, for a file, saved by Close() through AtomicFile.
//
// Nothing reaches the file before Close(): a writer destroyed without Close() (for example by an
// exception while saving) leaves the old file untouched.
#include "platform/dravune/IOStream.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tessaro {

class COStreamBinary : public IOStream
{
public:
    // A stream in memory (see GetData).
    COStreamBinary();
    // A stream for the file path, saved by Close().
    explicit COStreamBinary(const QString& path);
    ~COStreamBinary() override;

    // Starts over for the file path.
    void Open(const QString& path);
    // Saves the file (a stream without a file keeps its data). Every block must be closed.
    // Throws CFileException when the file cannot be written.
    void Close();
    // Starts over, in memory.
    void Reset();

    // The encoded bytes so far, header included.
    const QByteArray& GetData() const { return m_data; }

protected:
    void DoWriteInt(const CString& key, std::int32_t value) override;
    void DoWriteDbl(const CString& key, double value) override;
    void DoWriteBool(const CString& key, bool value) override;
    void DoWriteStr(const CString& key, const CString& value) override;
    void DoWriteBin(const CString& key, const void* data, std::size_t length) override;
    void DoWriteTyped(const CString& key, std::int32_t tag, const void* data, std::size_t length) override;
    void DoBeginBlock(const CString& key) override;
    void DoEndBlock() override;

private:
    void StartData();
    void AppendHeader(StreamValueType type, const CString& key, std::size_t payloadSize);

    QByteArray m_data;
    std::vector<qsizetype> m_openBlocks; // offsets of the size fields of the open blocks
    bool m_toFile = false;
    bool m_closed = false;
};

} // namespace tessaro
