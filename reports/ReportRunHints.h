#pragma once
// ReportRunHints: what one report frame of a report run was asked, carried by the report job to
// the next frame so that it can render and compile all of it in one pass over its images
// (CalvetroReportFrameDataOptimized): the requests rendered into a stream and the requests that
// only asked whether a picture exists, in request order, and whether the field values and the
// notations table were asked.
#include "reports/ClipartRequest.h"

#include <vector>

namespace tessaro {

struct ReportRunHints
{
    std::vector<ClipartRequest> rendered;
    std::vector<ClipartRequest> probed;
    bool fieldValuesAsked = false;
    bool notationsAsked = false;

    friend bool operator==(const ReportRunHints&, const ReportRunHints&) = default;
};

} // namespace tessaro
