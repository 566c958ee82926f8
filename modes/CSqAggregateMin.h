/*
 * Selects the smaller-value direction of the shared extremum code and offers name, frame minimum
 * and creation through a nested class info.
 */
#pragma once
// CSqAggregateMin: per pixel the smallest value over the frames.
#include "modes/CSqAggregateExtremum.h"

namespace tessaro {

class CSqAggregateMin : public CSqAggregateExtremum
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

    // False makes raw counts start at 0xFFFF.
    CSqAggregateMin() : CSqAggregateExtremum(false) {}
};

} // namespace tessaro
