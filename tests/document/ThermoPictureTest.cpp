#include "document/ThermoPicture.h"

#include "analysis/AnaObject.h"
#include "common/RadiometryReference.h"
#include "common/TestData.h"
#include "common/TestImages.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/norvaly/ThermoPixelInfo.h"
#include "tests/filters/TestFilterClasses.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace tessaro {
namespace {

using test::MakeShift;
using test::TestCorrectionClass;
using test::TestFilterRunLog;
using test::TestShiftClass;

// A 4 x 3 temperature image: x + 10 * y + 20 °C.
CThermoPtr MakeGradient(int width = 4, int height = 3)
{
    // Up to a width of 10 no two pixels share a value, so a result names the pixel it came from.
    // At the default size the values run from 20 at (0, 0) to 43 at (3, 2).
    return test::TemperatureImage(
        width, height, [](int x, int y) { return x + 10.0 * y + 20.0; }, test::TemperatureArrays::Source);
}

// A measurement object over a rectangle that takes part in filter runs.
class FilteredObject : public AnaObject
{
public:
    // Takes the kind first and the index second, while the base class takes them the other way
    // round: FilteredObject(9, 1, ...) is kind 9 with index 1.
    FilteredObject(int kind, int index, QRect rect) : AnaObject(nullptr, index, kind, rect), m_rect(rect) {}
    // The qualified name reaches the namespace-level function; unqualified, the name would find
    // this member, which takes no argument.
    int GetAnaObjectFamily() const override { return tessaro::GetAnaObjectFamily(this); }
    // Hands out the address of a member, so the pointer is good only as long as the object lives.
    AnaFilterList* GetFilters() override { return &filters; }
    void UpdateGeometry(const QRect&) override {}
    bool TestAttribute(int) const override { return false; }
    void UpdateMask(CThermo&) override {}
    QRect GetRect() const override { return m_rect; }
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int) const override
    {
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
        // QRect(2, 2, 1, 1) in an image 4 wide copies just index 2 * 4 + 2 = 10. Nothing is
        // clipped, so the rectangle must lie inside the image.
        for (int y = m_rect.top(); y <= m_rect.bottom(); ++y)
            for (int x = m_rect.left(); x <= m_rect.right(); ++x)
                target[y * width + x] = source[y * width + x];
    }
    // Leaves the thermogram alone and only counts, so a test can tell how often a run evaluated
    // the object.
    void Calculate(CThermo&) override { ++calculations; }

    AnaFilterList filters;
    int calculations = 0;

private:
    QRect m_rect;
};

// Keeps the base class's behaviour throughout and has an empty rectangle. It serves as an object
// that the selection for a filter run has to leave out.
class PlainObject : public AnaObject
{
public:
    PlainObject(int kind, int index) : AnaObject(nullptr, index, kind, QRect()) {}
};

TEST(ThermoPicture, CreateFromFileLoadsTheSampleAndIsNamedWithThePath)
{
    const CString path(test::SamplePath("circuit-board.irt"));
    ThermoPicturePtr picture = ThermoPicture::CreateFromFile({}, path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetPath(), path);
    EXPECT_FALSE(picture->IsEmpty());
    EXPECT_GT(picture->GetWidth(), 0);
    EXPECT_TRUE(picture->GetThermo()->HasWorkingArray());
    EXPECT_TRUE(picture->GetThermo()->HasResultArray());

    // Failure is reported as a null pointer: for a file that does not exist, for a thermogram
    // created without a size, and for a missing preload image.
    EXPECT_FALSE(ThermoPicture::CreateFromFile({}, CString(test::SamplePath("no-such-file.irt"))));
    EXPECT_FALSE(ThermoPicture::CreateFromThermo(CThermo::Create()));
    EXPECT_FALSE(ThermoPicture::CreateFromPreloadImage({}, nullptr));
}

TEST(ThermoPicture, CreateFromThermoSharesTheThermogramWithAnEmptyName)
{
    CThermoPtr thermo = MakeGradient();
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(thermo);
    ASSERT_TRUE(picture);
    // Compares addresses, not contents: the picture must hold the very same thermogram, so that
    // later changes through either pointer are seen by both.
    EXPECT_EQ(picture->GetThermo(), thermo.Get());
    EXPECT_TRUE(picture->GetPath().IsEmpty());
}

TEST(ThermoPicture, PointQueriesClampIntoTheImage)
{
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(MakeGradient());
    struct Case
    {
        QPoint point;
        double expected;
    };
    // Each coordinate is clamped on its own: (9, -3) becomes (3, 0) with 23, (-1, 7) becomes (0,
    // 2) with 40, and (4, 3), just past the corner, becomes (3, 2) with 43.
    for (const Case c :
         {Case{{1, 1}, 31}, Case{{-5, 0}, 20}, Case{{9, -3}, 23}, Case{{-1, 7}, 40}, Case{{4, 3}, 43}})
        EXPECT_NEAR(picture->GetValueAt(c.point), c.expected, 1e-3) << c.point.x() << "," << c.point.y();

    // Built with the constructor because CreateFromThermo returns null for an empty thermogram.
    // With no pixel to clamp to, the query has to answer 0.
    ThermoPicturePtr empty(new ThermoPicture(CThermo::Create()));
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->GetValueAt({0, 0}), 0.0);
}

TEST(ThermoPicture, PixelInfoComesFromTheArrayOrTheImageWideParameters)
{
    CThermoPtr thermo = MakeGradient();
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(thermo);
    std::uint32_t entry = 0;
    // False means that there is no per-pixel entry, yet the output is still filled, from the
    // emissivity and ambient temperature of the whole image.
    EXPECT_FALSE(picture->GetPixelInfo({1, 1}, entry));
    EXPECT_EQ(entry, ThermoPixelInfo::Set(thermo->GetEmissivity(), thermo->GetAmbient()));

    thermo->AllocPixelsInfo();
    // Index 3 + 4 * 2 = 11 is the last pixel, (3, 2). The query at (10, 10) clamps to it, so this
    // checks the clamping as well as the lookup.
    thermo->GetPixelsInfo()[3 + 4 * 2] = ThermoPixelInfo::Set(0.5, 30.0);
    EXPECT_TRUE(picture->GetPixelInfo({10, 10}, entry));
    EXPECT_EQ(entry, ThermoPixelInfo::Set(0.5, 30.0));
}

TEST(ThermoPicture, UpdateFiltersAppliesTheImageListAndRepeatedRunsDoNotPileUp)
{
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(MakeGradient());
    AnaFilterList list;
    list.Add(MakeShift(TestShiftClass(), 5));
    FilterOutsideAccessNull access;
    // Pixel (2, 1) starts at 32. Both runs must give 37; a second run that started from the first
    // one's result would give 42.
    for (int run = 0; run < 2; ++run) {
        picture->UpdateFilters({}, list, access, true, 1);
        EXPECT_NEAR(picture->GetValueAt({2, 1}), 32 + 5, 1e-3);
    }
    // The temperatures have changed, so palette indices derived from them no longer count as
    // valid.
    EXPECT_FALSE(picture->AreIndicesValid());
}

TEST(ThermoPicture, UpdateFiltersMakesTheEmissivityFiltersParametersTheThermograms)
{
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(MakeGradient());
    // Read before the run, as the value under the thermogram's initial parameters.
    const double before = picture->GetValueAt({3, 2});
    AnaFilterList list;
    auto correction =
        CRefcountPtr<test::TestCorrectionFilter>(new test::TestCorrectionFilter(TestCorrectionClass()));
    correction->Parameters().SetEmissivity(0.8);
    list.Add(correction);
    list.Add(MakeShift(TestShiftClass(), 1));
    FilterOutsideAccessNull access;
    picture->UpdateFilters({}, list, access, false, 1);
    EXPECT_EQ(picture->GetThermo()->GetEmissivity(), 0.8);
    // Computed with emissivity 0.8, then shifted; the shift survives the parameter change.
    EXPECT_GT(picture->GetValueAt({3, 2}), before + 1);
    // The clone supplies the temperature under the new emissivity without the shift, so the
    // picture's value has to be exactly one degree above it, apart from rounding.
    CThermoPtr reference = picture->GetThermo()->Clone(false, false);
    // The shift is added to the stored (float) value and stored again: within one float step.
    EXPECT_NEAR(picture->GetValueAt({3, 2}), reference->T(3, 2) + 1,
                test::OneFloatStep(reference->T(3, 2) + 1));
}

TEST(ThermoPicture, UpdateFiltersEvaluatesOnlyMeasurementObjectsAreasFirst)
{
    FilteredObject spot(1, 0, QRect(0, 0, 1, 1));
    // Covers (0, 0) as the spot does. The area's shift makes that pixel 29 and the spot runs
    // later, so the final 21 shows that the spot starts from the image's value and not from the
    // area's result.
    FilteredObject area(9, 1, QRect(0, 0, 2, 2));
    FilteredObject line(3, 0, QRect(1, 1, 1, 1));
    FilteredObject label(22, 0, QRect(0, 0, 1, 1));
    PlainObject ruler(16, 0);
    FilteredObject secondArea(8, 0, QRect(2, 2, 1, 1));
    for (FilteredObject* object : {&spot, &area, &line, &label, &secondArea})
        object->filters.Add(MakeShift(TestShiftClass(), object->GetKind()));

    // The null entry, the label of kind 22 and the ruler of kind 16 drop out. The rest is
    // reordered from 1, 9, 3, 8 to 8, 9, 3, 1, so the input order does not matter here.
    const std::vector<AnaObject*> objects{&spot, nullptr, &area, &line, &label, &ruler, &secondArea};
    EXPECT_EQ(ThermoPicture::SelectMeasurementObjects(objects),
              (std::vector<AnaObject*>{&secondArea, &area, &line, &spot}));

    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(MakeGradient());
    AnaFilterList list;
    FilterOutsideAccessNull access;
    // The log is shared between tests, so entries from earlier runs have to go first. Each
    // object's shift equals its kind, which is how the entries below identify the object.
    TestFilterRunLog().clear();
    picture->UpdateFilters(objects, list, access, true, 1);
    EXPECT_EQ(TestFilterRunLog(),
              QStringList({"test_shift:8", "test_shift:9", "test_shift:3", "test_shift:1"}));
    EXPECT_EQ(label.calculations, 0);
    EXPECT_EQ(spot.calculations, 1);
    // The spot's own shift over the image's values, in the result array.
    EXPECT_NEAR(picture->GetValueAt({0, 0}), 20 + 1, 1e-3);
}

TEST(ThermoPicture, UpdateFiltersInRectRestoresTheRectangleBeforeReevaluating)
{
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(MakeGradient());
    FilteredObject spot(1, 0, QRect(1, 1, 1, 1));
    CRefcountPtr<test::TestShiftFilter> shift = MakeShift(TestShiftClass(), 4);
    spot.filters.Add(shift);
    AnaFilterList list;
    FilterOutsideAccessNull access;
    picture->UpdateFilters({&spot}, list, access, true, 1);
    EXPECT_NEAR(picture->GetValueAt({1, 1}), 31 + 4, 1e-3);

    spot.filters.RemoveAll();
    // The rectangle spans -3 to 2 in both directions and so reaches outside the image, but it
    // includes (1, 1). With the spot's filter gone, the 35 left by the first run must return to
    // 31.
    picture->UpdateFiltersInRect(QRect(-3, -3, 6, 6), {&spot}, list, access);
    EXPECT_NEAR(picture->GetValueAt({1, 1}), 31, 1e-3);
    // One calculation from the full run and one from the run in the rectangle.
    EXPECT_EQ(spot.calculations, 2);
}

TEST(ThermoPicture, StandaloneRunWithoutListAppliesTheImagesOwnParameters)
{
    CThermoPtr thermo = MakeGradient();
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(thermo);
    // Both derived arrays are spoiled at pixel (0, 0). Getting 20 back proves that the run
    // recomputes from the source values instead of reusing either array.
    thermo->GetResultArray()[0] = 999.0;
    thermo->GetWorkingArray()[0] = 999.0;
    // The program's correction filter runs with the image's own parameters.
    ASSERT_NE(FindFilterClass("filter_emissivity_cont"), nullptr);
    picture->ApplyFiltersStandalone(nullptr);
    EXPECT_NEAR(picture->GetValueAt({0, 0}), 20.0, 1e-3);

    AnaFilterList list;
    list.Add(MakeShift(TestShiftClass(), -2));
    picture->ApplyFiltersStandalone(&list);
    // 20 - 2: this run too starts from the source values.
    EXPECT_NEAR(picture->GetValueAt({0, 0}), 18.0, 1e-3);
}

TEST(ThermoPicture, DisplayImageHoldsPaletteIndicesUnderTheScale)
{
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(MakeGradient());
    const QImage& image = picture->GetDisplayImage();
    // The checks below read palette indices, which only an indexed image has, so a wrong format
    // ends the test here.
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_GT(image.colorCount(), 0);
    EXPECT_LT(image.pixelIndex(0, 0), image.pixelIndex(3, 2)); // coldest below hottest
    EXPECT_TRUE(picture->AreIndicesValid());
    EXPECT_TRUE(picture->IsPaletteValid());
}

TEST(ThermoPicture, PaletteChangeRebuildsOnlyTheColourTableRangeChangeTheIndicesToo)
{
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(MakeGradient());
    picture->GetDisplayImage();
    // A copy of the table, which keeps the old colours when the picture rebuilds its own.
    const QVector<QRgb> ironColours = picture->GetDisplayImage().colorTable();
    const int hotIndex = picture->GetDisplayImage().pixelIndex(3, 2);

    // A palette change leaves the mapping from temperature to index alone, so only the colour
    // table becomes stale and the hottest pixel keeps its index.
    picture->GetPalScale().GetPaletteDefinition().SetPaletteName("Rainbow");
    EXPECT_FALSE(picture->IsPaletteValid());
    EXPECT_TRUE(picture->AreIndicesValid());
    EXPECT_NE(picture->GetDisplayImage().colorTable(), ironColours);
    EXPECT_EQ(picture->GetDisplayImage().pixelIndex(3, 2), hotIndex);

    picture->GetPalScale().SetCustomMinMax(0.0, 100.0);
    picture->GetPalScale().SetRangeType(PalScaleHost::RangeCustom);
    // A new range maps the same temperatures to other indices, so these must be rebuilt. The next
    // GetDisplayImage call does that and makes them valid again.
    EXPECT_FALSE(picture->AreIndicesValid());
    EXPECT_LT(picture->GetDisplayImage().pixelIndex(3, 2), hotIndex); // 43 °C of 0..100: mid-scale
    EXPECT_TRUE(picture->AreIndicesValid());
}

TEST(ThermoPicture, AThermogramOfAnotherSizeGetsANewDisplayImageOnTheNextPaint)
{
    CThermoPtr thermo = MakeGradient();
    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(thermo);
    EXPECT_EQ(picture->GetDisplayImage().size(), QSize(4, 3));
    thermo->Resize(6, 5);
    // The pointer is fetched after Resize, as the array now has to hold 6 * 5 = 30 values. They
    // are filled in before AllocTemps sets up the derived arrays.
    std::fill(thermo->SourceTemperatures(), thermo->SourceTemperatures() + 30, 25.0f);
    thermo->AllocTemps(true, true);
    picture->Invalidate(false);
    EXPECT_EQ(picture->GetDisplayImage().size(), QSize(6, 5));
}

TEST(ThermoPicture, DrawKeepsTheAspectRatioAndFillsTheMargins)
{
    struct Case
    {
        QRect target;
        QRect expected;
    };
    // In 80 x 30 the height is the limit: 30 * 4 / 3 = 40 wide, leaving 20 on each side. In 40 x
    // 90 the width is: 40 * 3 / 4 = 30 high, leaving 30 above and below. A target that already has
    // the ratio comes back unchanged, offset included.
    for (const Case c :
         {Case{QRect(0, 0, 80, 30), QRect(20, 0, 40, 30)}, Case{QRect(0, 0, 40, 90), QRect(0, 30, 40, 30)},
          Case{QRect(10, 10, 8, 6), QRect(10, 10, 8, 6)}})
        EXPECT_EQ(ThermoPicture::KeepRectAspectRatio(c.target, 4, 3), c.expected);

    ThermoPicturePtr picture = ThermoPicture::CreateFromThermo(MakeGradient());
    QImage canvas(80, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture->Draw(painter, canvas.rect(), true, Qt::blue);
    painter.end();
    // The picture takes columns 20 to 59, so 5 and 75 lie in the left and right margins.
    EXPECT_EQ(canvas.pixel(5, 15), QColor(Qt::blue).rgb());
    EXPECT_EQ(canvas.pixel(75, 15), QColor(Qt::blue).rgb());
    const QImage& display = picture->GetDisplayImage();
    // The picture is drawn ten times enlarged, so image pixel (0, 0) covers columns 20 to 29 and
    // rows 0 to 9; (21, 1) is well inside it.
    EXPECT_EQ(canvas.pixel(21, 1), display.color(display.pixelIndex(0, 0)));

    const QImage part = picture->RenderToBitmap(QRect(2, 1, 2, 2));
    EXPECT_EQ(part.size(), QSize(2, 2));
    // The part starts at (2, 1), so its pixel (1, 1) is image pixel (3, 2).
    EXPECT_EQ(part.pixel(1, 1), display.color(display.pixelIndex(3, 2)));
}

} // namespace
} // namespace tessaro
