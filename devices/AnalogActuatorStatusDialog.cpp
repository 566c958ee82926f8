/*
 * Shows the measurement outputs' values in a list pane that follows the controller's runs.
 * OnCreate subscribes to the controller and connects m_source to the list; after that, start and
 * stop events swap the set inside m_source while the list stays attached to it. Row changes and
 * DPI messages lead to UpdateLayout, mode messages to UpdateStyler.
 */
#include "devices/AnalogActuatorStatusDialog.h"

#include "app/AppMessageTypes.h"

#include <algorithm>

namespace tessaro {

AnalogActuatorStatusDialog::AnalogActuatorStatusDialog(AnalogActuatorController& controller,
                                                       std::function<bool()> isRealtimeModeLive)
    : AppMessageSubscriber(AppMessageList::Normal), m_controller(controller),
      m_isRealtimeModeLive(std::move(isRealtimeModeLive))
{
    setObjectName(QStringLiteral("AnalogActuatorStatusDialog"));
}

AnalogActuatorStatusDialog::~AnalogActuatorStatusDialog()
{
    // The list lets go of m_source while it still exists, since members are destroyed before the
    // base class. The sink is removed only if OnCreate had added it.
    SetEnabled(0);
    SetDataSource(nullptr);
    if (m_subscribed)
        m_controller.RemoveSink(*this);
}

int AnalogActuatorStatusDialog::OnCreate()
{
    m_controller.AddSink(*this);
    m_subscribed = true;
    // A controller that already runs (the panel made after the start) is followed at once.
    m_source.SetSet(m_controller.GetSet());
    SetDataSource(&m_source);
    SetEnabled(1);
    UpdateLayout();
    UpdateStyler();
    return 0;
}

void AnalogActuatorStatusDialog::UpdateLayout()
{
    // Integer division cuts the margin to whole pixels: 6 at 96 DPI, 7 at 120 (from 7.5), so the
    // least heights are 48 and 56.
    const int margin = logicalDpiY() * 6 / 96;
    setFixedHeight(std::max(8 * margin, GetDrawingHeight() + margin));
    updateGeometry();
}

void AnalogActuatorStatusDialog::UpdateStyler()
{
    // Without a callback the pane counts as not live and is faded.
    const bool live = m_isRealtimeModeLive && m_isRealtimeModeLive();
    SetStyler(live ? static_cast<const AlarmListControlStyler*>(&m_defaultStyler) : &m_fadeStyler);
}

void AnalogActuatorStatusDialog::OnControllerStarted(AnalogActuatorController& controller)
{
    m_source.SetSet(controller.GetSet());
    UpdateLayout();
    if (m_paneVisibility)
        m_paneVisibility(true);
}

void AnalogActuatorStatusDialog::OnControllerStopped(AnalogActuatorController&)
{
    if (m_paneVisibility)
        m_paneVisibility(false);
    m_source.SetSet(nullptr);
}

void AnalogActuatorStatusDialog::OnAlarmListChange()
{
    UpdateLayout();
    AlarmListControl::OnAlarmListChange();
}

void AnalogActuatorStatusDialog::OnAppMessage(const AppMessage& message)
{
    if (message.type == AppMsg::DpiChanged)
        UpdateLayout();
    else if (message.type == AppMsg::ApplicationModeChanged)
        UpdateStyler();
}

} // namespace tessaro
