#pragma once
// CSqAggregateExtremum: the common part of the minimum and maximum aggregates: per pixel the
// smallest (or largest) value over the frames, compared unsigned for raw counts; source
// temperatures leave out no-value pixels, and a pixel without any value stays without one.
#include "modes/CSqAggregate.h"

namespace tessaro {

class CSqAggregateExtremum : public CSqAggregate
{
protected:
    explicit CSqAggregateExtremum(bool largest) : m_largest(largest) {}

    bool BeginCombining(CThermo& result, const Layout& layout, int frameCount, CString* message) override;
    void CombineFrame(const CThermo& frame, int frameIndex, int firstRow, int rowCount) override;
    bool FinishBand(CThermo& result, int firstRow, int rowCount, CString* message) override;

private:
    bool m_largest;
    CThermo* m_result = nullptr; // the run's result, written as frames come
};

} // namespace tessaro
