/*
 * Supplies a palette scale with the pictures of a CComposeDoc, gathered through a callback, and
 * keeps a value range for it.
 */
#include "modes/ComposePalScaleFrontEnd.h"

#include "modes/CComposeDoc.h"

namespace tessaro {

namespace {

std::vector<ThermoPicture*> ComposedPictures(const CComposeDoc& document)
{
    std::vector<ThermoPicture*> pictures;
    for (const ComposedPicturePtr& picture : document.GetPictures())
        pictures.push_back(picture.Get());
    return pictures;
}

} // namespace

// The callback holds only the document pointer, so the document must outlive its calls.
ComposePalScaleHost::ComposePalScaleHost(CComposeDoc* document)
    : PicturesPalScaleHost([document] { return ComposedPictures(*document); })
{}

void ComposePalScaleHost::SetStoredRange(double low, double high)
{
    m_storedLow = low;
    m_storedHigh = high;
}

// Both outputs are written even when the result is false; equal limits, such as 20 and 20, count
// as no range.
bool ComposePalScaleHost::GetStoredRange(double& low, double& high) const
{
    low = m_storedLow;
    high = m_storedHigh;
    return high > low;
}

ComposePalScaleFrontEnd::ComposePalScaleFrontEnd(CComposeDoc* document)
    : PicturesPalScaleFrontEnd(CRefcountPtr<PicturesPalScaleHost>(new ComposePalScaleHost(document)), true,
                               CopySender::FrontEnd)
{}

} // namespace tessaro
