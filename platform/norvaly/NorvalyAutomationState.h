#pragma once
// The automation record of a live frame: whether it is a processing frame, the states of the
// automation conditions at that frame, one opaque extra-data slot that files carry, and the live
// data that automation attaches to a frame while it passes through the program (never stored).
#include <QByteArray>

#include <memory>
#include <optional>
#include <utility>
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
    // (condition id, state) pairs in the order the engine reported them.
    std::vector<std::pair<int, int>> conditionStates{};
    QByteArray extraData{};
    // Live extra data (null when none); not written to files.
    std::shared_ptr<NorvalyAutomationExtraData> extra{};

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
