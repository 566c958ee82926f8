#include "automation/ProjectLoadingSuspender.h"

namespace tessaro {

namespace {

int suspensions = 0; // guards holding now; user-interface thread only

} // namespace

ProjectLoadingSuspender::ProjectLoadingSuspender()
{
    ++suspensions;
}

void ProjectLoadingSuspender::Resume()
{
    if (!m_holding)
        return;
    m_holding = false;
    --suspensions;
}

bool ProjectLoadingSuspender::IsSuspended()
{
    return suspensions > 0;
}

} // namespace tessaro
