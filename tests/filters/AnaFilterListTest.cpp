/*
 * Checks the ordered filter list and what runs through it. The first tests build lists by hand and
 * check order, access, notifications, sharing and queries. The run tests push a small thermogram
 * through a list with ApplyImageFilters, then measure a fake object with
 * EvaluateObjectThroughFilters; pixel sums and a shared run log show which filters ran and in what
 * order. The last groups cover storage in a memory stream, the registry that maps keys to filter
 * classes, and the scope that swaps an image's correction parameters for a while.
 */
#include "filters/AnaFilterList.h"

#include "common/TestImages.h"
#include "filters/CorrectParameterScope.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/Exceptions.h"
#include "tests/filters/TestFilterClasses.h"

#include <gtest/gtest.h>

#include <QRect>

#include <algorithm>
#include <cmath>

namespace tessaro {
namespace {

using test::MakeShift;
using test::TestCorrectionClass;
using test::TestFilterRunLog;
using test::TestOffsetClass;
using test::TestShiftClass;
using test::TestShiftFilter;
using test::TestSubtractClass;

// Reduces a list to its class ids in list order, so that one vector comparison checks the whole
// order. In these tests the correction class has id 0, shift 1, offset 4 and subtract 10.
std::vector<int> ClassIds(const AnaFilterList& list)
{
    std::vector<int> ids;
    for (const AnaFilterPtr& filter : list.GetFilters())
        ids.push_back(filter->GetClassId());
    return ids;
}

// An image whose working and result arrays hold x + 10 * y.
CThermoPtr MakeImage(int width = 6, int height = 4)
{
    // With the default size the 24 values are distinct and tell their place: 12 is column 2 of row
    // 1. A value taken from the wrong pixel therefore shows up in a comparison.
    return test::TemperatureImage(width, height, [](int x, int y) { return x + 10.0 * y; });
}

// Records what a list reports to its sinks. The filters are kept as plain pointers for identity
// checks. In these tests the listener is declared after the list and so is destroyed first, which
// is why they call RemoveSink before they end.
class ListListener : public AnaFilterEventSink
{
public:
    void OnFilterChanged(AnaFilter& filter) override { changedFilters.push_back(&filter); }
    void OnFilterListChanged(AnaFilterList&) override { ++listChanges; }
    std::vector<AnaFilter*> changedFilters;
    int listChanges = 0;
};

// A spot-like object over a rectangle, with its own list.
class TestObject : public AnaFilterObject
{
public:
    TestObject(QRect rect, int family = FamilySpot) : m_rect(rect), m_family(family) {}
    int GetAnaObjectFamily() const override { return m_family; }
    AnaFilterList* GetFilters() override { return &filters; }
    void UpdateGeometry(const QRect&) override { ++geometryUpdates; }
    bool TestAttribute(int) const override { return false; }
    void UpdateMask(CThermo&) override {}
    QRect GetRect() const override { return m_rect; }
    // Writes just the pixels of the rectangle that lie in the image and leaves the rest of the
    // target as it was. QRect's bottom and right are inclusive, hence the <= in the loops; a
    // rectangle outside the image gives an empty intersection and copies nothing.
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override
    {
        const QRect area = m_rect.intersected(QRect(0, 0, width, height));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                target[y * width + x] = source[y * width + x];
    }
    // The measurement is simply the result value at the rectangle's top left pixel. That index is
    // not clipped, so the corner has to lie inside the image.
    void Calculate(CThermo& image) override
    {
        calculated = FromPixel(image.GetResultArray()[m_rect.top() * image.GetWidth() + m_rect.left()]);
    }

    AnaFilterList filters;
    int geometryUpdates = 0;
    // NaN compares unequal to everything, so a test that expects a value fails if Calculate was
    // not reached.
    double calculated = NAN;

private:
    QRect m_rect;
    int m_family;
};

// Add returns the index at which the filter landed. Higher priorities come first, whatever the
// order of the calls: correction, offset and shift come out as 0, 4, 1. Among equals the newcomer
// goes last.
TEST(AnaFilterList, AddKeepsPrioritiesNonIncreasingAndEqualPrioritiesInAddOrder)
{
    AnaFilterList list;
    AnaFilterPtr firstShift = MakeShift(TestShiftClass(), 1);
    list.Add(MakeShift(TestCorrectionClass(), 0));
    list.Add(MakeShift(TestOffsetClass(), 0));
    list.Add(firstShift);
    EXPECT_EQ(ClassIds(list), (std::vector<int>{0, 4, 1}));

    // Subtract ranks between correction and offset, so it lands at index 1 and moves the later
    // filters up by one.
    EXPECT_EQ(list.Add(MakeShift(TestSubtractClass(), 0)), 1);
    AnaFilterPtr secondShift = MakeShift(TestShiftClass(), 2);
    // Same priority as the first shift, so it goes behind it at index 4; the first shift is then
    // found at 3, by instance and not by class.
    EXPECT_EQ(list.Add(secondShift), 4);
    EXPECT_EQ(ClassIds(list), (std::vector<int>{0, 10, 4, 1, 1}));
    EXPECT_EQ(list.IndexOf(firstShift), 3);
}

// An index from 0 up to the count minus one is taken literally, even against priority. Other
// indexes, the count itself included, fall back to the order by priority, and a null filter is
// refused with -1.
TEST(AnaFilterList, InsertAtIndexBelowCountPlacesThereOtherIndexesUsePriority)
{
    AnaFilterList list;
    list.Add(MakeShift(TestShiftClass(), 0));
    list.Add(MakeShift(TestShiftClass(), 0));
    EXPECT_EQ(list.Insert(MakeShift(TestCorrectionClass(), 0), 1), 1); // explicit index wins
    // With three shifts in the list, 3 is the first index past the end. In these five cases the
    // offset goes ahead of the shifts to index 0, because its priority is higher.
    for (const int index : {3, 4, 100, -1, -7}) {
        AnaFilterList sorted;
        sorted.Add(MakeShift(TestShiftClass(), 0));
        sorted.Add(MakeShift(TestShiftClass(), 0));
        sorted.Add(MakeShift(TestShiftClass(), 0));
        EXPECT_EQ(sorted.Insert(MakeShift(TestOffsetClass(), 0), index), 0) << index;
    }
    EXPECT_EQ(list.Insert(nullptr, 0), -1);
}

// Indexes beyond either end give null or false instead of failing. Remove returns the index the
// filter had, or -1 when it is not in the list, so removing the same filter twice is harmless.
TEST(AnaFilterList, OutOfRangeAccessAndRemoval)
{
    AnaFilterList list;
    AnaFilterPtr a = MakeShift(TestShiftClass(), 1);
    AnaFilterPtr b = MakeShift(TestShiftClass(), 2);
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_FALSE(list.RemoveAt(2));
    EXPECT_EQ(list.Remove(b), 1);
    EXPECT_EQ(list.Remove(b), -1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), a.Get());
}

// A sink hears two kinds of event: a change of the list's structure, and a change inside a filter
// that the list passes on. The list must stop listening to a filter once it is removed, since
// others may still hold and change it.
TEST(AnaFilterList, ListenersHearStructuralChangesAndForwardedFilterChanges)
{
    AnaFilterList list;
    ListListener listener;
    list.AddSink(listener);
    CRefcountPtr<TestShiftFilter> shift = MakeShift(TestShiftClass(), 1);
    list.Add(shift);
    list.Add(MakeShift(TestOffsetClass(), 1));
    EXPECT_EQ(listener.listChanges, 2);

    shift->SetShift(5);
    ASSERT_EQ(listener.changedFilters.size(), 1u);
    EXPECT_EQ(listener.changedFilters[0], shift.Get());

    // Emptying a list of two filters is reported once, not per filter, so the count goes from 2 to
    // 3.
    list.RemoveAll();
    EXPECT_EQ(listener.listChanges, 3);
    EXPECT_EQ(list.GetCount(), 0);
    shift->SetShift(6); // no longer listened to
    EXPECT_EQ(listener.changedFilters.size(), 1u);
    list.RemoveSink(listener);
}

// The two ways of copying differ. Assignment takes over the same filter instances and the
// use-parent flag, so editing a filter through one list affects both. Copy construction takes the
// workspace but starts without filters.
TEST(AnaFilterList, AssignmentSharesInstancesCopyConstructionDoesNot)
{
    FilterWorkspace workspace;
    AnaFilterList source(&workspace);
    source.Add(MakeShift(TestShiftClass(), 1));
    source.SetUseParent(false);

    AnaFilterList copy(source);
    EXPECT_EQ(copy.GetCount(), 0);
    // The workspace is compared by address: both lists work in the same buffers.
    EXPECT_EQ(&copy.GetWorkspace(), &workspace);

    AnaFilterList shared;
    shared = source;
    ASSERT_EQ(shared.GetCount(), 1);
    EXPECT_EQ(shared.GetAt(0), source.GetAt(0));
    EXPECT_FALSE(shared.GetUseParent());
}

// Queries that combine or search the filters. Borders add up, since one filter's neighbourhood
// widens the input of the next: 2 + 1 gives 3. One non-radiometric filter is enough to mark the
// whole list.
TEST(AnaFilterList, QueriesOverTheFilters)
{
    AnaFilterList list;
    EXPECT_EQ(list.GetEmissivityFilter(), nullptr);
    CRefcountPtr<TestShiftFilter> a = MakeShift(TestShiftClass(), 1);
    CRefcountPtr<TestShiftFilter> b = MakeShift(TestOffsetClass(), 1);
    a->SetBorder(2);
    b->SetBorder(1);
    b->SetMeasurementIndex(3);
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.GetEmissivityFilter(), nullptr); // no filter of class 0
    EXPECT_EQ(list.FindByClassId(4), b.Get());
    EXPECT_EQ(list.GetTotalBorder(), 3);
    EXPECT_FALSE(list.HasNonRadiometricFilter());
    a->SetNonRadiometric(true);
    EXPECT_TRUE(list.HasNonRadiometricFilter());

    // Mode 0 asks about the one measurement described by the id, here matched by object index 3.
    // Mode 1 asks whether there is a dependence at all and so works with a null id.
    FilterMeasurementId id;
    id.objectIndex = 3;
    EXPECT_TRUE(list.DependsOnMeasurement(0, &id));
    id.objectIndex = 2;
    EXPECT_FALSE(list.DependsOnMeasurement(0, &id));
    EXPECT_TRUE(list.DependsOnMeasurement(1, nullptr));

    list.Add(MakeShift(TestCorrectionClass(), 0));
    ASSERT_NE(list.GetEmissivityFilter(), nullptr);
    EXPECT_EQ(list.GetEmissivityFilter()->GetClassId(), 0);
}

// Filters run from the front of the list, so the offset added second runs first. Both arrays end
// up with the sum of the two: pixel 13 is column 1 of row 2, holds 21 and becomes 122.
TEST(FilterRuns, ImageRunAppliesEveryFilterInListOrderToWorkingAndResult)
{
    CThermoPtr image = MakeImage();
    AnaFilterList list;
    list.Add(MakeShift(TestShiftClass(), 1));
    list.Add(MakeShift(TestOffsetClass(), 100)); // priority 200: runs first
    // The log is shared by the tests and keeps entries from earlier runs, so it is cleared right
    // before the run that is compared.
    TestFilterRunLog().clear();
    FilterOutsideAccessNull access;
    ApplyImageFilters(list, *image, access);
    EXPECT_EQ(TestFilterRunLog(), QStringList({"test_offset:100", "test_shift:1"}));
    for (int i = 0; i < 24; ++i) {
        const double expected = (i % 6) + 10.0 * (i / 6) + 101;
        EXPECT_DOUBLE_EQ(image->GetWorkingArray()[i], expected);
        EXPECT_DOUBLE_EQ(image->GetResultArray()[i], expected);
    }
}

// With no filters of its own the object takes over what the image run produced. The copied region
// is its rectangle widened by the total border of the image's list, here one pixel.
TEST(FilterRuns, ObjectWithoutOwnFiltersTakesTheImagesFilteredValuesOverItsRectPlusBorder)
{
    CThermoPtr image = MakeImage();
    AnaFilterList imageList;
    CRefcountPtr<TestShiftFilter> shift = MakeShift(TestShiftClass(), 5);
    shift->SetBorder(1);
    imageList.Add(shift);
    FilterOutsideAccessNull access;
    ApplyImageFilters(imageList, *image, access);

    TestObject object(QRect(2, 1, 1, 1));
    // The image's filters must have run before this call, because their results are what is
    // copied.
    EvaluateObjectThroughFilters(object.filters, object, imageList, *image, access, true);
    const std::vector<PixelValue>& buffer = object.filters.GetWorkspace().objectPixelBuffer;
    ASSERT_EQ(buffer.size(), 24u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The object's pixel is (2, 1); a border of 1 gives columns 1 to 3 and rows 0 to 2.
            // The buffer spans the whole image and stays 0 outside that region.
            const bool inside = x >= 1 && x <= 3 && y >= 0 && y <= 2;
            EXPECT_DOUBLE_EQ(buffer[y * 6 + x], inside ? x + 10.0 * y + 5 : 0.0) << x << "," << y;
        }
    }
    EXPECT_DOUBLE_EQ(object.calculated, 2 + 10 + 5);
    EXPECT_EQ(object.geometryUpdates, 1);
}

// An object that takes no parent values is computed from the source data with its own emissivity.
// The image's shift of 1000 is large enough that the upper bound below would catch it if it leaked
// in.
TEST(FilterRuns, ObjectWithOwnCorrectionAndNoParentIsMeasuredWithItsOwnParametersOnly)
{
    CThermoPtr image = CThermo::Create(4, 4, CThermo::TypeTemperature);
    std::fill(image->SourceTemperatures(), image->SourceTemperatures() + 16, 60.0f);
    image->AllocTemps(true, true);
    AnaFilterList imageList;
    imageList.Add(MakeShift(TestShiftClass(), 1000)); // must never reach the object
    FilterOutsideAccessNull access;
    ApplyImageFilters(imageList, *image, access);

    TestObject object(QRect(1, 1, 2, 2));
    auto correction =
        CRefcountPtr<test::TestCorrectionFilter>(new test::TestCorrectionFilter(TestCorrectionClass()));
    correction->Parameters().SetEmissivity(0.5);
    object.filters.Add(correction);
    object.filters.SetUseParent(false);
    TestFilterRunLog().clear();
    EvaluateObjectThroughFilters(object.filters, object, imageList, *image, access, true);
    EXPECT_EQ(TestFilterRunLog(), QStringList({"test_correction:0"}));

    // The expected value comes from the thermogram's own conversion on a clone with emissivity
    // 0.5, so the test needs no literal that depends on the formula. ToPixel brings it to the
    // precision of the arrays, which permits an exact comparison.
    CThermoPtr expected = image->Clone(false, false);
    CCorrectParameterSet set = image->GetCorrectParameterSet();
    set.SetEmissivity(0.5);
    expected->SetCorrectParameterSet(set);
    EXPECT_EQ(object.calculated, double(ToPixel(expected->T(1, 1)))); // as the arrays hold it
    EXPECT_GT(object.calculated, 61.0); // a lower emissivity of a hot pixel raises its temperature
    EXPECT_LT(object.calculated, 1000.0);
}

// The log marks a filter run on behalf of the parent with "(parent)". The image's shift has to
// come first and the object's own offset after it.
TEST(FilterRuns, ParentFiltersRunWithApplyOwnClearedAndOwnFiltersAfterThem)
{
    CThermoPtr image = MakeImage();
    AnaFilterList imageList;
    imageList.Add(MakeShift(TestShiftClass(), 1));
    FilterOutsideAccessNull access;
    TestObject object(QRect(0, 0, 2, 2));
    object.filters.Add(MakeShift(TestOffsetClass(), 7));
    object.filters.SetUseParent(true);
    // A main offset with a reference script makes the object run the image's filters itself.
    struct ReferenceOffset : TestShiftFilter
    {
        using TestShiftFilter::TestShiftFilter;
        bool HasReferenceScript() const override { return true; }
    };
    object.filters.RemoveAll();
    // The list takes a counted reference to the new filter and so keeps it alive; the test holds
    // no pointer of its own.
    object.filters.Add(new ReferenceOffset(TestOffsetClass(), 7));
    TestFilterRunLog().clear();
    // The image run was not made beforehand, so the 1 in the sum comes from the object running the
    // image's list itself. At pixel 0 that gives 0 + 1 + 7 = 8.
    EvaluateObjectThroughFilters(object.filters, object, imageList, *image, access, true);
    EXPECT_EQ(TestFilterRunLog(), QStringList({"test_shift:1(parent)", "test_offset:7"}));
    EXPECT_DOUBLE_EQ(object.calculated, 0 + 1 + 7);
    EXPECT_DOUBLE_EQ(image->GetResultArray()[0], 8.0);
    EXPECT_DOUBLE_EQ(image->GetResultArray()[5], 5.0); // outside the object: untouched
}

// An object that runs the image's filters itself (it takes no parent values, or it measures a
// reference) over an image list without a correction filter starts from the data's values, as the
// image run does: what an earlier object left in the shared pixel buffer never reaches it, and a
// second evaluation gives the same values.
TEST(FilterRuns, ObjectRunningTheImageListWithoutCorrectionStartsFromTheData)
{
    struct ReferenceOffset : TestShiftFilter
    {
        using TestShiftFilter::TestShiftFilter;
        bool HasReferenceScript() const override { return true; }
    };
    // One combination of parent use and filters, with the sum expected on top of the data. Without
    // parent values the image's shift does not count, so the second case expects 0; with them the
    // fourth expects 1 + 7 = 8.
    struct Case
    {
        const char* what;
        bool useParent;
        double imageShift;      // 0: the image's list is empty
        double referenceOffset; // 0: the object's list is empty
        double added;
    };
    const Case cases[] = {
        {"no parent, empty image list", false, 0, 0, 0},
        {"no parent, image list with a shift", false, 1, 0, 0},
        {"reference offset, empty image list", true, 0, 7, 7},
        {"reference offset, image list with a shift", true, 1, 7, 8},
    };
    // Data inside the measured rectangle starts at 32, so neither a zeroed buffer nor the stale
    // 999 could pass for it.
    const auto data = [](int x, int y) { return 20.0 + x + 10.0 * y; };
    for (const Case& c : cases) {
        CThermoPtr image = test::TemperatureImage(6, 4, data, test::TemperatureArrays::SourceAndComputed);
        AnaFilterList imageList;
        if (c.imageShift != 0)
            imageList.Add(MakeShift(TestShiftClass(), c.imageShift));
        FilterOutsideAccessNull access;
        ApplyImageFilters(imageList, *image, access);

        const QRect rect(2, 1, 2, 2);
        TestObject object(rect);
        object.filters.SetUseParent(c.useParent);
        if (c.referenceOffset != 0)
            object.filters.Add(new ReferenceOffset(TestOffsetClass(), c.referenceOffset));
        // An earlier object's pixels.
        object.filters.GetWorkspace().objectPixelBuffer.assign(24, 999.0);
        // The second run catches values that build up. In the third case pixel (2, 1) has to read
        // 39 both times; starting from the first run's output would give 46.
        for (int run = 0; run < 2; ++run) {
            EvaluateObjectThroughFilters(object.filters, object, imageList, *image, access, true);
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    EXPECT_DOUBLE_EQ(image->GetResultArray()[y * 6 + x], data(x, y) + c.added)
                        << c.what << " run " << run << " at " << x << "," << y;
        }
    }
}

// Calls a filter directly, without a list run, to test the choice of pixel pass by object family.
// Families 1, 3 and 8 get the shift at pixel 0; for 0, 5 and 11 the result stays at 0.
TEST(FilterRuns, ApplyDispatchesByFamilyAndLeavesOtherFamiliesAlone)
{
    struct Case
    {
        int family;
        bool filtered;
    };
    for (const Case c :
         {Case{1, true}, Case{3, true}, Case{8, true}, Case{0, false}, Case{5, false}, Case{11, false}}) {
        CThermoPtr image = MakeImage();
        AnaFilterList list;
        CRefcountPtr<TestShiftFilter> shift = MakeShift(TestShiftClass(), 3);
        list.Add(shift);
        TestObject object(QRect(0, 0, 1, 1), c.family);
        FilterOutsideAccessNull access;
        FilterApplyContext context(list, nullptr, *image, 0, list.GetWorkspace(), access);
        shift->Apply(&object, image->GetWorkingArray(), image->GetResultArray(), 6, 4, context);
        EXPECT_DOUBLE_EQ(image->GetResultArray()[0], c.filtered ? 3.0 : 0.0) << c.family;
    }
}

// The work buffers live in the workspace and are reused between requests. A request sets the exact
// size, keeps what still fits and fills new elements with 0.
TEST(FilterApplyContext, WorkBuffersResizeExactlyAndZeroCountGivesNull)
{
    CThermoPtr image = MakeImage();
    AnaFilterList list;
    FilterOutsideAccessNull access;
    FilterApplyContext context(list, nullptr, *image, 0, list.GetWorkspace(), access);
    PixelValue* buffer = context.GetWorkBuffer(5);
    ASSERT_NE(buffer, nullptr);
    buffer[4] = 2.5;
    // Growing from 5 to 8 elements may move the storage, so the pointer from the first request
    // must not be used after this.
    EXPECT_EQ(context.GetWorkBuffer(8)[4], 2.5);
    EXPECT_EQ(list.GetWorkspace().workBuffer1[7], 0.0);
    EXPECT_EQ(context.GetWorkBuffer(0), nullptr);
    // A request for 0 empties the buffer but keeps its capacity, so the next one need not allocate
    // again.
    EXPECT_EQ(list.GetWorkspace().workBuffer1.size(), 0u);
    EXPECT_GE(list.GetWorkspace().workBuffer1.capacity(), 8u);
    EXPECT_EQ(context.GetWorkBuffer2(0), nullptr);
    EXPECT_EQ(context.GetMetadataList(), &list);
    {
        // While parent filters run there is no list to record metadata in, so they cannot
        // overwrite the object's own. The end of the scope restores the former state.
        ApplyParentScope parent(context);
        EXPECT_EQ(context.GetMetadataList(), nullptr);
    }
    EXPECT_TRUE(context.IsApplyingOwn());
}

// Persistence

QByteArray SaveList(const AnaFilterList& list)
{
    // A list saves itself as the value of a key, so the key has to be written first; LoadList
    // reads it back before handing the stream to Load.
    CStreamMemory stream;
    stream.WriteKey("filters");
    list.Save(stream);
    return stream.GetData();
}

// The ASSERT macros need a function returning void. A failure leaves this helper but not the
// calling test, which then goes on with the list unchanged.
void LoadList(AnaFilterList& list, const QByteArray& bytes)
{
    CStreamMemory stream(bytes);
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    ASSERT_EQ(key, "filters");
    list.Load(stream, nullptr);
}

TEST(AnaFilterListPersistence, RoundTripRecreatesFiltersThroughTheRegistry)
{
    AnaFilterList list;
    list.Add(MakeShift(TestOffsetClass(), 2.5));
    CRefcountPtr<TestShiftFilter> bordered = MakeShift(TestShiftClass(), -1.25);
    bordered->SetBorder(2);
    list.Add(bordered);
    list.SetUseParent(false);

    AnaFilterList loaded;
    ListListener listener;
    loaded.AddSink(listener);
    LoadList(loaded, SaveList(list));
    // Loading two filters is reported as one structural change.
    EXPECT_EQ(listener.listChanges, 1);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(0)->GetClassKey(), "test_offset");
    EXPECT_EQ(loaded.GetAt(1)->GetClassKey(), "test_shift");
    EXPECT_EQ(static_cast<TestShiftFilter*>(loaded.GetAt(0))->shift(), 2.5);
    EXPECT_EQ(static_cast<TestShiftFilter*>(loaded.GetAt(1))->shift(), -1.25);
    EXPECT_EQ(loaded.GetTotalBorder(), 2);
    EXPECT_FALSE(loaded.GetUseParent());
    loaded.RemoveSink(listener);
}

// The stream is written by hand to hold what a filter list must read past: a whole block under an
// unknown class key with a block nested in it, an unknown key inside a known filter, and a plain
// value among the filters.
TEST(AnaFilterListPersistence, UnknownClassKeysAndUnknownFilterKeysAreSkipped)
{
    CStreamMemory stream;
    stream.BeginBlock("filters");
    stream.BeginBlock("filter_from_a_newer_program");
    stream.WriteDbl("shift", 9);
    stream.BeginBlock("nested");
    stream.WriteInt("deep", 1);
    stream.EndBlock();
    stream.EndBlock();
    stream.WriteKey("test_shift");
    stream.BeginBlock();
    stream.WriteStr("comment", "a key this filter does not know");
    stream.WriteDbl("shift", 4);
    stream.EndBlock();
    stream.WriteInt("stray_value", 3);
    stream.EndBlock();

    AnaFilterList loaded;
    LoadList(loaded, stream.GetData());
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(static_cast<TestShiftFilter*>(loaded.GetAt(0))->shift(), 4.0);
    EXPECT_TRUE(loaded.GetUseParent()); // absent: true
}

// Loading appends in stored order instead of sorting: the ids stay 1, 0, 4, where Add would have
// made them 0, 4, 1. The empty blocks also show that a filter can be loaded without stored
// parameters.
TEST(AnaFilterListPersistence, StoredOrderIsKeptEvenAgainstPriority)
{
    CStreamMemory stream;
    stream.BeginBlock("filters");
    for (const char* key : {"test_shift", "test_correction", "test_offset"}) {
        stream.WriteKey(key);
        stream.BeginBlock();
        stream.EndBlock();
    }
    stream.WriteBool("use_parent", true);
    stream.EndBlock();
    AnaFilterList loaded;
    LoadList(loaded, stream.GetData());
    EXPECT_EQ(ClassIds(loaded), (std::vector<int>{1, 0, 4}));
}

// Load gives all or nothing: when reading fails half way, the target still has its one offset
// filter and nothing of the stored shift.
TEST(AnaFilterListPersistence, MalformedInputThrowsAndLeavesTheListAsItWas)
{
    AnaFilterList list;
    list.Add(MakeShift(TestShiftClass(), 1));
    QByteArray bytes = SaveList(list);
    AnaFilterList target;
    target.Add(MakeShift(TestOffsetClass(), 3));
    bool threw = false;
    try {
        // The cut takes away the end of the data, so the key in front can still be read and the
        // failure falls inside Load.
        CStreamMemory stream(bytes.left(bytes.size() - 6));
        CString key;
        stream.ReadKey(key);
        target.Load(stream, nullptr);
    } catch (const CException&) {
        threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(ClassIds(target), (std::vector<int>{4}));
}

// Unlike assignment, CloneFrom creates new instances. Changing the source's shift to 8 afterwards
// leaves the clone at 2, and the use-parent flag is copied along.
TEST(AnaFilterListPersistence, CloneFromMakesIndependentFilters)
{
    AnaFilterList source;
    CRefcountPtr<TestShiftFilter> shift = MakeShift(TestShiftClass(), 2);
    source.Add(shift);
    source.SetUseParent(false);
    AnaFilterList clone;
    EXPECT_TRUE(clone.CloneFrom(source, nullptr));
    ASSERT_EQ(clone.GetCount(), 1);
    EXPECT_NE(clone.GetAt(0), shift.Get());
    shift->SetShift(8);
    EXPECT_EQ(static_cast<TestShiftFilter*>(clone.GetAt(0))->shift(), 2.0);
    EXPECT_FALSE(clone.GetUseParent());
}

// The classes this test binary links: the eleven classes of the program and the test classes; a
// filter class added to the library joins this list, and a registrar that is dropped (or not
// linked whole) fails it.
TEST(FilterClassRegistry, HoldsEveryLinkedClass)
{
    // Vectors are compared position by position, so a new key belongs at its alphabetical place. A
    // class registered for a while by another test has to be gone again, or this comparison fails.
    EXPECT_EQ(GetRegisteredFilterKeys(),
              std::vector<CString>({"filter_average", "filter_average_const", "filter_convolution",
                                    "filter_dilation", "filter_emissivity_cont", "filter_erosion",
                                    "filter_median", "filter_memoty", "filter_subtraction",
                                    "filter_tempoffset", "filter_tempoffset_const", "test_correction",
                                    "test_offset", "test_shift", "test_subtract"}));
    EXPECT_TRUE(test::testShiftRegistrar.IsRegistered());
    EXPECT_EQ(FindFilterClass("test_shift"), &TestShiftClass());
    EXPECT_EQ(FindFilterClass("TEST_SHIFT"), nullptr); // keys are case-sensitive
    EXPECT_EQ(FindFilterClass("no_such_filter"), nullptr);
}

// A registrar ties a registration to its own lifetime. The first holder of a key keeps it, and a
// refused registrar must not remove that entry when it ends.
TEST(FilterClassRegistry, SecondRegistrationOfAKeyIsRefusedAndLeavesTheFirst)
{
    test::TestFilterClass impostor(1, 0, "test_shift");
    {
        FilterClassRegistrar registrar(impostor);
        EXPECT_FALSE(registrar.IsRegistered());
        EXPECT_FALSE(RegisterFilterClass(impostor));
        EXPECT_EQ(FindFilterClass("test_shift"), &TestShiftClass());
    }
    // The refused registrar's end removes nothing.
    EXPECT_EQ(FindFilterClass("test_shift"), &TestShiftClass());

    // The registry hands out the address of the class object itself, so the object is declared
    // outside the block and outlives its registrar.
    test::TestFilterClass newcomer(1, 0, "test_newcomer");
    {
        FilterClassRegistrar registrar(newcomer);
        EXPECT_TRUE(registrar.IsRegistered());
        EXPECT_EQ(FindFilterClass("test_newcomer"), &newcomer);
    }
    EXPECT_EQ(FindFilterClass("test_newcomer"), nullptr);
}

// Applying a set recomputes the image's arrays, and the end of the scope brings back both the
// parameters and the values. Emissivity 0.6 in place of 1.0 raises the temperature of the 50
// degree pixels.
TEST(CorrectParameterScope, AppliesTheSetForItsLifetimeAndLeavesEqualSetsAlone)
{
    CThermoPtr image = CThermo::Create(2, 2, CThermo::TypeTemperature);
    std::fill(image->SourceTemperatures(), image->SourceTemperatures() + 4, 50.0f);
    image->AllocTemps(true, true);
    const double original = image->GetResultArray()[0];
    CCorrectParameterSet lower = image->GetCorrectParameterSet();
    lower.SetEmissivity(0.6);
    {
        CorrectParameterScope scope(*image, lower);
        EXPECT_TRUE(scope.IsApplied());
        EXPECT_EQ(image->GetEmissivity(), 0.6);
        EXPECT_GT(image->GetResultArray()[0], original);
    }
    EXPECT_EQ(image->GetEmissivity(), 1.0);
    EXPECT_DOUBLE_EQ(image->GetResultArray()[0], original);

    // A recomputation would overwrite this value from the source data. That it survives shows that
    // an equal set changes nothing, neither on entry nor on exit.
    image->GetResultArray()[1] = 123.0; // a filtered value
    {
        CorrectParameterScope scope(*image, image->GetCorrectParameterSet());
        EXPECT_FALSE(scope.IsApplied());
    }
    EXPECT_EQ(image->GetResultArray()[1], 123.0);
}

} // namespace
} // namespace tessaro
