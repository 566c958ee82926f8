#pragma once
// MdiChildFrame: the base of every MDI child window of the program (image frame, diagram and trend
// windows, sequence statistics, preview picture, 3D window). On top of the framework's child frame
// it makes programmatic placement snap to a grid and to the neighbouring windows, lets a window
// grey its Close command, tells subclasses when the user has finished moving or sizing it, and
// passes on the workspace's resize notice.
//
// The window's title bar and border are those of Qt's MDI sub-window, drawn by the current style:
// the program draws no caption of its own and does no non-client hit-testing.
//
// End of a user move or resize: Qt reports no such event. A move or resize counts as the user's
// while a mouse button pressed on the frame is held, or while the frame holds the keyboard or
// mouse grab (the sub-window's keyboard move/size mode); once the move and resize events have
// settled (no further one for kSizeMoveSettleMs, and the button released) the size-move ends: the
// final rectangle is snapped, OnExitSizeMove runs and sizeMoveFinished is emitted. Moves made by
// the program (SetSnappedWindowPos, tiling, cascading) never count.
#include "platform/framework/MdiChildFrameBase.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QTimer>

namespace tessaro {

class MdiChildFrame : public MdiChildFrameBase
{
    Q_OBJECT
public:
    // Flags of SetSnappedWindowPos, with the values of the classic window-position flags.
    enum SetWindowPosFlags : unsigned
    {
        SWP_NOSIZE = 0x0001,
        SWP_NOMOVE = 0x0002,
        SWP_NOZORDER = 0x0004,
        SWP_NOACTIVATE = 0x0010,
    };

    // Caption-button codes: minimize, maximize/restore, close.
    static constexpr int kHitMinButton = 8;
    static constexpr int kHitMaxButton = 9;
    static constexpr int kHitClose = 20;

    // Quiet time after the last move or resize event of a user size-move before it counts as ended.
    static constexpr int kSizeMoveSettleMs = 250;
    // The settle timer's handler: ends a user size-move whose button is released (tests call it
    // directly).
    void OnSettleTimeout();

    // The workspace's notice that it was resized (its message kWorkspaceResizedMessage), posted to every MDI
    // child.
    static constexpr int kWorkspaceResizedMessage = 1167;
    static QEvent::Type WorkspaceResizedEventType();

    // A window placement: the normal-position rectangle (parent client coordinates) and the state.
    struct WindowPlacement
    {
        QRect normalPosition;
        Qt::WindowStates state = Qt::WindowNoState;
    };

    explicit MdiChildFrame(QWidget* parent = nullptr);
    ~MdiChildFrame() override;

    // Moves and sizes the window in its parent's client coordinates, snapping the corners (both
    // corners without SWP_NOMOVE and SWP_NOSIZE; else the position unless SWP_NOMOVE and the size,
    // taken as a point, unless SWP_NOSIZE) while snapping is on. The window goes to the bottom of
    // the order while another child is maximised and active, else to the top unless SWP_NOZORDER.
    void SetSnappedWindowPos(int x, int y, int cx, int cy, unsigned flags);
    // Snaps the two corners of the normal-position rectangle, then applies the placement.
    // Nothing happens for null.
    void SetSnappedWindowPlacement(const WindowPlacement* placement);

    // Greys the Close item of the window menu and refuses the title bar's close request while
    // disabled. Closing by the program (the document closing its frames) is not affected.
    void EnableClose(bool enable);
    bool IsCloseEnabled() const { return m_closeEnabled; }

    // Snapping is on from construction; nothing in the program turns it off.
    bool IsSnapping() const { return m_snapping; }
    void SetSnapping(bool snapping) { m_snapping = snapping; }

    // The snapping rule for a point in the parent's client coordinates: each coordinate goes to
    // the nearest edge of the workspace or of another visible child when one lies within one grid
    // step, else to the nearest multiple of the grid.
    QPoint SnapToGridChild(const QPoint& point) const;
    // Grid step for a DPI: 8 pixels at 96 dots per inch.
    static int GetGridSize(int dpi);

    // The window's rectangle in its normal state (also while maximised or minimised), in the
    // parent's client coordinates.
    QRect GetNormalGeometry() const;
    // The window's logical DPI.
    int GetDpi() const;
    // True between the start of a user move or resize and its end (see the file comment).
    bool IsInSizeMove() const { return m_inSizeMove; }

    // True for the caption-button codes 8, 9 and 20.
    static bool IsCaptionButtonHit(int code);
    // "ExpertFeatures" of section "General" of the per-instance settings (default 0), read once.
    static int GetExpertFeatures();

Q_SIGNALS:
    // The user finished moving or sizing the window (after OnExitSizeMove).
    void sizeMoveFinished();

protected:
    // A user move or resize began / ended. The defaults do nothing (the end snaps the window
    // before it is called).
    virtual void OnEnterSizeMove();
    virtual void OnExitSizeMove();
    // The workspace was resized. The default does nothing.
    virtual void OnWorkspaceResized();
    // The user maximized or restored the window: by its title bar (buttons, double click), its
    // window menu (or that menu's shortcuts), or the restore button the workspace puts in the main
    // window's menu bar while the window is maximized. Maximizing and restoring done by the program
    // (a stored placement, the workspace maximizing the window that becomes active beside a
    // maximized one) do not count. The default does nothing.
    virtual void OnUserMaximizeRestore();

    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A move or resize event: remembers the normal rectangle and tracks a user size-move.
    void NoteGeometryChange();
    bool IsUserSizeMoveActive() const;
    // Moves without counting as a user move; orders the window as SetSnappedWindowPos says.
    void SetChildWindowPos(const QRect& rect, unsigned flags);
    bool IsOtherChildMaximizedAndActive() const;
    // Runs a user's input on the window; a change of the maximized state it made is the user's.
    template <typename Handler>
    void RunUserInput(Handler&& handler);
    // After the pending events: reports the user's maximize or restore when the maximized state
    // changed since `flipsBefore` (the window menu's actions and the menu-bar buttons act from
    // slots that may run after the notice this reacts to).
    void CheckUserMaximizeRestoreLater(int flipsBefore);
    // Watches the menu-bar buttons the workspace shows for this maximized window.
    void WatchMenuBarButtons();

    QTimer m_settleTimer;
    QRect m_normalGeometry;
    int m_programmaticMove = 0;
    bool m_mouseOnFrame = false;
    bool m_inSizeMove = false;
    bool m_snapping = true;
    bool m_closeEnabled = true;
    int m_maximizeFlips = 0;  // changes of the maximized state so far
    int m_flipsAtMenu = 0;    // m_maximizeFlips when the window menu opened
    bool m_menuShown = false; // the window menu is open (or its action is being run)
    QPointer<QWidget> m_menuBarButtons;
};

} // namespace tessaro
