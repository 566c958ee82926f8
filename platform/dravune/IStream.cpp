/*
 * Builds the error text for stored values that a reader rejects and throws it as a format
 * exception. Check passes a false condition to Fail, which asks the virtual DescribePosition where
 * the stream stands.
 */
#include "platform/dravune/IStream.h"

#include "platform/framework/Exceptions.h"

namespace tessaro {

const char* StreamValueTypeName(StreamValueType type)
{
    switch (type) {
    case StreamValueType::None:
        return "no value";
    case StreamValueType::Int:
        return "an integer";
    case StreamValueType::Double:
        return "a number";
    case StreamValueType::Bool:
        return "a boolean";
    case StreamValueType::String:
        return "a text";
    case StreamValueType::Binary:
        return "binary data";
    case StreamValueType::Typed:
        return "a typed value";
    case StreamValueType::Block:
        return "a block";
    case StreamValueType::Unknown:
        break;
    }
    return "an unknown kind of value";
}

IStream::~IStream() = default;

void IStream::Check(bool condition, const char* what) const
{
    if (!condition)
        Fail(what && *what ? CString(what) : CString("unexpected stored value"));
}

void IStream::Fail(const CString& message) const
{
    // Set before the throw, so IsFailed still answers true after a caller has caught the
    // exception.
    m_failed = true;
    CString text;
    if (!m_path.isEmpty())
        text = CString(m_path) + ": ";
    // With path a.bin, message "bad count" and position "byte 120" the text is "a.bin: bad count
    // (byte 120)".
    text += message;
    const CString position = DescribePosition();
    if (!position.IsEmpty())
        text += " (" + position + ")";
    throw CFormatException(text);
}

QVariant IStream::GetUserData(const CString& key, const QVariant& defaultValue) const
{
    const auto found = m_userData.find(key.str());
    return found == m_userData.end() ? defaultValue : found->second;
}

} // namespace tessaro
