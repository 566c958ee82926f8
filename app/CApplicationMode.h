#pragma once
// What the one workspace is doing: analysing files, showing live camera images, or one of the two
// image-combination modes. Every change is announced on the bus as AppMsg::ApplicationModeChanged
// (param: the mode, sender: this object). User-interface thread only.
//
// The mode says what the workspace shows, not where the current document's frames come from:
// whether a document has a live supply is asked of LiveAcquisitionService, and whether automation
// mode acquires of the same service.
#include "app/AppMessageSender.h"
#include "platform/framework/CString.h"

#include <cstdint>

namespace tessaro {

class CApplicationMode : public AppMessageSender
{
public:
    enum Mode : std::int32_t
    {
        Analysis = 0,
        Realtime = 1,
        Subtraction = 2,
        Composition = 3,
    };

    CApplicationMode() = default;

    // Stores the mode and flag and announces them, unless the mode is the stored one and the flag
    // equals the stored flag in truth value (2 and 1 count as equal).
    void SetMode(std::int32_t mode, std::int32_t flag);
    // Announces the stored mode again (automation mode started or stopped changes no field).
    void NotifyModeChanged();

    std::int32_t GetMode() const { return m_mode; }
    // In Realtime mode whether the live display runs (not held); 1 in the other modes.
    std::int32_t GetFlag() const { return m_flag; }

    // The translated name of the stored mode; unknown values are named as Analysis.
    CString GetModeName() const;
    static CString GetModeName(std::int32_t mode);

private:
    std::int32_t m_mode = Analysis;
    std::int32_t m_flag = 1;
};

} // namespace tessaro
