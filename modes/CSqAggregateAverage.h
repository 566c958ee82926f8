#pragma once
// CSqAggregateAverage: per pixel the mean over the frames. Raw counts: the sum over the frames
// (of a frame's floating-point raw signal where it has one) divided by their number, kept exactly
// as the result's floating-point raw signal and truncated to whole counts in its counts. Source
// temperatures: the mean of the values that are not no-value; a pixel without any value stays
// without one.
#include "modes/CSqAggregate.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class CSqAggregateAverage : public CSqAggregate
{
public:
    class ClassInfo final : public CSqAggregate::ClassInfo
    {
    public:
        CString GetName() const override;
        bool IsAvailable() const override { return true; }
        int GetMinFrameCount() const override { return 2; }
        CRefcountPtr<CSqAggregate> Create() const override;
    };
    static const ClassInfo& GetClassInfo();

protected:
    bool BeginCombining(CThermo& result, const Layout& layout, int frameCount, CString* message) override;
    void CombineFrame(const CThermo& frame, int frameIndex, int firstRow, int rowCount) override;
    bool FinishBand(CThermo& result, int firstRow, int rowCount, CString* message) override;

private:
    std::vector<double> m_sums;          // per pixel
    std::vector<std::uint32_t> m_counts; // per pixel, source temperatures only
    int m_frames = 0;
};

} // namespace tessaro
