#pragma once
// CompositeImageList: the images a composer lays out side by side (the panels of a composed
// frame), asked by index. An image may be absent (a blank panel of the item's size).
#include "platform/framework/CString.h"

#include <QSize>

namespace tessaro {

class CThermo;

class CompositeImageList
{
public:
    virtual ~CompositeImageList() = default;

    // The number of images.
    virtual int GetCount() const = 0;
    // The size the image at the index takes in the layout (also for an absent image).
    virtual QSize GetImageSize(int index) const = 0;
    // The image at the index; null for an absent image and an index out of range.
    virtual CThermo* GetImage(int index) const = 0;
    // For an index out of range: the number of items. Else fills the item's update flag and name
    // (each when given) and answers the index.
    virtual int GetItemInfo(int index, bool* update, CString* name) const = 0;
    // The camera the item's image comes from (the composed image's parts carry it); the index
    // unless the list says otherwise.
    virtual int GetImageSourceIndex(int index) const { return index; }
};

} // namespace tessaro
