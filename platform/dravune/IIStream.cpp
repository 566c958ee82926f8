/*
 * Turns an encoding's primitives into a checked sequence of keys and values. ReadKey stores the
 * kind of the next value in m_pending; a typed read must ask for that same kind, which TakeValue
 * checks and clears before the primitive runs. m_depth rises in EnterBlock and falls when ReadKey
 * meets a block's end. A primitive that throws marks the stream failed, and later reads stop at
 * ThrowIfFailed.
 */
#include "platform/dravune/IIStream.h"

#include "platform/framework/Exceptions.h"

namespace tessaro {

IIStream::~IIStream() = default;

void IIStream::ThrowIfFailed() const
{
    if (IsFailed())
        Fail("the stream failed before");
}

bool IIStream::ReadKey(CString& key)
{
    ThrowIfFailed();
    try {
        // An untouched value still lies between the read position and the next header, so it has
        // to go first.
        if (m_pending != StreamValueType::None)
            SkipValue();
        StreamValueType type = StreamValueType::None;
        if (!DoReadHeader(m_key, type)) {
            m_key.Empty();
            // At the top level the depth is already 0 and the end of the input must not make it
            // negative.
            if (m_depth > 0)
                --m_depth;
            return false;
        }
        m_pending = type;
        key = m_key;
        return true;
    } catch (...) {
        MarkFailed();
        throw;
    }
}

void IIStream::TakeValue(StreamValueType expected)
{
    ThrowIfFailed();
    // A mismatch fails without converting: ReadDbl on a pending Int is an error.
    if (m_pending != expected) {
        if (m_pending == StreamValueType::None)
            Fail(FormatString("%s expected, but no value is pending", StreamValueTypeName(expected)));
        Fail(FormatString("the value of '%s' is %s, %s was expected", m_key.GetString(),
                          StreamValueTypeName(m_pending), StreamValueTypeName(expected)));
    }
    m_pending = StreamValueType::None;
}

void IIStream::EnterBlock()
{
    TakeValue(StreamValueType::Block);
    // Checked before entering: at depth 127 one more block is accepted, at 128 the next one fails.
    if (m_depth >= kMaxDepth)
        Fail(FormatString("blocks nested deeper than %d", kMaxDepth));
    Guarded([&] { DoEnterBlock(); });
    ++m_depth;
}

void IIStream::LeaveBlock()
{
    if (m_depth == 0)
        throw CCustomException("Stream misuse: no block to leave");
    CString key;
    const int depth = m_depth;
    // ReadKey skips the pending value, nested blocks included, so the depth stays put until the
    // block's end lowers it, for example from 3 to 2, and ReadKey returns false.
    while (m_depth == depth && ReadKey(key)) {
    }
}

void IIStream::SkipValue()
{
    ThrowIfFailed();
    if (m_pending == StreamValueType::None)
        return;
    const StreamValueType type = m_pending;
    // Cleared first because the kind is handed over in the local copy.
    m_pending = StreamValueType::None;
    Guarded([&] { DoSkipValue(type); });
}

std::int32_t IIStream::ReadInt()
{
    TakeValue(StreamValueType::Int);
    return Guarded([&] { return DoReadInt(); });
}

double IIStream::ReadDbl()
{
    TakeValue(StreamValueType::Double);
    return Guarded([&] { return DoReadDbl(); });
}

bool IIStream::ReadBool()
{
    TakeValue(StreamValueType::Bool);
    return Guarded([&] { return DoReadBool(); });
}

CString IIStream::ReadStr()
{
    TakeValue(StreamValueType::String);
    return Guarded([&] { return DoReadStr(); });
}

QByteArray IIStream::ReadBin()
{
    TakeValue(StreamValueType::Binary);
    return Guarded([&] { return DoReadBin(); });
}

void IIStream::ReadBin(QByteArray& data, qsizetype& length)
{
    data = ReadBin();
    length = data.size();
}

QByteArray IIStream::ReadTyped(std::int32_t& tag)
{
    TakeValue(StreamValueType::Typed);
    return Guarded([&] { return DoReadTyped(tag); });
}

void IIStream::ResetReadState()
{
    ClearFailed();
    m_key.Empty();
    m_pending = StreamValueType::None;
    m_depth = 0;
}

} // namespace tessaro
