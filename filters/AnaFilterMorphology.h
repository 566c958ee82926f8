#pragma once
// The grey-value morphology filters: AnaFilterDilation (class id 7, "filter_dilation") replaces
// every value by the maximum, AnaFilterErosion (class id 8, "filter_erosion") by the minimum, of
// the values under the active cells of a structuring element (StructItem) laid around the pixel
// without mirroring. Positions outside the frame are left out; a pixel with no active cell inside
// the frame keeps its value. Comparisons are strict, so among equal values the first cell wins.
//
// Stored key: "kernel", the 104 bytes of the StructItem (25 little-endian int32 cells row by row,
// then the int32 size). A value of another length, or a size outside 1 .. 5 (which would address
// cells beyond the 5 x 5 grid), fails the stream's check and leaves the element as it was.
// Threads: runs on the user-interface and the live worker thread; the element changes only on the
// user-interface thread.
#include "filters/AnaFilter.h"
#include "filters/StructItem.h"

namespace tessaro {

// The extremum of the pixel (x, y) under the element: sign +1 maximum, -1 minimum.
double ComputeMorphologyValue(int sign, const StructItem& element, const PixelValue* source, int width,
                              int height, int x, int y);

class AnaFilterMorphology : public AnaFilter
{
public:
    const StructItem& GetElement() const { return m_element; }
    // Takes the element (the listeners are not told).
    void SetElement(const StructItem& element) { m_element = element; }
    int GetSign() const { return m_sign; }

    bool KeepsToObjectReach() const override { return true; }
    bool HasSingleOutputImageStep() const override { return true; }
    bool ChangesNoValue() const override;
    bool ObjectRunMatchesImageRun() const override { return true; }
    int GetBorder() const override { return m_element.size / 2; }
    bool Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
              FilterOutsideAccess* access) override;

protected:
    AnaFilterMorphology(const ClassInfo& classInfo, int sign) : AnaFilter(classInfo), m_sign(sign) {}
    ~AnaFilterMorphology() override = default;

    void SaveParameters(IOStream& out) const override;
    bool LoadParameter(IIStream& in, const CString& key) override;

    void ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                      FilterApplyContext& context) override;
    ImageStep ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack, int width, int height,
                             FilterApplyContext& context) override;
    void ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;

private:
    StructItem m_element;
    int m_sign;
};

class AnaFilterDilation final : public AnaFilterMorphology
{
public:
    static const ClassInfo& GetClassInfo();
    explicit AnaFilterDilation(const ClassInfo& classInfo) : AnaFilterMorphology(classInfo, +1) {}
    using AnaFilter::GetName;
    void GetName(CString& name) const override;

protected:
    ~AnaFilterDilation() override = default;
};

class AnaFilterErosion final : public AnaFilterMorphology
{
public:
    static const ClassInfo& GetClassInfo();
    explicit AnaFilterErosion(const ClassInfo& classInfo) : AnaFilterMorphology(classInfo, -1) {}
    using AnaFilter::GetName;
    void GetName(CString& name) const override;

protected:
    ~AnaFilterErosion() override = default;
};

} // namespace tessaro
