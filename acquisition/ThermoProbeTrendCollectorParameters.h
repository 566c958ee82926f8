#pragma once
// ThermoProbeTrendCollectorParameters: what a live trend keeps and how it aggregates: the full
// period (the history it keeps and offers, 10 by default) and the aggregate time (0.001 s by
// default; 0 or less: no aggregation). Stored as "full_period" (the period's text) and
// "aggregate_time" (seconds); reading starts from the defaults and skips other keys.
#include "platform/dravune/CDateTime.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"

namespace tessaro {

class IIStream;
class IOStream;

struct ThermoProbeTrendCollectorParameters
{
    e_ThermoProbeTrendPeriod fullPeriod = ThermoProbeTrendPeriodTwoHours;
    CDateTimeSpan aggregateTime = CDateTimeSpan::Seconds(0.001);

    void Save(IOStream& out) const;
    // Fails the stream (CFormatException) for a period text it does not know.
    void Load(IIStream& in);
};

} // namespace tessaro
