#pragma once
// WindowWithPlace: a member object of a window that takes part in the remembered window places.
// It answers the window-finder query (AppMsg::WindowFinderQuery) for its window type with the window's
// normal-position rectangle, moves the window to a place, and reports the end of the user's
// moves and resizes of an MdiChildFrame to WindowPlaceMemory by itself. Bus list 1.
//
// Window types: 2 image frame, 5 preview picture window, 6 diagram and trend windows,
// 10 sequence-statistics window, 11 3D window.
#include "app/AppMessageSubscriber.h"

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace tessaro {

class WindowWithPlace : public AppMessageSubscriber
{
public:
    // The window types in use.
    enum WindowType : int
    {
        kTypeImageFrame = 2,
        kTypePreviewPicture = 5,
        kTypeDiagram = 6,
        kTypeSequenceStatistics = 10,
        kType3D = 11,
    };

    // window: the window that owns this object (not owned). When it is an MdiChildFrame, the end of
    // each user move or resize re-collects the places of the type.
    WindowWithPlace(QWidget* window, int windowType);
    ~WindowWithPlace() override;

    void OnAppMessage(const AppMessage& message) override;
    // The window's normal-position rectangle in its parent's client coordinates (screen
    // coordinates for a top-level window).
    virtual void GetPlace(QRect& rect) const;
    // Moves the window to the rectangle (snapped for an MdiChildFrame, without changing its order
    // or activating it; the size only when apply-size is on), then keeps it inside its bounds: the
    // parent's client area for a child window, the screen's work area for a top-level one.
    virtual void SetPlace(const QRect& rect);

    // Passes a window message number to WindowPlaceMemory (562: the end of a user move or size).
    bool OnWindowMessage(int message);

    QWidget* GetWindow() const { return m_window.data(); }
    int GetWindowType() const { return m_windowType; }
    // The size is restored with the position (on by default).
    void SetApplySize(bool apply) { m_applySize = apply; }
    bool GetApplySize() const { return m_applySize; }
    // Rectangles given to SetPlace are already in the parent's client coordinates (on by default);
    // off: they are screen coordinates.
    void SetParentCoordinates(bool parentCoordinates) { m_parentCoordinates = parentCoordinates; }
    bool GetParentCoordinates() const { return m_parentCoordinates; }

    // Moves the window inside bounds (same coordinates as its geometry): the parts beyond the right
    // and bottom edges are moved back, then those beyond the left and top edges.
    static void EnsureWindowInRect(QWidget& window, const QRect& bounds);

private:
    QPointer<QWidget> m_window;
    int m_windowType = 0;
    bool m_applySize = true;
    bool m_parentCoordinates = true;
    QMetaObject::Connection m_sizeMoveConnection;
};

} // namespace tessaro
