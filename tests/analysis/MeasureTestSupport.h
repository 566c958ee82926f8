#pragma once
// Test support of the measuring objects (spots, profiles, cross profiles): an owner that shows a
// thermogram, records the correction parameters given to objects and hands out its objects as the
// collection would.
#include "AnaObjectTestSupport.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CThermo.h"

#include <utility>
#include <vector>

namespace tessaro::test {

class MeasureTestOwner : public TestObjectOwner
{
public:
    explicit MeasureTestOwner(CThermoPtr image = CThermoPtr(), int zoom = 1)
        : TestObjectOwner(zoom, image ? image->GetImageRect().size() : QSize(64, 48)),
          thermo(std::move(image))
    {}

    CThermo* GetThermo() override { return thermo.Get(); }
    void ApplyCorrectParameters(AnaObject* object, const CCorrectParameterSet& parameters) override
    {
        applied.emplace_back(object, parameters);
    }

    CThermoPtr thermo;
    std::vector<std::pair<AnaObject*, CCorrectParameterSet>> applied;
};

} // namespace tessaro::test
