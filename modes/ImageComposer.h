#pragma once
// ImageComposer: pastes the pictures of a composition into one temperature array and makes the
// composed thermogram. The canvas is the smallest rectangle holding every picture; where no
// picture lies it holds the smallest temperature of all pictures; a later picture covers an
// earlier one. The result takes its metadata from the picture with the widest measuring range
// (the earliest of equally wide ones). A temporary object of one save.
// Threads: user-interface thread only.
#include "modes/ComposedPicture.h"

#include <QRect>

#include <deque>
#include <vector>

namespace tessaro {

class ImageComposer
{
public:
    explicit ImageComposer(std::deque<ComposedPicturePtr> pictures) : m_pictures(std::move(pictures)) {}

    // Finds the reference picture, the bounding box and the smallest temperature; false when
    // there is no picture or no value.
    bool Analyze();
    // The composed thermogram; null when the analysis found nothing or the box is empty. Throws
    // CCustomException when the canvas is larger than an image may be.
    CThermoPtr Compose();

    ComposedPicture* GetReference() const { return m_reference.Get(); }
    QRect GetBoundingBox() const { return m_box; }
    double GetMinimumTemperature() const { return m_minimum; }
    // The canvas values after Compose (box width x height, row order).
    const std::vector<double>& GetValues() const { return m_values; }

private:
    std::deque<ComposedPicturePtr> m_pictures;
    ComposedPicturePtr m_reference;
    QRect m_box;
    double m_minimum = 0.0;
    std::vector<double> m_values;
};

} // namespace tessaro
