#pragma once
// The automation record of a live frame: whether it is a processing frame, the states of the
// automation conditions at that frame, and one opaque extra-data slot.
#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

namespace tessaro {

struct NorvalyAutomationState
{
    bool processing = false;
    // (condition id, state) pairs in the order the engine reported them.
    std::vector<std::pair<int, int>> conditionStates;
    QByteArray extraData;

    std::optional<int> FindConditionState(int conditionId) const
    {
        for (const auto& [id, state] : conditionStates)
            if (id == conditionId)
                return state;
        return std::nullopt;
    }

    friend bool operator==(const NorvalyAutomationState&, const NorvalyAutomationState&) = default;
};

} // namespace tessaro
