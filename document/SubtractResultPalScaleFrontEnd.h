#pragma once
// SubtractResultPalScaleFrontEnd: the palette-scale front end of the image-subtraction result.
// Its scale (grey palette "Midgray", preset range) is copied into the result picture whenever it
// changes and when a picture is given. The host reads the result picture's thermogram.
// Threads: user-interface thread only.
#include "document/ThermoPicture.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleFrontEnd.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

namespace tessaro {

class SubtractResultPalScaleFrontEnd : public PalScaleFrontEnd
{
public:
    SubtractResultPalScaleFrontEnd();
    ~SubtractResultPalScaleFrontEnd() override;

    PalScale& GetPalScale() override { return m_scale; }
    bool IsUserEditable() const override { return false; }
    bool IsSharedByImages() const override { return false; }

    // Keeps the picture (or none), gives its thermogram to the host and copies palette and range
    // into it.
    void SetPicture(ThermoPicture* picture);
    ThermoPicture* GetPicture() const { return m_picture.Get(); }

    // Copies the changed scale into the result picture.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

private:
    CRefcountPtr<PalScaleHostSingleThermo> m_host;
    PalScale m_scale;
    ThermoPicturePtr m_picture;
};

} // namespace tessaro
