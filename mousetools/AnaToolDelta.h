#pragma once
// AnaToolDelta: the connection tool of the image window (ID_TOOL_CONNECTION). A left drag from one
// analysis object to another links them: the view's rubber band draws the link line from the
// first object's anchor point to the pointer, and the release over a second object connects the
// first to it (AnaObject::Connect), announces both with AppMsg::ObjectsLinked and marks the document
// modified. A link is not recorded for undo. Objects already linked in either direction, the same
// object twice, a release over empty space, Escape and a lost pointer grab link nothing. The right
// button's context menu returns to the selection tool. Without a left gesture the pointer behaves
// as with the selection tool (middle-button panning).
#include "mousetools/AnaToolSelect.h"

#include <QPoint>

namespace tessaro {

class AnaToolDelta : public AnaToolSelect
{
public:
    AnaToolDelta();
    ~AnaToolDelta() override;

    int GetToolId() const override;
    void OnLeftButtonDown(unsigned keyFlags, const QPoint& client) override;
    void OnLeftButtonUp(unsigned keyFlags, const QPoint& client) override;
    void OnRightButtonDown(unsigned keyFlags, const QPoint& client) override;
    void OnPointerMove(unsigned keyFlags, const QPoint& client) override;
    void OnContextMenuAt(const QPoint& global, bool fromKeyboard) override;
    void OnCaptureChanged() override;

    // The link line in view coordinates, from the press to the pointer.
    QPoint GetLinkStart() const { return m_start; }
    QPoint GetLinkEnd() const { return m_end; }

protected:
    bool OnSetCursor(const QPoint& client) override;

private:
    // The rubber band's rectangle: the line runs from its top-left to its bottom-right corner.
    QRect LinkLineRect() const;
    // Connects the gesture's object to the object under the view point when they are not linked.
    void LinkTo(AnaObject* object, const QPoint& viewPoint);

    QPoint m_start;
    QPoint m_end;
};

} // namespace tessaro
