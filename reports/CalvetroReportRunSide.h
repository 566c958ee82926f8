#pragma once
// CalvetroReportRunSide: the program's side of a report run: a new report data provider, the
// frame identifier of an image of the sequence, and the prefetching frame data of each report
// frame over the export resolution, made with the hints of the previous report frame, whose
// record becomes the hints of the next. One object per run. User-interface thread only.
#include "reports/ReportJob.h"
#include "reports/ReportRunHints.h"

namespace tessaro {

class CalvetroReportRunSide final : public ReportRunSide
{
public:
    IReportDataProviderPtr CreateProvider() override;
    CString GetFrameId(ThermoDoc& document, int image) override;
    IReportFrameDataPtr CreateFrameData(ThermoDoc& document, int first, int count) override;
    void FrameAdded(const IReportFrameDataPtr& data) override;

    const ReportRunHints& GetHints() const { return m_hints; }

private:
    ReportRunHints m_hints;
};

} // namespace tessaro
