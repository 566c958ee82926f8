#pragma once
// AnaHistObj: the measured area, a rectangle, ellipse, circle or polygon on the thermogram (kinds
// 8 "histogram_rect", 9 "histogram_ellipse", 10 "histogram_circle", 11 "histogram_polygon"). Its
// pixels (the outline region, clipped to the image; AreaPixels.h says exactly which pixels a
// shape covers) are restricted by its own pixel mask and the owner's range of interest (the
// masked region), and summarised by a histogram: minimum, maximum, average, the larger deviation
// from the average, the standard deviation, the area in pixels and in the coordinate system's
// unit, and the share of the outline that passed the restrictions.
//
// The owner recomputes an area in three steps: UpdateGeometry (outline), UpdateMask (masked
// region, only when attribute 12 says the pixels are restricted), Calculate (histogram). Values
// not available (no valid pixel) are the no-value marker. User-interface thread only; the pixel
// tests and the histogram run parallel loops that the calling thread waits for.
//
// The area listens to its own pixel mask: a change announced with its notify flag has the owner
// measure the area again (masked region and statistics), redraw it and tell the bus that it changed.
#include "analysis/AnaRectObj.h"
#include "filters/PixelMask.h"
#include "platform/norvaly/CHistogram.h"

#include <QRegion>

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro {

class AreaPixelRegion;

class AnaHistObj : public AnaRectObj, private PixelMaskEventSink
{
public:
    static constexpr int KindRect = 8;
    static constexpr int KindEllipse = 9;
    static constexpr int KindCircle = 10;

    AnaHistObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    AnaHistObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect);
    // A polygon area through the points (index -1).
    AnaHistObj(AnaObjectOwner* owner, std::vector<QPoint> points);
    ~AnaHistObj() override;

    // The masked region (outline = false, when one exists) or the outline region.
    const QRegion& GetRegion(bool outline) const;
    // The pixels of GetRegion as row spans (columns x0 .. x1 - 1), rows top to bottom.
    const std::vector<PixelSpan>& GetPixelSpans(bool outline) const;
    // The same as inclusive filter spans.
    void GetRowSpans(std::vector<FilterRowSpan>& spans, bool outline) const;
    const CHistogram& GetHistogram() const { return m_histogram; }
    // Whether Calculate counts the histogram's bins (by default it does); an area whose bins
    // nobody shows (a measured copy's) takes its statistics only.
    void SetBinsCounted(bool counted) { m_binsCounted = counted; }
    // Counted pixels / outline pixels; 1.0 for an empty outline.
    double GetRelativeArea() const;
    std::int64_t GetOutlinePixelCount() const { return m_outlinePixelCount; }
    bool HasMaskedRegion() const { return m_hasMaskedRegion; }
    // Null installs a mask that accepts every pixel.
    void SetPixelMask(PixelMaskPtr mask);
    const PixelMaskPtr& GetPixelMask() const { return m_pixelMask; }
    AreaPixelRegion* GetRegionBlock() const { return m_regionBlock.get(); }

    // ---- AnaObject / AnaBaseLineObj --------------------------------------------------------------
    int HitTestHandle(const QPoint& viewPoint, bool enabled) const override;
    bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to) override;
    void BeginHandleDrag(int handle) override;
    bool MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                    const QPoint& current) override;
    void UpdateGeometry(const QRect& imageRect) override;
    void UpdateMask(CThermo& image) override;
    void Calculate(CThermo& image) override;
    bool Connect(AnaObject* other, bool connect) override;
    int GetHandleCount() const override;
    bool IsHandleVisible(int n) const override;
    QPoint GetHandlePosition(int n) const override;
    Qt::CursorShape GetHandleCursor(int n) const override;
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override;
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override;
    bool PixelsFillRect(const QRect& rect) const override;
    void GetRowSpans(std::vector<FilterRowSpan>& spans) const override;
    QRect GetRowSpanBounds() const override;
    bool TestAttribute(int attribute) const override;
    CString GetLabelText(bool withFilterMark) const override;
    AnaOrderKey GetOrderKey() const override { return {AnaFamilyArea, 0}; }
    void GetValueIds(std::vector<CString>& ids) const override;
    bool GetValue(const CString& id, AnaObjectValue& value) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void RunCommand(int command) override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;

    // The polygon vertex that carries the rotation grip and the grip's view position; false when
    // the polygon has none.
    bool GetRotationGrip(int& vertex, QPoint& grip) const;

private:
    void OnPixelMaskChanged(PixelMask& mask, bool notify) override;
    // Listens to `mask` instead of the current mask.
    void ListenTo(const PixelMaskPtr& mask);

    // The outline spans for the image rectangle.
    std::vector<PixelSpan> BuildOutline(const QRect& imageRect) const;
    void FreeRegionData();
    void PaintMaskHatching(QPainter& painter) const;
    void PaintRotationGrip(QPainter& painter) const;
    void PaintMaskDescription(QPainter& painter) const;
    void FlipHorizontal();
    bool IsRotationGrip(int n) const;

    std::vector<QPoint> m_savedPoints;
    PixelMaskPtr m_pixelMask;
    // The outline and what it was built for (the image rectangle, the shape).
    std::vector<PixelSpan> m_outlineSpans;
    QRegion m_outlineRegion;
    QRect m_geometryRect;
    QRect m_geometryShapeRect;
    std::vector<QPoint> m_geometryPoints;
    bool m_hasGeometry = false;
    std::int64_t m_outlinePixelCount = 0;
    // The masked region (outline AND accepted pixels) and the block that built it.
    std::vector<PixelSpan> m_maskedSpans;
    QRegion m_maskedRegion;
    bool m_hasMaskedRegion = false;
    std::unique_ptr<AreaPixelRegion> m_regionBlock;
    CHistogram m_histogram{128};
    bool m_binsCounted = true;
};

// True for an area of kind 8 whose pixel mask accepts every pixel.
bool IsFullRectArea(const AnaObject* object);
// An area from a binary record of legacy emissivity-map files (little-endian 32-bit fields: kind
// 8..11, rectangle, point count, points); null when the record is too short or names no area.
std::unique_ptr<AnaHistObj> CreateAreaObjectFromRecord(AnaObjectOwner* owner, const unsigned char* record,
                                                       std::size_t size);

} // namespace tessaro
