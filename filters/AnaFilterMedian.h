#pragma once
// AnaFilterMedian (class id 6, "filter_median") replaces every value by a median of the square
// window of size x size pixels around it (size 3, 5 or 7), clipped to the frame, never padded.
// Whole frames and areas take the fast approximation (FastMedianRow: the small selection rule
// over the column medians of the window); spots and lines take the exact median (ExactMedian),
// so the two can differ for the same pixel. No value is treated specially.
//
// Stored key: "delta" (int), the size; a stored size other than 3, 5 or 7 loads as 3, like the
// constructor maps it, so no stored value widens the border beyond the window.
// Threads: runs on the user-interface and the live worker thread; the size changes only on the
// user-interface thread.
#include "filters/AnaFilter.h"

#include <algorithm>

namespace tessaro {

// The small selection rule over n (1 .. 7) samples in the given order.
PixelValue SmallSelect(const PixelValue* samples, int n);
// The exact median of the clipped window of half size h around (x, y): the small selection rule
// for up to 5 samples (taken row by row), else the sample of rank n / 2 in ascending order.
PixelValue ExactMedian(const PixelValue* source, int width, int height, int h, int x, int y);
// The fast median of the columns [left, right) of row y into out[0 .. right - left).
// `columns` is scratch of at least right - left + 2h pixel values.
void FastMedianRow(const PixelValue* source, int width, int height, int h, int y, int left, int right,
                   PixelValue* out, PixelValue* columns);

class AnaFilterMedian final : public AnaFilter
{
public:
    static const ClassInfo& GetClassInfo();

    // Sizes other than 3, 5 and 7 become 3.
    AnaFilterMedian(const ClassInfo& classInfo, int size);

    int GetSize() const { return m_size; }
    // Maps the size like the constructor and tells the listeners.
    void SetSize(int size);

    int GetBorder() const override { return m_size / 2; }
    bool KeepsToObjectReach() const override { return true; }
    bool HasSingleOutputImageStep() const override { return true; }
    using AnaFilter::GetName;
    void GetName(CString& name) const override;
    bool Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
              FilterOutsideAccess* access) override;

protected:
    ~AnaFilterMedian() override = default;

    void SaveParameters(IOStream& out) const override;
    bool LoadParameter(IIStream& in, const CString& key) override;

    ImageStep ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack, int width, int height,
                             FilterApplyContext& context) override;
    void ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;

private:
    int HalfWindow() const { return std::min(m_size / 2, 3); }

    int m_size;
};

} // namespace tessaro
