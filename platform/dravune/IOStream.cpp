/*
 * Enforces the order of key and value before an encoding sees anything. WriteKey only remembers
 * the key; the value call that follows takes it and passes both to one primitive, so a record is
 * handed over whole. Blocks take their key in the same way and are counted in m_depth. The
 * overloads with a key are WriteKey followed by the plain call, so the same checks apply to them.
 */
#include "platform/dravune/IOStream.h"

#include "platform/framework/Exceptions.h"

#include <utility>

namespace tessaro {

IOStream::~IOStream() = default;

void IOStream::WriteKey(const CString& key)
{
    // Thrown before m_key changes, so the first key stays pending and the message can name both.
    if (m_keyPending)
        throw CCustomException::Formatted("Stream misuse: key '%s' written while '%s' waits for its value",
                                          key.GetString(), m_key.GetString());
    m_key = key;
    m_keyPending = true;
}

// The argument serves only the error message; the kind of value is not recorded.
CString IOStream::TakeKey(const char* what)
{
    if (!m_keyPending)
        throw CCustomException::Formatted("Stream misuse: %s written without a key", what);
    m_keyPending = false;
    return std::exchange(m_key, CString());
}

void IOStream::BeginBlock()
{
    const CString key = TakeKey("block");
    DoBeginBlock(key);
    // Counted after the primitive, so a block whose opening threw is not counted as open.
    ++m_depth;
}

bool IOStream::EndBlock()
{
    if (m_depth == 0)
        throw CCustomException("Stream misuse: no block to close");
    // Closing now would lose the key without a trace, as nothing has been written for it yet.
    if (m_keyPending)
        throw CCustomException::Formatted("Stream misuse: block closed while key '%s' waits for its value",
                                          m_key.GetString());
    DoEndBlock();
    --m_depth;
    return !IsFailed();
}

void IOStream::WriteInt(std::int32_t value)
{
    DoWriteInt(TakeKey("integer"), value);
}

void IOStream::WriteDbl(double value, int /*precision*/)
{
    // The precision is dropped here and never reaches the encoding.
    DoWriteDbl(TakeKey("number"), value);
}

void IOStream::WriteBool(bool value)
{
    DoWriteBool(TakeKey("boolean"), value);
}

void IOStream::WriteStr(const CString& value)
{
    DoWriteStr(TakeKey("text"), value);
}

void IOStream::WriteBin(const void* data, std::size_t length, int /*packHint*/)
{
    // Null data is accepted with length 0. The check comes before TakeKey, so a refused call
    // leaves the key pending.
    if (length > 0 && !data)
        throw CCustomException("Stream misuse: binary value without data");
    DoWriteBin(TakeKey("binary value"), data, length);
}

void IOStream::WriteBin(const QByteArray& data, int packHint)
{
    WriteBin(data.constData(), static_cast<std::size_t>(data.size()), packHint);
}

void IOStream::WriteTyped(std::int32_t tag, const void* data, std::size_t length)
{
    if (length > 0 && !data)
        throw CCustomException("Stream misuse: typed value without data");
    DoWriteTyped(TakeKey("typed value"), tag, data, length);
}

void IOStream::WriteInt(const CString& key, std::int32_t value)
{
    WriteKey(key);
    WriteInt(value);
}

void IOStream::WriteDbl(const CString& key, double value, int precision)
{
    WriteKey(key);
    WriteDbl(value, precision);
}

void IOStream::WriteBool(const CString& key, bool value)
{
    WriteKey(key);
    WriteBool(value);
}

void IOStream::WriteStr(const CString& key, const CString& value)
{
    WriteKey(key);
    WriteStr(value);
}

void IOStream::WriteBin(const CString& key, const void* data, std::size_t length, int packHint)
{
    WriteKey(key);
    WriteBin(data, length, packHint);
}

void IOStream::WriteBin(const CString& key, const QByteArray& data, int packHint)
{
    WriteKey(key);
    WriteBin(data, packHint);
}

void IOStream::BeginBlock(const CString& key)
{
    WriteKey(key);
    BeginBlock();
}

void IOStream::ResetWriteState()
{
    ClearFailed();
    m_key.Empty();
    m_keyPending = false;
    m_depth = 0;
}

} // namespace tessaro
