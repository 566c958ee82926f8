// The temperature-offset filters: the pixel passes for the image and each object family, the
// metadata of a run and its text, persistence, measurement dependence, the reference correction
// and the registration of both classes.
#include "filters/AnaFilterTempOffset.h"

#include "app/LogRecorder.h"
#include "common/TestImages.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassRegistry.h"
#include "filters/FilterClassTable.h"
#include "objectdialogs/FilterTempOffsetDialog.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/NoValue.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/filters/TempOffsetTestAccess.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

using test::TableOutsideAccess;

// A measured object reduced to its place: a rectangle, a family and, for lines, a list of pixels.
// Calculate does nothing, because these tests read the pixel arrays directly.
class Target : public AnaFilterObject
{
public:
    Target(QRect rect, int family, std::vector<QPoint> pixels = {})
        : m_rect(rect), m_family(family), m_pixels(std::move(pixels))
    {}
    int GetAnaObjectFamily() const override { return m_family; }
    AnaFilterList* GetFilters() override { return &filters; }
    void UpdateGeometry(const QRect&) override {}
    bool TestAttribute(int attribute) const override { return attribute == 11; }
    void UpdateMask(CThermo&) override {}
    QRect GetRect() const override { return m_rect; }
    // Copies the rectangle clipped to the image and leaves the other target pixels alone, which is
    // how the tests can tell an object's own pixels from its neighbourhood.
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override
    {
        const QRect area = m_rect.intersected(QRect(0, 0, width, height));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                target[y * width + x] = source[y * width + x];
    }
    void Calculate(CThermo&) override {}
    // Replaces the caller's list and hands the pixels out as given, repeated points included.
    void GetPixelList(std::vector<QPoint>& pixels) const override { pixels = m_pixels; }
    AnaFilterList filters;

private:
    QRect m_rect;
    int m_family;
    std::vector<QPoint> m_pixels;
};

// The value is a difference, not a temperature on a scale: 1.5 is shown as +1.5 °C, with no
// conversion by 273.15.
TempOffsetParams Constant(double kelvin)
{
    TempOffsetParams params;
    params.offset = t_value(kelvin, PixelValueTemperature, true);
    return params;
}

// Leaves the constant offset at its default; a test that needs a fallback for the script sets it
// afterwards.
TempOffsetParams Script(const char* script)
{
    TempOffsetParams params;
    params.use_script = 1;
    params.script = script;
    return params;
}

// The id selects both the C++ class and the class info, and the two have to agree. Both branches
// are turned into a pointer to the base class, since the conditional needs one common type.
CRefcountPtr<AnaFilterTempOffset> MakeOffset(const TempOffsetParams& params,
                                             int classId = FilterClassTempOffset)
{
    return classId == FilterClassTempOffsetConst
               ? CRefcountPtr<AnaFilterTempOffset>(
                     new AnaFilterTempOffsetConst(GetFilterClassInfo(classId), params))
               : CRefcountPtr<AnaFilterTempOffset>(
                     new AnaFilterTempOffset(GetFilterClassInfo(classId), params));
}

// 5 x 4 arrays: working = 10 + index (pixel 0 holds the no-value marker), result all 0.
struct Arrays
{
    static constexpr int W = 5;
    static constexpr int H = 4;
    Arrays()
    {
        for (int i = 0; i < W * H; ++i)
            working[std::size_t(i)] = 10.0 + i;
        // Put in after the loop, which would otherwise overwrite it. Pixel 0 is thus the one place
        // where a shift must not be visible.
        working[0] = PixelNoValue;
    }
    // The member initializers size both arrays before the constructor body fills the first one.
    // The result starts at 0, so pixels that a filter wrote stand out.
    std::vector<PixelValue> working = std::vector<PixelValue>(W * H);
    std::vector<PixelValue> result = std::vector<PixelValue>(W * H, 0.0f);
};

// Holds what one direct call of a filter needs: image, list, measurement access, pixel arrays and
// the context that ties them together. Metadata of a run ends up in the list, where the tests look
// for it.
struct FilterRun
{
    explicit FilterRun(int border = 0)
        : image(test::TemperatureImage(Arrays::W, Arrays::H, test::Constant(20.0)))
    {
        // The context refers to the list, its workspace, the image and the access, so it is
        // created once those members exist. Being declared last, it is also destroyed before them.
        context =
            std::make_unique<FilterApplyContext>(list, nullptr, *image, border, list.GetWorkspace(), access);
    }
    // A null object means the pass over the whole image; otherwise the object's family selects the
    // pixels.
    void Apply(AnaFilter& filter, AnaFilterObject* object)
    {
        filter.Apply(object, arrays.working.data(), arrays.result.data(), Arrays::W, Arrays::H, *context);
    }
    CThermoPtr image;
    AnaFilterList list;
    TableOutsideAccess access;
    Arrays arrays;
    std::unique_ptr<FilterApplyContext> context;
};

// The marker must come through unshifted, or a missing pixel would turn into an ordinary
// temperature. Other pixels get the offset in both arrays: pixel 5 holds 15 and becomes 16.5.
TEST(AnaFilterTempOffset, TheImagePassShiftsEveryValueButTheNoValueMarker)
{
    FilterRun run;
    run.Apply(*MakeOffset(Constant(1.5)), nullptr);
    EXPECT_TRUE(IsNoValue(run.arrays.working[0]));
    EXPECT_TRUE(IsNoValue(run.arrays.result[0]));
    for (int i = 1; i < Arrays::W * Arrays::H; ++i) {
        EXPECT_DOUBLE_EQ(run.arrays.result[std::size_t(i)], 11.5 + i);
        EXPECT_DOUBLE_EQ(run.arrays.working[std::size_t(i)], 11.5 + i);
    }
    // The filter was a temporary and is gone by now; the offset is read from the metadata it left
    // in the list.
    EXPECT_DOUBLE_EQ(GetTempOffsetFromMetadata(run.list), 1.5);
    CString text;
    FormatTemperatureOffsetText(text, run.list, run.image.Get());
    EXPECT_EQ(text, CString("+1.5 °C"));
}

// An offset of 0.000005 is too small to touch the pixels, and even the copy into the result is
// skipped, but it is still recorded. An offset of exactly 0 leaves no metadata, and the text then
// falls back to 0.0 without a sign.
TEST(AnaFilterTempOffset, NegligibleOffsetsLeaveThePixelsButAreRecorded)
{
    FilterRun run;
    const Arrays before;
    run.Apply(*MakeOffset(Constant(0.000005)), nullptr);
    EXPECT_EQ(run.arrays.working[5], before.working[5]);
    EXPECT_EQ(run.arrays.result[5], 0.0);
    EXPECT_DOUBLE_EQ(GetTempOffsetFromMetadata(run.list), 0.000005);

    FilterRun zero;
    zero.Apply(*MakeOffset(Constant(0.0)), nullptr);
    EXPECT_EQ(zero.list.GetMetadata(FilterTempOffsetMetadata::Key), nullptr);
    CString text;
    FormatTemperatureOffsetText(text, zero.list, zero.image.Get());
    EXPECT_EQ(text, CString("0.0 °C"));
}

// A spot shifts the square around it that the border of 2 spans, cut off at the image's edge:
// columns and rows 0 to 2. Pixel (2, 2) goes from 22 to 23, while (3, 1) keeps its 18.
TEST(AnaFilterTempOffset, ASpotInTheCornerWorksOnTheClippedSquare)
{
    FilterRun run(2);
    Target spot(QRect(0, 0, 1, 1), AnaFilterObject::FamilySpot);
    run.Apply(*MakeOffset(Constant(1.0)), &spot);
    for (int y = 0; y < Arrays::H; ++y)
        for (int x = 0; x < Arrays::W; ++x) {
            const std::size_t i = std::size_t(y * Arrays::W + x);
            const bool inSquare = x <= 2 && y <= 2;
            if (i == 0)
                EXPECT_TRUE(IsNoValue(run.arrays.working[i]));
            else
                EXPECT_DOUBLE_EQ(run.arrays.working[i], 10.0 + double(i) + (inSquare ? 1.0 : 0.0))
                    << x << "," << y;
        }
    // Only the spot's own pixel reaches the result (the marker there stays).
    EXPECT_TRUE(IsNoValue(run.arrays.result[0]));
    EXPECT_EQ(run.arrays.result[1], 0.0);
}

// The working array gets the shift in the widened region, for filters that run later and look at
// neighbours; the result gets just the object's own pixels. The area covers columns 2 to 3 and
// rows 1 to 2, widened to columns 1 to 4 and rows 0 to 3.
TEST(AnaFilterTempOffset, AreasAndLinesShiftTheirNeighbourhoodAndGiveTheirOwnPixels)
{
    FilterRun areaRun(1);
    Target area(QRect(2, 1, 2, 2), AnaFilterObject::FamilyArea);
    areaRun.Apply(*MakeOffset(Constant(2.0)), &area);
    EXPECT_DOUBLE_EQ(areaRun.arrays.working[1 * Arrays::W + 1], 10.0 + 6 + 2.0); // in the widened border
    EXPECT_DOUBLE_EQ(areaRun.arrays.result[1 * Arrays::W + 2], 10.0 + 7 + 2.0);  // own pixel
    EXPECT_EQ(areaRun.arrays.result[1 * Arrays::W + 1], 0.0);                    // border only in working
    EXPECT_DOUBLE_EQ(areaRun.arrays.working[3 * Arrays::W + 0], 10.0 + 15);      // outside

    FilterRun lineRun(0);
    // The point (2, 3) is listed twice on purpose and must be shifted once: 27 becomes 26. Pixel
    // (3, 3) lies in the rectangle but not in the list, so its result stays 0.
    Target line(QRect(0, 3, 5, 1), AnaFilterObject::FamilyLine, {QPoint(1, 3), QPoint(2, 3), QPoint(2, 3)});
    lineRun.Apply(*MakeOffset(Constant(-1.0)), &line);
    EXPECT_DOUBLE_EQ(lineRun.arrays.result[3 * Arrays::W + 2], 10.0 + 17 - 1.0); // once, not twice
    EXPECT_DOUBLE_EQ(lineRun.arrays.result[3 * Arrays::W + 1], 10.0 + 16 - 1.0);
    EXPECT_EQ(lineRun.arrays.result[3 * Arrays::W + 3], 0.0);
}

// The script counts objects from 1, the measurement access and the ids from 0, so "area 2" is
// index 1. A maximum of 15 lies half way between 10:0 and 20:1 and gives an offset of 0.5.
TEST(AnaFilterTempOffset, TableScriptsFollowTheMeasurementOnEveryRun)
{
    auto filter = MakeOffset(Script("table linear area 2 max 10:0 20:1"));
    FilterRun run;
    run.access.values[{ThermoProbeTypeArea, 1, ThermoProbeMeasurementMax}] = 15.0;
    run.Apply(*filter, nullptr);
    EXPECT_DOUBLE_EQ(run.arrays.result[5], 15.5);
    EXPECT_DOUBLE_EQ(GetTempOffsetFromMetadata(run.list), 0.5);
    EXPECT_EQ(filter->GetName(), CString("Add Temperature: table"));

    // Depends on any measurement (mode 1) and on area 2 whatever the measure (mode 0).
    const FilterMeasurementId areaTwoMin{ThermoProbeMeasurementMin, 1, ThermoProbeTypeArea};
    const FilterMeasurementId areaOneMax{ThermoProbeMeasurementMax, 0, ThermoProbeTypeArea};
    EXPECT_TRUE(filter->DependsOnMeasurement(1, nullptr));
    EXPECT_TRUE(filter->DependsOnMeasurement(0, &areaTwoMin));
    EXPECT_FALSE(filter->DependsOnMeasurement(0, &areaOneMax));
    // Mode 2 gives false even with an id that matches in mode 0.
    EXPECT_FALSE(filter->DependsOnMeasurement(2, &areaTwoMin));
    EXPECT_FALSE(MakeOffset(Constant(1.0))->DependsOnMeasurement(1, nullptr));
}

// The table has a single point and gives no calculator; the same form with two points is accepted
// in the saving test. The filter then falls back to its constant, so 15 becomes 15.75.
TEST(AnaFilterTempOffset, AScriptThatDoesNotParseAppliesTheConstant)
{
    TempOffsetParams params = Script("table area 1 max 10:0");
    params.offset = t_value(0.75, PixelValueTemperature, true);
    auto filter = MakeOffset(params);
    EXPECT_FALSE(filter->GetCalculator());
    FilterRun run;
    run.Apply(*filter, nullptr);
    EXPECT_DOUBLE_EQ(run.arrays.result[5], 15.75);
}

// A reference script adds nothing to the pixels. It records the measured and the reference value,
// and the main offset in the list supplies the correction computed from their difference.
TEST(AnaFilterTempOffset, AReferenceRunRecordsThePairAndTheMainOffsetFeedsTheCorrection)
{
    auto main = MakeOffset(Script("reference point 1 val 36"), FilterClassTempOffsetConst);
    FilterRun run;
    run.access.values[{ThermoProbeTypePoint, 0, ThermoProbeMeasurementValue}] = 35.2;
    // The filter has to be in the list as well, because the correction searches the list for a
    // main offset and does not know which filter ran.
    run.list.Add(main.Get());
    run.Apply(*main, nullptr);
    EXPECT_EQ(run.arrays.result[5], 0.0); // adds nothing itself
    double measured = 0.0;
    double reference = 0.0;
    ASSERT_TRUE(GetReferencePairFromMetadata(run.list, measured, reference));
    EXPECT_EQ(measured, 35.2);
    EXPECT_EQ(reference, 36.0);
    EXPECT_TRUE(HasReferenceMainOffset(run.list));
    // The access converts by a factor 10: 360 - 352.
    EXPECT_NEAR(ComputeReferenceCorrection(run.list, nullptr, run.access), 8.0, 1e-9);

    // With an offset as well: the reference text, a blank and the signed offset.
    run.list.ResetMetadata();
    // The metadata was reset first, so the text shows just this record. The reference comes before
    // the measured value here, while the text puts the measured one first.
    RecordOffsetMetadata(&run.list, TempOffsetResult{36.0, 35.2, 1, -0.5});
    CString text;
    FormatTemperatureOffsetText(text, run.list, run.image.Get());
    EXPECT_EQ(text, CString("35.2->36.0 °C -0.5 °C"));

    // An ordinary offset with a reference script parses and records, but corrects nothing.
    AnaFilterList plain;
    plain.Add(MakeOffset(Script("reference point 1 val 36")).Get());
    EXPECT_FALSE(HasReferenceMainOffset(plain));
    EXPECT_EQ(ComputeReferenceCorrection(plain, nullptr, run.access), 0.0);
}

// The reference of 300 is 265 degrees away from the measured 35, beyond the limit of 100 named in
// the warning. Both calls give 0, but the second adds no further warning, so repeated evaluation
// does not flood the log.
TEST(AnaFilterTempOffset, AStoredReferenceTooFarFromItsMeasurementCorrectsNothingAndWarnsOnce)
{
    // Has to exist before the calls below, as it collects the warnings they log.
    test::LogRecorder log;
    auto main = MakeOffset(Script("reference point 1 val 300"), FilterClassTempOffsetConst);
    AnaFilterList list;
    list.Add(main.Get());
    TableOutsideAccess access;
    access.image = test::RawImage(2, 2, [](int, int) { return std::uint16_t(20000); });
    access.values[{ThermoProbeTypePoint, 0, ThermoProbeMeasurementValue}] = 35.0;
    EXPECT_EQ(ComputeReferenceCorrection(list, nullptr, access), 0.0);
    EXPECT_EQ(ComputeReferenceCorrection(list, nullptr, access), 0.0);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].Find("is too big (>100.0 °C)"), -1) << log.warnings[0].GetString();
}

TEST(AnaFilterTempOffset, SavingWritesTheDeltaAndTheTypedValueOnlyWhenNeeded)
{
    const auto save = [](const AnaFilter& filter) {
        CStreamMemory stream;
        // The short key matters: the class key contains the word "offset" and would make the
        // search for the absence of that key fail.
        stream.WriteKey("f");
        filter.Save(stream);
        return stream.GetData();
    };
    const QByteArray fromDialog = save(*MakeOffset(Constant(1.5)));
    EXPECT_TRUE(fromDialog.contains("delta"));
    EXPECT_TRUE(fromDialog.contains("script"));
    EXPECT_TRUE(fromDialog.contains("use_script"));
    EXPECT_FALSE(fromDialog.contains("offset"));
    EXPECT_TRUE(save(*MakeOffset(TempOffsetParams())).contains("offset"));

    // Round trip through a filter list: a main offset with a script and a signal constant.
    TempOffsetParams params = Script("table area 1 max 10:0 20:1");
    // The constant is a signal value here, not a temperature, so comparing the loaded parameters
    // also shows that the kind of value survives storage.
    params.offset = t_value(250.0, PixelValueSignal, true);
    AnaFilterList list;
    list.Add(MakeOffset(params, FilterClassTempOffsetConst).Get());
    list.Add(MakeOffset(Constant(-2.0)).Get());
    CStreamMemory stream;
    stream.WriteKey("filters");
    list.Save(stream);
    CStreamMemory reading(stream.GetData());
    CString key;
    ASSERT_TRUE(reading.ReadKey(key));
    AnaFilterList loaded;
    loaded.Load(reading, nullptr);
    ASSERT_EQ(loaded.GetCount(), 2);
    const auto* main = dynamic_cast<const AnaFilterTempOffsetConst*>(loaded.GetAt(0));
    const auto* plain = dynamic_cast<const AnaFilterTempOffset*>(loaded.GetAt(1));
    ASSERT_TRUE(main && plain);
    // The comparison covers the script and the constant together. The calculator is not stored; it
    // has to be built again from the loaded script.
    EXPECT_EQ(main->GetParameters(), params);
    EXPECT_TRUE(main->GetCalculator());
    EXPECT_EQ(plain->GetParameters(), Constant(-2.0));
}

// The same dialog serves three calls. For an object the OK button is disabled and the edit is
// refused; for the image 0 is accepted; when creating a filter, 0 gives none.
TEST(AnaFilterTempOffset, AnObjectsOffsetOpensReadOnlyAndTheImagesAcceptsAnEmptyResult)
{
    auto filter = MakeOffset(Constant(1.0));
    Target object(QRect(0, 0, 1, 1), AnaFilterObject::FamilySpot);
    static bool okEnabled = true;
    // Plays the user in place of a modal loop. It calls accept directly, which works despite a
    // disabled button, so the test also shows that Edit itself refuses the change. The static flag
    // carries the button's state out of the function without a capture.
    ModalRunner::SetPlayer(PlayDialog<FilterTempOffsetDialog>([](FilterTempOffsetDialog& dialog) {
        dialog.show();
        okEnabled = dialog.findChild<QWidget*>(QStringLiteral("1"))->isEnabled();
        dialog.GetValueControl().SetPosition(0.0);
        dialog.accept();
        return dialog.result();
    }));
    EXPECT_FALSE(filter->Edit(&object, nullptr, nullptr, nullptr));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(filter->GetParameters(), Constant(1.0));
    // The image's offset is editable, and editing may leave it at 0 (creating may not).
    EXPECT_TRUE(filter->Edit(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(filter->GetParameters().offset.GetValue(), 0.0);
    QWidget parent;
    EXPECT_EQ(GetFilterClassInfo(FilterClassTempOffset).Create(&parent, nullptr, nullptr), nullptr);
    // The player is global state and is taken out again so that it does not answer dialogs of
    // later tests.
    ModalRunner::SetPlayer({});
}

// Looking a class up by key and by id must lead to the same object, hence the comparison of
// addresses. Without a parent widget both ways of creation give a filter without asking.
TEST(AnaFilterTempOffset, BothClassesAreRegisteredAndOnlyOrdinaryOffsetsAskWithAParent)
{
    EXPECT_TRUE(IsFilterClassAvailable(FilterClassTempOffset));
    EXPECT_TRUE(IsFilterClassAvailable(FilterClassTempOffsetConst));
    EXPECT_EQ(FindFilterClass(CString("filter_tempoffset_const")),
              &GetFilterClassInfo(FilterClassTempOffsetConst));
    // Keeps the created filter alive for the checks below, which use plain pointers into it.
    const AnaFilterPtr main =
        GetFilterClassInfo(FilterClassTempOffsetConst).Create(nullptr, nullptr, nullptr);
    ASSERT_TRUE(dynamic_cast<AnaFilterTempOffsetConst*>(main.Get()));
    EXPECT_EQ(main->GetName(), CString("Add Temperature: 0.0"));
    EXPECT_TRUE(dynamic_cast<AnaFilterTempOffset*>(
        GetFilterClassInfo(FilterClassTempOffset).CreateFromCommand(nullptr, nullptr, nullptr, 1004).Get()));
    // Command 1004 created a filter just above; 1003 is not accepted by this class and gives null.
    EXPECT_EQ(GetFilterClassInfo(FilterClassTempOffset).CreateFromCommand(nullptr, nullptr, nullptr, 1003),
              nullptr);
}

} // namespace
} // namespace tessaro
