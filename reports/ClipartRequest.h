#pragma once
// ClipartRequest: one picture a report frame is asked for, as a plain value: the clipart's name,
// which image of the report frame (0 = the first), which window or object of that kind
// (sub-index), the size in pixels at the screen resolution, and the options (the clipart's option
// word A AND its option word B). Two requests are equal when the names are equal
// (case-sensitive) and the five numbers are equal.
#include "platform/framework/CString.h"

namespace tessaro {

class CReportFrameDataImageParams;

struct ClipartRequest
{
    CString name;
    int imageIndex = 0;
    int subIndex = 0;
    int width = 0;
    int height = 0;
    int options = 0;

    static ClipartRequest FromParams(const CReportFrameDataImageParams& params);
    friend bool operator==(const ClipartRequest&, const ClipartRequest&) = default;
};

} // namespace tessaro
