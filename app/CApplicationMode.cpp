/*
 * Holds the workspace mode and its flag, and sends a bus message when they change. SetMode stores
 * both before it notifies, so a receiver that reads the sender back gets the new pair.
 */
#include "app/CApplicationMode.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"

namespace tessaro {

void CApplicationMode::SetMode(std::int32_t mode, std::int32_t flag)
{
    // A skipped call also keeps the old flag: after flag 1, passing 2 leaves GetFlag at 1.
    if (mode == m_mode && (flag != 0) == (m_flag != 0))
        return;
    m_mode = mode;
    m_flag = flag;
    NotifyModeChanged();
}

void CApplicationMode::NotifyModeChanged()
{
    Send(AppMsg::ApplicationModeChanged, m_mode, nullptr, this);
}

CString CApplicationMode::GetModeName() const
{
    return GetModeName(m_mode);
}

CString CApplicationMode::GetModeName(std::int32_t mode)
{
    switch (mode) {
    case Realtime:
        return TranslateText("S0066", "Realtime Mode");
    case Subtraction:
        return TranslateText("S0067", "Subtraction Mode");
    case Composition:
        return TranslateText("S0068", "Composition Mode");
    default:
        return TranslateText("S0065", "Analysis Mode");
    }
}

} // namespace tessaro
