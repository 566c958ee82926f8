#pragma once
// ObjectsUpdateArea: the part of an image to recompute after analysis objects changed, as a
// full-update flag and an image rectangle. The owner's change protocol hands it from BeginChange
// (the area the object covered before) to EndChange.
#include <QRect>

namespace tessaro {

struct ObjectsUpdateArea
{
    bool full = false;
    QRect rect;
    void Clear()
    {
        full = false;
        rect = QRect();
    }
    void Union(const ObjectsUpdateArea& other)
    {
        full = full || other.full;
        rect = rect.united(other.rect);
    }
};

} // namespace tessaro
