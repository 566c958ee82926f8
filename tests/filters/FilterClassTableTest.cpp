// The table of the program's filter classes: every key resolves at start-up to the descriptor of
// its class id, with the class's fixed cells; the emissivity class makes filters.
#include "filters/FilterClassTable.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterClassRegistry.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaro {
namespace {

// One expected line of the class table. The menu cells count only where menuKey is set; for a null
// key the test checks just that the descriptor reports no menu entry.
struct Row
{
    int id;
    const char* key;
    int priority;
    const char* menuKey; // null: no menu entry
    // Compared with commandOrPopup, which holds either a popup number (27 and 28 here, with
    // FlagPopup) or the command itself, such as 1004 with no flag.
    int menuCommand;
    std::vector<int> commands;
};

// The ids run from 0 to 10 without a gap. Two classes may share a menu entry: rows 1 and 2 both
// expect S0157 with popup 27, rows 3 and 4 both S0158 with command 1004.
const Row kRows[] = {
    {0, "filter_emissivity_cont", 1000, nullptr, 0, {}},
    {1, "filter_average", 0, "S0157", 27, {33128, 33129}},
    {2, "filter_average_const", 100, "S0157", 27, {33128, 33129}},
    {3, "filter_tempoffset", 0, "S0158", 1004, {1004}},
    {4, "filter_tempoffset_const", 200, "S0158", 1004, {1004}},
    {5, "filter_convolution", 0, "SD057", 1003, {1003}},
    {6, "filter_median", 0, "D0209", 28, {33130, 33131, 33132}},
    {7, "filter_dilation", 0, "S0160", 1001, {1001}},
    {8, "filter_erosion", 0, "S0161", 1002, {1002}},
    {9, "filter_memoty", 0, "S0159", 1000, {1000}},
    {10, "filter_subtraction", 900, "S0162", 1005, {1005}},
};

TEST(FilterClassTable, EveryKeyResolvesToItsClassWithItsFixedCells)
{
    for (const Row& row : kRows) {
        const AnaFilter::ClassInfo* info = FindFilterClass(row.key);
        // Ends the test here on an unknown key, because the lines below dereference the
        // descriptor.
        ASSERT_NE(info, nullptr) << row.key;
        // Compares addresses: the lookup by key and the lookup by id must reach the same
        // descriptor object, not two with equal cells.
        EXPECT_EQ(info, &GetFilterClassInfo(row.id)) << row.key;
        EXPECT_EQ(info->GetId(), row.id) << row.key;
        EXPECT_EQ(info->GetPriority(), row.priority) << row.key;
        EXPECT_EQ(info->GetKey(), row.key);
        EXPECT_EQ(GetFilterClassKey(row.id), row.key);
        FilterMenuItem item;
        EXPECT_EQ(info->GetMenuItem(item), row.menuKey != nullptr) << row.key;
        // The item is read only when an entry is expected; without one nothing says what
        // GetMenuItem leaves in it.
        if (row.menuKey) {
            EXPECT_EQ(item.textKey, row.menuKey);
            EXPECT_EQ(item.commandOrPopup, row.menuCommand) << row.key;
            // Rows 1, 2 and 6 expect the popup flag; the other rows with a menu key expect 0.
            EXPECT_EQ(item.flags,
                      row.menuCommand == 27 || row.menuCommand == 28 ? FilterMenuItem::FlagPopup : 0);
        }
    }
    EXPECT_EQ(&AnaFilterEmissivity::GetClassInfo(), FindFilterClass("filter_emissivity_cont"));
}

// An object of a family, for the applicability rules.
class FamilyObject : public AnaFilterObject
{
public:
    explicit FamilyObject(int family) : m_family(family) {}
    // The one answer that differs between the test's objects. The other overrides are empty or
    // return null, false or an empty rectangle, so a rule that needed more than the family would
    // get nothing useful from them.
    int GetAnaObjectFamily() const override { return m_family; }
    AnaFilterList* GetFilters() override { return nullptr; }
    void UpdateGeometry(const QRect&) override {}
    bool TestAttribute(int) const override { return false; }
    void UpdateMask(CThermo&) override {}
    QRect GetRect() const override { return QRect(); }
    void CopyPixels(const PixelValue*, PixelValue*, int, int) const override {}
    void Calculate(CThermo&) override {}

private:
    int m_family;
};

TEST(FilterClassTable, ApplicabilityFollowsTheTable)
{
    // One object per family, so that each rule is seen both with and without an object: erosion
    // takes the area but not the spot, subtraction accepts only the null object of the two tried.
    const FamilyObject spot(AnaFilterObject::FamilySpot);
    const FamilyObject area(AnaFilterObject::FamilyArea);
    const AnaFilter::ClassInfo& erosion = GetFilterClassInfo(FilterClassErosion);
    EXPECT_TRUE(erosion.IsApplicableToObject(nullptr));
    EXPECT_TRUE(erosion.IsApplicableToObject(&area));
    EXPECT_FALSE(erosion.IsApplicableToObject(&spot));
    const AnaFilter::ClassInfo& subtraction = GetFilterClassInfo(FilterClassSubtraction);
    EXPECT_TRUE(subtraction.IsApplicableToObject(nullptr));
    EXPECT_FALSE(subtraction.IsApplicableToObject(&area));
    EXPECT_TRUE(GetFilterClassInfo(FilterClassMedian).IsApplicableToObject(&spot));

    const struct
    {
        int id;
        // The kinds the class accepts; a kind that is not listed must be refused.
        std::vector<int> kinds;
    } kinds[] = {{0, {}},     {1, {0, 2}},    {2, {}},        {3, {0, 2}},    {4, {}},  {5, {0, 1, 2}},
                 {6, {0, 2}}, {7, {0, 1, 2}}, {8, {0, 1, 2}}, {9, {0, 1, 2}}, {10, {0}}};
    for (const auto& row : kinds) {
        // Runs one step past the listed kinds 0 to 2 on both sides, so refusals are checked too.
        // For id 10 only kind 0 is expected to give true, while -1, 1, 2 and 3 give false.
        for (int kind = -1; kind <= 3; ++kind) {
            const bool expected = std::find(row.kinds.begin(), row.kinds.end(), kind) != row.kinds.end();
            EXPECT_EQ(GetFilterClassInfo(row.id).IsApplicableToKind(kind), expected)
                << row.id << " kind " << kind;
        }
    }
}

TEST(FilterClassTable, TheEmissivityClassMakesFiltersFromTheImageAndAnswersNoCommand)
{
    CThermoPtr image = test::RawImage(2, 2, [](int, int) { return std::uint16_t(20000); });
    CCorrectParameterSet set = image->GetCorrectParameterSet();
    set.SetEmissivity(0.66);
    // The set is a local copy, so changing it does not reach the image. This is the only call that
    // gets both, and the filter made from the image below is expected to hold 0.66.
    set.UpdateTPO(*image, nullptr);
    ASSERT_TRUE(IsFilterClassAvailable(FilterClassEmissivity));
    const AnaFilter::ClassInfo& info = AnaFilterEmissivity::GetClassInfo();
    CRefcountPtr<AnaFilter> filter = info.CreateForImage(nullptr, nullptr, image.Get(), nullptr);
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->GetCorrectParameterSet(), nullptr);
    EXPECT_EQ(filter->GetCorrectParameterSet()->GetEmissivity(), 0.66);
    EXPECT_EQ(filter->GetName(), "Emissivity");
    // 1004 is the command of the temperature offset rows, so the emissivity class must answer it
    // with null.
    EXPECT_EQ(info.CreateFromCommand(nullptr, nullptr, nullptr, 1004), nullptr);
    ASSERT_NE(info.Create(nullptr, nullptr, nullptr), nullptr);
    // Without an image to take parameters from, a new filter starts at emissivity 1.
    EXPECT_EQ(info.Create(nullptr, nullptr, nullptr)->GetCorrectParameterSet()->GetEmissivity(), 1.0);
}

} // namespace
} // namespace tessaro
