/*
 * Ties the alarm controller's start and stop to a list pane whose rows come from the pane's own
 * updater. A start or stop resets the updater, the rows follow through the data source, and a
 * change of the whole list ends in a new height. The constructor links what lives as long as the
 * pane; OnCreate attaches the controller and the source, so the destructor must also cope with a
 * pane that was never created.
 */
#include "devices/AlarmActuatorStatusDialog.h"

#include "app/AppMessageTypes.h"

#include <algorithm>

namespace tessaro {

AlarmActuatorStatusDialog::AlarmActuatorStatusDialog(AlarmActuatorController& controller,
                                                     std::function<bool()> isRealtimeModeLive,
                                                     std::function<ThermoDoc*()> currentDocument)
    : AppMessageSubscriber(AppMessageList::Normal), m_controller(controller),
      m_isRealtimeModeLive(std::move(isRealtimeModeLive)), m_objects(m_updater, std::move(currentDocument))
{
    setObjectName(QStringLiteral("AlarmActuatorStatusDialog"));
    m_updater.AddSink(*this);
}

AlarmActuatorStatusDialog::~AlarmActuatorStatusDialog()
{
    // Undoes OnCreate and the constructor in reverse order. The source is a member and is
    // destroyed before the base list control, so the control has to let go of it here.
    SetEnabled(0);
    SetDataSource(nullptr);
    if (m_subscribed)
        m_controller.RemoveSink(*this);
    m_updater.RemoveSink(*this);
}

int AlarmActuatorStatusDialog::OnCreate()
{
    m_controller.AddSink(*this);
    m_subscribed = true;
    // A controller that already runs (the panel made after the start) is followed at once.
    if (const AlarmActuatorSetPtr set = m_controller.GetSet())
        m_updater.Reset(set.Get());
    SetDataSource(&m_source);
    SetEnabled(1);
    UpdateLayout();
    UpdateStyler();
    return 0;
}

void AlarmActuatorStatusDialog::UpdateLayout()
{
    const int margin = logicalDpiY() * 6 / 96;
    // At 144 DPI the margin is 9 pixels, so an empty or short list still gets 72.
    setFixedHeight(std::max(8 * margin, GetDrawingHeight() + margin));
    updateGeometry();
}

void AlarmActuatorStatusDialog::UpdateStyler()
{
    // An unset hook counts as not live and gives the faded look.
    const bool live = m_isRealtimeModeLive && m_isRealtimeModeLive();
    SetStyler(live ? static_cast<const AlarmListControlStyler*>(&m_defaultStyler) : &m_fadeStyler);
}

void AlarmActuatorStatusDialog::OnControllerStarted(AlarmActuatorController& controller)
{
    m_updater.Reset(controller.GetSet().Get());
    // Sized before the host is asked to show the pane, so that it appears with its height already
    // fitted.
    UpdateLayout();
    if (m_paneVisibility)
        m_paneVisibility(true);
}

void AlarmActuatorStatusDialog::OnControllerStopped(AlarmActuatorController&)
{
    if (m_paneVisibility)
        m_paneVisibility(false);
    m_updater.Reset(nullptr);
}

void AlarmActuatorStatusDialog::OnApplicationModeChanged(AlarmActuatorStateUpdater&)
{
    UpdateStyler();
}

void AlarmActuatorStatusDialog::OnAlarmListChange()
{
    UpdateLayout();
    AlarmListControl::OnAlarmListChange();
}

void AlarmActuatorStatusDialog::OnAppMessage(const AppMessage& message)
{
    if (message.type == AppMsg::DpiChanged)
        UpdateLayout();
}

} // namespace tessaro
