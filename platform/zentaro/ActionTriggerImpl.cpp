/*
 * Arms a trigger and lets its firings and errors through to the listener only while it is armed.
 */
#include "platform/zentaro/ActionTriggerImpl.h"

#include "platform/zentaro/ActionTriggerListener.h"
#include "platform/zentaro/ProbedThermoImage.h"

namespace tessaro {

void ActionTriggerImpl::Activate(long value)
{
    // Disarmed first, so that a frame arriving during OnArmed informs nobody; the value is stored
    // before the mark is set, so a thread that sees the trigger armed reads the new value.
    m_active = false;
    OnArmed();
    m_value = value;
    m_active = true;
}

void ActionTriggerImpl::ProcessProbedImage(int recorded, ProbedThermoImage* image)
{
    ProcessFrame(recorded, image ? image->GetThermo() : nullptr);
}

void ActionTriggerImpl::OnTrigger(long value)
{
    if (m_active && m_listener)
        m_listener->OnTrigger(this, value);
}

void ActionTriggerImpl::OnTriggerError(const CString& message)
{
    if (m_active && m_listener)
        m_listener->OnTriggerError(this, message);
}

} // namespace tessaro
