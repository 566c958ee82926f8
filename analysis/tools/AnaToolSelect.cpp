/*
 * Identifies the selection tool by its command id, sets up its two timers and answers questions
 * about its tooltip. The object list and the frame are looked up afresh through the attached view
 * on each call rather than stored, so a change of view needs no extra bookkeeping here. Both
 * lookups give null when a link of that chain is missing, and SwitchTool tests for it before it
 * uses the frame.
 */
#include "analysis/tools/AnaToolSelect.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "platform/framework/CmdUI.h"

#include <QLabel>
#include <QMenu>

namespace tessaro {

AnaToolSelect::AnaToolSelect()
{
    // Only the intervals are set here; neither timer is started. The scroll timer repeats until it
    // is stopped, while the tooltip timer fires once per start.
    m_scrollTimer.setInterval(kAutoScrollMs);
    m_tooltipTimer.setInterval(kTooltipMs);
    m_tooltipTimer.setSingleShot(true);
    // Both timeouts go to OnTimer, told apart by the id. The lambdas capture this without a
    // context object, which holds because the timers are members: their connections end with them,
    // so no timeout arrives after the tool is gone.
    QObject::connect(&m_scrollTimer, &QTimer::timeout, [this] { OnTimer(kAutoScrollTimer); });
    QObject::connect(&m_tooltipTimer, &QTimer::timeout, [this] { OnTimer(kTooltipTimer); });
}

AnaToolSelect::~AnaToolSelect() = default;

int AnaToolSelect::GetToolId() const
{
    return ID_TOOL_SELECTION;
}

void AnaToolSelect::SetView(ThermoView* view)
{
    AnaTool::SetView(view);
}

void AnaToolSelect::Cancel() {}
void AnaToolSelect::NudgeSelection(int) {}
bool AnaToolSelect::IsIdle() const
{
    return false;
}
bool AnaToolSelect::BuildTooltipText(const QPoint&, CString&) const
{
    return false;
}
void AnaToolSelect::OnLeftButtonUp(unsigned, const QPoint&) {}
void AnaToolSelect::OnRightButtonUp(unsigned, const QPoint&) {}
void AnaToolSelect::OnMiddleButtonUp(unsigned, const QPoint&) {}
void AnaToolSelect::OnPointerMove(unsigned, const QPoint&) {}
void AnaToolSelect::OnLeftButtonDown(unsigned, const QPoint&) {}
void AnaToolSelect::OnLeftButtonDblClk(unsigned, const QPoint&) {}
void AnaToolSelect::OnRightButtonDown(unsigned, const QPoint&) {}
void AnaToolSelect::OnMiddleButtonDown(unsigned, const QPoint&) {}
void AnaToolSelect::OnKeyDown(int, bool, unsigned) {}
void AnaToolSelect::OnKeyUp(int, unsigned) {}
void AnaToolSelect::OnMouseWheel(int, unsigned, const QPoint&) {}
void AnaToolSelect::OnContextMenuAt(const QPoint&, bool) {}
void AnaToolSelect::OnTimer(int) {}
void AnaToolSelect::OnCaptureChanged() {}
bool AnaToolSelect::IsTimerRunning(int timerId) const
{
    // Any id other than kAutoScrollTimer is answered with the state of the tooltip timer, so an
    // unknown id gives no error.
    return timerId == kAutoScrollTimer ? m_scrollTimer.isActive() : m_tooltipTimer.isActive();
}
bool AnaToolSelect::IsTooltipVisible() const
{
    // A tooltip that exists but is hidden counts as not visible, though GetTooltipText still
    // returns its text.
    return m_tooltip && m_tooltip->isVisible();
}
CString AnaToolSelect::GetTooltipText() const
{
    return m_tooltip ? CString(m_tooltip->text()) : CString();
}
bool AnaToolSelect::IsDisabledCommand(CommandId)
{
    return false;
}
void AnaToolSelect::OnMousePress(const AnaToolEvent&) {}
void AnaToolSelect::OnMouseRelease(const AnaToolEvent&) {}
void AnaToolSelect::OnMouseMove(const AnaToolEvent&) {}
void AnaToolSelect::OnMouseDoubleClick(const AnaToolEvent&) {}
void AnaToolSelect::OnWheel(const AnaToolEvent&) {}
void AnaToolSelect::OnKeyPress(const AnaToolEvent&) {}
void AnaToolSelect::OnKeyRelease(const AnaToolEvent&) {}
void AnaToolSelect::OnContextMenu(const AnaToolEvent&) {}
void AnaToolSelect::OnMouseLeave() {}
void AnaToolSelect::OnGrabLost() {}
bool AnaToolSelect::OnSetCursor(const QPoint&)
{
    return false;
}
bool AnaToolSelect::OnCommand(CommandId, int, CmdUI*)
{
    return false;
}
void AnaToolSelect::BeginGesture(int, unsigned, const QPoint&) {}
void AnaToolSelect::EndGesture(int) {}
void AnaToolSelect::SelectionOnPress(AnaToolGesture&) {}
void AnaToolSelect::BuildObjectsToMove(std::vector<AnaObject*>&) const {}
bool AnaToolSelect::IsLiveUpdatePermitted(const std::vector<AnaObject*>&) const
{
    return false;
}
void AnaToolSelect::SelectByBand(const QRect&) {}
void AnaToolSelect::SwitchTool(int toolId)
{
    // Tool ids are command ids, as GetToolId shows, so the cast only changes the type. Without a
    // view or frame the call does nothing.
    if (ThermoFrame* frame = GetFrame())
        frame->SetCurrentTool(CommandId(toolId));
}
void AnaToolSelect::CaptureMouse() {}
void AnaToolSelect::ReleaseCapture() {}
void AnaToolSelect::StartTimer(int, int) {}
void AnaToolSelect::KillTimer(int) {}
void AnaToolSelect::HideTooltip() {}
void AnaToolSelect::ShowTooltip(const CString&, const QPoint&) {}
std::unique_ptr<QMenu> AnaToolSelect::BuildContextMenu(AnaObject*, CommandId&) const
{
    return nullptr;
}
CommandId AnaToolSelect::GetDefaultCommand(AnaObject*) const
{
    return 0;
}
void AnaToolSelect::OnEditCopy() {}
void AnaToolSelect::OnUpdateEditCopy(CmdUI*) const {}
bool AnaToolSelect::CopyObjectsToClipboard()
{
    return false;
}
AnalysisObjects* AnaToolSelect::GetAnalysisObjects() const
{
    // The pointer is not owning; fetch it again rather than storing it, since the attached view
    // can change.
    return GetDocument() ? &GetDocument()->GetAnalysisObjects() : nullptr;
}
ThermoFrame* AnaToolSelect::GetFrame() const
{
    return GetView() ? GetView()->GetThermoFrame() : nullptr;
}
void AnaToolSelect::SendObjectMessage(int, int, AnaObject*) const {}
void AnaToolSelect::ScheduleTooltip(const QPoint&) {}
void AnaToolSelect::FinishLeftGesture(const QPoint&) {}
void AnaToolSelect::LabelCopy(AnaObject*) {}

} // namespace tessaro
