#pragma once
// One part of a composed thermogram: the image of one camera and where it sits in the whole.
#include "platform/dravune/RefCount.h"

#include <QRect>

namespace tessaro {

class CThermo;

class ThermoLayout
{
public:
    // Defined beside CThermo, whose header includes this one: the reference count of the image
    // needs the complete class.
    ThermoLayout();
    ThermoLayout(CRefcountPtr<CThermo> image, const QRect& rect, int sourceIndex);
    ThermoLayout(const ThermoLayout& other);
    ThermoLayout(ThermoLayout&& other);
    ThermoLayout& operator=(const ThermoLayout& other);
    ThermoLayout& operator=(ThermoLayout&& other);
    ~ThermoLayout();

    // The part's rectangle in the composed image's pixel coordinates.
    const QRect& GetThermoImageRect() const { return m_rect; }
    // The part's own image (may be null for a panel without an image).
    CThermo* GetImage() const { return m_image.Get(); }
    const CRefcountPtr<CThermo>& GetImagePtr() const { return m_image; }
    // Index of the camera the part came from.
    int ImageSourceIndex() const { return m_sourceIndex; }

private:
    CRefcountPtr<CThermo> m_image;
    QRect m_rect;
    int m_sourceIndex = 0;
};

} // namespace tessaro
