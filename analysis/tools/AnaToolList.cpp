/*
 * Appends a new select, delta and zoom tool, in that order, to the caller's list, which then owns
 * them; existing entries stay.
 */
#include "analysis/tools/AnaToolList.h"

#include "analysis/tools/AnaToolDelta.h"
#include "analysis/tools/AnaToolSelect.h"
#include "analysis/tools/AnaToolZoom.h"

namespace tessaro {

void CreateAnaTools(std::vector<std::unique_ptr<AnaTool>>& tools)
{
    tools.push_back(std::make_unique<AnaToolSelect>());
    tools.push_back(std::make_unique<AnaToolDelta>());
    tools.push_back(std::make_unique<AnaToolZoom>());
}

} // namespace tessaro
