#pragma once
// SubtractPalScaleFrontEnd: the palette-scale front end of the two source images of the
// image-subtraction window (PicturesPalScaleFrontEnd over the first and the second image that
// exist): its range is the union of both images' ranges, and every change of its scale is copied
// into both source pictures (palette and range, so both images share one scale).
// Threads: user-interface thread only.
#include "modes/PicturesPalScaleFrontEnd.h"

namespace tessaro {

class CSubtractDoc;

class SubtractPalScaleFrontEnd : public PicturesPalScaleFrontEnd
{
public:
    // The document must outlive the front end's use (it detaches itself when it goes).
    explicit SubtractPalScaleFrontEnd(CSubtractDoc* document);
};

} // namespace tessaro
