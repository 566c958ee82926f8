#pragma once
// CSqAggregateMedian: per pixel the median of the frames' values in frame order (SqMedianSelect:
// the first of one or two values, one of the two middle values of four, the exact median of any
// other count). Source temperatures leave out no-value pixels. Every value of a pixel is needed
// at once, so the frames are read band by band: a band holds rows x width x frames values within
// the run's band budget, and each band reads the frames again.
#include "modes/CSqAggregate.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class CSqAggregateMedian : public CSqAggregate
{
public:
    class ClassInfo final : public CSqAggregate::ClassInfo
    {
    public:
        CString GetName() const override;
        bool IsAvailable() const override { return true; }
        int GetMinFrameCount() const override { return 3; }
        CRefcountPtr<CSqAggregate> Create() const override;
    };
    static const ClassInfo& GetClassInfo();

protected:
    std::size_t BandBytesPerPixelAndFrame(const Layout& layout) const override;
    bool BeginCombining(CThermo& result, const Layout& layout, int frameCount, CString* message) override;
    void CombineFrame(const CThermo& frame, int frameIndex, int firstRow, int rowCount) override;
    bool FinishBand(CThermo& result, int firstRow, int rowCount, CString* message) override;

private:
    int m_width = 0;
    int m_frameCount = 0;                // values kept per pixel (the stride of the band buffers)
    std::vector<std::uint16_t> m_raw;    // band: pixel-major, m_frameCount values per pixel
    std::vector<float> m_source;         // the same for source temperatures
    std::vector<std::uint32_t> m_counts; // values gathered per pixel of the band
};

} // namespace tessaro
