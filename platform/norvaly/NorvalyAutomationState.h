#pragma once
// The automation record of a live frame: whether it is a processing frame, the states of the
// automation conditions and the measured values at that frame, one opaque extra-data slot that
// files carry, and the live data that automation attaches to a frame while it passes through the
// program (never stored).
#include "platform/norvaly/NorvalyConditionState.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace tessaro {

// The base of what automation attaches to a live frame (its pending action executions, ...). The
// frames that carry a state share the object; a user casts it to its own type.
class NorvalyAutomationExtraData
{
public:
    virtual ~NorvalyAutomationExtraData() = default;
};

struct NorvalyAutomationState
{
    bool processing = false;
    // The condition states in the order the engine reported them.
    std::vector<NorvalyConditionState> conditionStates{};
    // The values the automation measured at the frame, in the order of its measurement set.
    std::vector<NorvalyMeasurementValue> measurementValues{};
    QByteArray extraData{};
    // Live extra data (null when none); not written to files.
    std::shared_ptr<NorvalyAutomationExtraData> extra{};

    // The state of the first condition of that name (compared exactly), or nothing.
    std::optional<int> FindConditionState(const CString& name) const
    {
        for (const NorvalyConditionState& condition : conditionStates)
            if (condition.name == name)
                return condition.state;
        return std::nullopt;
    }

    friend bool operator==(const NorvalyAutomationState&, const NorvalyAutomationState&) = default;
};

} // namespace tessaro
