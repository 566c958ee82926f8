#pragma once
// The Messages pane as the event log sees it. The main frame implements it and connects it with
// SystemLog::SetOutput; until then (and after the frame is gone) entries go to the file only.
// Every call comes on the user-interface thread.
#include "platform/dravune/CDateTime.h"
#include "platform/framework/CString.h"

#include <cstdint>

namespace tessaro {

class SystemLogOutput
{
public:
    virtual ~SystemLogOutput() = default;
    // One entry: kind 0 information, 1 warning, 2 error; times are local; lastTime is zero unless
    // the entry stands for a batch of repeated errors.
    virtual void MessageOutput(int kind, const CString& text, const CDateTime& localTime,
                               const CDateTime& localLastTime) = 0;
    // Brings the pane up.
    virtual void ShowUp() = 0;
    // Empties the pane.
    virtual void ClearOutput() = 0;
    // Text and background colours as 0x00BBGGRR values; (0, 0) means the pane's normal colours.
    virtual void SetColor(std::uint32_t textColor, std::uint32_t backColor) = 0;
};

} // namespace tessaro
