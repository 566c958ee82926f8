/*
 * Saves and restores the recorder's settings as keyed values; Load resets them all first, so a
 * missing key gives the default. The location is stored as its pattern text alone, and Load builds
 * a new object from it instead of changing one that others may hold.
 */
#include "acquisition/ThermoProbeTrendRecorderParameters.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

void ThermoProbeTrendRecorderParameters::Save(IOStream& out) const
{
    out.WriteInt("file_format", fileFormat);
    if (location)
        out.WriteStr("location", location->GetPathPattern());
    out.WriteInt("append", append);
    out.WriteDbl("aggregate_time", aggregateTime.GetInSeconds());
}

void ThermoProbeTrendRecorderParameters::Load(IIStream& in)
{
    *this = ThermoProbeTrendRecorderParameters();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "file_format")
            fileFormat = in.ReadInt();
        else if (key == "location")
            location = new RecordingLocation(in.ReadStr(), 0);
        else if (key == "append")
            append = in.ReadInt();
        else if (key == "aggregate_time")
            aggregateTime = CDateTimeSpan::Seconds(in.ReadDbl());
    }
}

} // namespace tessaro
