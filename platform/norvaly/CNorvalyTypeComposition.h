#pragma once
// CNorvalyTypeComposition: builds one composed thermogram from the images a CompositeThermoLayout
// placed. The composed image keeps the parts (CThermo::SetParts), so its viewers and filters find
// each camera's image and rectangle again (CompositeThermo).
//
// When every placed image is a raw image of one calibration, with the same correction parameters
// and the same raw offset, the composed image is raw too and its counts are the images' own;
// otherwise it holds each image's temperatures (or signal, as the image selects) as source values.
// Pixels no image covers are 0 counts in a raw composition and have no value otherwise.
// The composed image takes the first placed image's settings.
#include "platform/norvaly/CThermo.h"

#include <vector>

namespace tessaro {

class CompositeThermoLayout;

class CNorvalyTypeComposition
{
public:
    // Makes `out` the composed image of the layout. False (and `out` unchanged) for an empty
    // layout, one without any image, or a size the image refuses (CThermo::MaxSide, MaxPixels).
    // `flags` is 0.
    static bool CreateFromNorvalyImages(CThermo& out, const CompositeThermoLayout& layout, int flags);
    // The multi-camera frame of several cameras' images (part i is camera i), laid out in the
    // library's grid, with the first image's time, message and flags; null when there is no
    // image or the composition is refused.
    static CThermoPtr CreateMultiCameraFrame(const std::vector<CThermoPtr>& cameras);
};

} // namespace tessaro
