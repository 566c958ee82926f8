/*
 * Writes a measurement id as a keyed block and reads it back in any key order, handing it out only
 * once it proves valid.
 */
#include "platform/zentaro/ThermoProbeMeasurementIdStream.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

void SaveThermoProbeMeasurementId(IOStream& out, const ThermoProbeMeasurementId& id)
{
    out.BeginBlock();
    out.WriteStr("probe_name", id.probeName);
    out.WriteInt("code", id.code);
    out.EndBlock();
}

bool LoadThermoProbeMeasurementId(IIStream& in, ThermoProbeMeasurementId& id)
{
    ThermoProbeMeasurementId read;
    // The default 0 is a valid code; -1 makes a block without "code" fail IsValid.
    read.code = -1;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "probe_name")
            read.probeName = in.ReadStr();
        else if (key == "code")
            read.code = in.ReadInt();
        else
            in.SkipValue();
    }
    if (!read.IsValid())
        return false;
    id = read;
    return true;
}

} // namespace tessaro
