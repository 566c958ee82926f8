#pragma once
// IIStream: an input stream of keyed values in nested blocks. The reading code takes the keys
// of the current block one by one and decides per key whether to read its value or skip it:
//
//     in.EnterBlock();                        // the pending value is a block
//     CString key;
//     while (in.ReadKey(key)) {               // false at the end of the block (then left)
//         if (key == "index") SetIndex(in.ReadInt());
//         else in.SkipValue();                // unknown keys: a newer writer's extra data
//     }
//
// A value that is neither read nor skipped is skipped by the next ReadKey. At the top level
// ReadKey is false at the end of the input.
//
// Every reader is bounds-checked: a malformed, truncated or hostile input fails with
// CFormatException (see IStream::Fail), never reads outside its data, allocates at most what
// remains in the input, and nests at most kMaxDepth blocks. After a failure every further read
// fails again.
#include "platform/dravune/IStream.h"

#include <QByteArray>

#include <cstdint>

namespace tessaro {

class IIStream : public virtual IStream
{
public:
    // Deepest nesting of blocks a reader accepts.
    static constexpr int kMaxDepth = 128;

    ~IIStream() override;

    // Reads the next key of the current block. False at the block's end, which also leaves the
    // block; at the top level, false at the end of the input.
    bool ReadKey(CString& key);
    // The last key read.
    const CString& GetKey() const { return m_key; }
    // Kind of the value of the last key (None once it has been read or skipped).
    StreamValueType GetValueType() const { return m_pending; }

    // Enters the block that is the pending value.
    void EnterBlock();
    // Skips what remains of the current block and leaves it.
    void LeaveBlock();
    // Skips the pending value (a whole block with everything in it).
    void SkipValue();

    std::int32_t ReadInt();
    double ReadDbl();
    bool ReadBool();
    CString ReadStr();
    // One binary value; its length is the array's size.
    QByteArray ReadBin();
    void ReadBin(QByteArray& data, qsizetype& length);
    // A typed value: gives its type tag and returns its bytes.
    QByteArray ReadTyped(std::int32_t& tag);

    // Number of blocks entered and not yet left.
    int GetDepth() const { return m_depth; }

protected:
    IIStream() = default;

    // Encoding primitives. DoReadHeader reads the next record's key and value kind, or returns
    // false at the end of the current block (consuming its end) or of the input at the top level.
    virtual bool DoReadHeader(CString& key, StreamValueType& type) = 0;
    virtual std::int32_t DoReadInt() = 0;
    virtual double DoReadDbl() = 0;
    virtual bool DoReadBool() = 0;
    virtual CString DoReadStr() = 0;
    virtual QByteArray DoReadBin() = 0;
    virtual QByteArray DoReadTyped(std::int32_t& tag) = 0;
    virtual void DoSkipValue(StreamValueType type) = 0;
    virtual void DoEnterBlock() = 0;

    // Forgets the reading state (a reader that starts over on new data).
    void ResetReadState();

private:
    // Makes sure the pending value is of the expected kind and marks it consumed.
    void TakeValue(StreamValueType expected);
    void ThrowIfFailed() const;
    // Runs a primitive and marks the stream failed when it throws.
    template <class Primitive>
    auto Guarded(Primitive primitive)
    {
        try {
            return primitive();
        } catch (...) {
            MarkFailed();
            throw;
        }
    }

    CString m_key;
    StreamValueType m_pending = StreamValueType::None;
    int m_depth = 0;
};

} // namespace tessaro
