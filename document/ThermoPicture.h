#pragma once
// ThermoPicture: the displayable form of one thermogram. It owns the thermogram (temperatures,
// raw values, correction parameters, per-pixel information), a composite view of it, a palette
// scale over its own host, and the 8-bit display image (QImage::Format_Indexed8: palette indices
// as pixels, the palette as colour table) that the views paint. It runs the document's filters
// over the thermogram. Pictures are shared, always held through CRefcountPtr.
//
// The display image is rebuilt lazily: a change of range or data costs a new set of indices on
// the next paint, a change of palette colours only a new colour table.
// Threads: user-interface thread only; no lock of its own.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CDIBCreator.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/NorvalyLoadContext.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleEventSink.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

namespace tessaro {

class AnaFilterList;
class AnaObject;
class CPreloadImage;
class FilterOutsideAccess;

class ThermoPicture : public IRefCounterT<CRefCountMultiThreadModel>, public PalScaleEventSink
{
public:
    // Factories; null when the image does not load or is not a valid image (nothing is reported).
    static CRefcountPtr<ThermoPicture> CreateFromFile(NorvalyLoadContext context, const CString& path);
    static CRefcountPtr<ThermoPicture> CreateFromPreloadImage(NorvalyLoadContext context,
                                                              CPreloadImage* image);
    // Wraps the thermogram (shared, not copied), with an empty name.
    static CRefcountPtr<ThermoPicture> CreateFromThermo(CThermo* thermo);

    // Keeps the thermogram (never null), allocates its working and result arrays and listens to
    // the picture's own palette scale.
    explicit ThermoPicture(CThermo* thermo);
    ~ThermoPicture() override;
    ThermoPicture(const ThermoPicture&) = delete;
    ThermoPicture& operator=(const ThermoPicture&) = delete;

    bool IsEmpty() const;
    int GetWidth() const { return m_thermo->GetWidth(); }
    int GetHeight() const { return m_thermo->GetHeight(); }
    // The file path or preloaded image's name; empty for a picture made from a bare thermogram.
    CString GetPath() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }

    // The thermogram; with prepare the display image is brought up to date first.
    CThermo* GetDisplayThermo(bool prepare);
    CThermo* GetThermo() const { return m_thermo.Get(); }
    const CompositeThermo& GetComposite() const { return m_composite; }
    // The value at the point (clamped into the image) as measurements read it; 0.0 when empty.
    double GetValueAt(const QPoint& point) const;
    // The point's per-pixel information entry (clamped) and true when the thermogram has them;
    // else the image-wide emissivity and ambient packed into `out` and false.
    bool GetPixelInfo(const QPoint& point, std::uint32_t& out) const;
    PalScale& GetPalScale() { return m_scale; }
    const PalScale& GetPalScale() const { return m_scale; }
    PalScaleHostSingleThermo& GetPalScaleHost() const { return *m_host; }

    // The display image, brought up to date.
    const QImage& GetDisplayImage();
    // Paints the display image into `target`; with keepAspect it is centred at its own aspect
    // ratio and the margins are filled with `fill`.
    void Draw(QPainter& painter, const QRect& target, bool keepAspect, const QColor& fill = Qt::black);
    // Paints the `source` part of the display image into `target`.
    void DrawClip(QPainter& painter, const QRect& source, const QRect& target);
    // The `rect` part of the display image as a new image of the rectangle's size.
    QImage RenderToBitmap(const QRect& rect);

    // Clears palette-valid, and indices-valid too unless keepIndices.
    void Invalidate(bool keepIndices);
    bool AreIndicesValid() const { return m_indicesValid; }
    bool IsPaletteValid() const { return m_paletteValid; }
    // Bit 0 clears palette-valid, bit 1 indices-valid.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;

    // Runs the list's image filters without document access; without a list the image's own
    // correction parameters are applied (through the emissivity filter class when registered).
    void ApplyFiltersStandalone(AnaFilterList* list);
    // The document's full recompute: image filters, then the measurement objects (areas, lines,
    // spots), then the emissivity filter's parameters become the thermogram's.
    void UpdateFilters(const std::vector<AnaObject*>& objects, AnaFilterList& list,
                       FilterOutsideAccess& access, bool keepPixelInfo, int evaluateFlag);
    // The objects' values as UpdateFilters gives them, for a caller that reads nothing else of the
    // picture (a pass measuring frames; pixel information kept). Where the list gives an object
    // the same pixels when its filters run for the object alone
    // (AnaFilterList::ObjectRunsMatchImageRun) and no object's mask depends on the values, they
    // run over the objects' reach only instead of the whole image first; then the arrays hold no
    // values beyond the objects' pixels. For a caller that reads nothing beyond them (no search
    // over the image).
    void UpdateObjectValues(const std::vector<AnaObject*>& objects, AnaFilterList& list,
                            FilterOutsideAccess& access, int evaluateFlag);
    // The image filters alone, from the image's data (no measurement objects): a frame shown
    // between full recomputes.
    void UpdateImageFilters(AnaFilterList& list, FilterOutsideAccess& access);
    // The partial recompute of a rectangle after objects changed.
    void UpdateFiltersInRect(QRect rect, const std::vector<AnaObject*>& objects, AnaFilterList& list,
                             FilterOutsideAccess& access);
    // Evaluates one object in place on this picture's own arrays; true when the emissivity
    // filter's parameters were applied afterwards.
    bool UpdateObjectPixels(AnaObject* object, AnaFilterList& list, FilterOutsideAccess& access);

    // The measurement objects in evaluation order: areas, then lines, then spots, each family by
    // index; objects of other families and nulls are dropped.
    static std::vector<AnaObject*> SelectMeasurementObjects(const std::vector<AnaObject*>& objects);
    // The largest rectangle of the aspect ratio width : height centred in `target`.
    static QRect KeepRectAspectRatio(const QRect& target, int width, int height);

private:
    void EnsureIndices();
    void EnsurePalette();
    void ResetCaches();
    void RestoreRect(const QRect& rect, AnaFilterList& list, FilterOutsideAccess& access);
    // With `imageRun` false the image's filters have not run over the image (EvaluateObjectThroughFilters).
    void EvaluateObjects(const std::vector<AnaObject*>& objects, AnaFilterList& list,
                         FilterOutsideAccess& access, bool calculate, bool imageRun = true);
    // Makes the emissivity filter's parameters the thermogram's; false without one.
    bool TakeEmissivityParameters(const AnaFilterList& list);

    CThermoPtr m_thermo;
    CompositeThermo m_composite;
    bool m_indicesValid = false;
    bool m_paletteValid = false;
    CString m_name;
    CRefcountPtr<PalScaleHostSingleThermo> m_host;
    PalScale m_scale;
    CRefcountPtr<CDIBCreator> m_bitmapCreator;
    QImage m_displayImage; // indices of the thermogram under the scale; colour table = palette
};

using ThermoPicturePtr = CRefcountPtr<ThermoPicture>;

} // namespace tessaro
