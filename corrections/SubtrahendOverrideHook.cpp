/*
 * Holds one process-wide provider function and forwards each lookup to it, giving null while none
 * is installed.
 */
#include "corrections/SubtrahendOverrideHook.h"

#include "platform/norvaly/CThermo.h"

namespace tessaro {

namespace {

SubtrahendOverrideProvider& Provider()
{
    // Constructed on first use, so code in static initialisers may already call in.
    static SubtrahendOverrideProvider provider;
    return provider;
}

} // namespace

void SetSubtrahendOverrideProvider(SubtrahendOverrideProvider provider)
{
    Provider() = std::move(provider);
}

CRefcountPtr<CThermo> FindSubtrahendOverride(const CThermo& frame, int index)
{
    const SubtrahendOverrideProvider& provider = Provider();
    return provider ? provider(frame, index) : nullptr;
}

} // namespace tessaro
