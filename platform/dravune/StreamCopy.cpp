/*
 * Pulls records from the input one at a time and writes each with the call for its kind, so
 * neither stream needs to know the other's encoding. Nested blocks recurse on the same two stream
 * objects, which hold the current position themselves.
 */
#include "platform/dravune/StreamCopy.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

void CopyStreamRecords(IIStream& in, IOStream& out)
{
    CString key;
    while (in.ReadKey(key)) {
        switch (in.GetValueType()) {
        case StreamValueType::Int:
            out.WriteInt(key, in.ReadInt());
            break;
        case StreamValueType::Double:
            out.WriteDbl(key, in.ReadDbl());
            break;
        case StreamValueType::Bool:
            out.WriteBool(key, in.ReadBool());
            break;
        case StreamValueType::String:
            out.WriteStr(key, in.ReadStr());
            break;
        case StreamValueType::Binary:
            out.WriteBin(key, in.ReadBin());
            break;
        case StreamValueType::Typed: {
            std::int32_t tag = 0;
            const QByteArray data = in.ReadTyped(tag);
            out.WriteKey(key);
            out.WriteTyped(tag, data.constData(), static_cast<std::size_t>(data.size()));
            break;
        }
        case StreamValueType::Block:
            out.BeginBlock(key);
            in.EnterBlock();
            // The inner call returns once ReadKey has reported false, which also leaves the
            // input's block, so only the output needs an explicit end.
            CopyStreamRecords(in, out);
            out.EndBlock();
            break;
        default:
            in.SkipValue();
            break;
        }
    }
}

} // namespace tessaro
