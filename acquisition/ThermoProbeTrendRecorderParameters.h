#pragma once
// ThermoProbeTrendRecorderParameters: how a trend recorder writes: the file format (0 binary, 1
// CSV; any other value counts as binary), the recording location (none: recording cannot start),
// whether it continues existing files and rolls over by frame tag and time (append), and the
// aggregate time of its collector (1 s by default).
//
// Stored as "file_format", "location" (the location's GetPathPattern, only when set), "append"
// and "aggregate_time" (seconds); reading starts from the defaults and skips other keys.
#include "acquisition/RecordingLocation.h"
#include "platform/dravune/CDateTime.h"

namespace tessaro {

class IIStream;
class IOStream;

struct ThermoProbeTrendRecorderParameters
{
    int fileFormat = 0;
    RecordingLocationPtr location;
    int append = 0;
    CDateTimeSpan aggregateTime = CDateTimeSpan::Seconds(1.0);

    void Save(IOStream& out) const;
    void Load(IIStream& in);
};

} // namespace tessaro
