#pragma once
// One palette scale over several pictures of an image-mode window (the two source images of the
// subtraction, the images of the composition). PicturesPalScaleHost tells the scale the union of
// the ranges of the pictures its document shows (the unit of the first); PicturesPalScaleFrontEnd
// owns the scale, starting with the remembered scale defaults, and copies every change into each
// of those pictures, so they all show the same palette and range. The document is reached through
// a function the window's document gives; DetachDocument stops every use of it.
// Threads: user-interface thread only.
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleFrontEnd.h"
#include "platform/norvaly/PalScaleHost.h"

#include <functional>
#include <vector>

namespace tessaro {

class ThermoPicture;

class PicturesPalScaleHost : public PalScaleHost
{
public:
    // The pictures the scale serves, in order; none is null.
    using PictureList = std::function<std::vector<ThermoPicture*>()>;

    explicit PicturesPalScaleHost(PictureList pictures) : m_pictures(std::move(pictures)) {}
    void DetachDocument() { m_pictures = nullptr; }
    // The pictures; none once the document is detached.
    std::vector<ThermoPicture*> GetPictures() const;

    // True when there is a picture.
    bool HasImage() const override;
    // The unit of the first picture.
    CString GetValueUnit() const override;
    // The union of the ranges of that type of every picture that can give one (first first).
    bool GetRange(int rangeType, double& min, double& max) override;

private:
    PictureList m_pictures;
};

class PicturesPalScaleFrontEnd : public PalScaleFrontEnd
{
public:
    // Which sender a copy into the pictures names: the one of the change, or the front end.
    enum class CopySender
    {
        OfTheChange,
        FrontEnd,
    };

    PicturesPalScaleFrontEnd(CRefcountPtr<PicturesPalScaleHost> host, bool sharedByImages, CopySender sender);
    ~PicturesPalScaleFrontEnd() override;

    PalScale& GetPalScale() override { return m_scale; }
    bool IsUserEditable() const override { return true; }
    bool IsSharedByImages() const override { return m_sharedByImages; }

    // Copies the changed scale into every picture.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;
    // The document goes: nothing is read from it any more.
    void DetachDocument() { m_host->DetachDocument(); }

protected:
    PicturesPalScaleHost& Host() const { return *m_host; }

private:
    CRefcountPtr<PicturesPalScaleHost> m_host;
    PalScale m_scale;
    bool m_sharedByImages;
    CopySender m_sender;
};

// Copies the front end's palette and shown range into the picture's scale.
void ApplyPalScaleToPicture(PalScaleFrontEnd& frontEnd, ThermoPicture& picture);
// Tells the front end's scale that everything behind it changed (it recomputes and repaints).
void NotifyPalScaleHostChanged(PalScaleFrontEnd& frontEnd);

} // namespace tessaro
