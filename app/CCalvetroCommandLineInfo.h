#pragma once
// The program's command line: the framework's switches and file names, plus the program's own
// switch "Install" (in any case), which asks start-up to register the program. Every switch sets
// the install flag anew, so the flag tells whether the last switch on the line was "Install".
#include "app/CCommandLineInfo.h"

#include <cstdint>

namespace tessaro {

class CCalvetroCommandLineInfo : public CCommandLineInfo
{
public:
    void ParseParam(const char* param, bool isSwitch, bool isLast) override;

    bool IsInstall() const { return m_bInstall != 0; }

    std::int32_t m_bInstall = 0;
};

} // namespace tessaro
