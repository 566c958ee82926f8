// Where an object's evaluation may change the picture it runs on. A probed document copies back
// only the rectangle an evaluation reports (EvaluateObjectThroughFiltersInPlace's `written`), so
// a filter that wrote outside it would reach the objects measured after it:
// - every filter class that says it keeps to the object's reach writes neither array outside the
//   reported rectangle, for each family of object, at the frame's edges too, in the object's
//   list or the image's, and with a border that the other list adds;
// - a filter that writes outside its object (and does not say it keeps to the reach) makes the
//   whole picture count as written, and the objects measured after it measure as if alone; so
//   do they after an evaluation that wrote outside what was kept and then failed.
#include "corrections/AnaFilterSubtraction.h"
#include "corrections/ThermoDocProbedDataRef.h"
#include "filters/AnaFilterConvolution.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterMemory.h"
#include "filters/AnaFilterTempOffset.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassRegistry.h"
#include "filters/FilterObjectRuns.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/probes/ProbeFixtureDocument.h"
#include "tests/probes/ReachFilterRows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tessaro {
namespace {

using test::FilterFromCommand;
using test::ProbeFixtureDocument;
using test::ReachFilterRow;

// Values no filter computes: every pixel of both arrays different, the two arrays apart.
void FillWithNoise(CThermo& picture)
{
    PixelValue* working = picture.GetWorkingArray();
    PixelValue* result = picture.GetResultArray();
    for (int i = 0; i < picture.PixelCount(); ++i) {
        working[i] = 30.0 + 7.0 * std::sin(0.37 * i) + 0.001 * i;
        result[i] = -50.0 + 5.0 * std::cos(0.23 * i) - 0.002 * i;
    }
}

// Where the filter is placed: in the object's list, the image's, or the object's with a median
// of half size 3 in the image's list (so the run's border is the sum of both lists').
enum class Placement
{
    Own,
    Image,
    OwnWithImageBorder,
};

// The reach is the bounds of the object's pixels (its rectangle's among them) widened by the
// border and clipped to the frame, for each family of object.
TEST(ObjectReach, TheBoundsOfTheObjectsPixelsWidenedByTheBorderAndClippedToTheFrame)
{
    ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    struct Case
    {
        const char* what;
        AnaObject* object;
        int border;
        QRect reach;
    };
    const auto line = [&](QPoint from, QPoint to) {
        return fixture.Add(std::make_unique<AnaProfObj>(fixture.owner, -1, AnaProfObj::KindLine,
                                                        std::vector<QPoint>{from, to}));
    };
    const auto area = [&](int kind, QRect rect) {
        return fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, kind, rect));
    };
    AnaObject* rectangle = area(AnaHistObj::KindRect, QRect(10, 10, 12, 8));
    AnaObject* overEdge = area(AnaHistObj::KindRect, QRect(55, 40, 20, 20));
    AnaObject* ellipse = area(AnaHistObj::KindEllipse, QRect(30, 20, 20, 14));
    AnaObject* falling = line(QPoint(2, 3), QPoint(40, 30));
    AnaObject* rising = line(QPoint(63, 0), QPoint(50, 47));
    AnaObject* spot = fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(20, 21)));
    const QRect frame(0, 0, 64, 48);
    for (const Case& c : {Case{"rectangle", rectangle, 0, QRect(10, 10, 12, 8)},
                          Case{"rectangle, border 2", rectangle, 2, QRect(8, 8, 16, 12)},
                          Case{"rectangle over the edge", overEdge, 0, QRect(55, 40, 9, 8)},
                          Case{"rectangle over the edge, border 3", overEdge, 3, QRect(52, 37, 12, 11)},
                          Case{"ellipse, border 1", ellipse, 1, QRect(29, 19, 22, 16)},
                          Case{"line", falling, 0, QRect(QPoint(2, 3), QPoint(40, 30))},
                          Case{"line, border 4", falling, 4, QRect(QPoint(0, 0), QPoint(44, 34))},
                          Case{"rising line, border 2", rising, 2, QRect(QPoint(48, 0), QPoint(63, 47))},
                          Case{"spot, border 1", spot, 1, QRect(19, 20, 3, 3)}}) {
        c.object->UpdateGeometry(frame);
        EXPECT_EQ(ObjectReach(*c.object, c.border, frame.width(), frame.height()), c.reach) << c.what;
    }
}

TEST(ObjectReach, FiltersThatKeepToTheReachWriteNothingOutsideTheReportedRectangle)
{
    ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    QTemporaryDir dir;
    const CString reference(dir.filePath("reference.irt"));
    CString error;
    ASSERT_TRUE(
        CNorvaly::Save(*test::RawImageOfTemperatures(64, 48, [](int x, int y) { return 1.0 + 0.1 * x * y; }),
                       reference, nullptr, error))
        << error.GetString();

    std::vector<std::pair<std::string, AnaObject*>> objects;
    const auto add = [&](const char* name, auto object) {
        objects.emplace_back(name, fixture.Add(std::move(object)));
    };
    add("spot", std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(20, 21)));
    add("spot in the top-left corner", std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(0, 0)));
    add("spot in the bottom-right corner", std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(63, 47)));
    add("rectangle",
        std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(10, 10, 12, 8)));
    add("rectangle over the edge",
        std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(55, 40, 20, 20)));
    add("ellipse",
        std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindEllipse, QRect(30, 20, 20, 14)));
    add("polygon", std::make_unique<AnaHistObj>(fixture.owner,
                                                std::vector<QPoint>{{5, 30}, {20, 25}, {25, 45}, {8, 44}}));
    add("line", std::make_unique<AnaProfObj>(fixture.owner, -1, AnaProfObj::KindLine,
                                             std::vector<QPoint>{{2, 3}, {40, 30}}));
    add("line along the edge", std::make_unique<AnaProfObj>(fixture.owner, -1, AnaProfObj::KindLine,
                                                            std::vector<QPoint>{{63, 0}, {50, 47}}));

    CThermo& image = *fixture.document.GetThermo();
    FilterOutsideAccessNull access;
    for (const ReachFilterRow& row : test::ReachFilterRows(reference)) {
        for (const Placement placement : {Placement::Own, Placement::Image, Placement::OwnWithImageBorder}) {
            for (const auto& [name, object] : objects) {
                const std::string what = std::string(row.name) + " on the " + name + ", placement " +
                                         std::to_string(int(placement));
                CThermoPtr picture = image.Clone(false, false);
                picture->AllocTemps(true, true);
                FillWithNoise(*picture);
                const std::vector<PixelValue> working(picture->GetWorkingArray(),
                                                      picture->GetWorkingArray() + picture->PixelCount());
                const std::vector<PixelValue> result(picture->GetResultArray(),
                                                     picture->GetResultArray() + picture->PixelCount());

                AnaFilterList imageList;
                AnaFilterList ownList;
                const CRefcountPtr<AnaFilter> filter = row.make(image);
                ASSERT_TRUE(filter) << what;
                ASSERT_TRUE(filter->KeepsToObjectReach()) << what;
                (placement == Placement::Image ? imageList : ownList).Add(filter.Get());
                if (placement == Placement::OwnWithImageBorder)
                    imageList.Add(FilterFromCommand(FilterClassMedian, FilterCommand::MedianSize7).Get());

                QRect written(-1, -1, 1, 1);
                ASSERT_TRUE(EvaluateObjectThroughFiltersInPlace(ownList, *object, imageList, false, *picture,
                                                                access, &written))
                    << what;
                EXPECT_NE(written, picture->GetImageRect()) << what << ": no smaller than the picture";
                int changed = 0;
                int outside = 0;
                for (int y = 0; y < picture->GetHeight(); ++y)
                    for (int x = 0; x < picture->GetWidth(); ++x) {
                        const std::size_t i =
                            std::size_t(y) * std::size_t(picture->GetWidth()) + std::size_t(x);
                        const bool differs = picture->GetWorkingArray()[i] != working[i] ||
                                             picture->GetResultArray()[i] != result[i];
                        changed += differs;
                        if (differs && !written.contains(x, y) && ++outside <= 3)
                            ADD_FAILURE()
                                << what << ": pixel " << x << "," << y << " written outside " << written.x()
                                << "," << written.y() << " " << written.width() << "x" << written.height();
                    }
                EXPECT_GT(changed, 0) << what << ": the filter changed nothing, the case proves nothing";
            }
        }
    }
}

// A filter that, run for an object, writes the whole picture; the failing one then throws, and
// says it keeps to the object's reach, so that only the reach was kept before it ran.
class SpillClass final : public AnaFilter::ClassInfo
{
public:
    SpillClass(const char* key, bool failing) : m_key(key), m_failing(failing) {}
    int GetId() const override { return 1; }
    int GetPriority() const override { return 0; }
    void GetKey(CString& key) const override { key = m_key; }
    CRefcountPtr<AnaFilter> Create(QWidget*, const QRect*, FilterOutsideAccess*) const override;
    bool IsFailing() const { return m_failing; }

private:
    const char* m_key;
    bool m_failing;
};

class SpillFilter final : public AnaFilter
{
public:
    SpillFilter(const SpillClass& info) : AnaFilter(info), m_failing(info.IsFailing()) {}
    void GetName(CString& name) const override { name = "Spill"; }
    bool KeepsToObjectReach() const override { return m_failing; }

protected:
    void ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                      FilterApplyContext&) override
    {
        for (int i = 0; i < width * height; ++i)
            result[i] = working[i] = working[i] + 100.0;
        if (m_failing)
            throw CCustomException("spilt and failed");
    }
    void ApplyToSpot(AnaFilterObject&, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override
    {
        ApplyToImage(working, result, width, height, context);
    }
    void ApplyToArea(AnaFilterObject&, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override
    {
        ApplyToImage(working, result, width, height, context);
    }
    void ApplyToLine(AnaFilterObject&, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override
    {
        ApplyToImage(working, result, width, height, context);
    }

private:
    bool m_failing;
};

CRefcountPtr<AnaFilter> SpillClass::Create(QWidget*, const QRect*, FilterOutsideAccess*) const
{
    return new SpillFilter(*this);
}

std::vector<double> Values(const ThermoProbe& probe)
{
    std::vector<double> values;
    for (const int code : probe.GetType() == ThermoProbeTypePoint
                              ? std::vector<int>{ThermoProbeMeasurementValue}
                              : std::vector<int>{ThermoProbeMeasurementMin, ThermoProbeMeasurementMax,
                                                 ThermoProbeMeasurementAvg}) {
        double value = -1.0;
        EXPECT_TRUE(probe.GetValue(code, value)) << code;
        values.push_back(value);
    }
    return values;
}

// The spilling object sits far from the others, which have no filters and the image none either:
// they read the picture as it is, so had only the spilling object's reach been copied back they
// would read its spill. Likewise after an evaluation that spilt and then failed, although its
// filter said it keeps to the reach.
TEST(ObjectReach, AFilterThatWritesOutsideItsObjectMakesTheWholePictureCountAsWritten)
{
    ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    CThermo& image = *fixture.document.GetThermo();
    // Registered, so that the probed data's clones of the object keep their filter.
    const SpillClass spillClass("spill", false);
    const FilterClassRegistrar registered(spillClass);
    ASSERT_TRUE(registered.IsRegistered());
    AnaHistObj* spilling =
        fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(2, 2, 4, 4)));
    spilling->GetFilters()->Add(spillClass.Create(nullptr, nullptr, nullptr).Get());
    AnaHistObj* area = fixture.Add(
        std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(40, 30, 10, 8)));
    AnaPointObj* spot = fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(20, 40)));
    fixture.document.GetFilters().RemoveAll();

    FilterOutsideAccessNull access;
    QRect written;
    CThermoPtr picture = image.Clone(false, false);
    ASSERT_TRUE(EvaluateObjectThroughFiltersInPlace(*spilling->GetFilters(), *spilling,
                                                    fixture.document.GetFilters(), false, *picture, access,
                                                    &written));
    EXPECT_EQ(written, picture->GetImageRect());

    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    const auto nameOf = [](const AnaObject* object) {
        return CString(IsSpotObject(object) ? "point " : "area ") + object->GetLabelText(false);
    };
    std::vector<std::vector<double>> alone;
    for (const AnaObject* object : {static_cast<AnaObject*>(area), static_cast<AnaObject*>(spot)}) {
        CRefcountPtr<ProbedThermoImage> fresh = CreateProbedThermoDoc(data.Get(), &image, nullptr, 0);
        const ThermoProbe* probe = fresh->FindProbe(nameOf(object));
        ASSERT_NE(probe, nullptr);
        alone.push_back(Values(*probe));
    }
    for (const int flags : {0, ProbedThermoDoc::FlagNoCache}) {
        CRefcountPtr<ProbedThermoImage> probed = CreateProbedThermoDoc(data.Get(), &image, nullptr, flags);
        const ThermoProbe* spillProbe = probed->FindProbe(nameOf(spilling));
        ASSERT_NE(spillProbe, nullptr);
        ASSERT_GT(Values(*spillProbe).front(), 100.0) << "the spill did not run";
        const ThermoProbe* areaProbe = probed->FindProbe(nameOf(area));
        ASSERT_NE(areaProbe, nullptr);
        EXPECT_EQ(Values(*areaProbe), alone[0]) << "flags " << flags;
        ASSERT_NE(probed->FindProbe(nameOf(spilling)), nullptr);
        const ThermoProbe* spotProbe = probed->FindProbe(nameOf(spot));
        ASSERT_NE(spotProbe, nullptr);
        EXPECT_EQ(Values(*spotProbe), alone[1]) << "flags " << flags;
    }

    const SpillClass failingClass("failing spill", true);
    const FilterClassRegistrar failingRegistered(failingClass);
    ASSERT_TRUE(failingRegistered.IsRegistered());
    spilling->GetFilters()->RemoveAll();
    spilling->GetFilters()->Add(failingClass.Create(nullptr, nullptr, nullptr).Get());
    CRefcountPtr<ThermoDocProbedData> failingData(new ThermoDocProbedDataRef(fixture.document, false));
    for (const int flags : {0, ProbedThermoDoc::FlagNoCache}) {
        CRefcountPtr<ProbedThermoImage> probed =
            CreateProbedThermoDoc(failingData.Get(), &image, nullptr, flags);
        // Measured before as well: the picture made again after the failure has none of the
        // values computed for them then.
        for (const AnaObject* object : {static_cast<AnaObject*>(area), static_cast<AnaObject*>(spot)})
            ASSERT_NE(probed->FindProbe(nameOf(object)), nullptr);
        EXPECT_THROW(probed->FindProbe(nameOf(spilling)), CException) << "flags " << flags;
        const ThermoProbe* areaProbe = probed->FindProbe(nameOf(area));
        ASSERT_NE(areaProbe, nullptr);
        EXPECT_EQ(Values(*areaProbe), alone[0]) << "after the failure, flags " << flags;
        const ThermoProbe* spotProbe = probed->FindProbe(nameOf(spot));
        ASSERT_NE(spotProbe, nullptr);
        EXPECT_EQ(Values(*spotProbe), alone[1]) << "after the failure, flags " << flags;
    }
}

} // namespace
} // namespace tessaro
