/*
 * Zooms in with the left button and out with the right, about the pointer at the release. While
 * the left button is down, a frame previews the part that will fill the window after the step.
 * m_targetZoom links the handlers: the press stores the next percentage, moves use it for the
 * frame, and the release takes it and zooms. Zero means that there is no step to make, either
 * because none is available or because the gesture was cancelled.
 */
#include "mousetools/AnaToolZoom.h"

#include "mousetools/AnaToolCursors.h"
#include "app/CommandIds.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoView.h"

namespace tessaro {

// The frame is the window scaled by current over target zoom, centred on the point and pushed back
// inside the picture. An 800 by 600 window going from 100 to 200 percent gives 400 by 300. At
// (100, 500) in a 1000 by 800 picture, left is -100 and becomes 0, top is 350 and stays.
QRect ComputeZoomPreviewRect(const QSize& clientSize, int currentPercent, int targetPercent,
                             const QPoint& viewPoint, const QSize& totalSize)
{
    if (targetPercent <= 0 || currentPercent <= 0)
        return QRect(0, 0, 0, 0);
    // In 64 bits: a window size times a zoom percentage need not fit an int.
    const long long width = static_cast<long long>(clientSize.width()) * currentPercent / targetPercent;
    const long long height = static_cast<long long>(clientSize.height()) * currentPercent / targetPercent;
    // Past this test the frame fits the picture, so the clamps below cannot work against each
    // other and the results fit an int.
    if (width > totalSize.width() || height > totalSize.height())
        return QRect(0, 0, 0, 0);
    long long left = viewPoint.x() - width / 2;
    long long top = viewPoint.y() - height / 2;
    if (left + width > totalSize.width())
        left = totalSize.width() - width;
    if (top + height > totalSize.height())
        top = totalSize.height() - height;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    return QRect(int(left), int(top), int(width), int(height));
}

AnaToolZoom::AnaToolZoom() = default;

AnaToolZoom::~AnaToolZoom() = default;

int AnaToolZoom::GetToolId() const
{
    return ID_TOOL_ZOOM;
}

QRect AnaToolZoom::GetPreviewRect(const QPoint& viewPoint) const
{
    ThermoView* view = GetView();
    ThermoDocZoom* zoom = view ? view->GetZoom() : nullptr;
    if (!zoom)
        return QRect(0, 0, 0, 0);
    return ComputeZoomPreviewRect(view->GetClientSize(), zoom->GetZoomPercent(), m_targetZoom, viewPoint,
                                  view->GetTotalSize());
}

void AnaToolZoom::OnLeftButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureLeft, keyFlags, client);
    ThermoView* view = GetView();
    ThermoDocZoom* zoom = view ? view->GetZoom() : nullptr;
    m_targetZoom = zoom ? zoom->GetNextZoomIn() : 0;
    // A nonzero target implies a view, since it was read through the view's zoom.
    if (m_targetZoom != 0)
        view->BeginSelection(GetPreviewRect(ClientToView(client)), 0);
}

void AnaToolZoom::OnLeftButtonDblClk(unsigned keyFlags, const QPoint& client)
{
    // Qt delivers the second press of two quick clicks as a double click, so it must act as a
    // press for both clicks to zoom.
    OnLeftButtonDown(keyFlags, client);
}

void AnaToolZoom::OnPointerMove(unsigned keyFlags, const QPoint& client)
{
    // Without a left gesture the base class keeps its pointer behaviour.
    if (!GetGesture(GestureLeft).active) {
        AnaToolSelect::OnPointerMove(keyFlags, client);
        return;
    }
    SetKeyFlags(keyFlags);
    if (m_targetZoom != 0 && GetView())
        GetView()->ChangeSelection(GetPreviewRect(ClientToView(client)));
}

void AnaToolZoom::OnLeftButtonUp(unsigned keyFlags, const QPoint& client)
{
    EndGesture(GestureLeft);
    // After Cancel the target is 0, so the release that follows Escape does not zoom.
    if (m_targetZoom == 0)
        return;
    const int target = m_targetZoom;
    m_targetZoom = 0;
    // The frame was computed for the old zoom, so it ends before the zoom changes.
    if (GetView())
        GetView()->EndSelection();
    ZoomAt(target, client);
}

void AnaToolZoom::OnRightButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureRight, keyFlags, client);
}

void AnaToolZoom::OnRightButtonUp(unsigned keyFlags, const QPoint& client)
{
    EndGesture(GestureRight);
    ThermoView* view = GetView();
    ThermoDocZoom* zoom = view ? view->GetZoom() : nullptr;
    // Unlike the left button, the step is looked up at the release, and there is no preview.
    if (const int next = zoom ? zoom->GetNextZoomOut() : 0; next != 0)
        ZoomAt(next, client);
}

void AnaToolZoom::ZoomAt(int percent, const QPoint& client)
{
    ThermoView* view = GetView();
    if (!view)
        return;
    // Leaving fit-to-window first keeps a pending fit from undoing the step.
    view->SetFitToWindow(false);
    view->ZoomAround(percent, client);
}

void AnaToolZoom::Cancel()
{
    if (GetView())
        GetView()->EndSelection();
    // Must be cleared, or the button's later release would still zoom.
    m_targetZoom = 0;
    AnaToolSelect::Cancel();
}

void AnaToolZoom::OnContextMenuAt(const QPoint&, bool)
{
    // The right button zooms out: no menu, and none of the view's either.
    SetConsumed();
}

bool AnaToolZoom::OnSetCursor(const QPoint&)
{
    if (!GetView())
        return false;
    GetView()->setCursor(GetAnaToolCursor(AnaToolCursorZoom));
    return true;
}

} // namespace tessaro
