/*
 * Selects the larger-value direction of the shared extremum code and offers name, frame minimum
 * and creation through a nested class info.
 */
#pragma once
// CSqAggregateMax: per pixel the largest value over the frames.
#include "modes/CSqAggregateExtremum.h"

namespace tessaro {

class CSqAggregateMax : public CSqAggregateExtremum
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

    // True makes raw counts start at 0.
    CSqAggregateMax() : CSqAggregateExtremum(true) {}
};

} // namespace tessaro
