#pragma once
// AnaTool: the base of the image view's mouse tools. The view offers every Qt event to the current
// tool first (OnWndMsg); the tool turns it once into an AnaToolEvent that carries the client, view
// and image coordinates and the key flags, and hands it to a typed handler. A handler that has
// fully handled the event sets the consumed flag, and the view's own handling does not run.
// Commands reach the tool while the view has the focus (OnCommand). A tool is attached to the
// view it works on (SetView); while detached it handles no event and no command.
#include "document/ThermoViewTool.h"

#include <QEvent>
#include <QPoint>
#include <QPointF>

namespace tessaro {

class CmdUI;
class ThermoDoc;
class ThermoView;

// Key flags of pointer events, as the tools keep them between events.
enum AnaToolKeyFlag : unsigned
{
    kToolKeyLeft = 0x1,
    kToolKeyRight = 0x2,
    kToolKeyShift = 0x4,
    kToolKeyControl = 0x8,
    kToolKeyMiddle = 0x10,
};

// One event of the view, converted once.
struct AnaToolEvent
{
    QEvent::Type type = QEvent::None;
    // The button that changed (press, release, double click), else Qt::NoButton.
    Qt::MouseButton button = Qt::NoButton;
    // AnaToolKeyFlag bits: buttons held and Shift/Ctrl.
    unsigned keyFlags = 0;
    // Client pixels of the view, the view's scrolled and zoomed plane, and image pixels (real).
    QPoint client;
    QPoint view;
    QPointF image;
    QPoint global;
    // Wheel: the vertical angle delta (120 a notch).
    int wheelDelta = 0;
    // Keys: the Qt key and whether it is a repeat of a held key.
    int key = 0;
    bool autoRepeat = false;
    // Context menu asked for from the keyboard.
    bool fromKeyboard = false;
};

class AnaTool : public ThermoViewTool
{
public:
    AnaTool();
    ~AnaTool() override;
    AnaTool(const AnaTool&) = delete;
    AnaTool& operator=(const AnaTool&) = delete;

    // The tool's command (its identity in the tool set, the toolbar and the menus).
    virtual int GetToolId() const = 0;
    // Attaches the tool to the view (null detaches).
    virtual void SetView(ThermoView* view);
    // The tool becomes current / stops being current. Activating asks the view for the cursor again.
    virtual void OnActivate(bool activated);
    // Enables the tool's command and checks it when the tool is current.
    virtual void UpdateCommandUI(CmdUI* ui, bool current);

    ThermoView* GetView() const { return m_view; }
    ThermoDoc* GetDocument() const { return m_document; }
    bool IsAttached() const { return m_view != nullptr; }

    // The consumed flag: set by a handler that fully handled the current event.
    void SetConsumed() { SetHandled(true); }
    bool IsConsumed() const { return IsHandled(); }

    // ThermoViewTool: dispatch of the view's events and commands; nothing while detached.
    void OnWndMsg(QEvent* event) final;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) final;

    // Key flags of Qt modifiers and buttons.
    static unsigned KeyFlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

protected:
    // Typed handlers; the base ignores every event.
    virtual void OnMousePress(const AnaToolEvent& /*event*/) {}
    virtual void OnMouseRelease(const AnaToolEvent& /*event*/) {}
    virtual void OnMouseMove(const AnaToolEvent& /*event*/) {}
    virtual void OnMouseDoubleClick(const AnaToolEvent& /*event*/) {}
    virtual void OnWheel(const AnaToolEvent& /*event*/) {}
    virtual void OnKeyPress(const AnaToolEvent& /*event*/) {}
    virtual void OnKeyRelease(const AnaToolEvent& /*event*/) {}
    virtual void OnContextMenu(const AnaToolEvent& /*event*/) {}
    virtual void OnMouseLeave() {}
    // The view lost the pointer grab or the focus to a popup or another window during a gesture.
    virtual void OnGrabLost() {}
    // Help asked for: answered without consuming.
    virtual void OnHelp() {}
    // Sets the cursor for the pointer at the client point; false leaves the view's own cursor.
    virtual bool OnSetCursor(const QPoint& /*client*/) { return false; }
    // A command while the view has the focus; true when the tool handled it (for the update code
    // CN_UPDATE_COMMAND_UI the command state is set on `ui`).
    virtual bool OnCommand(CommandId /*id*/, int /*code*/, CmdUI* /*ui*/) { return false; }

    // Asks the tool for the cursor at the client point and applies it (the view's own cursor when
    // the tool sets none).
    void UpdateCursor(const QPoint& client);
    // The pointer's current position in client pixels of the view.
    QPoint CursorClientPos() const;
    // Conversions of the attached view.
    QPoint ClientToView(const QPoint& client) const;
    QPoint ViewToClient(const QPoint& view) const;

private:
    AnaToolEvent MakeEvent(QEvent* event) const;

    ThermoView* m_view = nullptr;
    ThermoDoc* m_document = nullptr;
};

} // namespace tessaro
