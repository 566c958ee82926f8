#pragma once
// The one palette scale of the image-composition window (PicturesPalScaleFrontEnd over all the
// document's images). ComposePalScaleHost tells the scale the union of the ranges of all the
// images and keeps the scale's custom range; ComposePalScaleFrontEnd copies every change into
// each image, so all images always show the same palette and range.
// Threads: user-interface thread only.
#include "modes/PicturesPalScaleFrontEnd.h"

namespace tessaro {

class CComposeDoc;

class ComposePalScaleHost : public PicturesPalScaleHost
{
public:
    explicit ComposePalScaleHost(CComposeDoc* document);

    // The stored range (the scale's custom range); it counts only while high > low.
    void SetStoredRange(double low, double high);
    bool GetStoredRange(double& low, double& high) const;
    void SetCustomRange(double min, double max) override { SetStoredRange(min, max); }
    bool GetCustomRange(double& min, double& max) const override { return GetStoredRange(min, max); }

private:
    double m_storedLow = 0.0;
    double m_storedHigh = -1.0;
};

class ComposePalScaleFrontEnd : public PicturesPalScaleFrontEnd
{
public:
    explicit ComposePalScaleFrontEnd(CComposeDoc* document);

    ComposePalScaleHost& GetHost() const { return static_cast<ComposePalScaleHost&>(Host()); }
};

} // namespace tessaro
