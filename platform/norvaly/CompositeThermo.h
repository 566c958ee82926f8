#pragma once
// A thermogram seen as the images it is composed of (several cameras in one frame). A plain
// image is one part covering the whole image. The view refers to the thermogram; it must not
// outlive it.
#include "platform/norvaly/CThermo.h"

#include <vector>

namespace tessaro {

class CompositeThermo
{
public:
    explicit CompositeThermo(CThermo& image);

    int GetImageCount() const { return int(m_parts.size()); }
    // The parts with their rectangles in the whole image.
    const std::vector<ThermoLayout>& Images() const { return m_parts; }
    // The part's image, or null for an index out of range or a part without an image.
    CThermo* GetImage(int index) const;
    // The camera index of a part (-1 out of range).
    int ImageSourceIndex(int index) const;
    // The camera name stamped on a part's image (empty out of range or when not stamped).
    CString ImageSourceName(int index) const;
    // The name of the source a part came from: "Camera n" (n = camera index + 1) for a part of a
    // composed image, empty for a plain image or an index out of range. `flag` is kept for the
    // callers (no effect).
    CString GetImageSource(int index, int flag) const;
    // Whether the part's source delivered an image to this frame: the part exists and carries
    // an image (a composed panel whose camera gave nothing has none).
    bool IsImageSourceLive(int index) const { return GetImage(index) != nullptr; }
    // The first part's image.
    CThermo* Main() const { return GetImage(0); }

private:
    std::vector<ThermoLayout> m_parts;
    bool m_composed = false;
};

} // namespace tessaro
