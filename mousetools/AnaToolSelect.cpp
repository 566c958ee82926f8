/*
 * Handles pointer, wheel, keyboard and command events for selecting and editing analysis objects
 * on an image view. The typed event methods near the end unpack an AnaToolEvent and call the
 * button and key handlers, which share one AnaToolGesture per mouse button. A left press runs
 * BeginGesture, SelectionOnPress and MakeDrag in that order; later moves feed the resulting Drag
 * and the release finishes it. A middle press pans, and a right press selects before the context
 * menu opens. Dropping the capture re-enters the release handlers through OnCaptureChanged, so
 * state flags are cleared before that call. m_keyFlags, m_lastPointer and m_cancelled carry state
 * from one event to the next.
 */
#include "mousetools/AnaToolSelect.h"

#include "mousetools/AnaToolSelectDrag.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaLabelObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/AnaObjectValue.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"
#include "app/MainMenuBuilder.h"
#include "app/SharedHelpers.h"
#include "document/ThermoCommandTarget.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"
#include "document/ZoomAnchor.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "mousetools/AnaToolCursors.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/ModalRunner.h"
#include "platform/ostrel/CDialogClipFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaro {

namespace {

// Kind of the clip rectangle.
constexpr int kClipRectKind = 21;

// Commands the tools answer as disabled while the image view has the focus. (Deleting objects is
// the image command target's: the Delete commands pass through.)
constexpr CommandId kDisabledCommands[] = {
    ID_EDIT_SELECT_ALL, ID_DELETE_RESERVED_372, ID_EDIT_CUT,     ID_EDIT_PASTE,     ID_OBJECT_CREATE_LABEL,
    ID_OBJECT_HIDE,     ID_OBJECT_UNGROUP_ALL,  ID_OBJECT_GROUP, ID_OBJECT_UNGROUP, ID_OBJECT_DISCONNECT};

// Runs a command through the view's routing unless its state has become disabled.
void RunViewCommand(ThermoView& view, CommandId id)
{
    // The state is asked again right before running because the callers choose the command
    // earlier: a double click defers it to the event loop, and a context menu stays open for a
    // while.
    CmdUI ui(id);
    const bool handled = view.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
    if (CommandDispatcher::IsEnabled(ui, handled))
        view.OnCmdMsg(id, CN_COMMAND, nullptr);
}

// A null filter list, a missing emissivity filter or a filter of another type all count as not
// dynamic, since dynamic_cast of null gives null.
bool DynamicEmissivity(AnaFilterList* filters)
{
    auto* emissivity = filters ? dynamic_cast<AnaFilterEmissivity*>(filters->GetEmissivityFilter()) : nullptr;
    return emissivity && emissivity->HasDynamicEA();
}

// The image rectangle of every object, in their order.
std::vector<QRect> RectsOf(const std::vector<AnaObject*>& objects)
{
    std::vector<QRect> rects;
    rects.reserve(objects.size());
    for (const AnaObject* object : objects)
        rects.push_back(object->GetRect());
    return rects;
}

// Empty and inverted rectangles count as 0; without the test, two negative sides would multiply to
// a positive area. The product is formed in long long because, for example, 60000 x 60000 =
// 3,600,000,000 does not fit a 32-bit int.
long long AreaOf(const QRect& rect)
{
    return rect.isEmpty() ? 0 : (long long)(rect.width()) * rect.height();
}

} // namespace

AnaToolSelect::AnaToolSelect()
{
    // Both timers report through OnTimer with their id, so one handler serves them. The scroll
    // timer repeats until it is stopped, while the tooltip timer fires once per start.
    m_scrollTimer.setInterval(kAutoScrollMs);
    m_tooltipTimer.setInterval(kTooltipMs);
    m_tooltipTimer.setSingleShot(true);
    QObject::connect(&m_scrollTimer, &QTimer::timeout, [this] { OnTimer(kAutoScrollTimer); });
    QObject::connect(&m_tooltipTimer, &QTimer::timeout, [this] { OnTimer(kTooltipTimer); });
}

AnaToolSelect::~AnaToolSelect()
{
    // The label is a child of the view, so it may already be gone with it; the pointer is then
    // null and delete does nothing.
    delete m_tooltip.data();
}

int AnaToolSelect::GetToolId() const
{
    return ID_TOOL_SELECTION;
}

void AnaToolSelect::SetView(ThermoView* view)
{
    // All state tied to the previous view goes before the base class switches views. A running
    // drag is destroyed here without its Finish, and the capture flag is cleared directly rather
    // than through ReleaseCapture, which would call the release handlers. A null view leaves the
    // tool detached and without a tooltip label.
    m_scrollTimer.stop();
    m_tooltipTimer.stop();
    delete m_tooltip.data();
    m_gestures = {};
    m_drag.reset();
    m_captured = false;
    AnaTool::SetView(view);
    if (!view)
        return;
    // A tracking tooltip in the fixed-pitch font, at most 300 pixels wide.
    // The view owns the label; the tool deletes it when it leaves the view.
    m_tooltip = new QLabel(view, Qt::ToolTip | Qt::FramelessWindowHint);
    m_tooltip->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_tooltip->setTextFormat(Qt::PlainText);
    m_tooltip->setMaximumWidth(300);
    m_tooltip->setWordWrap(true);
    m_tooltip->setMargin(2);
    m_tooltip->setAutoFillBackground(true);
    m_tooltip->setForegroundRole(QPalette::ToolTipText);
    m_tooltip->setBackgroundRole(QPalette::ToolTipBase);
    m_tooltip->hide();
}

// ---- Services ------------------------------------------------------------------------------

AnalysisObjects* AnaToolSelect::GetAnalysisObjects() const
{
    // Null while there is no document, so callers test the result before using it.
    return GetDocument() ? &GetDocument()->GetAnalysisObjects() : nullptr;
}

ThermoFrame* AnaToolSelect::GetFrame() const
{
    return GetView() ? GetView()->GetThermoFrame() : nullptr;
}

void AnaToolSelect::SendObjectMessage(int number, int param, AnaObject* object) const
{
    if (ThermoDoc* document = GetDocument())
        SendAnaObjectMessage(*document, number, param, object, nullptr);
}

void AnaToolSelect::SwitchTool(int toolId)
{
    if (ThermoFrame* frame = GetFrame())
        frame->SetCurrentTool(CommandId(toolId));
}

void AnaToolSelect::CaptureMouse()
{
    // Capture is only a flag in this class: it makes OnSetCursor leave the cursor alone and lets
    // OnGrabLost cancel the gesture.
    m_captured = true;
}

void AnaToolSelect::ReleaseCapture()
{
    if (!m_captured)
        return;
    // The flag must be cleared before OnCaptureChanged. That call ends the gestures, and
    // EndGesture calls ReleaseCapture again; the cleared flag makes the nested call return at once
    // instead of recursing.
    m_captured = false;
    OnCaptureChanged();
}

void AnaToolSelect::StartTimer(int timerId, int ms)
{
    // An id other than kAutoScrollTimer selects the tooltip timer, here as well as in KillTimer
    // and IsTimerRunning.
    QTimer& timer = timerId == kAutoScrollTimer ? m_scrollTimer : m_tooltipTimer;
    timer.start(ms);
}

void AnaToolSelect::KillTimer(int timerId)
{
    (timerId == kAutoScrollTimer ? m_scrollTimer : m_tooltipTimer).stop();
}

bool AnaToolSelect::IsTimerRunning(int timerId) const
{
    return timerId == kAutoScrollTimer ? m_scrollTimer.isActive() : m_tooltipTimer.isActive();
}

bool AnaToolSelect::IsDisabledCommand(CommandId id)
{
    return std::find(std::begin(kDisabledCommands), std::end(kDisabledCommands), id) !=
           std::end(kDisabledCommands);
}

// ---- Tooltip -------------------------------------------------------------------------------

bool AnaToolSelect::IsTooltipVisible() const
{
    return m_tooltip && m_tooltip->isVisible();
}

CString AnaToolSelect::GetTooltipText() const
{
    return m_tooltipText;
}

void AnaToolSelect::HideTooltip()
{
    // Also stops a pending timer, so a tooltip that was scheduled but not yet shown does not
    // appear later.
    KillTimer(kTooltipTimer);
    if (m_tooltip && m_tooltip->isVisible())
        m_tooltip->hide();
}

void AnaToolSelect::ShowTooltip(const CString& text, const QPoint& global)
{
    if (!m_tooltip)
        return;
    // The stored text keeps its \r\n line ends for GetTooltipText; only the copy given to the
    // label is converted to \n.
    m_tooltipText = text;
    QString shown = text.toQString();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_tooltip->setText(shown);
    // The label is sized to its new text before it is moved and shown, so it does not appear with
    // the size of the previous text.
    m_tooltip->adjustSize();
    m_tooltip->move(global);
    m_tooltip->show();
}

bool AnaToolSelect::IsIdle() const
{
    // A tool that reports another id is not idle, so ScheduleTooltip does not start the tooltip
    // timer for it.
    if (GetToolId() != int(ID_TOOL_SELECTION))
        return false;
    for (const AnaToolGesture& gesture : m_gestures)
        if (gesture.active)
            return false;
    // No menu or other popup is open.
    return QApplication::activePopupWidget() == nullptr;
}

// Builds the caption of the object under the pointer, followed by one line for each value flagged
// for tooltips. Returns false and leaves text untouched when there is no object there or no value
// to show.
bool AnaToolSelect::BuildTooltipText(const QPoint& client, CString& text) const
{
    AnalysisObjects* objects = GetAnalysisObjects();
    if (!objects)
        return false;
    AnaObject* object = objects->HitTest(ClientToView(client));
    if (!object)
        return false;
    const CDecimalByLocale decimal(false);
    std::vector<AnaObjectValue> values;
    GetAnaObjectValues(*object, values);
    std::vector<const AnaObjectValue*> kept;
    int width = 0;
    for (const AnaObjectValue& value : values)
        if (value.flags & AnaObjectValue::FlagTooltip) {
            kept.push_back(&value);
            // The longest caption sets the column width for all lines, so the captions are
            // measured in a first pass and padded in a second.
            width = std::max(width, value.caption.GetLength());
        }
    const CReferenceTemperature* reference =
        object->GetOwner() ? object->GetOwner()->GetReferenceTemperature() : nullptr;
    CString result;
    for (const AnaObjectValue* value : kept) {
        // Pads the caption and its colon to width + 1 characters so that the values line up in the
        // fixed-pitch font. With captions \"Max\" and \"Average\" the width is 7: \"Max:\" gets
        // four spaces to reach 8, and \"Average:\" already has 8.
        CString piece = value->caption + ":";
        while (piece.GetLength() < width + 1)
            piece += " ";
        // Each line starts with its line break, so the object caption can simply be put in front
        // at the end.
        result += "\r\n" + piece + " " + FormatAnaObjectValue(object->GetThermo(), *value, reference, true);
    }
    if (result.IsEmpty())
        return false;
    text = GetAnaObjectCaption(object, false) + result;
    return true;
}

void AnaToolSelect::ScheduleTooltip(const QPoint& client)
{
    // The distance is taken from the previous pointer event, not from where the tooltip appeared.
    // A move within the slack leaves a visible tooltip or a running timer alone, but still updates
    // m_lastPointer, which OnTimer uses for the hit test and the position.
    if (std::abs(client.x() - m_lastPointer.x()) > kTooltipSlack ||
        std::abs(client.y() - m_lastPointer.y()) > kTooltipSlack) {
        HideTooltip();
        if (IsIdle())
            StartTimer(kTooltipTimer, kTooltipMs);
    }
    m_lastPointer = client;
}

// ---- Gestures ------------------------------------------------------------------------------

void AnaToolSelect::BeginGesture(int button, unsigned keyFlags, const QPoint& client)
{
    // Records what was pressed and where, for any of the three buttons. It clears the cancelled
    // flag of the previous gesture, so it has to run before a drag is created.
    m_cancelled = false;
    m_keyFlags = keyFlags;
    HideTooltip();
    // Only the left and middle buttons capture, and only the first of them to go down does so;
    // EndGesture releases when neither is active any more. Auto-scrolling starts only with a left
    // press that takes the capture.
    if (!m_gestures[GestureLeft].active && !m_gestures[GestureMiddle].active && button != GestureRight) {
        CaptureMouse();
        if (button == GestureLeft)
            StartTimer(kAutoScrollTimer, kAutoScrollMs);
    }
    AnaToolGesture& gesture = m_gestures[button];
    gesture.active = true;
    gesture.moved = false;
    gesture.copyMade = false;
    // The start is kept in view coordinates, so it still names the same spot of the image after
    // the view has scrolled.
    gesture.start = ClientToView(client);
    // Handle 0 means the object itself was pressed rather than one of its handles; MakeDrag and
    // BuildObjectsToMove rely on this.
    gesture.handle = 0;
    gesture.handlePosition = QPoint();
    AnalysisObjects* objects = GetAnalysisObjects();
    AnaObject* current = objects ? objects->GetCurrentObject() : nullptr;
    gesture.object = current;
    if (current) {
        // The current object's handles are tried before the general hit test, so a handle can be
        // grabbed even where HitTest would find another object or none.
        if (const int handle = current->HitTestHandle(gesture.start, true)) {
            gesture.handle = handle;
            gesture.handlePosition = current->GetHandlePosition(handle);
            return;
        }
    }
    gesture.object = objects ? objects->HitTest(gesture.start) : nullptr;
    // The current object's handles were already tested above, so finding it again means that its
    // body was pressed and the handle stays 0.
    if (!gesture.object || gesture.object == current)
        return;
    if (const int handle = gesture.object->HitTestHandle(gesture.start, false)) {
        gesture.handle = handle;
        gesture.handlePosition = gesture.object->GetHandlePosition(handle);
    }
}

void AnaToolSelect::EndGesture(int button)
{
    // Cleared before ReleaseCapture, because that re-enters through OnCaptureChanged, which would
    // otherwise finish this same gesture a second time.
    m_gestures[button].active = false;
    // With left and middle both down, releasing one keeps the capture until the other is released
    // too.
    if (!m_gestures[GestureLeft].active && !m_gestures[GestureMiddle].active) {
        ReleaseCapture();
        KillTimer(kAutoScrollTimer);
    }
}

// Updates the selection for the pressed object. A press on empty ground has a null object and
// leaves keep false, so the existing selection is not kept.
void AnaToolSelect::SelectionOnPress(AnaToolGesture& gesture)
{
    AnalysisObjects* objects = GetAnalysisObjects();
    ThermoView* view = GetView();
    if (!objects || !view)
        return;
    // The objects are refreshed once with the old selection and once with the new one, because
    // SetCurrentObject changes what GetSelection returns.
    view->RefreshObjects(objects->GetSelection(), false);
    AnaObject* current = objects->GetCurrentObject();
    bool keep = false;
    if (gesture.object && current) {
        // Labels and other objects are not combined in one selection by a press: Shift on a label
        // while an area is current replaces the selection.
        const bool sameFamily = IsLabelObject(gesture.object) == IsLabelObject(current);
        const bool selected = (objects->GetSelectionState(gesture.object) & 2) != 0;
        const bool shift =
            (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) || (m_keyFlags & kToolKeyShift);
        // Pressing one of several selected objects keeps them all, so the whole group can be
        // dragged. Pressing an unselected object keeps the others only with Shift and only within
        // the same family.
        keep = gesture.object == current || (sameFamily && (selected || shift));
    }
    objects->SetCurrentObject(gesture.object, !keep, true);
    view->RefreshObjects(objects->GetSelection(), true);
}

// Lists what a left drag has to change: the whole selection when the body of an object was
// pressed, but only the pressed object and its label when a handle is held.
void AnaToolSelect::BuildObjectsToMove(std::vector<AnaObject*>& objects) const
{
    objects.clear();
    const AnaToolGesture& gesture = m_gestures[GestureLeft];
    AnalysisObjects* collection = GetAnalysisObjects();
    if (!collection)
        return;
    if (gesture.handle == 0) {
        objects = collection->GetSelection();
        return;
    }
    if (gesture.object) {
        objects.push_back(gesture.object);
        if (AnaObject* label = collection->FindLabel(gesture.object))
            objects.push_back(label);
    }
}

// Decides whether the given objects may be recomputed during a drag. Each of them must carry
// AttrDragRecompute, and neither the document nor any of its objects, dragged or not, may have an
// emissivity filter with dynamic input.
bool AnaToolSelect::IsLiveUpdatePermitted(const std::vector<AnaObject*>& objects) const
{
    ThermoDoc* document = GetDocument();
    if (!document)
        return false;
    for (const AnaObject* object : objects)
        if (!object->TestAttribute(AnaObject::AttrDragRecompute))
            return false;
    if (DynamicEmissivity(&document->GetFilters()))
        return false;
    for (AnaObject* object : document->GetAnalysisObjects().GetObjects())
        if (DynamicEmissivity(object->GetFilters()))
            return false;
    return true;
}

// ---- Left button ---------------------------------------------------------------------------

void AnaToolSelect::OnLeftButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureLeft, keyFlags, client);
    AnaToolGesture& gesture = m_gestures[GestureLeft];
    SelectionOnPress(gesture);
    AnalysisObjects* objects = GetAnalysisObjects();
    if (!objects || !GetDocument() || !GetView())
        return;
    // Taken after SelectionOnPress, which may have changed the selection. Entry i is the rectangle
    // that selection[i] had at the press, and Begin runs only once these are in place.
    gesture.startRects = RectsOf(objects->GetSelection());
    m_drag = MakeDrag(keyFlags);
    m_drag->Begin();
}

// Picks the drag from what was pressed, in order of priority: empty ground gives a band, a handle
// gives a reshape even with Control held, Control on a body gives a copy, and the rest is a move.
std::unique_ptr<AnaToolSelect::Drag> AnaToolSelect::MakeDrag(unsigned keyFlags)
{
    const AnaToolGesture& gesture = m_gestures[GestureLeft];
    if (!gesture.object)
        return std::make_unique<BandDrag>(*this);
    if (gesture.handle != 0)
        return std::make_unique<ReshapeDrag>(*this);
    if (keyFlags & kToolKeyControl) {
        // Copy by dragging: a connected copy of the object becomes current and moves.
        auto copy = std::make_unique<CopyDrag>(*this);
        // If no copy can be made, the drag falls through to a plain move of the pressed object.
        if (copy->MakeCopy())
            return copy;
    }
    return std::make_unique<MoveDrag>(*this);
}

void AnaToolSelect::OnPointerMove(unsigned keyFlags, const QPoint& client)
{
    // Stored before anything else because keyboard handling, auto-scrolling and OnSetCursor later
    // work from these flags.
    m_keyFlags = keyFlags;
    ThermoView* view = GetView();
    if (!view)
        return;
    const QPoint p = ClientToView(client);
    AnaToolGesture& left = m_gestures[GestureLeft];
    const AnaToolGesture& middle = m_gestures[GestureMiddle];
    // Scrolling to start minus client keeps the grabbed point under the pointer. A press at client
    // x 100 with the view scrolled by 200 has start x 300; moving to client x 80 scrolls to 220,
    // and 300 - 220 is 80 again. A left drag takes precedence over panning.
    if (!left.active && middle.active)
        view->ScrollToPosition(middle.start - client);
    if (left.active && m_drag)
        m_drag->Move(p);
    ScheduleTooltip(client);
}

void AnaToolSelect::OnLeftButtonUp(unsigned keyFlags, const QPoint& client)
{
    // A release without an active gesture is ignored. This happens after a cancel, and for the
    // second release of a double click, whose second press arrives as a double-click event and
    // starts no gesture.
    if (!m_gestures[GestureLeft].active)
        return;
    m_keyFlags = keyFlags;
    FinishLeftGesture(ClientToView(client));
}

void AnaToolSelect::FinishLeftGesture(const QPoint& p)
{
    // The drag ends with the gesture, whatever happens in its release.
    const std::unique_ptr<Drag> drag = std::move(m_drag);
    if (drag)
        drag->Finish(p);
    // Comes after Finish, so the gesture still counts as active, with its capture held, while the
    // drag completes.
    EndGesture(GestureLeft);
}

// Adds a label to a copied object that has none yet, and records it for undo. Needs an attached
// view and document. Does nothing when the object is null, already has a label or creates none.
void AnaToolSelect::LabelCopy(AnaObject* copy)
{
    ThermoView* view = GetView();
    ThermoDoc* document = GetDocument();
    AnalysisObjects* collection = GetAnalysisObjects();
    if (!copy || collection->FindLabel(copy))
        return;
    std::unique_ptr<AnaObject> created = copy->CreateLabel();
    if (!created)
        return;
    // The raw pointer is taken before ownership moves into the collection, because the steps below
    // still need the label.
    AnaObject* label = created.get();
    label->Invalidate();
    collection->Add(std::move(created));
    document->UpdateObject(ObjectsUpdateArea(), label);
    SendObjectMessage(AppMsg::ObjectAdded, 0, label);
    document->GetUndoManager().AddObjectsCreated({label});
    view->RefreshObjects(collection->GetSelection(), false);
    // The copy, not its new label, is made the current object.
    collection->SetCurrentObject(copy, false, false);
    view->RefreshObjects(collection->GetSelection(), true);
    document->SetModifiedFlag(true);
}

// Replaces the selection with the visible objects that the band covers for the most part. Needs an
// attached view and document.
void AnaToolSelect::SelectByBand(const QRect& band)
{
    AnalysisObjects* collection = GetAnalysisObjects();
    ThermoView* view = GetView();
    view->RefreshObjects(collection->GetSelection(), false);
    std::vector<AnaObject*> taken;
    for (AnaObject* object : collection->GetObjects()) {
        if (object->IsHidden())
            continue;
        const QRect extent = object->GetViewExtent().normalized();
        const long long area = AreaOf(extent);
        // More than three quarters of the extent must lie inside the band. An extent of 40 x 10
        // has area 400, so the limit is 300: a band covering 30 columns gives exactly 300 and
        // misses, while 31 columns give 310 and hit. An empty extent compares 0 with 0 and is not
        // taken.
        if (0.75 * double(area) < double(AreaOf(extent.intersected(band))))
            taken.push_back(object);
    }
    // Labels are taken out of the result, so a band selects only the other objects.
    RemoveLabelObjects(taken);
    // Exactly one call of this sequence passes true as the last argument: this one when nothing
    // was taken, otherwise the call for the last object.
    collection->SetCurrentObject(nullptr, true, taken.empty());
    for (std::size_t i = 0; i < taken.size(); ++i)
        collection->SetCurrentObject(taken[i], false, i + 1 == taken.size());
    view->RefreshObjects(collection->GetSelection(), true);
    view->update();
}

void AnaToolSelect::OnLeftButtonDblClk(unsigned, const QPoint&)
{
    ThermoView* view = GetView();
    if (!view)
        return;
    // The object comes from the first press of the double click, since EndGesture leaves
    // gesture.object in place. The command is fixed now, but runs from the event loop after this
    // handler has returned; the QPointer covers a view destroyed in between.
    const CommandId command = GetDefaultCommand(m_gestures[GestureLeft].object);
    QPointer<ThermoView> target(view);
    QTimer::singleShot(0, view, [target, command] {
        if (target)
            RunViewCommand(*target, command);
    });
}

// Without an object this is the last command used from the image menu. With one, the last object
// menu command is the starting value, which the object may replace. Needs an attached view.
CommandId AnaToolSelect::GetDefaultCommand(AnaObject* object) const
{
    ThermoCommandTarget& target = GetView()->GetCommandTarget();
    if (!object)
        return CommandId(target.GetLastImageMenuCommand());
    int command = target.GetLastObjectMenuCommand();
    object->GetDefaultCommand(command);
    return CommandId(command);
}

// ---- Right and middle buttons ----------------------------------------------------------------

void AnaToolSelect::OnRightButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureRight, keyFlags, client);
    SelectionOnPress(m_gestures[GestureRight]);
}

void AnaToolSelect::OnRightButtonUp(unsigned keyFlags, const QPoint&)
{
    m_keyFlags = keyFlags;
    if (m_gestures[GestureRight].active)
        EndGesture(GestureRight);
}

void AnaToolSelect::OnMiddleButtonDown(unsigned keyFlags, const QPoint& client)
{
    // The pan cursor is set only when no left drag is running, because pointer moves then go to
    // the drag and do not pan.
    const bool leftActive = m_gestures[GestureLeft].active;
    BeginGesture(GestureMiddle, keyFlags, client);
    if (!leftActive && GetView())
        GetView()->setCursor(GetAnaToolCursor(AnaCursorPan));
}

void AnaToolSelect::OnMiddleButtonUp(unsigned keyFlags, const QPoint&)
{
    m_keyFlags = keyFlags;
    if (m_gestures[GestureMiddle].active)
        EndGesture(GestureMiddle);
}

// ---- Cancel, capture, timers ------------------------------------------------------------------

void AnaToolSelect::Cancel()
{
    // The flag is set before the drag sees its last Move, back at the press point, and before
    // ReleaseCapture runs its Finish. It stays set until the next BeginGesture.
    m_cancelled = true;
    if (m_gestures[GestureLeft].active)
        OnPointerMove(m_keyFlags, ViewToClient(m_gestures[GestureLeft].start));
    // Escape also hides the tooltip when no gesture is active.
    HideTooltip();
    if (m_gestures[GestureLeft].active || m_gestures[GestureMiddle].active)
        ReleaseCapture();
}

// Ends the gestures as if their buttons had been released at the present cursor position. The left
// and middle handlers run first, so only a right gesture can still be active in the loops below,
// and it is simply dropped.
void AnaToolSelect::OnCaptureChanged()
{
    const QPoint client = CursorClientPos();
    if (m_gestures[GestureLeft].active)
        OnLeftButtonUp(m_keyFlags, client);
    if (m_gestures[GestureMiddle].active)
        OnMiddleButtonUp(m_keyFlags, client);
    for (const AnaToolGesture& gesture : m_gestures)
        if (gesture.active) {
            KillTimer(kAutoScrollTimer);
            break;
        }
    for (AnaToolGesture& gesture : m_gestures)
        gesture.active = false;
    m_captured = false;
}

void AnaToolSelect::OnTimer(int timerId)
{
    ThermoView* view = GetView();
    if (!view)
        return;
    if (timerId == kAutoScrollTimer) {
        // Scrolls towards a pointer held outside the visible part during a left drag. A resting
        // pointer sends no move events, yet the same client position now lies over another point
        // of the image, so a move is replayed whenever the scroll position has changed.
        if (!m_gestures[GestureLeft].active)
            return;
        const QPoint client = CursorClientPos();
        const QPoint before = view->GetScrollPosition();
        view->EnsureVisible(ClientToView(client));
        if (view->GetScrollPosition() != before)
            OnPointerMove(m_keyFlags, client);
    } else if (timerId == kTooltipTimer) {
        KillTimer(kTooltipTimer);
        CString text;
        if (BuildTooltipText(m_lastPointer, text))
            ShowTooltip(text, view->mapToGlobal(m_lastPointer) + QPoint(-20, 20));
    }
}

// ---- Keyboard and wheel ----------------------------------------------------------------------

void AnaToolSelect::OnKeyDown(int key, bool autoRepeat, unsigned)
{
    // Modifier keys are passed on as a pointer move at the present cursor position, so a running
    // drag reacts to Shift or Control without the mouse moving. Their auto-repeat is ignored,
    // whereas a held arrow key keeps nudging.
    const QPoint client = CursorClientPos();
    switch (key) {
    case Qt::Key_Shift:
        if (!autoRepeat)
            OnPointerMove(m_keyFlags | kToolKeyShift, client);
        break;
    case Qt::Key_Control:
        if (!autoRepeat) {
            // The move stores the new flags in m_keyFlags, so it must come before the cursor
            // update: OnSetCursor reads the Control bit from there.
            OnPointerMove(m_keyFlags | kToolKeyControl, client);
            UpdateCursor(client);
        }
        break;
    case Qt::Key_Escape:
        Cancel();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        NudgeSelection(key);
        // With nothing selected the arrow key is not marked as consumed.
        if (AnalysisObjects* objects = GetAnalysisObjects(); objects && !objects->GetSelection().empty())
            SetConsumed();
        break;
    default:
        break;
    }
}

void AnaToolSelect::OnKeyUp(int key, unsigned)
{
    const QPoint client = CursorClientPos();
    if (key == Qt::Key_Shift)
        OnPointerMove(m_keyFlags & ~unsigned(kToolKeyShift), client);
    else if (key == Qt::Key_Control) {
        OnPointerMove(m_keyFlags & ~unsigned(kToolKeyControl), client);
        UpdateCursor(client);
    }
}

// Moves the selected objects one step in the arrow's direction as a single undo entry, and marks
// the document as modified only if at least one object moved.
void AnaToolSelect::NudgeSelection(int key)
{
    ThermoView* view = GetView();
    ThermoDoc* document = GetDocument();
    AnalysisObjects* collection = GetAnalysisObjects();
    if (!view || !document || !collection)
        return;
    HideTooltip();
    // A copy is taken so that the same list of objects serves the undo record, the update area,
    // the messages and the refresh from start to end.
    const std::vector<AnaObject*> selection = collection->GetSelection();
    // Collected before the move and again after it, so that the update takes in both the old and
    // the new places of the objects.
    CollectObjectsUpdateArea(m_updateArea, selection);
    UndoManager& undo = document->GetUndoManager();
    undo.BeginObjectsChange(selection);
    view->RefreshObjects(selection, false);
    int dx = 0;
    int dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        break;
    }
    const QPoint offset = NudgeOffset(dx, dy, ThermoDocZoom::Of(*document).GetZoomFactor());
    bool moved = false;
    // A working copy in which entries can be struck out by setting them to null, while selection
    // itself stays complete for the steps after the loop.
    std::vector<AnaObject*> walk = selection;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        AnaObject* object = walk[i];
        if (!object)
            continue;
        AnaObject* label = collection->FindLabel(object);
        bool labelTaken = false;
        if (label)
            for (std::size_t j = 0; j < walk.size(); ++j)
                if (j != i && walk[j] == label) {
                    // A label selected along with its object is struck from the list and moved
                    // with the object below. If the object is not nudgeable, the struck label
                    // stays where it is too.
                    walk[j] = nullptr;
                    labelTaken = true;
                    break;
                }
        if (!object->TestAttribute(AnaObject::AttrNudgeable))
            continue;
        const QRect r = object->GetRect();
        const QPoint f = view->ImageToView(r.topLeft());
        // The move is given as a pair of view points, the object's top left corner and that corner
        // plus the offset. The label gets the same pair and so shifts by the same distance.
        if (object->MoveBy(r, f, f + offset)) {
            moved = true;
            if (labelTaken) {
                const QRect labelRect = label->GetRect();
                label->MoveBy(labelRect, f, f + offset);
            }
        }
    }
    CollectObjectsUpdateArea(m_updateArea, selection);
    document->UpdateObjects(m_updateArea, selection);
    m_updateArea.Clear();
    for (AnaObject* object : selection)
        SendObjectMessage(AppMsg::ObjectChanged, 0, object);
    // The undo change is closed even when nothing moved; the flag tells the manager which case it
    // is.
    undo.EndObjectsChange(moved);
    if (moved)
        document->SetModifiedFlag(true);
    view->RefreshObjects(selection, true);
}

// Converts a step of one image pixel into view pixels, rounded away from zero so that it does not
// vanish when zoomed out. Zoom 2.5 gives 3, zoom 0.5 gives 1, and -1 at zoom 2.5 gives -3; a zero
// step stays 0.
QPoint AnaToolSelect::NudgeOffset(int dx, int dy, double zoomFactor)
{
    auto step = [zoomFactor](int d) {
        // The small subtraction keeps a product that lies just above a whole number through
        // rounding error from being raised to the next one.
        const int size = int(std::ceil(std::abs(d) * zoomFactor - 1e-9));
        return d < 0 ? -size : size;
    };
    return {step(dx), step(dy)};
}

void AnaToolSelect::OnMouseWheel(int delta, unsigned, const QPoint& client)
{
    SetConsumed();
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    // Movement in one direction adds up, while a change of direction drops the leftover. Two
    // events of 0.6 step each do nothing at first, then reach 1.2, zoom once and leave 0.2 for the
    // next event.
    if (sign(delta) == sign(m_wheelSum))
        m_wheelSum += delta;
    else
        m_wheelSum = delta;
    ThermoView* view = GetView();
    ThermoDoc* document = GetDocument();
    if (!view || !document)
        return;
    // One zoom step per full notch of accumulated delta; smooth wheels send many small ones.
    while (std::abs(m_wheelSum) >= kWheelStep) {
        const bool in = m_wheelSum > 0;
        m_wheelSum -= in ? kWheelStep : -kWheelStep;
        // The anchor notes the image point under the pointer before fit-to-window is switched off
        // and the zoom changes, and Restore brings it back under the pointer. A new anchor is made
        // for each step.
        ZoomAnchor anchor(*document, *view);
        anchor.Capture(client.x(), client.y());
        view->SetFitToWindow(false);
        if (in)
            anchor.GetZoom().ZoomIn();
        else
            anchor.GetZoom().ZoomOut();
        anchor.Restore();
    }
}

// ---- Context menu ------------------------------------------------------------------------------

std::unique_ptr<QMenu> AnaToolSelect::BuildContextMenu(AnaObject* object, CommandId& defaultCommand) const
{
    auto menu = std::make_unique<QMenu>();
    const TextTranslator translate = MainMenuBuilder::ProgramTranslator();
    // An entry with its own text, or (without a key) with the main menu's text of the command.
    auto add = [&menu, &translate](CommandId id, const char* key, const char* text) {
        // The given text is the fallback: without a key it is shown only if the main menu has no
        // entry for the command.
        QString shown = TranslateText(key ? key : "", text).toQString();
        if (!key)
            if (const MenuEntry* entry = CommandBarDefinitions::Builtin().FindMenuCommand(id))
                shown = translate(entry->text);
        QAction* action = menu->addAction(shown);
        CommandDispatcher::SetCommandId(action, id);
        return action;
    };
    QAction* insertAfter = nullptr;
    if (object) {
        add(ID_EDIT_CUT, nullptr, "Cut");
        add(ID_EDIT_COPY, "M0132", "Copy");
        QAction* exportAction = add(ID_EDIT_EXPORT, nullptr, "Export");
        add(ID_DELETE_SELECTION, "CV0901", "Delete");
        add(ID_OBJECT_HIDE, "CV0902", "Hide");
        add(ID_OBJECT_CREATE_LABEL, "CV0903", "Create Label");
        add(ID_OBJECT_DISCONNECT, "CV0904", "Disconnect");
        add(ID_OBJECT_GROUP, "CV0905", "Group");
        insertAfter = add(ID_OBJECT_UNGROUP, "CV0906", "Ungroup");
        bool separated = false;
        // Offers each command of the object's own range, both ends included, that the object knows
        // and does not report as disabled. The separator is added with the first of them, so an
        // object without such commands leaves no stray line.
        for (int command = ID_OBJECT_COMMAND_FIRST; command <= int(ID_OBJECT_COMMAND_LAST); ++command) {
            CString key;
            CString text;
            int state = 0;
            if (!object->GetContextCommand(command, key, text, state) || AnaCommandStateDisabled(state))
                continue;
            if (!separated) {
                menu->addSeparator();
                separated = true;
            }
            QAction* action = menu->addAction(TranslateText(key.GetString(), text.GetString()).toQString());
            CommandDispatcher::SetCommandId(action, CommandId(command));
            if (state & AnaCommandChecked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
        if (!IsLineObject(object) && !IsAreaObject(object)) {
            // Export stays only for line and area objects. removeAction just detaches the action,
            // so it is deleted as well.
            menu->removeAction(exportAction);
            delete exportAction;
        }
    } else {
        add(ID_EDIT_COPY, "M0132", "Copy");
        add(ID_EDIT_EXPORT, nullptr, "Export");
        menu->addSeparator();
        insertAfter = add(ID_HIDE_SHOW_OBJECTS, nullptr, "Hide/Show Objects");
    }
    GetView()->GetCommandTarget().FillContextMenu(*menu, insertAfter);
    // Looked up after FillContextMenu, so the entries added there can also become the default
    // action. If no entry has this command, the menu has no default.
    defaultCommand = GetDefaultCommand(object);
    for (QAction* action : menu->actions())
        if (CommandDispatcher::GetCommandId(action) == defaultCommand) {
            menu->setDefaultAction(action);
            break;
        }
    return menu;
}

void AnaToolSelect::OnContextMenuAt(const QPoint& global, bool fromKeyboard)
{
    SetConsumed();
    ThermoView* view = GetView();
    AnalysisObjects* collection = GetAnalysisObjects();
    if (!view || !collection)
        return;
    // The menu takes the right button's release.
    if (m_gestures[GestureRight].active)
        EndGesture(GestureRight);
    // A menu opened from the keyboard has no pointer position of its own and appears at the centre
    // of the view.
    const QPoint at = fromKeyboard ? view->mapToGlobal(view->rect().center()) : global;
    CommandId defaultCommand = 0;
    std::unique_ptr<QMenu> menu = BuildContextMenu(collection->GetCurrentObject(), defaultCommand);
    // Each entry shows the state its command has now, and runs through the view.
    for (QAction* action : menu->actions()) {
        const CommandId id = CommandDispatcher::GetCommandId(action);
        // An action without a command id, such as a separator, has no state to ask for.
        if (id == 0)
            continue;
        CmdUI ui(id);
        const bool handled = view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        CommandDispatcher::ApplyState(*action, ui, handled);
    }
    // The menu runs its own event loop, in which the view may be destroyed, so the view is checked
    // again before the chosen command runs.
    QPointer<ThermoView> target(view);
    QAction* chosen = ModalRunner::RunMenu(*menu, at);
    if (chosen && target) {
        const CommandId id = CommandDispatcher::GetCommandId(chosen);
        if (id != 0)
            RunViewCommand(*target, id);
    }
}

// ---- Copy ------------------------------------------------------------------------------------

void AnaToolSelect::OnUpdateEditCopy(CmdUI* ui) const
{
    // Copy is also available with no current object, in which case the picture can be copied. A
    // clip rectangle is accepted without AttrCopyable because it carries out the command itself.
    AnalysisObjects* collection = GetAnalysisObjects();
    AnaObject* current = collection ? collection->GetCurrentObject() : nullptr;
    ui->Enable(collection && (!current || current->GetKind() == kClipRectKind ||
                              current->TestAttribute(AnaObject::AttrCopyable)));
}

void AnaToolSelect::OnEditCopy()
{
    AnalysisObjects* collection = GetAnalysisObjects();
    ThermoView* view = GetView();
    if (!collection || !view)
        return;
    AnaObject* current = collection->GetCurrentObject();
    // With nothing selected the whole picture is copied through the registered handler; an empty
    // handler makes this do nothing.
    if (collection->GetSelection().empty()) {
        if (const PictureCopier& copier = PictureCopyHandler())
            copier(*view);
        return;
    }
    if (current && current->GetKind() == kClipRectKind) {
        current->RunCommand(int(ID_EDIT_COPY));
        return;
    }
    CopyObjectsToClipboard();
}

bool AnaToolSelect::CopyObjectsToClipboard()
{
    AnalysisObjects* collection = GetAnalysisObjects();
    if (!collection)
        return false;
    try {
        CStreamMemory stream;
        AnaObject* current = collection->GetCurrentObject();
        // The current object is written first and then the other copyable ones in selection order:
        // with A, B and C selected and B current, the stream holds B, A, C. The current object's
        // AttrCopyable is not tested here but in OnUpdateEditCopy.
        if (current)
            SaveAnaObject(*current, stream);
        for (AnaObject* object : collection->GetSelection())
            if (object != current && object->TestAttribute(AnaObject::AttrCopyable))
                SaveAnaObject(*object, stream);
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(kClipboardFormat), stream.GetData());
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        // The clipboard takes ownership of the data, hence the release. On the earlier return the
        // unique_ptr still frees it.
        clipboard->setMimeData(data.release());
        return true;
    } catch (const std::exception&) {
        // A copy that fails leaves the clipboard as it was.
        return false;
    }
}

AnaToolSelect::PictureCopier& AnaToolSelect::PictureCopyHandler()
{
    // Until a higher layer registers its export, the picture goes to the clipboard as a bitmap of
    // the zoomed image with its objects, after the clipboard-format question.
    static PictureCopier copier = [](ThermoView& view) {
        ThermoDoc* document = view.GetThermoDoc();
        if (!document || view.GetTotalSize().isEmpty())
            return;
        CDialogClipFormat dialog(&view);
        if (dialog.DoModal() != QDialog::Accepted)
            return;
        const QImage picture =
            ThermoDocPainter(*document).RenderFitted(view.GetTotalSize(), Qt::white, view.GetDpi(), 3);
        if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !picture.isNull())
            clipboard->setImage(picture);
    };
    // Returned by reference, so assigning to the result replaces the handler for every instance of
    // the tool.
    return copier;
}

// ---- Cursor and commands ----------------------------------------------------------------------

bool AnaToolSelect::OnSetCursor(const QPoint& client)
{
    // While a gesture holds the pointer the cursor stays as it was set.
    if (m_captured)
        return true;
    AnalysisObjects* collection = GetAnalysisObjects();
    ThermoView* view = GetView();
    if (!collection || !view)
        return false;
    const QPoint p = ClientToView(client);
    // Handles of the current object come first, as in BeginGesture, so the cursor announces what a
    // press would grab.
    if (AnaObject* current = collection->GetCurrentObject())
        if (const int handle = current->HitTestHandle(p, true)) {
            view->setCursor(current->GetHandleCursor(handle));
            return true;
        }
    AnaObject* object = collection->HitTest(p);
    // False means the tool has set no cursor, since nothing lies under the pointer.
    if (!object)
        return false;
    if ((m_keyFlags & kToolKeyControl) || m_copying)
        view->setCursor(GetAnaToolCursor(AnaCursorCopy));
    else if (object->TestAttribute(AnaObject::AttrMovable))
        view->setCursor(GetAnaToolCursor(AnaCursorMove));
    else
        view->setCursor(Qt::ArrowCursor);
    return true;
}

// Returns true when the tool has dealt with the command, for a state query as well as for running
// it, and false when the command is not one of its own.
bool AnaToolSelect::OnCommand(CommandId id, int code, CmdUI* ui)
{
    if (id == ID_EDIT_COPY) {
        if (code == CN_UPDATE_COMMAND_UI) {
            if (ui)
                OnUpdateEditCopy(ui);
        } else
            OnEditCopy();
        return true;
    }
    // A listed command is claimed even when it is to be run, and nothing happens then: returning
    // true marks it as handled.
    if (IsDisabledCommand(id)) {
        if (code == CN_UPDATE_COMMAND_UI && ui)
            ui->Enable(false);
        return true;
    }
    return false;
}

// ---- Typed events ------------------------------------------------------------------------------

void AnaToolSelect::OnMousePress(const AnaToolEvent& event)
{
    // Buttons other than left, right and middle are ignored, here and on release.
    switch (event.button) {
    case Qt::LeftButton:
        OnLeftButtonDown(event.keyFlags, event.client);
        break;
    case Qt::RightButton:
        OnRightButtonDown(event.keyFlags, event.client);
        break;
    case Qt::MiddleButton:
        OnMiddleButtonDown(event.keyFlags, event.client);
        break;
    default:
        break;
    }
}

void AnaToolSelect::OnMouseRelease(const AnaToolEvent& event)
{
    switch (event.button) {
    case Qt::LeftButton:
        OnLeftButtonUp(event.keyFlags, event.client);
        break;
    case Qt::RightButton:
        OnRightButtonUp(event.keyFlags, event.client);
        break;
    case Qt::MiddleButton:
        OnMiddleButtonUp(event.keyFlags, event.client);
        break;
    default:
        break;
    }
}

void AnaToolSelect::OnMouseMove(const AnaToolEvent& event)
{
    OnPointerMove(event.keyFlags, event.client);
}

void AnaToolSelect::OnMouseDoubleClick(const AnaToolEvent& event)
{
    // The second press of a double click arrives only as this event. For the right button it is
    // treated as an ordinary press, so quick repeated clicks still select; the left button runs
    // the default command instead.
    if (event.button == Qt::LeftButton)
        OnLeftButtonDblClk(event.keyFlags, event.client);
    else if (event.button == Qt::RightButton)
        OnRightButtonDown(event.keyFlags, event.client);
}

void AnaToolSelect::OnWheel(const AnaToolEvent& event)
{
    // Sideways wheels and tilts scroll in the view.
    if (event.wheelDelta == 0)
        return;
    OnMouseWheel(event.wheelDelta, event.keyFlags, event.client);
}

void AnaToolSelect::OnKeyPress(const AnaToolEvent& event)
{
    OnKeyDown(event.key, event.autoRepeat, event.keyFlags);
}

void AnaToolSelect::OnKeyRelease(const AnaToolEvent& event)
{
    // Holding a key down can produce repeated release events. Passing them on would clear the
    // Shift or Control bit while the key is still held.
    if (!event.autoRepeat)
        OnKeyUp(event.key, event.keyFlags);
}

void AnaToolSelect::OnContextMenu(const AnaToolEvent& event)
{
    OnContextMenuAt(event.global, event.fromKeyboard);
}

void AnaToolSelect::OnMouseLeave()
{
    HideTooltip();
}

void AnaToolSelect::OnGrabLost()
{
    // Another window took the pointer: the gesture is cancelled rather than finished at wherever
    // the pointer happens to be.
    if (m_captured)
        Cancel();
}

} // namespace tessaro
