/*
 * Places MDI child windows on a grid and against their neighbours, and works out from plain Qt
 * events when a user has moved, sized, maximized or restored one. Move and resize events go
 * through NoteGeometryChange, which opens a size-move and restarts the settle timer;
 * OnSettleTimeout later closes it, snaps the rectangle and tells subclasses. Placement by the code
 * itself raises m_programmaticMove, so that the events it causes are not taken for the user's.
 * Changes of the maximized state are counted in m_maximizeFlips, and a count taken before some
 * input is compared with a later one to tell whether the user caused a change.
 */
#include "app/MdiChildFrame.h"

#include "platform/dravune/AppConfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindowStateChangeEvent>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tessaro {

namespace {

// Snaps one coordinate: to the nearest candidate edge within `reach`, else to the grid.
int SnapCoordinate(int value, const std::vector<int>& edges, int grid)
{
    int best = value;
    int bestDistance = std::numeric_limits<int>::max();
    for (int edge : edges) {
        const int distance = std::abs(edge - value);
        // The strict comparison lets the first of two equally near edges win. With a grid of 8 and
        // an edge at 800, 797 lies 3 away and becomes 800; a distance of exactly 8 still counts.
        if (distance <= grid && distance < bestDistance) {
            best = edge;
            bestDistance = distance;
        }
    }
    if (bestDistance != std::numeric_limits<int>::max() || grid <= 0)
        return best;
    // Nearest multiple of the grid, halves away from zero.
    const int sign = value < 0 ? -1 : 1;
    // The sign is set aside because integer division truncates toward zero. With a grid of 8, 12
    // gives (12 + 4) / 8 = 2 and so 16, and -12 gives -16.
    return sign * ((std::abs(value) + grid / 2) / grid) * grid;
}

// The close action of a sub-window's window menu.
QAction* FindCloseAction(QMenu* menu)
{
    if (!menu)
        return nullptr;
    const QKeySequence closeKey(QKeySequence::Close);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // Without the isEmpty test, an empty close key would equal the empty shortcut of an item
        // that has none. The text is the second way to match, compared without its mnemonic
        // ampersand.
        if ((!closeKey.isEmpty() && action->shortcut() == closeKey) ||
            action->text().remove(QLatin1Char('&')).compare(QStringLiteral("Close"), Qt::CaseInsensitive) ==
                0)
            return action;
    }
    return nullptr;
}

} // namespace

QEvent::Type MdiChildFrame::WorkspaceResizedEventType()
{
    // QEvent::User is 1000, so the type is 2167, inside Qt's range for custom events.
    return static_cast<QEvent::Type>(QEvent::User + kWorkspaceResizedMessage);
}

MdiChildFrame::MdiChildFrame(QWidget* parent) : MdiChildFrameBase(parent)
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(kSizeMoveSettleMs);
    connect(&m_settleTimer, &QTimer::timeout, this, &MdiChildFrame::OnSettleTimeout);
    if (QMenu* menu = systemMenu()) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            m_menuShown = true;
            // Taken as the menu opens, so that the triggered handler compares against a count from
            // before the chosen action ran.
            m_flipsAtMenu = m_maximizeFlips;
        });
        // Queued: the menu hides before its action runs.
        connect(
            menu, &QMenu::aboutToHide, this, [this] { m_menuShown = false; }, Qt::QueuedConnection);
        // Also reached by the menu's shortcuts while it is not shown; the menu hears of an action
        // before the action's own slot runs.
        connect(menu, &QMenu::triggered, this, [this](QAction*) {
            CheckUserMaximizeRestoreLater(m_menuShown ? m_flipsAtMenu : m_maximizeFlips);
        });
    }
}

MdiChildFrame::~MdiChildFrame() = default;

int MdiChildFrame::GetGridSize(int dpi)
{
    // Multiplying first keeps the precision: 120 gives 960 / 96 = 10, while 120 / 96 * 8 would
    // give 8.
    return dpi * 8 / 96;
}

int MdiChildFrame::GetDpi() const
{
    return logicalDpiX();
}

QPoint MdiChildFrame::SnapToGridChild(const QPoint& point) const
{
    std::vector<int> xEdges;
    std::vector<int> yEdges;
    if (const QWidget* parent = parentWidget()) {
        xEdges = {0, parent->width()};
        yEdges = {0, parent->height()};
        for (const QObject* object : parent->children()) {
            const auto* sibling = qobject_cast<const QMdiSubWindow*>(object);
            if (!sibling || sibling == this || !sibling->isVisible() || sibling->isMinimized() ||
                sibling->isMaximized())
                continue;
            const QRect rect = sibling->geometry();
            xEdges.push_back(rect.left());
            // This is the first pixel past the sibling, one more than QRect::right(), so two
            // windows can touch without a gap or an overlap.
            xEdges.push_back(rect.left() + rect.width());
            yEdges.push_back(rect.top());
            yEdges.push_back(rect.top() + rect.height());
        }
    }
    const int grid = GetGridSize(GetDpi());
    return QPoint(SnapCoordinate(point.x(), xEdges, grid), SnapCoordinate(point.y(), yEdges, grid));
}

void MdiChildFrame::SetSnappedWindowPos(int x, int y, int cx, int cy, unsigned flags)
{
    const bool noMove = (flags & SWP_NOMOVE) != 0;
    const bool noSize = (flags & SWP_NOSIZE) != 0;
    if (m_snapping) {
        if (!noMove && !noSize) {
            const QPoint topLeft = SnapToGridChild(QPoint(x, y));
            // Snapping the far corner instead of the size puts the right and bottom sides on an
            // edge or the grid too. With a grid of 8 and no edge near, x = 13 and cx = 100 give
            // corners at 16 and 112, so cx becomes 96.
            const QPoint bottomRight = SnapToGridChild(QPoint(x + cx, y + cy));
            x = topLeft.x();
            y = topLeft.y();
            cx = bottomRight.x() - x;
            cy = bottomRight.y() - y;
        } else {
            if (!noMove) {
                const QPoint position = SnapToGridChild(QPoint(x, y));
                x = position.x();
                y = position.y();
            }
            if (!noSize) {
                const QPoint size = SnapToGridChild(QPoint(cx, cy));
                cx = size.x();
                cy = size.y();
            }
        }
    }
    // A snap never collapses a window: a side that snapped to nothing keeps one grid step.
    const int grid = std::max(1, GetGridSize(GetDpi()));
    if (!noSize) {
        cx = cx > 0 ? cx : grid;
        cy = cy > 0 ? cy : grid;
    }
    const QRect current = geometry();
    const QRect target(noMove ? current.topLeft() : QPoint(x, y), noSize ? current.size() : QSize(cx, cy));
    SetChildWindowPos(target, flags);
}

void MdiChildFrame::SetSnappedWindowPlacement(const WindowPlacement* placement)
{
    if (!placement)
        return;
    QRect rect = placement->normalPosition;
    if (m_snapping) {
        const QPoint topLeft = SnapToGridChild(rect.topLeft());
        const QPoint bottomRight =
            SnapToGridChild(QPoint(rect.left() + rect.width(), rect.top() + rect.height()));
        rect = QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    }
    ++m_programmaticMove;
    // The window returns to the normal state first, so that setGeometry sets the normal rectangle.
    // That rectangle is recorded before the placement's state is applied, because
    // GetNormalGeometry answers from it while the window is maximized or minimized.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        showNormal();
    setGeometry(rect);
    m_normalGeometry = geometry();
    if (placement->state & Qt::WindowMaximized)
        showMaximized();
    else if (placement->state & Qt::WindowMinimized)
        showMinimized();
    --m_programmaticMove;
}

void MdiChildFrame::SetChildWindowPos(const QRect& rect, unsigned flags)
{
    // A counter instead of a flag lets such sections nest: the end of an inner one does not turn
    // tracking back on for the outer one.
    ++m_programmaticMove;
    setGeometry(rect);
    if (IsOtherChildMaximizedAndActive())
        lower();
    else if (!(flags & SWP_NOZORDER))
        raise();
    --m_programmaticMove;
}

bool MdiChildFrame::IsOtherChildMaximizedAndActive() const
{
    const QMdiArea* area = mdiArea();
    const QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    return active && active != this && active->isMaximized();
}

void MdiChildFrame::EnableClose(bool enable)
{
    if (enable == m_closeEnabled)
        return;
    m_closeEnabled = enable;
    if (QAction* close = FindCloseAction(systemMenu()))
        close->setEnabled(enable);
    update();
}

QRect MdiChildFrame::GetNormalGeometry() const
{
    // geometry() is not the normal rectangle in these states, so the last one recorded is
    // returned. If none was recorded yet, m_normalGeometry is still invalid and geometry() has to
    // do.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        return m_normalGeometry.isValid() ? m_normalGeometry : geometry();
    return geometry();
}

bool MdiChildFrame::IsCaptionButtonHit(int code)
{
    return code == kHitMinButton || code == kHitMaxButton || code == kHitClose;
}

int MdiChildFrame::GetExpertFeatures()
{
    static std::atomic<int> cached{-1};
    int value = cached.load();
    if (value == -1) {
        value = AppConfig::GetInt("General", "ExpertFeatures", 0);
        cached.store(value);
    }
    return value;
}

void MdiChildFrame::OnEnterSizeMove() {}

void MdiChildFrame::OnExitSizeMove() {}

void MdiChildFrame::OnWorkspaceResized() {}

void MdiChildFrame::OnUserMaximizeRestore() {}

bool MdiChildFrame::event(QEvent* event)
{
    if (event->type() == WorkspaceResizedEventType()) {
        OnWorkspaceResized();
        return true;
    }
    return MdiChildFrameBase::event(event);
}

void MdiChildFrame::moveEvent(QMoveEvent* event)
{
    MdiChildFrameBase::moveEvent(event);
    NoteGeometryChange();
}

void MdiChildFrame::resizeEvent(QResizeEvent* event)
{
    MdiChildFrameBase::resizeEvent(event);
    NoteGeometryChange();
}

void MdiChildFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseOnFrame = true;
    RunUserInput([&] { MdiChildFrameBase::mousePressEvent(event); });
}

void MdiChildFrame::mouseReleaseEvent(QMouseEvent* event)
{
    QPointer<MdiChildFrame> self(this);
    RunUserInput([&] { MdiChildFrameBase::mouseReleaseEvent(event); });
    if (!self)
        return;
    // The button counts as held until the base class has handled the release. Restarting the timer
    // then makes the size-move end after the release even if no further move event comes.
    if (event->button() == Qt::LeftButton) {
        m_mouseOnFrame = false;
        if (m_inSizeMove)
            m_settleTimer.start();
    }
}

template <typename Handler>
void MdiChildFrame::RunUserInput(Handler&& handler)
{
    // The count shows more than isMaximized before and after would: two changes within one handler
    // raise it by 2 and are still noticed.
    const int before = m_maximizeFlips;
    QPointer<MdiChildFrame> self(this); // the title bar's close button may delete the window
    handler();
    if (self && m_maximizeFlips != before)
        OnUserMaximizeRestore();
}

void MdiChildFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    RunUserInput([&] { MdiChildFrameBase::mouseDoubleClickEvent(event); });
}

void MdiChildFrame::changeEvent(QEvent* event)
{
    MdiChildFrameBase::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool wasMaximized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized;
    if (wasMaximized == isMaximized())
        return;
    ++m_maximizeFlips;
    if (isMaximized())
        WatchMenuBarButtons();
}

void MdiChildFrame::WatchMenuBarButtons()
{
    // The workspace puts the buttons of a maximized window into the corner of the main window's
    // menu bar once the window is shown maximized.
    QTimer::singleShot(0, this, [self = QPointer<MdiChildFrame>(this)] {
        const auto* mainWindow = self ? qobject_cast<QMainWindow*>(self->window()) : nullptr;
        const auto* menuBar = mainWindow ? qobject_cast<QMenuBar*>(mainWindow->menuWidget()) : nullptr;
        QWidget* buttons = menuBar ? menuBar->cornerWidget(Qt::TopRightCorner) : nullptr;
        // Maximizing again can find the same buttons, which need no second filter. For new ones
        // the old widget is let go first, so that one widget at a time is watched.
        if (!buttons || buttons == self->m_menuBarButtons)
            return;
        if (self->m_menuBarButtons)
            self->m_menuBarButtons->removeEventFilter(self);
        self->m_menuBarButtons = buttons;
        buttons->installEventFilter(self);
    });
}

bool MdiChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the release before the buttons do, so the count passed on dates from before
    // the restore. The filter stays installed after a restore, hence the isMaximized test.
    if (watched == m_menuBarButtons && event->type() == QEvent::MouseButtonRelease && isMaximized())
        CheckUserMaximizeRestoreLater(m_maximizeFlips);
    return MdiChildFrameBase::eventFilter(watched, event);
}

void MdiChildFrame::CheckUserMaximizeRestoreLater(int flipsBefore)
{
    QTimer::singleShot(0, this, [this, flipsBefore] {
        if (m_maximizeFlips != flipsBefore)
            OnUserMaximizeRestore();
    });
}

void MdiChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_closeEnabled) {
        event->ignore();
        return;
    }
    MdiChildFrameBase::closeEvent(event);
}

bool MdiChildFrame::IsUserSizeMoveActive() const
{
    return m_mouseOnFrame || QWidget::keyboardGrabber() == this || QWidget::mouseGrabber() == this;
}

void MdiChildFrame::NoteGeometryChange()
{
    const bool normalState = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    if (normalState)
        m_normalGeometry = geometry();
    if (m_programmaticMove > 0 || !normalState || !IsUserSizeMoveActive())
        return;
    if (!m_inSizeMove) {
        m_inSizeMove = true;
        OnEnterSizeMove();
    }
    // Each event starts the wait anew: with events at 0, 100 and 200 ms the timer fires at about
    // 450 ms.
    m_settleTimer.start();
}

void MdiChildFrame::OnSettleTimeout()
{
    if (!m_inSizeMove)
        return;
    if (IsUserSizeMoveActive()) {
        m_settleTimer.start(); // still dragging: wait for the release
        return;
    }
    // Cleared before the snap and the notifications, so IsInSizeMove is already false when
    // subclasses and receivers of the signal run. The snap counts as programmatic and so does not
    // open a new size-move.
    m_inSizeMove = false;
    if (m_snapping) {
        const QRect rect = geometry();
        SetSnappedWindowPos(rect.x(), rect.y(), rect.width(), rect.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    OnExitSizeMove();
    Q_EMIT sizeMoveFinished();
}

} // namespace tessaro
