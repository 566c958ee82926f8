#pragma once
// IOStream: an output stream of keyed values in nested blocks. A writer writes a key, then
// exactly one value or a nested block:
//
//     out.WriteKey("position"); out.WriteBin(points.data(), points.size() * 8, 0);
//     out.WriteKey("filters"); out.BeginBlock(); ...; out.EndBlock();
//     out.WriteInt("index", 3);                  // key and value in one call
//
// The encodings (text, binary) derive from it; readers skip keys they do not know, so a block
// may carry more keys than an older reader takes. Misuse (a value without a key, a key without
// a value, an unbalanced EndBlock) is a programming error and throws CCustomException.
#include "platform/dravune/IStream.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace tessaro {

class IOStream : public virtual IStream
{
public:
    ~IOStream() override;

    // Starts a record of the current block; a value or BeginBlock must follow.
    void WriteKey(const CString& key);
    // Opens a nested block as the value of the pending key.
    void BeginBlock();
    // Closes the innermost block; returns the stream's result (false once it failed).
    bool EndBlock();

    void WriteInt(std::int32_t value);
    // Doubles are always stored losslessly (the no-value marker, a denormal, included);
    // precision is a formatting hint of the callers and never reduces what is stored.
    void WriteDbl(double value, int precision = -1);
    void WriteBool(bool value);
    // 8-bit text; any bytes, embedded zeros included.
    void WriteStr(const CString& value);
    // One binary value of length bytes. The packing hint is accepted for the callers' contract;
    // data are stored as given.
    void WriteBin(const void* data, std::size_t length, int packHint = 0);
    void WriteBin(const QByteArray& data, int packHint = 0);
    // A typed value: a type tag (for example 5 for a point of two 32-bit integers) and its bytes.
    void WriteTyped(std::int32_t tag, const void* data, std::size_t length);

    // Key and value in one call.
    void WriteInt(const CString& key, std::int32_t value);
    void WriteDbl(const CString& key, double value, int precision = -1);
    void WriteBool(const CString& key, bool value);
    void WriteStr(const CString& key, const CString& value);
    void WriteBin(const CString& key, const void* data, std::size_t length, int packHint = 0);
    void WriteBin(const CString& key, const QByteArray& data, int packHint = 0);
    // Writes the key and opens its block.
    void BeginBlock(const CString& key);

    // Number of open blocks.
    int GetDepth() const { return m_depth; }
    // True when no key waits for its value and every block is closed.
    bool IsComplete() const { return m_depth == 0 && !m_keyPending; }

protected:
    IOStream() = default;

    // Encoding primitives: one whole record (key and value), the opening and the closing of a block.
    virtual void DoWriteInt(const CString& key, std::int32_t value) = 0;
    virtual void DoWriteDbl(const CString& key, double value) = 0;
    virtual void DoWriteBool(const CString& key, bool value) = 0;
    virtual void DoWriteStr(const CString& key, const CString& value) = 0;
    virtual void DoWriteBin(const CString& key, const void* data, std::size_t length) = 0;
    virtual void DoWriteTyped(const CString& key, std::int32_t tag, const void* data, std::size_t length) = 0;
    virtual void DoBeginBlock(const CString& key) = 0;
    virtual void DoEndBlock() = 0;

    // Forgets the writing state (a writer that starts over).
    void ResetWriteState();

private:
    // Hands out the pending key for a value; throws when there is none.
    CString TakeKey(const char* what);

    CString m_key;
    bool m_keyPending = false;
    int m_depth = 0;
};

} // namespace tessaro
