#pragma once
// CalvetroReportFrameDataOptimized: the frame data of one report frame during a report run. It is
// given what the previous report frame of the run was asked (the hints); on the first request it
// renders and compiles all of that in one pass over the frame's images (ReportFramePrefetch) and
// then answers from memory. What the pass did not make is answered by CCalvetroReportFrameData
// over the same images, so the answers are the same as that object's. Every request is recorded;
// the report job hands the record to the next frame as its hints.
// Reference counted; user-interface thread only.
#include "platform/dravune/DpiSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/quillet/IReportFrameData.h"
#include "reports/ReportFrameRenderer.h"
#include "reports/ReportRunHints.h"

#include <memory>

namespace tessaro {

class ReportFramePrefetch;
class ThermoDoc;

class CalvetroReportFrameDataOptimized : public IReportFrameData,
                                         public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    CalvetroReportFrameDataOptimized(DpiSource resolution, ThermoDoc& document, int firstFrame,
                                     int frameCount, const ReportRunHints& hints);
    // Over another renderer of the same images (tests count its calls).
    CalvetroReportFrameDataOptimized(ReportFrameRendererPtr renderer, int firstFrame, int frameCount,
                                     const ReportRunHints& hints);
    ~CalvetroReportFrameDataOptimized() override;

    bool RenderClipart(const CReportFrameDataImageParams& params, bool probe, QIODevice* stream) override;
    void GetFieldValues(CReportFieldValueCollection& values) override;
    void GetNotationsTable(CNotationsTableData& table) override;
    // RenderClipart for a request.
    bool Render(const ClipartRequest& request, bool probe, QIODevice* stream);

    // What this frame was asked so far: the next frame's hints.
    const ReportRunHints& GetRecord() const { return m_record; }

private:
    ReportFramePrefetch& Prefetch();

    ReportFrameRendererPtr m_renderer;
    int m_firstFrame;
    int m_frameCount;
    ReportRunHints m_hints;
    ReportRunHints m_record;
    std::unique_ptr<ReportFramePrefetch> m_prefetch; // made on first need
};

} // namespace tessaro
