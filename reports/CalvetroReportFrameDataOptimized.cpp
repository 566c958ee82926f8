/*
 * Answers the report side's requests for pictures, field values and notations over a run of
 * images. Each request is noted in the record, looked up in the prefetch and passed to the
 * renderer only when the prefetch has no answer. The prefetch is built from the hints when first
 * needed, so constructing this object does not start the pass.
 */
#include "reports/CalvetroReportFrameDataOptimized.h"

#include "platform/quillet/CReportError.h"
#include "reports/CCalvetroReportFrameData.h"
#include "reports/ReportCliparts.h"
#include "reports/ReportFramePrefetch.h"

namespace tessaro {

CalvetroReportFrameDataOptimized::CalvetroReportFrameDataOptimized(DpiSource resolution, ThermoDoc& document,
                                                                   int firstFrame, int frameCount,
                                                                   const ReportRunHints& hints)
    : CalvetroReportFrameDataOptimized(
          ReportFrameRendererPtr(new CCalvetroReportFrameData(resolution, document, firstFrame, frameCount)),
          firstFrame, frameCount, hints)
{}

CalvetroReportFrameDataOptimized::CalvetroReportFrameDataOptimized(ReportFrameRendererPtr renderer,
                                                                   int firstFrame, int frameCount,
                                                                   const ReportRunHints& hints)
    : m_renderer(std::move(renderer)), m_firstFrame(firstFrame), m_frameCount(frameCount), m_hints(hints)
{}

CalvetroReportFrameDataOptimized::~CalvetroReportFrameDataOptimized() = default;

ReportFramePrefetch& CalvetroReportFrameDataOptimized::Prefetch()
{
    if (!m_prefetch)
        m_prefetch = std::make_unique<ReportFramePrefetch>(*m_renderer, m_firstFrame, m_frameCount, m_hints);
    return *m_prefetch;
}

bool CalvetroReportFrameDataOptimized::RenderClipart(const CReportFrameDataImageParams& params, bool probe,
                                                     QIODevice* stream)
{
    return Render(ClipartRequest::FromParams(params), probe, stream);
}

bool CalvetroReportFrameDataOptimized::Render(const ClipartRequest& request, bool probe, QIODevice* stream)
{
    if (!probe && !stream)
        throw CReportError(CReportError::InvalidArg, "No stream was given for the picture.");
    // imageIndex counts from the report frame's first image, and a report frame may reach past the
    // sequence: with m_firstFrame 8, m_frameCount 4 and 10 images, index 2 means image 10 and is
    // refused. Refused requests stay out of the record, so they do not become hints.
    if (request.imageIndex < 0 || request.imageIndex >= m_frameCount ||
        m_firstFrame + request.imageIndex >= m_renderer->GetSequenceLength())
        return false;
    (probe ? m_record.probed : m_record.rendered).push_back(request);
    // Answered before Prefetch() is called, so asking whether there is an infrared picture does
    // not start the pass; the request is already in the record.
    if (probe && request.name == ReportClipart::Infrared)
        return true;
    ReportFramePrefetch& prefetch = Prefetch();
    const std::optional<bool> answer =
        probe ? prefetch.FindProbe(request) : prefetch.CopyRendered(request, *stream);
    // An empty optional means the pass made no answer. A stored false is an answer too and must
    // not fall through to the renderer.
    if (answer)
        return *answer;
    return m_renderer->Render(request, probe, stream);
}

void CalvetroReportFrameDataOptimized::GetFieldValues(CReportFieldValueCollection& values)
{
    m_record.fieldValuesAsked = true;
    if (!Prefetch().CopyFieldValues(values))
        m_renderer->GetFieldValues(values);
}

void CalvetroReportFrameDataOptimized::GetNotationsTable(CNotationsTableData& table)
{
    m_record.notationsAsked = true;
    if (!Prefetch().CopyNotationsTable(table))
        m_renderer->GetNotationsTable(table);
}

} // namespace tessaro
