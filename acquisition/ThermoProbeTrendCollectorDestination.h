#pragma once
// ThermoProbeTrendCollectorDestination: where a probe-trend collector engine
// (ThermoProbeTrendCollectorImpl) hands its records: the live trend (ThermoProbeTrendCollector)
// or a trend-file recorder. User-interface thread.
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"

#include <vector>

namespace tessaro {

class ThermoProbeTrendDataBuffer;

class ThermoProbeTrendCollectorDestination
{
public:
    virtual ~ThermoProbeTrendCollectorDestination() = default;

    // The measurement format changed (at every start, before any record): the sources of the
    // measurement set (ActionMeasurementSet::GetFormat).
    virtual void SetFormat(const std::vector<NorvalyMeasurementValue>& format) = 0;
    // Records [first, first + count) of the buffer, in time order, each delivered once. The frame
    // tag is the message text of the document's current image when the batch is delivered (empty
    // without an image). A flush delivers also when count is 0.
    virtual void AddRecords(const CString& frameTag, const ThermoProbeTrendDataBuffer& buffer, int first,
                            int count) = 0;
    // Every delivered live frame, after the engine handled it; measured tells whether it was.
    virtual void OnFrameCollected(const CThermoPtr& /*frame*/, bool /*measured*/) {}
};

} // namespace tessaro
