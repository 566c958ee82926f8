#include "platform/ostrel/DockingPaneManager.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>

namespace tessaro {

namespace {
const char* const kPaneIdProperty = "calvetroPaneId";
const char* const kPaneOptionsProperty = "calvetroPaneOptions";
// The pane's default size in pixels, and whether it has had a size since it was made.
const char* const kPaneDefaultSizeProperty = "calvetroPaneDefaultSize";
const char* const kPaneSizedProperty = "calvetroPaneSized";
} // namespace

DockingPaneManager::DockingPaneManager(QMainWindow& window) : m_window(window) {}

QDockWidget* DockingPaneManager::CreatePane(int paneId, const CString& title, Qt::DockWidgetArea area,
                                            QSize size96)
{
    if (QDockWidget* existing = FindPane(paneId))
        return existing;
    auto* pane = new QDockWidget(title.toQString(), &m_window);
    pane->setObjectName(QStringLiteral("Pane%1").arg(paneId));
    pane->setProperty(kPaneIdProperty, paneId);
    m_window.addDockWidget(area, pane);
    const int dpi = m_window.logicalDpiX();
    const QSize size(size96.width() * dpi / 96, size96.height() * dpi / 96);
    const Qt::Orientation orientation =
        (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) ? Qt::Horizontal : Qt::Vertical;
    m_window.resizeDocks({pane}, {orientation == Qt::Horizontal ? size.width() : size.height()}, orientation);
    pane->setProperty(kPaneDefaultSizeProperty, size);
    pane->hide();
    SetOptions(paneId, 0);
    return pane;
}

QDockWidget* DockingPaneManager::FindPane(int paneId) const
{
    const auto panes = GetPanes();
    for (QDockWidget* pane : panes)
        if (GetPaneId(pane) == paneId)
            return pane;
    return nullptr;
}

int DockingPaneManager::GetPaneId(const QDockWidget* pane) const
{
    const QVariant id = pane ? pane->property(kPaneIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : -1;
}

QList<QDockWidget*> DockingPaneManager::GetPanes() const
{
    QList<QDockWidget*> panes;
    const auto all = m_window.findChildren<QDockWidget*>();
    for (QDockWidget* pane : all)
        if (pane->property(kPaneIdProperty).isValid())
            panes.append(pane);
    return panes;
}

void DockingPaneManager::SetTitle(int paneId, const CString& title)
{
    if (QDockWidget* pane = FindPane(paneId))
        pane->setWindowTitle(title.toQString());
}

void DockingPaneManager::SetOptions(int paneId, int options)
{
    QDockWidget* pane = FindPane(paneId);
    if (!pane)
        return;
    pane->setProperty(kPaneOptionsProperty, options);
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetMovable;
    // "Cannot be hidden" forbids the toolkit's auto-hide, which these panes do not have; only
    // "cannot be closed" takes the close button away.
    if (!(options & NoClose))
        features |= QDockWidget::DockWidgetClosable;
    if (!(options & NoFloat))
        features |= QDockWidget::DockWidgetFloatable;
    pane->setFeatures(features);
}

int DockingPaneManager::GetOptions(int paneId) const
{
    const QDockWidget* pane = FindPane(paneId);
    return pane ? pane->property(kPaneOptionsProperty).toInt() : 0;
}

void DockingPaneManager::ShowPane(int paneId, bool activate)
{
    QDockWidget* pane = FindPane(paneId);
    if (!pane)
        return;
    const bool wasHidden = pane->isHidden();
    pane->show();
    if (wasHidden)
        GiveDefaultSize(*pane);
    if (activate) {
        pane->raise();
        if (QWidget* content = pane->widget())
            content->setFocus();
    }
}

void DockingPaneManager::GiveDefaultSize(QDockWidget& pane)
{
    // A pane that starts closed gets, when first shown, what its area has left: along the area
    // often a few rows or the breadth of the panes shown before it, and across it the depth the
    // area was last given, which at the top or bottom is that of the last pane made there (the
    // Messages pane's for a trend pane). Its default size is given once, while the pane is shown,
    // so the layout can take it from the panes beside it.
    if (pane.property(kPaneSizedProperty).toBool() || pane.isFloating())
        return;
    const Qt::DockWidgetArea area = m_window.dockWidgetArea(&pane);
    if (area == Qt::NoDockWidgetArea)
        return;
    pane.setProperty(kPaneSizedProperty, true);
    const QSize size = pane.property(kPaneDefaultSizeProperty).toSize();
    const bool side = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    // Along the area first: the pane's share beside the other panes of its area.
    m_window.resizeDocks({&pane}, {side ? size.height() : size.width()},
                         side ? Qt::Vertical : Qt::Horizontal);
    // Across the area: it keeps a depth the user gave it, but is not thinner than this pane's default.
    if (QLayout* layout = m_window.layout())
        layout->activate();
    if (side && pane.width() < size.width())
        m_window.resizeDocks({&pane}, {size.width()}, Qt::Horizontal);
    else if (!side && pane.height() < size.height())
        m_window.resizeDocks({&pane}, {size.height()}, Qt::Vertical);
}

void DockingPaneManager::ClosePane(int paneId)
{
    if (QDockWidget* pane = FindPane(paneId))
        pane->hide();
}

void DockingPaneManager::KeepRestoredSizes()
{
    for (QDockWidget* pane : GetPanes())
        if (!pane->isHidden())
            pane->setProperty(kPaneSizedProperty, true);
}

bool DockingPaneManager::IsPaneClosed(int paneId) const
{
    const QDockWidget* pane = FindPane(paneId);
    return !pane || pane->isHidden();
}

QDockWidget* DockingPaneManager::AttachPaneWindow(int paneId, QWidget* window)
{
    QDockWidget* pane = FindPane(paneId);
    if (!pane || !window)
        return nullptr;
    pane->setWidget(window);
    window->show();
    const bool wasHidden = pane->isHidden();
    pane->show();
    if (wasHidden)
        GiveDefaultSize(*pane);
    m_attached.insert(paneId, window);
    return pane;
}

void DockingPaneManager::DetachPaneWindow(int paneId, QWidget* window)
{
    const auto it = m_attached.find(paneId);
    if (it == m_attached.end() || it.value() != window || !window)
        return;
    m_attached.erase(it);
    if (QDockWidget* pane = FindPane(paneId); pane && pane->widget() == window) {
        // Give the window back to the caller: out of the pane, no longer owned by it.
        pane->setWidget(nullptr);
        window->hide();
        window->setParent(nullptr);
    }
}

QWidget* DockingPaneManager::GetPaneWindow(int paneId) const
{
    return m_attached.value(paneId);
}

} // namespace tessaro
