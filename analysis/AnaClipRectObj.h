#pragma once
// AnaClipRectObj: the rectangle the clip tool keeps while the user marks a part of the image to
// copy (kind 21). It is drawn by inverting the marked part of the view, is neither copied nor
// written (it never enters a collection and has no kind key), and puts the marked part of the
// displayed image on the clipboard as a picture. User-interface thread only.
#include "analysis/AnaRectObj.h"

#include <QImage>

namespace tessaro {

class AnaClipRectObj : public AnaRectObj
{
public:
    AnaClipRectObj(AnaObjectOwner* owner, const QRect& imageRect);
    ~AnaClipRectObj() override;

    // Inverts the view rectangle; nothing when `withoutLabel` is set.
    void Draw(QPainter& painter, int paintOption, bool withoutLabel) const override;
    // The marked part of the current image as shown (its palette colours); null without an image,
    // a palette scale or a marked area inside the image.
    QImage GrabMarkedPicture() const;
    // Puts GrabMarkedPicture on the clipboard; false when there is nothing to copy.
    bool CopyToClipboard() const;
};

} // namespace tessaro
