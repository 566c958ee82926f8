/*
 * Goes through a run of frames once and stores the field values, notations and pictures the hints
 * ask for, so later requests can be answered without selecting the frames again. The constructor
 * does the whole pass, and the Find and Copy methods read what it stored. For pictures, an empty
 * result means the pass knows nothing about the request, while false means it found that there is
 * no picture.
 */
#include "reports/ReportFramePrefetch.h"

#include "platform/quillet/CReportError.h"
#include "reports/ReportFrameRenderer.h"

#include <QBuffer>

namespace tessaro {

ReportFramePrefetch::ReportFramePrefetch(ReportFrameRenderer& renderer, int firstFrame, int frameCount,
                                         const ReportRunHints& hints)
{
    // Without pictures to render no pass runs, even if field values or notations are asked for;
    // their copy methods then return false.
    if (!hints.rendered.empty())
        RunPass(renderer, firstFrame, frameCount, hints);
}

void ReportFramePrefetch::RunPass(ReportFrameRenderer& renderer, int firstFrame, int frameCount,
                                  const ReportRunHints& hints)
{
    // An engaged optional marks the data as gathered, so CopyFieldValues returns true even if no
    // value was found.
    if (hints.fieldValuesAsked)
        m_fieldValues.emplace();
    if (hints.notationsAsked)
        m_notations.emplace();
    for (int i = 0; i < frameCount; ++i) {
        // Results are stored by position in the run, not by frame number: with a firstFrame of 5,
        // position 2 selects frame 7 but is compiled and matched as 2.
        const int frame = firstFrame + i;
        if (frame >= renderer.GetSequenceLength())
            break;
        // An image that cannot be selected ends the pass: compiling the next ones would mix the
        // images up. Requests for what is missing go the slow way.
        if (frame != renderer.GetCurrentFrame() && !renderer.SelectFrame(frame))
            break;
        if (m_fieldValues) {
            CReportFieldValueCollection values;
            renderer.CompileFrame(i, values);
            m_fieldValues->AddFieldValues(values);
        }
        if (m_notations) {
            CNotationsTableData table;
            renderer.CompileNotationsTable(i, table);
            for (const CNotationsTableData::Row& row : table.GetRows())
                m_notations->Add(row.framePosition, row.name, row.value);
        }
        for (const ClipartRequest& request : hints.rendered) {
            if (request.imageIndex != i)
                continue;
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            RenderedEntry entry{request, std::nullopt};
            if (renderer.Render(request, false, &buffer))
                entry.picture = bytes;
            // The entry is kept even when rendering fails. Its empty picture records that there is
            // none, unlike a request that was never tried.
            m_rendered.push_back(std::move(entry));
        }
        for (const ClipartRequest& request : hints.probed)
            if (request.imageIndex == i)
                m_probes.push_back({request, renderer.Render(request, true, nullptr)});
    }
}

std::optional<bool> ReportFramePrefetch::FindProbe(const ClipartRequest& request) const
{
    for (const ProbeEntry& entry : m_probes)
        if (entry.request == request)
            return entry.answer;
    // A rendering answers a probe too: a stored picture means yes, an entry without one means no.
    for (const RenderedEntry& entry : m_rendered)
        if (entry.request == request)
            return entry.picture.has_value();
    return std::nullopt;
}

std::optional<bool> ReportFramePrefetch::CopyRendered(const ClipartRequest& request, QIODevice& stream) const
{
    for (const RenderedEntry& entry : m_rendered) {
        if (!(entry.request == request))
            continue;
        if (!entry.picture)
            return false;
        // A short write throws instead of returning false, because false tells the caller that
        // there is no picture.
        if (stream.write(*entry.picture) != entry.picture->size())
            throw CReportError(CReportError::Fail, "The picture could not be written.");
        return true;
    }
    // A negative probe is enough to report that there is no picture. A positive one has no bytes
    // to copy, so it ends in the empty result.
    for (const ProbeEntry& entry : m_probes)
        if (entry.request == request && !entry.answer)
            return false;
    return std::nullopt;
}

bool ReportFramePrefetch::CopyFieldValues(CReportFieldValueCollection& values) const
{
    if (!m_fieldValues)
        return false;
    values.AddFieldValues(*m_fieldValues);
    return true;
}

bool ReportFramePrefetch::CopyNotationsTable(CNotationsTableData& table) const
{
    if (!m_notations)
        return false;
    for (const CNotationsTableData::Row& row : m_notations->GetRows())
        table.Add(row.framePosition, row.name, row.value);
    return true;
}

} // namespace tessaro
