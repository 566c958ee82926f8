#include "app/Project.h"

namespace tessaro {

Project& Project::Instance()
{
    static Project project;
    return project;
}

} // namespace tessaro
