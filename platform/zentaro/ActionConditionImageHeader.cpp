/*
 * Turns the frame's marker flag into a condition state: 1 when marked, 0 when unmarked, -1 when
 * unknown.
 */
#include "platform/zentaro/ActionConditionImageHeader.h"

#include "platform/zentaro/ThermoProbeValueSource.h"

namespace tessaro {

int ActionConditionImageHeader::Evaluate(const ActionConditionContext& context)
{
    const std::optional<bool> marked = context.values->IsMarked();
    return marked ? int(*marked) : -1;
}

} // namespace tessaro
