#pragma once
// IStream: what the output and input streams of keyed values share: the source or target path,
// user data that writers hand to the code that writes through them (for example "DPI"), and the
// failure of a read with a format error.
#include "platform/framework/CString.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>

namespace tessaro {

// Kinds of values a stream holds after a key.
enum class StreamValueType : std::uint8_t
{
    None = 0,     // no value pending (no key read yet, or the value was consumed)
    Int = 1,      // 32-bit signed integer
    Double = 2,   // double, bit-exact
    Bool = 3,     // boolean
    String = 4,   // 8-bit text (CString)
    Binary = 5,   // raw bytes
    Typed = 6,    // type tag (32-bit) and raw bytes
    Block = 7,    // nested block of further keyed values
    Unknown = 255 // a kind written by a newer program: can only be skipped
};

// Printable name of a value kind, for error messages.
const char* StreamValueTypeName(StreamValueType type);

class IStream
{
public:
    virtual ~IStream();

    // Fails the stream with a format error when condition is false (throws CFormatException
    // naming the source and the position). Readers use it to reject stored values they cannot take.
    void Check(bool condition, const char* what = nullptr) const;
    // Fails the stream: marks it failed and throws CFormatException with the message.
    [[noreturn]] void Fail(const CString& message) const;
    bool IsFailed() const { return m_failed; }

    // The file the stream reads or writes, or the source name given for a stream in memory.
    const QString& GetPath() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }

    // Values the creator of a stream attaches for the code that writes or reads through it.
    void SetUserData(const CString& key, const QVariant& value) { m_userData[key.str()] = value; }
    QVariant GetUserData(const CString& key, const QVariant& defaultValue = QVariant()) const;

protected:
    IStream() = default;
    IStream(const IStream&) = delete;
    IStream& operator=(const IStream&) = delete;

    // Where the stream stands, for error messages ("byte 120", "line 7"); empty when unknown.
    virtual CString DescribePosition() const { return CString(); }
    void MarkFailed() const { m_failed = true; }
    void ClearFailed() { m_failed = false; }

private:
    QString m_path;
    std::map<std::string, QVariant> m_userData;
    mutable bool m_failed = false;
};

} // namespace tessaro
