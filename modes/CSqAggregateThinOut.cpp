/*
 * Passes on the first frame of a sequence by two routes. Aggregate hands back the first image of
 * the list as it is, while frames in memory go through BeginCombining, CombineFrame and
 * FinishBand, which clone frame 0 and copy its rows band by band into the result.
 */
#include "modes/CSqAggregateThinOut.h"

#include "app/SharedHelpers.h"

#include <algorithm>

namespace tessaro {

CString CSqAggregateThinOut::ClassInfo::GetName() const
{
    return TranslateText("SD045", "Thin out");
}

CRefcountPtr<CSqAggregate> CSqAggregateThinOut::ClassInfo::Create() const
{
    return CRefcountPtr<CSqAggregate>(new CSqAggregateThinOut());
}

const CSqAggregateThinOut::ClassInfo& CSqAggregateThinOut::GetClassInfo()
{
    static const ClassInfo info;
    return info;
}

CRefcountPtr<CPreloadImage> CSqAggregateThinOut::Aggregate(const std::vector<CPreloadImagePtr>& frames,
                                                           ISqAggregateProgress* progress, int steps,
                                                           CString* message)
{
    if (message)
        message->Empty();
    // The whole run is reported at once, because the frames are not worked through one by one.
    if (progress)
        progress->Advance(ExpectedSteps(int(frames.size()), steps));
    // The caller gets the list's own image, not a copy.
    return frames.empty() ? nullptr : frames.front();
}

// Frames in memory: the first frame's values.
bool CSqAggregateThinOut::BeginCombining(CThermo&, const Layout&, int, CString*)
{
    // A frame left from an earlier run must not pass for this run's first one.
    m_first = nullptr;
    return true;
}

void CSqAggregateThinOut::CombineFrame(const CThermo& frame, int frameIndex, int, int)
{
    // The frame is only lent for this call, so FinishBand needs a clone.
    if (frameIndex == 0)
        m_first = frame.Clone(false, false);
}

bool CSqAggregateThinOut::FinishBand(CThermo& result, int firstRow, int rowCount, CString*)
{
    // Without frame 0 there is nothing to copy, and the band fails.
    if (!m_first)
        return false;
    const std::size_t begin = std::size_t(firstRow) * result.GetWidth();
    const std::size_t count = std::size_t(rowCount) * result.GetWidth();
    const CThermo& first = *m_first;
    if (result.HasRawData())
        std::copy_n(first.RawData() + begin, count, result.RawData() + begin);
    else
        std::copy_n(first.SourceTemperatures() + begin, count, result.SourceTemperatures() + begin);
    return true;
}

} // namespace tessaro
