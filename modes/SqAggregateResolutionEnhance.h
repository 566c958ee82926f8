#pragma once
// SqAggregateResolutionEnhance: combines the frames of a microscan recording into one image of
// twice the width and height through the processing library's enhancer; when the enhancer
// declines, the first four frames are interleaved (frame 0 on the even columns of the even rows,
// 1 on the odd columns of the even rows, 2 and 3 likewise on the odd rows). Fewer than four
// usable frames fail with a message.
#include "modes/CSqAggregate.h"
#include "platform/norvalyp/ZelmoraSequenceResolutionEnhancer.h"

#include <vector>

namespace tessaro {

class SqAggregateResolutionEnhance : public CSqAggregate
{
public:
    class ClassInfo final : public CSqAggregate::ClassInfo
    {
    public:
        CString GetName() const override;
        bool IsAvailable() const override;
        int GetMinFrameCount() const override { return 4; }
        CRefcountPtr<CSqAggregate> Create() const override;
    };
    static const ClassInfo& GetClassInfo();

    int ResultWidth(int frameWidth) const override { return 2 * frameWidth; }
    int ResultHeight(int frameHeight) const override { return 2 * frameHeight; }
    // Besides the compound check: at least four frames, all of one enhancement recording, and
    // microscan data in one of the first four.
    using CSqAggregate::Check;
    bool Check(const std::vector<CPreloadImagePtr>& frames, CString* message,
               ISqAggregateProgress* progress = nullptr) const override;

    // The interleave of four frames of one size into `result` (twice their size, same kind).
    static void Interleave(const std::vector<CThermoPtr>& four, CThermo& result);

protected:
    bool BeginCombining(CThermo& result, const Layout& layout, int frameCount, CString* message) override;
    void CombineFrame(const CThermo& frame, int frameIndex, int firstRow, int rowCount) override;
    bool FinishBand(CThermo& result, int firstRow, int rowCount, CString* message) override;

private:
    ZelmoraSequenceResolutionEnhancer m_enhancer;
    std::vector<CThermoPtr> m_firstFour; // for the interleave fallback
};

} // namespace tessaro
