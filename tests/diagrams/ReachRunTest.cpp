// A pass's filter run over the measured object's reach alone (ThermoPicture::UpdateObjectValues)
// gives the object, bit for bit, the pixels the whole-frame run gives (UpdateFilters): each filter
// class that keeps to the reach, in the image's list or the object's, on rectangles inside the
// frame, clipped at its edges and covering it, an ellipse and profile lines, on frames with and
// without pixels of no value, three frames in turn (a filter's memory carries over). An image's
// list with a filter whose object runs read neighbours differently (averaging, median) still runs
// over the whole frame; the arrays beyond the reach are never read (they hold a value no
// computation gives).
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaProfObj.h"
#include "common/TestImages.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterOutsideAccessImage.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/WholeFrameComputations.h"
#include "tests/probes/ReachFilterRows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the folder's tests are compiled as one unit.
namespace tessaro::reach_run_test {
namespace {

constexpr int Width = 64;
constexpr int Height = 48;
constexpr double Poison = -4321.5;

// Raw frame k: a varied surface that warms by k.
CThermoPtr RawFrame(int k)
{
    return test::RawImageOfTemperatures(Width, Height, [k](int x, int y) {
        return 20.0 + k + 0.3 * x + 0.2 * y + 3.0 * std::sin(0.7 * x + k) * std::cos(0.5 * y);
    });
}

// Frame k without values on a diagonal pattern and in a block at the lower left.
CThermoPtr PartlyValuedFrame(int k)
{
    return test::TemperatureImage(
        Width, Height,
        [k](int x, int y) {
            if ((x * 3 + y * 5 + k) % 7 == 0 || (y >= 36 && x < 12))
                return std::numeric_limits<double>::quiet_NaN();
            return 20.0 + k + 0.5 * x + 0.25 * y;
        },
        test::TemperatureArrays::Source);
}

struct ObjectRow
{
    const char* name;
    std::function<std::unique_ptr<AnaObject>(AnaObjectOwner* owner)> make;
    bool coversFrame = false;
};

std::vector<ObjectRow> ObjectRows()
{
    const auto rect = [](QRect r) {
        return [r](AnaObjectOwner* owner) {
            return std::unique_ptr<AnaObject>(new AnaHistObj(owner, -1, AnaHistObj::KindRect, r));
        };
    };
    const auto line = [](QPoint a, QPoint b) {
        return [a, b](AnaObjectOwner* owner) {
            return std::unique_ptr<AnaObject>(
                new AnaProfObj(owner, -1, AnaProfObj::KindLine, std::vector<QPoint>{a, b}));
        };
    };
    return {
        {"rectangle", rect(QRect(10, 10, 40, 8))},
        {"rectangle over the top-left corner", rect(QRect(-5, -4, 20, 12))},
        {"rectangle over the bottom-right corner", rect(QRect(55, 40, 20, 20))},
        {"rectangle one column wide", rect(QRect(0, 5, 1, 30))},
        {"rectangle over the frame", rect(QRect(-2, -2, Width + 4, Height + 4)), true},
        {"ellipse",
         [](AnaObjectOwner* owner) {
             return std::unique_ptr<AnaObject>(
                 new AnaHistObj(owner, -1, AnaHistObj::KindEllipse, QRect(30, 20, 20, 14)));
         }},
        {"line", line({2, 3}, {40, 30})},
        {"line along the edge", line({63, 0}, {50, 47})},
    };
}

// What a pass reads of an object: its pixels in the result array (at a value no computation gives
// elsewhere), its minimum, maximum and average, a profile's values, the rectangle a box line
// scans.
std::vector<double> PassReading(AnaObject& object, const CThermo& thermo)
{
    std::vector<PixelValue> pixels(std::size_t(thermo.PixelCount()), std::numeric_limits<PixelValue>::max());
    dynamic_cast<AnaFilterObject&>(object).CopyPixels(thermo.GetResultArray(), pixels.data(), Width, Height);
    std::vector<double> reading(pixels.size());
    PixelsToDoubles(pixels.data(), pixels.size(), reading.data());
    double statistics[3] = {0.0, 0.0, 0.0};
    object.GetMinMaxAvg(statistics[0], statistics[1], statistics[2]);
    reading.insert(reading.end(), std::begin(statistics), std::end(statistics));
    if (const auto* profile = dynamic_cast<const AnaProfObj*>(&object)) {
        reading.insert(reading.end(), profile->GetValues().begin(), profile->GetValues().end());
    } else if (TrendDataCollectorBoxEnvelope::IsBoxLineObject(&object)) {
        const QRect box = GetAnaObjectBoundingRect(object).intersected(thermo.GetImageRect());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                reading.push_back(FromPixel(thermo.GetResultArray()[y * Width + x]));
    }
    return reading;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ReachRunTest, AnObjectsPixelsEqualTheWholeFrameRunsBitForBit)
{
    QTemporaryDir dir;
    const CString reference(dir.filePath("reference.irt"));
    CString error;
    ASSERT_TRUE(CNorvaly::Save(
        *test::RawImageOfTemperatures(Width, Height, [](int x, int y) { return 1.0 + 0.01 * x * y; }),
        reference, nullptr, error))
        << error.GetString();
    // The classes whose filters compute a pixel from that pixel alone, or read its neighbours the
    // same way for an object as over the frame: the image's list of them runs over the reach.
    const std::set<std::string> reachInImageList = {"emissivity",  "memory exchange", "offset", "subtraction",
                                                    "convolution", "dilation",        "erosion"};
    // Each class alone, and the neighbourhood classes one after another (their borders add up).
    const std::vector<test::ReachFilterRow> rows = test::ReachFilterRows(reference);
    std::vector<std::vector<test::ReachFilterRow>> groups;
    for (const test::ReachFilterRow& row : rows)
        groups.push_back({row});
    std::vector<test::ReachFilterRow> stacked;
    for (const test::ReachFilterRow& row : rows)
        if (std::set<std::string>{"convolution", "dilation", "erosion"}.count(row.name) > 0)
            stacked.push_back(row);
    ASSERT_EQ(stacked.size(), 3u);
    groups.push_back(stacked);
    ThermoDoc document;

    struct FrameKind
    {
        const char* name;
        CThermoPtr (*frame)(int k);
    };
    for (const FrameKind& kind :
         {FrameKind{"raw", RawFrame}, FrameKind{"partly valued", PartlyValuedFrame}}) {
        std::vector<CThermoPtr> frames;
        for (int k = 0; k < 3; ++k)
            frames.push_back(kind.frame(k));
        for (const std::vector<test::ReachFilterRow>& group : groups) {
            std::string groupName;
            bool groupInImageListOverReach = true;
            for (const test::ReachFilterRow& row : group) {
                groupName += (groupName.empty() ? "" : " then ") + std::string(row.name);
                groupInImageListOverReach = groupInImageListOverReach && reachInImageList.count(row.name) > 0;
            }
            const bool emissivityRow = groupName == "emissivity";
            const auto addGroup = [&](AnaFilterList& list) {
                for (const test::ReachFilterRow& row : group)
                    list.Add(row.make(*frames[0]).Get());
            };
            for (const bool inImageList : {true, false}) {
                for (const ObjectRow& objectRow : ObjectRows()) {
                    const std::string what = std::string(kind.name) + ", " + groupName +
                                             (inImageList ? " in the image's list" : " in the object's") +
                                             ", " + objectRow.name;
                    // Each run as a pass makes it: an owner (and so a filter workspace) of its own.
                    AnaObjectOwnerThermoDoc wholeOwner(document, false);
                    AnaObjectOwnerThermoDoc reachOwner(document, false);
                    const std::unique_ptr<AnaObject> wholeObject = objectRow.make(&wholeOwner);
                    const std::unique_ptr<AnaObject> reachObject = objectRow.make(&reachOwner);
                    AnaFilterList wholeList(wholeOwner.GetFilterWorkspace());
                    AnaFilterList reachList(reachOwner.GetFilterWorkspace());
                    for (AnaFilterList* list : {&wholeList, &reachList}) {
                        if (!(inImageList && emissivityRow))
                            list->Add(AnaFilterEmissivity::GetClassInfo()
                                          .CreateForImage(nullptr, nullptr, frames[0].Get(), nullptr)
                                          .Get());
                        if (inImageList)
                            addGroup(*list);
                    }
                    if (!inImageList) {
                        addGroup(*wholeObject->GetFilters());
                        addGroup(*reachObject->GetFilters());
                    }
                    const bool overReach = !inImageList || groupInImageListOverReach;
                    EXPECT_EQ(reachList.ObjectRunsMatchImageRun(), overReach) << what;

                    for (int k = 0; k < 3; ++k) {
                        CRefcountPtr<ThermoPicture> whole = ThermoPicture::CreateFromThermo(
                            frames[std::size_t(k)]->Clone(false, false).Get());
                        FilterOutsideAccessImage wholeAccess(whole->GetThermo());
                        whole->UpdateFilters({wholeObject.get()}, wholeList, wholeAccess, true, 1);

                        CRefcountPtr<ThermoPicture> reach = ThermoPicture::CreateFromThermo(
                            frames[std::size_t(k)]->Clone(false, false).Get());
                        CThermo& thermo = *reach->GetThermo();
                        std::fill_n(thermo.GetWorkingArray(), thermo.PixelCount(), Poison);
                        std::fill_n(thermo.GetResultArray(), thermo.PixelCount(), Poison);
                        FilterOutsideAccessImage reachAccess(&thermo);
                        const std::uint64_t before = WholeFrameComputations::Get();
                        reach->UpdateObjectValues({reachObject.get()}, reachList, reachAccess, 1);
                        if (!objectRow.coversFrame)
                            EXPECT_EQ(WholeFrameComputations::Get() == before, overReach)
                                << what << " frame " << k;

                        const std::vector<double> expected = PassReading(*wholeObject, *whole->GetThermo());
                        const std::vector<double> actual = PassReading(*reachObject, thermo);
                        EXPECT_TRUE(SameBits(actual, expected)) << what << " frame " << k;
                        EXPECT_EQ(std::count(actual.begin(), actual.end(), Poison), 0)
                            << what << " frame " << k;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace tessaro::reach_run_test
