#pragma once
// A small MDI workspace for the window-place tests: child frames that take part in the places of
// a window type, laid out at exact rectangles.
#include "app/MdiChildFrame.h"
#include "app/WindowWithPlace.h"

#include <QMdiArea>
#include <QRect>

#include <memory>
#include <vector>

namespace tessaro::test {

class PlacedChild : public MdiChildFrame
{
public:
    explicit PlacedChild(int windowType) : place(this, windowType) {}
    WindowWithPlace place;
};

class PlacedWorkspace
{
public:
    PlacedWorkspace()
    {
        area.resize(1200, 900);
        area.show();
    }

    // A shown child of the type at the rectangle (set directly, not snapped).
    PlacedChild* Open(int windowType, const QRect& rect)
    {
        auto child = std::make_unique<PlacedChild>(windowType);
        PlacedChild* raw = child.get();
        area.addSubWindow(child.release());
        raw->show();
        raw->setGeometry(rect);
        return raw;
    }
    // A child that is made but not shown or placed yet (a window asking for its first place).
    PlacedChild* Create(int windowType)
    {
        auto child = std::make_unique<PlacedChild>(windowType);
        PlacedChild* raw = child.get();
        area.addSubWindow(child.release());
        return raw;
    }
    void Close(PlacedChild* child)
    {
        area.removeSubWindow(child);
        delete child;
    }

    QMdiArea area;
};

} // namespace tessaro::test
