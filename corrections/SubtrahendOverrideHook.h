#pragma once
// The subtrahend that live automation attached to a frame for its subtraction filters: index -1
// for the whole image, else a panel of a composed frame. Automation, which attaches them, installs
// what answers (SetSubtrahendOverrideProvider) at start-up; without it no frame carries one.
//
// Threads: installed before frames flow and removed after; asked on any thread that filters.
#include "platform/dravune/RefCount.h"

#include <functional>

namespace tessaro {

class CThermo;

using SubtrahendOverrideProvider = std::function<CRefcountPtr<CThermo>(const CThermo& frame, int index)>;

// Makes `provider` the one that answers (empty: none).
void SetSubtrahendOverrideProvider(SubtrahendOverrideProvider provider);

// The frame's override of that index, or null.
CRefcountPtr<CThermo> FindSubtrahendOverride(const CThermo& frame, int index);

} // namespace tessaro
