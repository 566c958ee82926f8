/*
 * Drives a QMdiArea from outside through event filters on the area and on its viewport: the area's
 * paint events are answered with the border, the viewport's with background, logo and highlight.
 * SubclassWindow saves the frame settings that UnsubclassWindow puts back, so the two work as a
 * pair around m_area, a guarded pointer that reads null once the area is destroyed. Bus messages
 * and highlight changes do not draw by themselves; they request a repaint, which comes back
 * through eventFilter to PaintWorkspace.
 */
#include "app/WorkspaceWindow.h"

#include "app/AppMessageTypes.h"
#include "app/MdiChildFrame.h"
#include "app/VisualTheme.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameBase.h"
#include "platform/framework/View.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tessaro {

namespace {

constexpr char kLogoFileName[] = "cmrcl.bmp";

QImage LoadLogo(const QString& path)
{
    // A path that is empty, missing or a folder gives a null image, which the painting code takes
    // as no logo.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    reader.setAllocationLimit(64); // megabytes: a logo, never a photograph
    QImage image = reader.read();
    // RGB32 carries no transparency, so the logo covers its whole rectangle.
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

// Fills the ring of width `width` along the inside of rect.
void FillFrame(QPainter& painter, const QRect& rect, int width, const QColor& color)
{
    if (width <= 0 || rect.isEmpty())
        return;
    // Half the side, rounded up, caps the ring: for a 5 by 5 rect and width 10 both values are 3,
    // the top strip takes rows 0 to 2 and the bottom one rows 2 to 4, leaving no gap and staying
    // inside rect.
    const int w = std::min(width, (rect.width() + 1) / 2);
    const int h = std::min(width, (rect.height() + 1) / 2);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), h), color);
    // QRect::bottom() is the last row inside the rect, hence the + 1: for rows 0 to 9 and h = 2
    // the strip starts at 9 - 2 + 1 = 8.
    painter.fillRect(QRect(rect.left(), rect.bottom() - h + 1, rect.width(), h), color);
    painter.fillRect(QRect(rect.left(), rect.top() + h, w, rect.height() - 2 * h), color);
    painter.fillRect(QRect(rect.right() - w + 1, rect.top() + h, w, rect.height() - 2 * h), color);
}

} // namespace

WorkspaceWindow::WorkspaceWindow() : WorkspaceWindow(GetLogoPath()) {}

WorkspaceWindow::WorkspaceWindow(const QString& logoPath)
    : AppMessageSubscriber(AppMessageList::Normal), m_logo(LoadLogo(logoPath))
{}

WorkspaceWindow::~WorkspaceWindow()
{
    // The area may outlive this object and would otherwise keep the frame that ApplyBorder gave
    // it.
    UnsubclassWindow();
}

QString WorkspaceWindow::GetLogoPath()
{
    const QString share = GetProgramShareFolder();
    const QString candidates[] = {share + QLatin1Char('/') + QLatin1String(kLogoFileName),
                                  share + QStringLiteral("/share/") + QLatin1String(kLogoFileName)};
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return candidate;
    return QString();
}

void WorkspaceWindow::SubclassWindow(QMdiArea* area)
{
    // Needed even when the same area is passed again: otherwise the values saved below would be
    // those ApplyBorder had set, and the area's own frame would be lost.
    UnsubclassWindow();
    if (!area)
        return;
    m_area = area;
    m_savedFrameStyle = area->frameStyle();
    m_savedLineWidth = area->lineWidth();
    area->installEventFilter(this);
    // A scroll area draws its frame on itself and its contents on the viewport, so both have to be
    // watched.
    area->viewport()->installEventFilter(this);
    ApplyBorder();
    InvalidateWorkspace();
}

void WorkspaceWindow::UnsubclassWindow()
{
    QMdiArea* area = m_area.data();
    m_area.clear();
    if (!area)
        return;
    area->removeEventFilter(this);
    area->viewport()->removeEventFilter(this);
    area->setFrameStyle(m_savedFrameStyle);
    area->setLineWidth(m_savedLineWidth);
    area->viewport()->update();
}

int WorkspaceWindow::GetBorderWidth() const
{
    const QMdiArea* area = m_area.data();
    // Without an area the width is that for 96 dpi, the unscaled value.
    return GetVisualTheme().GetBorderWidth(area ? area->logicalDpiX() : 96);
}

void WorkspaceWindow::ApplyBorder()
{
    QMdiArea* area = m_area.data();
    if (!area)
        return;
    // A plain box frame of the border width takes the place of the sunken edge; its ring is
    // painted in the workspace colour by PaintBorder.
    area->setFrameStyle(QFrame::Box | QFrame::Plain);
    // For a plain box the frame width equals the line width, so this value both insets the
    // viewport and sets the ring that PaintBorder fills.
    area->setLineWidth(GetBorderWidth());
    area->update();
}

void WorkspaceWindow::PaintBorder()
{
    QMdiArea* area = m_area.data();
    if (!area)
        return;
    // Qt lets a widget be painted only during its own paint event, so this may be called only from
    // eventFilter's paint case.
    QPainter painter(area);
    FillFrame(painter, area->rect(), area->frameWidth(), GetVisualTheme().GetWorkspaceColor());
}

bool WorkspaceWindow::IsActiveChildMaximized() const
{
    const QMdiArea* area = m_area.data();
    const QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    return active && active->isMaximized();
}

QSize WorkspaceWindow::GetMaximumClientSize(const QWidget& window)
{
    const QWidget* topLevel = window.window();
    const QScreen* screen = topLevel->screen() ? topLevel->screen() : QGuiApplication::primaryScreen();
    QSize workArea = screen ? screen->availableGeometry().size() : QSize();
    // An empty work area falls back to the whole screen.
    if (!workArea.isValid() || workArea.isEmpty())
        workArea = screen ? screen->geometry().size() : QSize();
    const QSize frame = topLevel->frameGeometry().size();
    // What the frame has beyond the window is taken off the work area: an 800 x 600 window in an
    // 816 x 660 frame on a 1920 x 1040 work area gives 1904 x 980.
    return QSize(window.width() + workArea.width() - frame.width(),
                 window.height() + workArea.height() - frame.height());
}

void WorkspaceWindow::OnHighlightRect(const QRect* rect)
{
    QWidget* viewport = m_area ? m_area->viewport() : nullptr;
    // The old outline's place is marked before m_highlight changes, as the new rectangle may not
    // cover it.
    if (viewport && !m_highlight.isEmpty())
        viewport->update(m_highlight);
    if (rect) {
        // A rectangle dragged up or to the left has negative sizes and would count as empty, so it
        // would not be drawn.
        m_highlight = rect->normalized();
        if (viewport) {
            viewport->update(m_highlight);
            viewport->repaint(m_highlight);
        }
    } else {
        if (viewport)
            viewport->repaint();
        m_highlight = QRect();
    }
}

QRect WorkspaceWindow::GetLogoRect(const QRect& client) const
{
    if (m_logo.isNull())
        return QRect();
    const QSize size = m_logo.size();
    // A 200 x 50 logo in a 1000 x 600 client at the origin gets left = (1000 - 200) / 2 = 400 and
    // top = 600 - 8 - 50 = 542.
    const int left = client.left() + (client.width() - size.width()) / 2;
    const int top = client.top() + client.height() - kLogoBottomGap - size.height();
    return QRect(QPoint(left, top), size);
}

void WorkspaceWindow::PaintWorkspace(QPainter& painter, const QRect& client, int dpi) const
{
    const IVisualTheme& theme = GetVisualTheme();
    const QColor workspace = theme.GetWorkspaceColor();
    const QColor edge = Brightness(workspace, -50);
    painter.fillRect(client, workspace);
    if (!m_logo.isNull()) {
        const QRect logo = GetLogoRect(client);
        painter.drawImage(logo.topLeft(), m_logo);
        // Grown by one pixel on each side, so the edge runs around the logo and hides none of its
        // pixels.
        FillFrame(painter, logo.adjusted(-1, -1, 1, 1), 1, edge);
    }
    // Drawn last to lie over the logo. The outline stays inside m_highlight, so updating just that
    // rectangle is enough to repaint it.
    if (!m_highlight.isEmpty())
        FillFrame(painter, m_highlight, theme.GetBorderWidth(dpi), edge);
}

void WorkspaceWindow::PostResizedToChildren()
{
    if (!m_area)
        return;
    // Posted rather than sent: the filter sees the resize before the area has handled it, and the
    // children hear of it afterwards. The event queue deletes each event, so every child needs its
    // own.
    for (QMdiSubWindow* child : m_area->subWindowList())
        QCoreApplication::postEvent(child, new QEvent(MdiChildFrame::WorkspaceResizedEventType()));
}

void WorkspaceWindow::FocusCurrentView()
{
    // An installed provider decides alone: when it returns null the focus stays where it is and
    // the active document is not tried.
    QWidget* target = nullptr;
    if (m_focusTarget) {
        target = m_focusTarget();
    } else if (m_area) {
        if (const FrameBase* frame = FrameBase::FromWidget(m_area->window())) {
            if (const Document* document = frame->GetActiveDocument()) {
                const QList<View*> views = document->GetViews();
                if (!views.isEmpty())
                    target = views.front();
            }
        }
    }
    if (target)
        target->setFocus(Qt::MouseFocusReason);
}

void WorkspaceWindow::InvalidateWorkspace()
{
    if (m_area)
        m_area->viewport()->update();
}

void WorkspaceWindow::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::SequenceCleared:
    case AppMsg::ApplicationModeChanged:
    case AppMsg::ContentLoaded:
        InvalidateWorkspace();
        break;
    case AppMsg::DpiChanged:
        // The border width is worked out from the dpi, so the frame has to be set again before the
        // repaint.
        ApplyBorder();
        InvalidateWorkspace();
        break;
    default:
        break;
    }
}

bool WorkspaceWindow::eventFilter(QObject* watched, QEvent* event)
{
    QMdiArea* area = m_area.data();
    if (!area)
        return false;
    if (watched == area) {
        if (event->type() == QEvent::Paint) {
            PaintBorder(); // in place of the frame's own drawing
            return true;
        }
        return false;
    }
    if (watched != area->viewport())
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(area->viewport());
        PaintWorkspace(painter, area->viewport()->rect(), area->logicalDpiX());
        // Stops the event here, so the area does not paint its own background over the workspace.
        return true;
    }
    case QEvent::MouseButtonPress:
        // The area's own (empty) handling follows; the focus change does not depend on it.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            FocusCurrentView();
        return false;
    case QEvent::Resize:
        PostResizedToChildren();
        return false;
    default:
        return false;
    }
}

} // namespace tessaro
