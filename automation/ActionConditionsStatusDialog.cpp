/*
 * Keeps a list pane in step with its data source. Creation subscribes to the mode's events and
 * attaches the source; after that, list changes and DPI messages lead to UpdateLayout, changes of
 * the application mode to UpdateStyler, and a started automation reloads the rows. Destruction
 * undoes the subscriptions first.
 */
#include "automation/ActionConditionsStatusDialog.h"

#include "app/AppMessageTypes.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModules.h"
#include "automation/ProcessControlSession.h"
#include "document/ThermoDoc.h"

#include <algorithm>

namespace tessaro {

ActionConditionsStatusDialog::ActionConditionsStatusDialog(ProcessControlMode& mode,
                                                           std::function<bool()> isRealtimeModeLive)
    : AppMessageSubscriber(AppMessageList::Normal), m_mode(mode),
      m_isRealtimeModeLive(std::move(isRealtimeModeLive)),
      m_source(mode.GetModules().GetProjectLoadingMonitor(), [] { return GetThermoDocInstance(); })
{
    setObjectName(QStringLiteral("ActionConditionsStatusDialog"));
}

ActionConditionsStatusDialog::~ActionConditionsStatusDialog()
{
    SetEnabled(0);
    // The source is a member and dies before the base class, so the control must let go of it
    // first.
    SetDataSource(nullptr);
    // Set only once OnCreate has run.
    if (m_subscribed)
        m_mode.GetEventSource().RemoveSink(*this);
}

int ActionConditionsStatusDialog::OnCreate()
{
    m_mode.GetEventSource().AddSink(*this);
    m_subscribed = true;
    SetDataSource(&m_source);
    SetEnabled(1);
    UpdateLayout();
    UpdateStyler();
    return 0;
}

void ActionConditionsStatusDialog::UpdateLayout()
{
    // Whole pixels: 6 at 96 DPI, 9 at 144. At 96 DPI a drawing height of 100 gives 106, while one
    // of 20 still gives 48.
    const int margin = logicalDpiY() * 6 / 96;
    setFixedHeight(std::max(8 * margin, GetDrawingHeight() + margin));
    const bool hasRows = m_source.GetItemCount() > 0;
    // The hook hears only changes. m_shown starts false, so a pane that begins empty makes no
    // call.
    if (hasRows != m_shown) {
        m_shown = hasRows;
        if (m_paneVisibility)
            m_paneVisibility(m_shown);
    }
    // The host lays its panes out again around the new height.
    updateGeometry();
}

void ActionConditionsStatusDialog::UpdateStyler()
{
    const bool live = m_isRealtimeModeLive && m_isRealtimeModeLive();
    SetStyler(live ? static_cast<const AlarmListControlStyler*>(&m_defaultStyler) : &m_fadeStyler);
}

void ActionConditionsStatusDialog::OnAutomationModeStarted()
{
    m_source.Reload(m_mode.GetConditionMonitor().GetSession().Get());
}

void ActionConditionsStatusDialog::OnAlarmListChange()
{
    UpdateLayout();
    AlarmListControl::OnAlarmListChange();
}

void ActionConditionsStatusDialog::OnAppMessage(const AppMessage& message)
{
    if (message.type == AppMsg::DpiChanged)
        UpdateLayout();
    else if (message.type == AppMsg::ApplicationModeChanged)
        UpdateStyler();
}

} // namespace tessaro
