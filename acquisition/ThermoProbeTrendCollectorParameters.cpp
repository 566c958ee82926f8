/*
 * Writes the two trend settings under fixed keys and reads them back key by key in whatever order
 * the stream holds them, so a key that is absent leaves its default rather than the value held
 * before.
 */
#include "acquisition/ThermoProbeTrendCollectorParameters.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

void ThermoProbeTrendCollectorParameters::Save(IOStream& out) const
{
    out.WriteStr("full_period", ToString(fullPeriod));
    out.WriteDbl("aggregate_time", aggregateTime.GetInSeconds());
}

void ThermoProbeTrendCollectorParameters::Load(IIStream& in)
{
    *this = ThermoProbeTrendCollectorParameters();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "full_period")
            in.Check(FromString(in.ReadStr(), fullPeriod), "full_period");
        else if (key == "aggregate_time")
            aggregateTime = CDateTimeSpan::Seconds(in.ReadDbl());
    }
}

} // namespace tessaro
