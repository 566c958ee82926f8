#pragma once
// The one palette scale of the image-composition window. ComposePalScaleHost tells the scale the
// union of the ranges of all the document's images; ComposePalScaleFrontEnd owns the scale
// (starting with the remembered scale defaults) and copies every change into each image, so all
// images always show the same palette and range.
// The two free functions are shared with the image-subtraction window: ApplyPalScaleToPicture
// copies a front end's scale into one picture; NotifyPalScaleHostChanged makes the front end's
// scale recompute its range after the images behind it changed.
// Threads: user-interface thread only.
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleFrontEnd.h"
#include "platform/norvaly/PalScaleHost.h"

namespace tessaro {

class CComposeDoc;
class ThermoPicture;

class ComposePalScaleHost : public PalScaleHost
{
public:
    explicit ComposePalScaleHost(CComposeDoc* document) : m_document(document) {}
    void DetachDocument() { m_document = nullptr; }

    // True when the document has images.
    bool HasImage() const override;
    // The unit of the first image.
    CString GetValueUnit() const override;
    // The union of the ranges of that type of every image that can give one.
    bool GetRange(int rangeType, double& min, double& max) override;
    // The stored range (the scale's custom range); it counts only while high > low.
    void SetStoredRange(double low, double high);
    bool GetStoredRange(double& low, double& high) const;
    void SetCustomRange(double min, double max) override { SetStoredRange(min, max); }
    bool GetCustomRange(double& min, double& max) const override { return GetStoredRange(min, max); }

private:
    CComposeDoc* m_document; // not owned
    double m_storedLow = 0.0;
    double m_storedHigh = -1.0;
};

class ComposePalScaleFrontEnd : public PalScaleFrontEnd
{
public:
    explicit ComposePalScaleFrontEnd(CComposeDoc* document);
    ~ComposePalScaleFrontEnd() override;

    PalScale& GetPalScale() override { return m_scale; }
    bool IsUserEditable() const override { return true; }
    bool IsSharedByImages() const override { return true; }
    ComposePalScaleHost& GetHost() const { return *m_host; }

    // Copies the changed scale into every image of the document.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;
    void DetachDocument();

private:
    CComposeDoc* m_document; // not owned
    CRefcountPtr<ComposePalScaleHost> m_host;
    PalScale m_scale;
};

// Copies the front end's palette and shown range into the picture's scale.
void ApplyPalScaleToPicture(PalScaleFrontEnd& frontEnd, ThermoPicture& picture);
// Tells the front end's scale that everything behind it changed (it recomputes and repaints).
void NotifyPalScaleHostChanged(PalScaleFrontEnd& frontEnd);

} // namespace tessaro
