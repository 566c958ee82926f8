#pragma once
// ActionConditionImageHeader (type "image_header"): true while the frame carries the marker flag
// (CThermo::FlagMarker, as the value source reports it), false on unmarked frames, undefined when
// the value source does not know.
#include "platform/zentaro/ActionCondition.h"

namespace tessaro {

class ActionConditionImageHeader final : public ActionCondition
{
public:
    static constexpr const char* TypeId = "image_header";

    CString GetTypeId() const override { return TypeId; }
    int Evaluate(const ActionConditionContext& context) override;
};

} // namespace tessaro
