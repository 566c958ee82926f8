#pragma once
// ComposedPicture: a thermal picture placed on the canvas of the image-composition window, at an
// offset in image pixels ((0, 0) when loaded). Its name is the path it was loaded from.
// Threads: user-interface thread only.
#include "document/ThermoPicture.h"

#include <QPoint>
#include <QRect>

namespace tessaro {

class ComposedPicture : public ThermoPicture
{
public:
    explicit ComposedPicture(CThermo* thermo) : ThermoPicture(thermo) {}

    // The picture of the file, or null when it cannot be loaded.
    static CRefcountPtr<ComposedPicture> LoadComposedPicture(const CString& path);

    QPoint GetOffset() const { return m_offset; }
    void SetOffset(const QPoint& offset) { m_offset = offset; }
    // (x, y, x + width, y + height) in canvas pixels.
    QRect GetRect() const { return QRect(m_offset, QSize(GetWidth(), GetHeight())); }

private:
    QPoint m_offset;
};

using ComposedPicturePtr = CRefcountPtr<ComposedPicture>;

} // namespace tessaro
