/*
 * Gives a report run its provider, frame identifiers and frame data, and carries the hints along:
 * CreateFrameData passes m_hints in, and FrameAdded replaces them with that frame's record.
 */
#include "reports/CalvetroReportRunSide.h"

#include "app/ReportSettings.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "reports/CCalvetroReportDataProvider.h"
#include "reports/CalvetroReportFrameDataOptimized.h"
#include "reports/ReportFrameId.h"

namespace tessaro {

IReportDataProviderPtr CalvetroReportRunSide::CreateProvider()
{
    return CreateReportDataProvider();
}

CString CalvetroReportRunSide::GetFrameId(ThermoDoc& document, int image)
{
    const CPreloadImage* preloaded = document.GetImageSequence().GetImage(image);
    return preloaded ? ReportFrameId::FromImage(*preloaded).ToString() : CString();
}

IReportFrameDataPtr CalvetroReportRunSide::CreateFrameData(ThermoDoc& document, int first, int count)
{
    return IReportFrameDataPtr(
        new CalvetroReportFrameDataOptimized(GetExportDpiSource(), document, first, count, m_hints));
}

void CalvetroReportRunSide::FrameAdded(const IReportFrameDataPtr& data)
{
    // The record is copied as it stands now, so requests made after this call do not reach the
    // next frame. Null data or another data type leaves the hints unchanged.
    if (const auto* optimized = dynamic_cast<const CalvetroReportFrameDataOptimized*>(data.Get()))
        m_hints = optimized->GetRecord();
}

} // namespace tessaro
