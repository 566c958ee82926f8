/*
 * Holds the tag in memory, mirrors it into a project section and writes it onto live frames as
 * they arrive. Operator entry and a settings revert both end in the same notification to
 * listeners.
 */
#include "automation/FrameTagController.h"

#include "app/Project.h"
#include "automation/ProcessControlMode.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/SettingsProfile.h"

namespace tessaro {

FrameTagController::FrameTagController(ProcessControlMode& mode)
    : FrameTagController(mode, Project::Instance())
{}

FrameTagController::FrameTagController(ProcessControlMode& mode, Project& project)
    : m_mode(mode), m_project(project), m_section(project.GetSection(SectionName)), m_supply(*this)
{
    // The tag is read before the frame supply is enabled, so the first frame already finds it.
    Load();
    m_project.AddSink(*this);
    m_supply.Enable(GetThermoDocInstance());
}

FrameTagController::~FrameTagController()
{
    // Undoes the constructor's registrations in reverse order.
    m_supply.Disable();
    m_project.RemoveSink(*this);
}

void FrameTagController::Load()
{
    m_tag = m_section ? m_section->GetString(TagKey) : CString();
}

void FrameTagController::SetTag(const CString& text)
{
    m_tag = text;
    // Without a section the tag lives in memory only, and listeners are still told.
    if (m_section)
        m_section->SetString(TagKey, m_tag);
    m_events.NotifySinks(&FrameTagControllerEventSink::OnFrameTagChanged, *this);
}

void FrameTagController::OnProjectSettingsReverted(Project&)
{
    Load();
    m_events.NotifySinks(&FrameTagControllerEventSink::OnFrameTagChanged, *this);
}

void FrameTagController::OnFrameArrived(RealtimeSupply*, CThermoPtr* frame)
{
    if (m_tag.IsEmpty() || !m_mode.IsAutomationModeRunning() || !frame || !*frame)
        return;
    (*frame)->SetMessageText(m_tag);
}

} // namespace tessaro
