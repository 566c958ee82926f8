#pragma once
// CSqAggregateThinOut: the aggregate that keeps the first frame of the sequence as it is.
#include "modes/CSqAggregate.h"

namespace tessaro {

class CSqAggregateThinOut : public CSqAggregate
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

    // The first frame itself (null for no frames), after one progress report of `steps`.
    CRefcountPtr<CPreloadImage> Aggregate(const std::vector<CPreloadImagePtr>& frames,
                                          ISqAggregateProgress* progress, int steps,
                                          CString* message = nullptr) override;

protected:
    bool BeginCombining(CThermo& result, const Layout& layout, int frameCount, CString* message) override;
    void CombineFrame(const CThermo& frame, int frameIndex, int firstRow, int rowCount) override;
    bool FinishBand(CThermo& result, int firstRow, int rowCount, CString* message) override;

private:
    CThermoPtr m_first;
};

} // namespace tessaro
