#pragma once
// AnaFilterAverage (class id 1, "filter_average") replaces every value by the mean of the
// rate x rate window centred on it (rate 1, 3 or 5; rate 1 leaves the values as they are).
// CFilterAverageConst (class id 2, "filter_average_const") is the image's main averaging filter:
// the same filter under its own descriptor, made with rate 1.
//
// Stored key (inside the filter's block): "rate" (int), normalised when read.
// Whole frames and large rectangles take the separable path of AverageRect, whose edge rules
// differ from the plain window mean of AverageAtPixel (see AverageRect). No value is treated
// specially: the no-value marker enters the means with its numeric value.
// Threads: runs on the user-interface and the live worker thread; the rate is read without a lock
// and changes only on the user-interface thread.
#include "filters/AnaFilter.h"

#include <QRect>

namespace tessaro {

// 1, 3 or 5: below 1 gives 1, above 5 gives 5, an even value the next odd one.
int NormalizeAverageRate(int rate);

// The mean of the source values of the rate x rate window around (x, y) that lie inside the frame;
// the pixel's own value when none does.
double AverageAtPixel(int rate, int x, int y, const PixelValue* source, int width, int height);

// Writes the window means of `source` over `rect` (clipped to the frame) into `destination`
// (both W x H, row-major, distinct arrays). Rate 1 writes nothing. A rectangle whose sides sum to
// 64 or more in a frame whose width + height exceeds 64 takes the separable path: window sums
// along each row, then along each column, with the line edge rules:
// - before the start of a line, when the processed range begins within h = rate / 2 of it, each
//   position below 0 counts as the mean of the line's values 0 .. from - 1 + h;
// - near the end (p > length - 1 - h) the sum is rate x the mean of the window's values inside
//   the line.
// Smaller rectangles take AverageAtPixel for every pixel. Rows run in parallel.
void AverageRect(int rate, const QRect& rect, const PixelValue* source, PixelValue* destination, int width,
                 int height);

class AnaFilterAverage : public AnaFilter
{
public:
    static const ClassInfo& GetClassInfo();

    AnaFilterAverage(const ClassInfo& classInfo, int rate);

    int GetRate() const { return m_rate; }
    // Stores the normalised rate and tells the listeners.
    void SetRate(int rate);

    int GetBorder() const override { return m_rate / 2; }
    bool KeepsToObjectReach() const override { return true; }
    bool HasSingleOutputImageStep() const override { return true; }
    bool ChangesNoValue() const override { return m_rate <= 1; }
    using AnaFilter::GetName;
    void GetName(CString& name) const override;
    bool Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
              FilterOutsideAccess* access) override;

protected:
    ~AnaFilterAverage() override = default;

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
    int m_rate;
};

class CFilterAverageConst final : public AnaFilterAverage
{
public:
    static const ClassInfo& GetClassInfo();

    explicit CFilterAverageConst(const ClassInfo& classInfo) : AnaFilterAverage(classInfo, 1) {}

protected:
    ~CFilterAverageConst() override = default;
};

} // namespace tessaro
