#pragma once
// CReportFrameDataImageParams: one picture the report maker asks a report frame for: the placed
// clipart (its name, image index and options), which window or object of that kind (sub-index)
// and the size it takes in the report, in pixels at the screen resolution (96 dpi).
#include "platform/quillet/CReportClipartTraits.h"

namespace tessaro {

class CReportFrameDataImageParams
{
public:
    CReportFrameDataImageParams(CReportClipartTraitsPtr traits, int subIndex, int width, int height)
        : m_traits(std::move(traits)), m_subIndex(subIndex), m_width(width), m_height(height)
    {}

    const CReportClipartTraitsPtr& GetTraits() const { return m_traits; }
    int GetSubIndex() const { return m_subIndex; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    CReportClipartTraitsPtr m_traits;
    int m_subIndex = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace tessaro
