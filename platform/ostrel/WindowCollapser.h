#pragma once
// WindowCollapser: named areas of a window that can be collapsed. An area is a set of the window's
// descendant widgets; a collapsed area hides them, so the window's layout closes the gap and its
// size hint shrinks. Areas may overlap: a widget is shown only while every area holding it is
// shown. Marking areas (ShowArea) changes no widget; Update applies the marks at once and asks the
// window's parent to lay it out again, so several changes make one layout pass.
//
// The window and the widgets are not owned: the collapser lives no longer than the window, and a
// widget destroyed meanwhile is skipped. User-interface thread only.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace tessaro {

class WindowCollapser
{
public:
    explicit WindowCollapser(QWidget& window) : m_window(window) {}
    WindowCollapser(const WindowCollapser&) = delete;
    WindowCollapser& operator=(const WindowCollapser&) = delete;

    // Registers the area, shown. False (nothing registered) for a name already taken, no widgets,
    // or a widget that is not inside the window.
    bool AddArea(const QString& name, const std::vector<QWidget*>& widgets);
    bool HasArea(const QString& name) const;

    // Marks the area shown or collapsed; nothing for an unknown name.
    void ShowArea(const QString& name, bool show);
    // The mark; false for an unknown name.
    bool IsAreaShown(const QString& name) const;

    // Shows and hides the areas' widgets as marked, then has the window laid out again.
    void Update();

private:
    struct Area
    {
        QString name;
        std::vector<QPointer<QWidget>> widgets;
        bool shown = true;
    };
    // The area's index in m_areas, or -1.
    int IndexOf(const QString& name) const;

    QWidget& m_window;
    std::vector<Area> m_areas; // registration order
};

} // namespace tessaro
