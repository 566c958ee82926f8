#pragma once
// ThermoViewTool and ThermoViewToolSet: what the image window needs of its mouse tools. The
// analysis layer supplies the tools (AnaTool) and the set (AnaToolSet) through the factory that
// ThermoFrame::SetToolSetFactory registers; without one the view's own handling runs for every
// event.
//
// The view offers each Qt event first to the current tool (OnWndMsg) and, while it has the focus,
// each command (OnCmdMsg); a tool that sets its handled flag ends the event's handling. After
// painting the picture the view lets the current tool draw its previews (Paint).
#include "platform/framework/CommandTarget.h"

class QEvent;
class QPainter;

namespace tessaro {

class CmdUI;
class ThermoView;

class ThermoViewTool
{
public:
    virtual ~ThermoViewTool() = default;
    void ClearHandled() { m_handled = false; }
    void SetHandled(bool handled = true) { m_handled = handled; }
    bool IsHandled() const { return m_handled; }
    virtual void OnWndMsg(QEvent* event) = 0;
    virtual bool OnCmdMsg(CommandId id, int code, CmdUI* ui) = 0;
    // Draws the tool's previews over the picture; the painter works in view coordinates.
    virtual void Paint(QPainter& /*painter*/) {}

private:
    bool m_handled = false;
};

// The mouse tools and tool groups of one image frame.
class ThermoViewToolSet
{
public:
    virtual ~ThermoViewToolSet() = default;
    // Always a tool while the set exists.
    virtual ThermoViewTool* GetCurrentTool() = 0;
    // Makes the tool with the command current (the current tool stays for an unknown command).
    virtual ThermoViewTool* SelectTool(CommandId toolId) = 0;
    // The view the tools work on (null when the view goes away).
    virtual void SetView(ThermoView* view) = 0;
    // The command of the current tool group's toolbar button and of the current tool; 0 when
    // there is no current group.
    virtual CommandId GetCurrentGroupCommand() const { return 0; }
    virtual CommandId GetCurrentToolCommand() const { return 0; }
    // Whether the command is one of the set's tools.
    virtual bool HasTool(CommandId /*toolId*/) const { return false; }
    // The tool that a group's toolbar button selects (its current tool); 0 when the command is no
    // group's.
    virtual CommandId GetGroupTool(CommandId /*groupCommand*/) const { return 0; }
    // The state of a tool or group command (enabled; checked when current); false for others.
    virtual bool UpdateToolCommand(CommandId /*id*/, CmdUI* /*ui*/) { return false; }
};

} // namespace tessaro
