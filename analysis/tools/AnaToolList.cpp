#include "analysis/tools/AnaToolList.h"

#include "analysis/tools/AnaToolSelect.h"

namespace tessaro {

void CreateAnaTools(std::vector<std::unique_ptr<AnaTool>>& tools)
{
    tools.push_back(std::make_unique<AnaToolSelect>());
}

} // namespace tessaro
