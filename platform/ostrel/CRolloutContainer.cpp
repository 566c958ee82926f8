/*
 * Stacks collapsible panes, each holding a window handed in by the caller, in a column that can
 * scroll. The container finds panes by id and passes requests on to them; a click on a caption
 * takes the same path through ExpandPane and then calls OnPaneToggled. Sizes and colours come from
 * the styler, and UpdateMetrics pushes them into the layouts whenever the styler changes. Whether
 * a pane is shown or expanded is kept in the hidden flags of its widgets, not in separate fields.
 * PopupPane can ask for a scroll while the container is hidden; showEvent then carries it out.
 */
#include "platform/ostrel/CRolloutContainer.h"

#include "platform/ostrel/ControlStylers.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// Metric indices of IRolloutStyler.
constexpr int kMetricCaption = 0;
// Width of the line round a pane. ApplyMetrics keeps that much free in the layout, so the caption
// and body do not cover what Pane::paintEvent draws there.
constexpr int kMetricFrame = 2;
constexpr int kMetricIndent = 4;
// Serves both as the space between panes and as the margin round the whole stack.
constexpr int kMetricGap = 5;
constexpr int kMetricMargin = 6;
// Colour indices.
constexpr int kColorPane = 0;
constexpr int kColorContainer = 1;
constexpr int kColorFrame = 2;

// One shared instance, made on first use. It stands in when no styler is set, so m_styler can be
// used without a null check.
const CRefcountPtr<IRolloutStyler>& NativeStyler()
{
    static const CRefcountPtr<IRolloutStyler> styler(new CRolloutStylerNative(1));
    return styler;
}

} // namespace

// The caption strip of a pane: drawn by the styler, with an arrow that tells whether the pane is
// expanded; a click toggles the pane.
class CRolloutContainer::Caption : public QWidget
{
public:
    Caption(CRolloutContainer& container, int id, const QString& title, QWidget* parent)
        : QWidget(parent), m_container(container), m_id(id)
    {
        // The window title is the store for the caption text; Pane::Title reads it back from here.
        setWindowTitle(title);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int indent = m_container.Metric(kMetricIndent);
        const int arrow = std::max(4, height() / 3);
        const QRect captionRect = rect();
        // Leaves room for the arrow on the right. With a height of 24 the arrow measures 8, so the
        // text ends 16 pixels before the indent, while the arrow covers the stretch from 12 to 4
        // pixels before it.
        const QRect textRect = captionRect.adjusted(indent, 0, -(indent + 2 * arrow), 0);
        m_container.GetStyler()->DrawCaption(*this, painter, captionRect, textRect, m_hot && isEnabled());
        // The arrow points down while expanded, right while collapsed.
        const QPointF centre(captionRect.right() - indent - arrow, captionRect.center().y() + 0.5);
        const double half = arrow / 2.0;
        QPainterPath path;
        if (m_container.IsPaneExpanded(m_id)) {
            path.moveTo(centre.x() - half, centre.y() - half / 2);
            path.lineTo(centre.x() + half, centre.y() - half / 2);
            path.lineTo(centre.x(), centre.y() + half / 2);
        } else {
            path.moveTo(centre.x() - half / 2, centre.y() - half);
            path.lineTo(centre.x() + half / 2, centre.y());
            path.lineTo(centre.x() - half / 2, centre.y() + half);
        }
        path.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(
            path, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    }
    void enterEvent(QEnterEvent*) override
    {
        m_hot = true;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_hot = false;
        update();
    }
    // Acts on release, and only while the pointer is still over the caption, so a press can be
    // abandoned by dragging away.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            isEnabled()) {
            const bool expand = !m_container.IsPaneExpanded(m_id);
            // The state changes before the notification, so OnPaneToggled already sees the new
            // one. Calling ExpandPane from code does not notify.
            m_container.ExpandPane(m_id, expand);
            m_container.OnPaneToggled(m_id, expand);
        }
    }

private:
    CRolloutContainer& m_container;
    int m_id;
    bool m_hot = false;
};

// One pane: the frame line, the caption (when titled) and the body with the window.
class CRolloutContainer::Pane : public QWidget
{
public:
    Pane(CRolloutContainer& container, int id, QWidget* window, const QString& title, QWidget* parent)
        : QWidget(parent), m_container(container), m_id(id), m_window(window)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setSpacing(0);
        // Without a title there is no caption, and m_caption stays null; the other methods test
        // for that.
        if (!title.isEmpty()) {
            m_caption = new Caption(container, id, title, this);
            layout->addWidget(m_caption);
        }
        m_body = new QWidget(this);
        m_bodyLayout = new QVBoxLayout(m_body);
        // Adding the window to the layout makes it a child of the body, so it is deleted together
        // with the pane.
        m_bodyLayout->addWidget(window);
        layout->addWidget(m_body);
        // A widget that was given a new parent stays hidden until it is shown. While the body or
        // container is hidden, this only marks the window to appear with them.
        window->show();
    }

    int Id() const { return m_id; }
    QWidget* Window() const { return m_window; }
    QString Title() const { return m_caption ? m_caption->windowTitle() : QString(); }
    bool HasCaption() const { return m_caption != nullptr; }
    // Asks for the body's own hidden flag, not for isVisible, so the answer stays right while the
    // pane or the whole container is hidden.
    bool IsExpanded() const { return !m_body->isHidden(); }
    void SetExpanded(bool expanded)
    {
        // A pane without caption could not be expanded again by the user: it stays expanded.
        m_body->setVisible(expanded || !m_caption);
        if (m_caption)
            m_caption->update();
    }
    // Copies the styler's sizes into the layouts. It has to run for each new pane and again after
    // a change of styler, because the layouts keep the old values otherwise.
    void ApplyMetrics()
    {
        const int frame = m_container.Metric(kMetricFrame);
        const int margin = m_container.Metric(kMetricMargin);
        layout()->setContentsMargins(frame, frame, frame, frame);
        m_bodyLayout->setContentsMargins(margin, margin, margin, margin);
        if (m_caption)
            m_caption->setFixedHeight(m_container.Metric(kMetricCaption));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const IRolloutStyler& styler = *m_container.GetStyler();
        const int frame = m_container.Metric(kMetricFrame);
        // Fills everything with the frame colour and then the inside with the pane colour, which
        // leaves a border of the frame's width.
        painter.fillRect(rect(), styler.GetColor(kColorFrame));
        painter.fillRect(rect().adjusted(frame, frame, -frame, -frame), styler.GetColor(kColorPane));
    }

private:
    CRolloutContainer& m_container;
    int m_id;
    // Becomes null by itself if the window is destroyed elsewhere, so GetPaneWindow then returns
    // null and not a stale pointer.
    QPointer<QWidget> m_window;
    Caption* m_caption = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
};

CRolloutContainer::CRolloutContainer(int flags, QWidget* parent)
    : QWidget(parent), m_flags(flags), m_styler(NativeStyler())
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QWidget;
    // Makes the stack paint its palette's Window colour, which UpdateMetrics sets to the container
    // colour.
    m_stack->setAutoFillBackground(true);
    m_stackLayout = new QVBoxLayout(m_stack);
    // The stretch stays the last item and takes up the spare height; AddPane counts on its
    // position.
    m_stackLayout->addStretch(1);
    if (m_flags & FlagScroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Panes scroll up and down only. A pane wider than the container is cut at its right edge;
        // scrolling it sideways (as the scroll area does for a control taking the focus at the far
        // right) would hide the captions and the start of every line with no bar to scroll back.
        QScrollBar* sideways = m_scroll->horizontalScrollBar();
        // Setting the value emits the signal again, this time with the minimum, and the test ends
        // the recursion there.
        connect(sideways, &QScrollBar::valueChanged, sideways, [sideways](int value) {
            if (value != sideways->minimum())
                sideways->setValue(sideways->minimum());
        });
        m_scroll->setWidget(m_stack);
        outer->addWidget(m_scroll);
        // Lets eventFilter notice when the contents of the stack change size; without scrolling,
        // the outer layout handles that itself.
        m_stack->installEventFilter(this);
    } else {
        m_stack->setParent(this);
        outer->addWidget(m_stack);
    }
    // Needs the stack, its layout and the styler, so it comes last.
    UpdateMetrics();
}

// The panes are child widgets of the stack, so Qt deletes them with the container; m_panes merely
// points to them.
CRolloutContainer::~CRolloutContainer() = default;

QSize CRolloutContainer::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    if (m_scroll) {
        // The scroll area's own minimum leaves out its contents: without this, a narrow host would
        // cut the panes (a button at their right edge first) behind the vertical scroll bar.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        // The bar's width is counted even while no bar is shown: a stack that needs 200 pixels
        // with a 16-pixel bar and no frame asks for 216.
        const int needed = m_stack->minimumSizeHint().width() + bar + 2 * m_scroll->frameWidth();
        size.setWidth(std::max(size.width(), needed));
    }
    return size;
}

bool CRolloutContainer::eventFilter(QObject* watched, QEvent* event)
{
    // The stack gets a LayoutRequest when a pane's size needs change. updateGeometry makes the
    // host's layout ask minimumSizeHint again; the event itself still goes on to the stack.
    if (watched == m_stack && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

// A null parent keeps the present one. Changing the parent hides a widget, so the caller has to
// show it afterwards. The result is false when OnCreate returns -1.
bool CRolloutContainer::CreateEx(QWidget* parent, int id)
{
    m_id = id;
    setObjectName(QString("Rollout%1").arg(id));
    if (parent && parentWidget() != parent)
        setParent(parent);
    return OnCreate() != -1;
}

int CRolloutContainer::OnCreate()
{
    return 0;
}

void CRolloutContainer::OnPanePopup(int, bool) {}

void CRolloutContainer::OnPaneToggled(int, bool) {}

// A null styler restores the native one.
void CRolloutContainer::SetStyler(CRefcountPtr<IRolloutStyler> styler)
{
    m_styler = styler ? std::move(styler) : NativeStyler();
    UpdateMetrics();
}

int CRolloutContainer::Metric(int index) const
{
    return m_styler->GetMetric(logicalDpiX(), index);
}

int CRolloutContainer::GetCaptionHeight() const
{
    return Metric(kMetricCaption);
}

void CRolloutContainer::UpdateMetrics()
{
    const int gap = Metric(kMetricGap);
    m_stackLayout->setContentsMargins(gap, gap, gap, gap);
    m_stackLayout->setSpacing(gap);
    QPalette palette = m_stack->palette();
    palette.setColor(QPalette::Window, m_styler->GetColor(kColorContainer));
    m_stack->setPalette(palette);
    for (Pane* pane : m_panes)
        pane->ApplyMetrics();
}

CRolloutContainer::Pane* CRolloutContainer::FindPane(int id) const
{
    const auto found =
        std::find_if(m_panes.begin(), m_panes.end(), [id](const Pane* p) { return p->Id() == id; });
    return found == m_panes.end() ? nullptr : *found;
}

// Fails for a null window or an id already in use, leaving the window with the caller; on success
// the pane owns it.
bool CRolloutContainer::AddPane(int id, QWidget* window, const QString& title, unsigned style)
{
    if (!window || FindPane(id))
        return false;
    auto* pane = new Pane(*this, id, window, title, m_stack);
    // Before the stretch that keeps the panes at the top.
    m_stackLayout->insertWidget(static_cast<int>(m_panes.size()), pane);
    m_panes.push_back(pane);
    pane->ApplyMetrics();
    // A pane without a title ends up expanded whatever the style says, see Pane::SetExpanded.
    pane->SetExpanded((style & PaneExpanded) != 0);
    pane->setVisible((style & PaneVisible) != 0);
    return true;
}

// Deletes the caller's windows along with their panes, so plain pointers to them kept elsewhere
// become invalid.
void CRolloutContainer::RemoveAllPanes()
{
    for (Pane* pane : m_panes) {
        m_stackLayout->removeWidget(pane);
        delete pane;
    }
    m_panes.clear();
}

void CRolloutContainer::ShowPane(int id, bool show)
{
    if (Pane* pane = FindPane(id))
        pane->setVisible(show);
}

void CRolloutContainer::EnablePane(int id, bool enable)
{
    if (Pane* pane = FindPane(id))
        pane->setEnabled(enable);
}

void CRolloutContainer::ExpandPane(int id, bool expand)
{
    if (Pane* pane = FindPane(id))
        pane->SetExpanded(expand);
}

// Opens a pane and brings it into view. A false show or expand leaves that state as it is; it does
// not hide or collapse. An unknown id returns without calling OnPanePopup.
void CRolloutContainer::PopupPane(int id, bool show, bool expand)
{
    Pane* pane = FindPane(id);
    if (!pane)
        return;
    const bool wasOpen = !pane->isHidden() && pane->IsExpanded();
    if (show)
        pane->setVisible(true);
    if (expand)
        pane->SetExpanded(true);
    const bool isOpen = !pane->isHidden() && pane->IsExpanded();
    if (m_scroll && !pane->isHidden()) {
        // Hidden (a closed dock), the panes have no places to scroll to yet.
        if (isVisible())
            ScrollToPane(pane);
        else
            m_scrollTarget = pane;
    }
    // The flag is true only when this call opened the pane: a collapsed pane expanded here reports
    // true, and a repeat of the same call reports false.
    OnPanePopup(id, !wasOpen && isOpen);
}

// Needs the scroll area. PopupPane sets a target only when there is one, so showEvent meets this
// too.
void CRolloutContainer::ScrollToPane(Pane* pane)
{
    m_scrollTarget = nullptr;
    // Showing or expanding a pane only queues a new layout; sizing the stack now gives the pane
    // its final place before the scroll position is computed.
    m_stack->adjustSize();
    m_scroll->ensureWidgetVisible(pane, 0, 0);
}

void CRolloutContainer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_scrollTarget)
        return;
    // After the layout the show brings: the panes have their places then.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the pane may have been hidden or removed, or the container closed,
        // before the timer fires. In the last case the target remains for the next show.
        if (auto* pane = static_cast<Pane*>(m_scrollTarget.data()); pane && !pane->isHidden() && isVisible())
            ScrollToPane(pane);
    });
}

bool CRolloutContainer::HasPane(int id) const
{
    return FindPane(id) != nullptr;
}

// Reports the pane's own flag, so it can be true while the container itself is hidden; an unknown
// id gives false.
bool CRolloutContainer::IsPaneVisible(int id) const
{
    const Pane* pane = FindPane(id);
    return pane && !pane->isHidden();
}

bool CRolloutContainer::IsPaneEnabled(int id) const
{
    // The pane's own state, whatever the container's.
    const Pane* pane = FindPane(id);
    return pane && !pane->testAttribute(Qt::WA_ForceDisabled);
}

bool CRolloutContainer::IsPaneExpanded(int id) const
{
    const Pane* pane = FindPane(id);
    return pane && pane->IsExpanded();
}

// Empty both for an unknown id and for a pane without a caption; HasPane tells them apart.
QString CRolloutContainer::GetPaneTitle(int id) const
{
    const Pane* pane = FindPane(id);
    return pane ? pane->Title() : QString();
}

QWidget* CRolloutContainer::GetPaneWindow(int id) const
{
    const Pane* pane = FindPane(id);
    return pane ? pane->Window() : nullptr;
}

QWidget* CRolloutContainer::GetPaneWidget(int id) const
{
    return FindPane(id);
}

// Ids come in the order the panes were added, which is also their order from top to bottom, hidden
// ones included.
std::vector<int> CRolloutContainer::GetPaneIds() const
{
    std::vector<int> ids;
    for (const Pane* pane : m_panes)
        ids.push_back(pane->Id());
    return ids;
}

} // namespace tessaro
