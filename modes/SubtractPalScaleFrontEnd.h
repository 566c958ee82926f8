#pragma once
// SubtractPalScaleFrontEnd: the palette-scale front end of the two source images of the
// image-subtraction window, over a SubtractPalScaleHost whose range is the union of both images'
// ranges. Its scale starts with the remembered scale defaults and, whenever it changes, is copied
// into both source pictures that exist (palette and range, so both images share one scale).
// Threads: user-interface thread only.
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleFrontEnd.h"
#include "platform/norvaly/PalScaleHost.h"

namespace tessaro {

class CSubtractDoc;

class SubtractPalScaleHost : public PalScaleHost
{
public:
    // The document must outlive the host's use (the front end detaches it when it goes).
    explicit SubtractPalScaleHost(CSubtractDoc* document) : m_document(document) {}
    void DetachDocument() { m_document = nullptr; }

    // True when the first or the second image exists.
    bool HasImage() const override;
    // The unit of the first existing image.
    CString GetValueUnit() const override;
    // The union of the ranges of that type of both images (first image first).
    bool GetRange(int rangeType, double& min, double& max) override;

private:
    CSubtractDoc* m_document; // not owned
};

class SubtractPalScaleFrontEnd : public PalScaleFrontEnd
{
public:
    explicit SubtractPalScaleFrontEnd(CSubtractDoc* document);
    ~SubtractPalScaleFrontEnd() override;

    PalScale& GetPalScale() override { return m_scale; }
    bool IsUserEditable() const override { return true; }
    bool IsSharedByImages() const override { return false; }
    SubtractPalScaleHost& GetHost() const { return *m_host; }

    // Copies the changed scale into both source pictures of the document.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;
    // The document goes: nothing is read from it any more.
    void DetachDocument();

private:
    CSubtractDoc* m_document; // not owned
    CRefcountPtr<SubtractPalScaleHost> m_host;
    PalScale m_scale;
};

} // namespace tessaro
