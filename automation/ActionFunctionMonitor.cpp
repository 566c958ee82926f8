#include "automation/ActionFunctionMonitor.h"

#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"

namespace tessaro {

ActionFunctionMonitor::ActionFunctionMonitor(ProcessControlMode& mode) : AppMessageSubscriber(1), m_mode(mode)
{}

ActionFunctionMonitor::~ActionFunctionMonitor() = default;

void ActionFunctionMonitor::Start(bool /*wait*/, ProcessControlSession& session)
{
    const CLock2 lock(m_mutex);
    if (m_session)
        throw CCustomException("Condition monitor is already running.");
    m_session = &session;
}

void ActionFunctionMonitor::Stop()
{
    const CLock2 lock(m_mutex);
    m_session = nullptr;
    m_processingEnabled = 0;
}

bool ActionFunctionMonitor::IsRunning() const
{
    const CLock2 lock(m_mutex);
    return m_session != nullptr;
}

CRefcountPtr<ProcessControlSession> ActionFunctionMonitor::GetSession() const
{
    const CLock2 lock(m_mutex);
    return m_session;
}

void ActionFunctionMonitor::EnableProcessing()
{
    const CLock2 lock(m_mutex);
    m_processingEnabled = 1;
}

void ActionFunctionMonitor::AttachDocument(ThermoDoc* /*document*/) {}

void ActionFunctionMonitor::DetachDocument() {}

void ActionFunctionMonitor::OnAppMessage(const AppMessage& /*message*/) {}

void ActionFunctionMonitor::OnProcessFrame(RealtimeSupply* /*supply*/, ProcessFrameArgs* /*args*/) {}

void ActionFunctionMonitor::OnConditionTriggered(ActionFunction* condition)
{
    m_listeners.NotifySinks(&ActionFunctionMonitorEventSink::OnConditionTriggered, condition);
}

void ActionFunctionMonitor::OnConditionStateChanged(ActionFunction* condition)
{
    m_listeners.NotifySinks(&ActionFunctionMonitorEventSink::OnConditionStateChanged, condition);
}

} // namespace tessaro
