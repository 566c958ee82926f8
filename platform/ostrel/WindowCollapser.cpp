/*
 * Groups widgets of one window under names and hides or shows them by group. ShowArea only records
 * a flag; Update works out one visibility for each registered widget from those flags and applies
 * it. Widgets that belong to no area are never touched.
 */
#include "platform/ostrel/WindowCollapser.h"

#include <algorithm>
#include <map>

namespace tessaro {

bool WindowCollapser::AddArea(const QString& name, const std::vector<QWidget*>& widgets)
{
    if (HasArea(name) || widgets.empty())
        return false;
    // Refuses null, the window itself and widgets of another window; isAncestorOf does not cross
    // into child dialogs, which are windows themselves.
    const bool inside = std::all_of(widgets.begin(), widgets.end(), [this](const QWidget* widget) {
        return widget && widget != &m_window && m_window.isAncestorOf(widget);
    });
    if (!inside)
        return false;
    Area area;
    area.name = name;
    area.widgets.assign(widgets.begin(), widgets.end());
    m_areas.push_back(std::move(area));
    return true;
}

int WindowCollapser::IndexOf(const QString& name) const
{
    const auto found =
        std::find_if(m_areas.begin(), m_areas.end(), [&name](const Area& area) { return area.name == name; });
    return found == m_areas.end() ? -1 : static_cast<int>(found - m_areas.begin());
}

bool WindowCollapser::HasArea(const QString& name) const
{
    return IndexOf(name) >= 0;
}

void WindowCollapser::ShowArea(const QString& name, bool show)
{
    if (const int index = IndexOf(name); index >= 0)
        m_areas[index].shown = show;
}

bool WindowCollapser::IsAreaShown(const QString& name) const
{
    const int index = IndexOf(name);
    return index >= 0 && m_areas[index].shown;
}

void WindowCollapser::Update()
{
    // A widget is shown only when none of the areas holding it is collapsed.
    std::map<QWidget*, bool> visible;
    for (const Area& area : m_areas) {
        for (const QPointer<QWidget>& widget : area.widgets) {
            if (!widget)
                continue;
            // The first area sets the flag and later ones can only turn it off: shown in one area
            // and collapsed in another gives true && false, hidden, in either order.
            auto [entry, added] = visible.emplace(widget.data(), area.shown);
            if (!added)
                entry->second = entry->second && area.shown;
        }
    }
    for (const auto& [widget, show] : visible)
        widget->setVisible(show);
    m_window.updateGeometry();
}

} // namespace tessaro
