/*
 * Connects the subtraction document's pictures to the shared palette-scale front end through a
 * lookup that reads the document at each call.
 */
#include "modes/SubtractPalScaleFrontEnd.h"

#include "modes/CSubtractDoc.h"

namespace tessaro {

namespace {

// The source pictures that exist, first image first.
std::vector<ThermoPicture*> SourcePictures(const CSubtractDoc& document)
{
    // Holds plain pointers without ownership, so the pictures must be kept alive elsewhere while
    // the list is used.
    std::vector<ThermoPicture*> pictures;
    for (int index = 0; index < 2; ++index)
        if (const ThermoPicturePtr picture = document.GetPicture(index))
            pictures.push_back(picture.Get());
    return pictures;
}

} // namespace

SubtractPalScaleFrontEnd::SubtractPalScaleFrontEnd(CSubtractDoc* document)
    : PicturesPalScaleFrontEnd(CRefcountPtr<PicturesPalScaleHost>(new PicturesPalScaleHost(
                                   [document] { return SourcePictures(*document); })),
                               false, CopySender::OfTheChange)
{}

} // namespace tessaro
