#pragma once
// AnaToolSelect: the selection tool (ID_TOOL_SELECTION) and the common behaviour of every later tool.
// Three independent button gestures (left, middle, right) each keep a record; the left press
// selects and then moves, reshapes (through a grip of the current object) or, with Ctrl, copies
// and moves the objects that allow it, or drags a rubber band over empty space. The arrow keys
// nudge, Escape cancels the gesture, the wheel zooms about the pointer, the middle button pans,
// a resting pointer shows the values of the object below it, the context menus and the double
// click run the object's or the image's commands, and Copy puts the selected objects on the
// clipboard as "thermo-objects" (or the picture, with nothing selected).
//
// Subclasses replace single handlers; what they do not replace behaves as here. Edits follow one
// pattern: refresh the marks, change the objects, recompute the picture for the changed area,
// send AppMsg::ObjectChanged (AppMsg::ObjectDragging while dragging), record an undo change, set the modified
// flag, redraw.
#include "analysis/ObjectsUpdateArea.h"
#include "mousetools/AnaTool.h"
#include "platform/framework/CString.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace tessaro {

class AnaObject;
class AnalysisObjects;
class ThermoFrame;

// One button's gesture.
struct AnaToolGesture
{
    bool active = false;
    // This gesture made a Ctrl-drag copy.
    bool copyMade = false;
    // Some object actually moved or changed shape.
    bool moved = false;
    // View point where the button went down.
    QPoint start;
    // Grip handle being dragged (0: none) and its view position at the start.
    int handle = 0;
    QPoint handlePosition;
    // The object the gesture acts on (not owned), or null.
    AnaObject* object = nullptr;
    // Left gesture only: the image rectangle of every object to move, in their order.
    std::vector<QRect> startRects;
};

class AnaToolSelect : public AnaTool
{
public:
    enum Button
    {
        GestureLeft = 0,
        GestureMiddle = 1,
        GestureRight = 2,
    };
    // Window timers of the view used by the tools.
    static constexpr int kAutoScrollTimer = 101;
    static constexpr int kAutoScrollMs = 50;
    static constexpr int kTooltipTimer = 102;
    static constexpr int kTooltipMs = 1000;
    // Pointer travel (client pixels, in x or y) that hides the tooltip and schedules it again.
    static constexpr int kTooltipSlack = 5;
    // Wheel delta of one zoom step.
    static constexpr int kWheelStep = 120;
    // The clipboard format of copied objects.
    static constexpr const char* kClipboardFormat = "thermo-objects";

    AnaToolSelect();
    ~AnaToolSelect() override;

    int GetToolId() const override;
    void SetView(ThermoView* view) override;

    // Ends the gesture in progress and undoes its effect (Escape).
    virtual void Cancel();
    // Moves the selected objects that allow it by one image pixel (Qt arrow key).
    virtual void NudgeSelection(int key);
    // Whether a tooltip may be scheduled: the selection tool itself with no gesture active.
    virtual bool IsIdle() const;
    // The values of the object under the client point; false when there is none to show.
    virtual bool BuildTooltipText(const QPoint& client, CString& text) const;
    // Ends of the three button gestures and pointer moves (also called with the stored key flags by
    // the keyboard and timer handlers).
    virtual void OnLeftButtonUp(unsigned keyFlags, const QPoint& client);
    virtual void OnRightButtonUp(unsigned keyFlags, const QPoint& client);
    virtual void OnMiddleButtonUp(unsigned keyFlags, const QPoint& client);
    virtual void OnPointerMove(unsigned keyFlags, const QPoint& client);

    // Presses, double click, keys, wheel, context menu, timers and capture loss: the message
    // handlers subclasses may replace one by one.
    virtual void OnLeftButtonDown(unsigned keyFlags, const QPoint& client);
    virtual void OnLeftButtonDblClk(unsigned keyFlags, const QPoint& client);
    virtual void OnRightButtonDown(unsigned keyFlags, const QPoint& client);
    virtual void OnMiddleButtonDown(unsigned keyFlags, const QPoint& client);
    virtual void OnKeyDown(int key, bool autoRepeat, unsigned keyFlags);
    virtual void OnKeyUp(int key, unsigned keyFlags);
    virtual void OnMouseWheel(int delta, unsigned keyFlags, const QPoint& client);
    // `global` is in screen coordinates; `fromKeyboard` places the menu at the view's centre.
    virtual void OnContextMenuAt(const QPoint& global, bool fromKeyboard);
    virtual void OnTimer(int timerId);
    // The capture ended (released by the tool or lost): finishes the gestures as they stand.
    virtual void OnCaptureChanged();

    // State, for the tools built on this one and for tests.
    const AnaToolGesture& GetGesture(int button) const { return m_gestures[button]; }
    bool IsCancelled() const { return m_cancelled; }
    bool IsCopying() const { return m_copying; }
    bool HasCapture() const { return m_captured; }
    unsigned GetKeyFlags() const { return m_keyFlags; }
    int GetWheelSum() const { return m_wheelSum; }
    bool IsTimerRunning(int timerId) const;
    bool IsTooltipVisible() const;
    CString GetTooltipText() const;

    // The commands that every tool reports disabled while the view has the focus.
    static bool IsDisabledCommand(CommandId id);
    // The view offset of one nudge step of (dx, dy) image pixels at the zoom factor: each
    // component rounded up in size, keeping its sign.
    static QPoint NudgeOffset(int dx, int dy, double zoomFactor);

    // Copies the picture when Copy runs with nothing selected (the picture export with its
    // options dialog lives in a higher layer, which registers it at start-up).
    using PictureCopier = std::function<void(ThermoView& view)>;
    static PictureCopier& PictureCopyHandler();

protected:
    // AnaTool: typed events become the handlers above.
    void OnMousePress(const AnaToolEvent& event) override;
    void OnMouseRelease(const AnaToolEvent& event) override;
    void OnMouseMove(const AnaToolEvent& event) override;
    void OnMouseDoubleClick(const AnaToolEvent& event) override;
    void OnWheel(const AnaToolEvent& event) override;
    void OnKeyPress(const AnaToolEvent& event) override;
    void OnKeyRelease(const AnaToolEvent& event) override;
    void OnContextMenu(const AnaToolEvent& event) override;
    void OnMouseLeave() override;
    void OnGrabLost() override;
    bool OnSetCursor(const QPoint& client) override;
    bool OnCommand(CommandId id, int code, CmdUI* ui) override;

    // Gestures: begin (clears cancelled, stores the flags, hides the tooltip, captures for the left
    // and middle buttons, finds the object and grip under the press) and end (releases the
    // capture when neither the left nor the middle gesture is active any more).
    void BeginGesture(int button, unsigned keyFlags, const QPoint& client);
    void EndGesture(int button);
    AnaToolGesture& Gesture(int button) { return m_gestures[button]; }
    // Selects on a press: keeps the selection (adding the gesture's object) or replaces it.
    void SelectionOnPress(AnaToolGesture& gesture);
    // The objects the left gesture moves: the selection without a grip, else the gesture's object
    // and its label.
    void BuildObjectsToMove(std::vector<AnaObject*>& objects) const;
    // Whether the objects may be recomputed while they are dragged.
    bool IsLiveUpdatePermitted(const std::vector<AnaObject*>& objects) const;
    // Selects the objects that the band (view rectangle) covers by more than three quarters.
    void SelectByBand(const QRect& band);
    // Makes another tool current through the view's frame (nothing without a frame).
    void SwitchTool(int toolId);
    // Capture of the pointer for a gesture; releasing it runs OnCaptureChanged.
    void CaptureMouse();
    void ReleaseCapture();
    // Window timers 101 and 102.
    void StartTimer(int timerId, int ms);
    void KillTimer(int timerId);
    // Tooltip.
    void HideTooltip();
    void ShowTooltip(const CString& text, const QPoint& global);
    // Cancelled / copying flags and the stored key flags.
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    void SetCopying(bool copying) { m_copying = copying; }
    void SetKeyFlags(unsigned keyFlags) { m_keyFlags = keyFlags; }
    // Context menu: the object or image menu with the object's commands and the document's
    // filter entries; the default item is the double click's command.
    std::unique_ptr<QMenu> BuildContextMenu(AnaObject* object, CommandId& defaultCommand) const;
    // The double click's command for the object (or the image without one).
    CommandId GetDefaultCommand(AnaObject* object) const;
    // Copy: the picture through the clipboard-image options, the clip rectangle's part of the
    // image, or the objects.
    void OnEditCopy();
    void OnUpdateEditCopy(CmdUI* ui) const;
    // Writes the current object and the other copyable selected objects to the clipboard.
    bool CopyObjectsToClipboard();

    AnalysisObjects* GetAnalysisObjects() const;
    ThermoFrame* GetFrame() const;
    ObjectsUpdateArea& UpdateArea() { return m_updateArea; }
    // Sends a bus message with the object as data on the document's sender, immediately.
    void SendObjectMessage(int number, int param, AnaObject* object) const;

private:
    // What the left drag does, one object per drag (AnaToolSelectDrag.h).
    class Drag;
    class ObjectsDrag;
    class MoveDrag;
    class ReshapeDrag;
    class CopyDrag;
    class BandDrag;
    // The drag of the left gesture just pressed: a band over empty space, the grip's reshape, with
    // Ctrl a copy of the pressed object, else the move of the selection.
    std::unique_ptr<Drag> MakeDrag(unsigned keyFlags);

    void ScheduleTooltip(const QPoint& client);
    // Ends the left drag at the view point and the gesture.
    void FinishLeftGesture(const QPoint& view);
    // Gives a copy made by dragging its own label when it has values to show.
    void LabelCopy(AnaObject* copy);

    std::array<AnaToolGesture, 3> m_gestures;
    std::unique_ptr<Drag> m_drag; // while the left gesture drags
    bool m_cancelled = false;
    bool m_copying = false;
    bool m_captured = false;
    QPoint m_lastPointer;
    unsigned m_keyFlags = 0;
    int m_wheelSum = 0;
    ObjectsUpdateArea m_updateArea;
    QTimer m_scrollTimer;
    QTimer m_tooltipTimer;
    QPointer<QLabel> m_tooltip;
    CString m_tooltipText;
};

} // namespace tessaro
