// The data side of sequence trends: the ordered object set with its value offsets and groups, the
// "Plotting" pass on its own thread with values equal to what the document's objects show, the
// wait box's cancel, a frame that cannot be read, and objects, frames or the collector changing
// during a pass.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "common/TestImages.h"
#include "diagrams/CPeTrendMixed.h"
#include "diagrams/CPeTrendSelectedObjects.h"
#include "diagrams/CPeTrendSourceObjectValue.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "docobjects/AnalysisExtrema.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/RunLater.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/ostrel/CTableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace tessaro {
namespace {

constexpr int Width = 64;
constexpr int Height = 48;
constexpr int FrameCount = 10;

// Frame k: a gradient that warms by k, two hot spots that wander, a cold corner.
CThermoPtr Frame(int k)
{
    return test::RawImageOfTemperatures(Width, Height, [k](int x, int y) {
        if (x == 5 + 4 * k && y == 30)
            return 90.0 + k;
        if (x == 50 - 3 * k && y == 8)
            return 70.0 - k;
        return 20.0 + k + 0.25 * x + 0.1 * y;
    });
}

// A wait box that records the percentages and answers "cancelled" from a percentage on.
class ScriptedWaitBox final : public ImageOpeningWaitBox
{
public:
    ScriptedWaitBox(std::vector<int>& seen, int cancelAt) : m_seen(seen), m_cancelAt(cancelAt) {}
    void BeginWait(const CString& text) override { m_text = text; }
    bool UpdateWait(int percent) override
    {
        m_seen.push_back(percent);
        return m_cancelAt < 0 || percent < m_cancelAt || percent == 100;
    }

private:
    std::vector<int>& m_seen;
    int m_cancelAt;
    CString m_text;
};

// Counts the warnings that name a text.
class WarningCounter final : public SystemLogOutput
{
public:
    explicit WarningCounter(const char* text) : m_text(text) { SystemLog::Instance().SetOutput(this); }
    ~WarningCounter() override { SystemLog::Instance().SetOutput(nullptr); }
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        if (kind == SystemLog::kindWarning && text.Find(m_text) >= 0)
            ++count;
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}
    int count = 0;

private:
    CString m_text;
};

class TrendCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path =
            test::WriteSequenceFile(QDir(folder.path()), "run.irs", test::FrameSequence(FrameCount, Frame));
    }

    void Open()
    {
        CPreloadImageList frames;
        for (const auto& frame : CNorvalySqManager::OpenFrames(path))
            frames.push_back(CPreloadImagePtr(frame));
        ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
        ASSERT_TRUE(document.SelectFrame(0));
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
    }

    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        all.full = true;
        document.UpdateObjects(all, {raw});
        return raw;
    }
    AnaPointObj* AddSpot(QPoint at) { return Add(std::make_unique<AnaPointObj>(owner, -1, at)); }

    // Spots, a spot with its own correction, a line and an area under the document's correction,
    // and the hot spots of rank 0 and 1; every measurement object of the document is trended.
    std::vector<AnaObject*> AddObjectsOfEveryKind()
    {
        CCorrectParameterSet documentSet;
        documentSet.SetEmissivity(0.9);
        EXPECT_TRUE(ThermoDocCorrection(document).Apply(documentSet, 0));
        AddSpot({3, 3});
        AnaPointObj* filtered = AddSpot({40, 20});
        CCorrectParameterSet spotSet;
        spotSet.SetEmissivity(0.7);
        EXPECT_TRUE(ThermoDocCorrection(document, filtered).Apply(spotSet, 0));
        Add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                         std::vector<QPoint>{QPoint(0, 30), QPoint(60, 30)}));
        Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(30, 2, 25, 12)));
        ExtremaState state;
        state.parameters.seek_hot = 1;
        state.parameters.spots_number = 2;
        state.parameters.min_distance = 4;
        document.GetExtension<AnalysisExtrema>()->SetState(state);
        std::vector<AnaObject*> objects;
        CollectMeasurementObjects(owner, objects);
        return objects;
    }

    std::unique_ptr<TrendDataCollectorMultiObject> MakeCollector(const std::vector<AnaObject*>& objects,
                                                                 int cancelAt = -1)
    {
        auto collector = std::make_unique<TrendDataCollectorMultiObject>(document, objects);
        collector->SetWaitBoxFactory(
            [this, cancelAt] { return std::make_unique<ScriptedWaitBox>(percents, cancelAt); });
        return collector;
    }

    QTemporaryDir folder;
    CString path;
    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
    std::vector<int> percents;
};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TrendDataObjectSetTest, OrdersByFamilyAndIndexAndGroupsRunsOfOneKind)
{
    ThermoDoc document;
    AnaObjectOwnerThermoDoc owner(document, true);
    AnaHistObj area(&owner, 0, AnaHistObj::KindRect, QRect(1, 1, 4, 4));
    AnaPointObj spot3(&owner, 2, QPoint(3, 3));
    AnaPointObj spot1(&owner, 0, QPoint(1, 1));
    AnaPointObj spot2(&owner, 1, QPoint(2, 2));
    AnaObject* objects[] = {&area, &spot3, &spot1, &spot2};

    struct Case
    {
        std::vector<AnaObject*> given;
        unsigned valueCount;
        std::vector<int> offsets;
        std::vector<CString> groups;
        std::vector<CString> labels;
    };
    const Case cases[] = {
        {{objects[0], objects[1], objects[2]}, 5, {0, 1, 2}, {"Spots", "Area"}, {"AC", "1"}},
        {{objects[0], objects[1], objects[2], objects[3]}, 6, {0, 1, 2, 3}, {"Spots", "Area"}, {"ABC", "1"}},
        {{objects[2], objects[0]}, 4, {0, 1}, {"Spot", "Area"}, {"A", "1"}},
        {{}, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const TrendDataObjectSet set(c.given);
        EXPECT_EQ(set.GetValueCount(), c.valueCount);
        std::vector<int> offsets;
        for (int position = 0; position < set.GetCount(); ++position)
            offsets.push_back(set.GetValueOffset(position));
        EXPECT_EQ(offsets, c.offsets);
        std::vector<CString> groups, labels;
        set.GetObjectGroups(groups, labels);
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(labels, c.labels);
    }

    // A removed object leaves its entry empty: offsets stay, the run goes on past it.
    TrendDataObjectSet set({&spot1, &spot2, &spot3, &area});
    set.RemoveObject(&spot2);
    EXPECT_EQ(set.GetSourceObject(1), nullptr);
    EXPECT_EQ(set.GetValueCount(1), 0);
    EXPECT_EQ(set.GetValueOffset(3), 3);
    EXPECT_EQ(set.GetValueCount(), 6u);
    std::vector<CString> groups, labels;
    set.GetObjectGroups(groups, labels);
    EXPECT_EQ(groups, (std::vector<CString>{"Spots", "Area"}));
    EXPECT_EQ(labels, (std::vector<CString>{"AC", "1"}));
    EXPECT_DOUBLE_EQ(set.GetFrameValue(3, 2, {1, 2, 3, 4, 5, 6}), 6.0);
    EXPECT_DOUBLE_EQ(set.GetFrameValue(3, 2, {1, 2, 3}), 0.0); // beyond the vector
}

TEST(TrendDataObjectSetTest, NamesAndPlotStylesOfPointsAndAreas)
{
    ThermoDoc document;
    AnaObjectOwnerThermoDoc owner(document, true);
    AnaPointObj spot(&owner, 0, QPoint(1, 1));
    AnaHistObj area(&owner, 1, AnaHistObj::KindRect, QRect(1, 1, 4, 4));
    const TrendDataObjectSet set({&area, &spot});
    struct Case
    {
        int position;
        int value;
        int mode;
        CString name;
        TrendPlotStyle style;
    };
    const Case cases[] = {
        {0, 0, 1, "A", {0x00007FFF, 1.0, 0}}, // spots are labelled by letters
        {0, 0, 0, "A", {0x00007FFF, 1.0, 0}},
        {1, 0, 1, "A2 Min", {BlendTrendColor(0x007FA300, 0x00C04040), 1.4, 0}},
        {1, 1, 0, "2-Max", {BlendTrendColor(0x007FA300, 0x004040C1), 1.4, 0}},
        {1, 2, 0, "2-Avg", {BlendTrendColor(0x007FA300, 0x0040C040), 1.4, 0}},
        {7, 0, 0, "", {0, 1.0, 0}}, // out of range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set.GetValueName(c.position, c.value, c.mode), c.name) << c.position << c.value;
        EXPECT_EQ(set.GetPlotStyle(c.position, c.value), c.style) << c.position << c.value;
    }
    // Channel by channel 0.6 of the point colour and 0.4 of the value colour, truncated.
    EXPECT_EQ(BlendTrendColor(0x00FF0000, 0x000000FF), ColorRef(0x00990066));
    // An area at position 0 keeps the plain value colour.
    EXPECT_EQ(TrendDataObjectSet({&area}).GetPlotStyle(0, 1).colour, ColorRef(0x004040C1));
}

TEST_F(TrendCollectionTest, ValuesEqualTheDocumentsObjectsOnTheSelectedFrameBitForBit)
{
    Open();
    const std::vector<AnaObject*> objects = AddObjectsOfEveryKind();
    ASSERT_EQ(objects.size(), 6u);
    const auto collector = MakeCollector(objects);
    collector->CollectAllFrames();
    EXPECT_TRUE(collector->IsPlotting());
    collector->FinishPlotting();
    EXPECT_FALSE(collector->IsPlotting());
    EXPECT_EQ(percents.back(), 100);

    const TrendDataObjectSet& set = collector->GetSet();
    for (const int frame : {0, FrameCount / 2, FrameCount - 1}) {
        ASSERT_TRUE(document.SelectFrame(frame));
        for (int position = 0; position < set.GetCount(); ++position) {
            AnaObject* source = set.GetSourceObject(position);
            ASSERT_NE(source, nullptr);
            std::vector<double> expected(3);
            if (const auto* spot = dynamic_cast<const AnaPointObj*>(source))
                expected = {spot->GetSpotValue()};
            else
                source->GetMinMaxAvg(expected[0], expected[1], expected[2]);
            for (int j = 0; j < set.GetValueCount(position); ++j) {
                double value = 0.0;
                ASSERT_TRUE(collector->GetValue(frame, position, j, value));
                EXPECT_TRUE(SameBits(value, expected[std::size_t(j)]))
                    << "frame " << frame << " object " << set.GetValueName(position, j, 1).GetString() << ": "
                    << value << " against " << expected[std::size_t(j)];
            }
        }
    }
    // Frames in time order: the table's first column counts them from 1.
    CTableFileCsv table(QChar(','));
    collector->WriteTable(table);
    ASSERT_EQ(table.GetRows().size(), std::size_t(FrameCount + 1));
    for (int frame = 0; frame < FrameCount; ++frame)
        EXPECT_EQ(table.GetRows()[std::size_t(frame + 1)][0], FormatString("%d", frame + 1));
}

// The y values of a curve, frame by frame, as the diagram reads them.
std::vector<double> CurveValues(CPeDiagramSource& source)
{
    std::vector<double> values;
    DiagramPointHandle handle = source.BeginPoints();
    while (handle) {
        double x = 0.0;
        double y = 0.0;
        double y2 = 0.0;
        source.NextValue(&handle, &x, &y, &y2);
        values.push_back(y);
    }
    return values;
}

// The mixed trend of every kind of object, chosen by kind and index as the Trend Objects dialog
// stores it: each curve is one value of its object, and its point at a frame is what the object
// shows with that frame selected.
TEST_F(TrendCollectionTest, AMixedTrendsCurvesAreTheObjectsValuesOnTheSelectedFrameBitForBit)
{
    Open();
    const std::vector<AnaObject*> objects = AddObjectsOfEveryKind();
    ASSERT_EQ(objects.size(), 6u);
    CPeTrendSelectedObjects selection;
    for (AnaObject* object : objects)
        selection.SetValues(CPeTrendSelectedObjects::KeyOf(object), {0, 1, 2});
    CDiagramColorer colorer;
    CPeTrendMixed trend(document, &colorer, false);
    trend.ApplySelection(selection);
    TrendDataCollectorMultiObject* collector = trend.GetCollector();
    ASSERT_NE(collector, nullptr);
    collector->SetWaitBoxFactory([this] { return std::make_unique<ScriptedWaitBox>(percents, -1); });
    collector->CollectAllFrames();
    collector->FinishPlotting();

    // Four spots with one value each, a line and an area with three.
    const std::vector<CPeDiagramSource*> sources = trend.GetSourceList().GetSources();
    ASSERT_EQ(sources.size(), 10u);
    std::vector<std::vector<double>> curves;
    for (CPeDiagramSource* source : sources) {
        curves.push_back(CurveValues(*source));
        ASSERT_EQ(curves.back().size(), std::size_t(FrameCount));
    }
    for (const int frame : {0, FrameCount / 2, FrameCount - 1}) {
        ASSERT_TRUE(document.SelectFrame(frame));
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const auto* curve = dynamic_cast<const CPeTrendSourceObjectValue*>(sources[i]);
            ASSERT_NE(curve, nullptr);
            const AnaObject* object = curve->GetBoundObject();
            std::vector<double> expected(3);
            if (const auto* spot = dynamic_cast<const AnaPointObj*>(object))
                expected = {spot->GetSpotValue()};
            else
                object->GetMinMaxAvg(expected[0], expected[1], expected[2]);
            const double value = curves[i][std::size_t(frame)];
            EXPECT_TRUE(SameBits(value, expected[std::size_t(curve->GetValueIndex())]))
                << "frame " << frame << " curve "
                << collector->GetValueName(curve->GetObjectPosition(), curve->GetValueIndex()).GetString()
                << ": " << value << " against " << expected[std::size_t(curve->GetValueIndex())];
        }
    }
}

TEST_F(TrendCollectionTest, TheUserInterfaceThreadRunsQueuedCallsWhileAFrameIsBeingRead)
{
    Open();
    const auto collector = MakeCollector({AddSpot({3, 3})});
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false;
    bool released = false;
    collector->SetPictureReader([&](FramePictureSnapshot& snapshot, int frame) {
        {
            std::unique_lock lock(mutex);
            reading = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        }
        return snapshot.CreatePicture(frame, NorvalyLoadContext{});
    });
    collector->CollectAllFrames();
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reading; });
    }
    // The reader is held: queued calls still run, and readers get no value yet.
    bool ran = false;
    ASSERT_TRUE(RunLater::Instance()->Post([&ran] { ran = true; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(collector->IsPlotting());
    EXPECT_EQ(collector->GetFrameValues(0), nullptr);
    {
        std::scoped_lock lock(mutex);
        released = true;
    }
    changed.notify_all();
    collector->FinishPlotting();
    ASSERT_NE(collector->GetFrameValues(FrameCount - 1), nullptr);
}

TEST_F(TrendCollectionTest, CancellingAfterFrameFourEndsValuesTableAndStatisticsThere)
{
    Open();
    AnaPointObj* spot = AddSpot({10, 10});
    const auto collector = MakeCollector({spot}, 40); // 40 percent: after frame 4 of 10
    collector->CollectAllFrames();
    collector->FinishPlotting();
    for (int frame = 0; frame < FrameCount; ++frame)
        EXPECT_EQ(collector->GetFrameValues(frame) != nullptr, frame <= 4) << frame;

    CTableFileCsv table(QChar(','));
    collector->WriteTable(table);
    ASSERT_EQ(table.GetRows().size(), 6u); // header and frames 1 to 5
    EXPECT_EQ(table.GetRows().back()[0], CString("5"));

    double minimum = 0, maximum = 0, average = 0;
    ASSERT_TRUE(collector->GetStatistics(0, 0, minimum, maximum, average));
    double first = 0, last = 0, sum = 0;
    for (int frame = 0; frame <= 4; ++frame) {
        double value = 0;
        ASSERT_TRUE(collector->GetValue(frame, 0, 0, value));
        (frame == 0 ? first : last) = value;
        sum += value;
    }
    EXPECT_DOUBLE_EQ(minimum, first); // the scene warms frame by frame
    EXPECT_DOUBLE_EQ(maximum, last);
    EXPECT_DOUBLE_EQ(average, sum / 5);

    // A change of the values starts a new pass, which clears the marks.
    EXPECT_EQ(collector->OnSourceChange(1), 1);
    collector->SetWaitBoxFactory(nullptr);
    collector->CollectAllFrames();
    collector->FinishPlotting();
    EXPECT_NE(collector->GetFrameValues(FrameCount - 1), nullptr);
}

TEST_F(TrendCollectionTest, AnUnreadableFrameIsAGapNamedOnceAndLeftOutOfStatistics)
{
    test::DamageSequenceFrame(path, 3);
    Open();
    AnaPointObj* spot = AddSpot({10, 10});
    const WarningCounter warnings("cannot be read; the trend");
    const auto collector = MakeCollector({spot});
    collector->CollectAllFrames();
    collector->FinishPlotting();
    EXPECT_EQ(collector->GetFrameValues(3), nullptr);
    EXPECT_NE(collector->GetFrameValues(4), nullptr);
    EXPECT_EQ(collector->GetFrameValues(3), nullptr); // asked again: still a gap, named once
    EXPECT_EQ(warnings.count, 1);

    CTableFileCsv table(QChar(','));
    collector->WriteTable(table);
    ASSERT_EQ(table.GetRows().size(), std::size_t(FrameCount + 1));
    EXPECT_EQ(table.GetRows()[4].back(), CString()); // frame 4 (index 3): an empty cell
    EXPECT_FALSE(table.GetRows()[5].back().IsEmpty());

    double minimum = 0, maximum = 0, average = 0, sum = 0;
    ASSERT_TRUE(collector->GetStatistics(0, 0, minimum, maximum, average));
    for (int frame = 0; frame < FrameCount; ++frame) {
        double value = 0;
        if (collector->GetValue(frame, 0, 0, value))
            sum += value;
    }
    EXPECT_DOUBLE_EQ(average, sum / (FrameCount - 1));
}

TEST_F(TrendCollectionTest, ObjectsFramesAndTheCollectorMayChangeWhileAPassRuns)
{
    Open();
    AnaPointObj* spot = AddSpot({10, 10});
    std::vector<double> undisturbed;
    {
        auto reference = MakeCollector({spot});
        reference->CollectAllFrames();
        reference->FinishPlotting();
        for (int frame = 0; frame < FrameCount; ++frame) {
            double value = 0.0;
            ASSERT_TRUE(reference->GetValue(frame, 0, 0, value)) << frame;
            undisturbed.push_back(value);
        }
    }
    std::mutex mutex;
    std::condition_variable changed;
    int reads = 0;
    bool released = false;
    auto holdAfterFirst = [&](FramePictureSnapshot& snapshot, int frame) {
        {
            std::unique_lock lock(mutex);
            ++reads;
            changed.notify_all();
            changed.wait(lock, [&] { return released || reads == 1; });
        }
        return snapshot.CreatePicture(frame, NorvalyLoadContext{});
    };
    auto waitForSecondRead = [&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reads >= 2; });
    };
    auto release = [&] {
        {
            std::scoped_lock lock(mutex);
            released = true;
        }
        changed.notify_all();
    };

    // The spot renumbered as a hot spot while the pass holds a frame: the pass measures the spot
    // as it was when it began, at its place on every frame.
    auto collector = MakeCollector({spot});
    collector->SetPictureReader(holdAfterFirst);
    collector->CollectAllFrames();
    waitForSecondRead();
    const int index = spot->GetIndex();
    spot->SetIndex(AnaHotSpotIndexBase);
    release();
    collector->FinishPlotting();
    spot->SetIndex(index);
    for (int frame = 0; frame < FrameCount; ++frame) {
        double value = 0.0;
        ASSERT_TRUE(collector->GetValue(frame, 0, 0, value)) << frame;
        EXPECT_EQ(value, undisturbed[std::size_t(frame)]) << frame;
    }

    // Frames removed while the pass holds a frame: the pass goes on over its own references, and
    // values land only on frames still at their place.
    reads = 0;
    released = false;
    collector = MakeCollector({spot});
    collector->SetPictureReader(holdAfterFirst);
    collector->CollectAllFrames();
    waitForSecondRead();
    document.GetImageSequence().RemoveImages(0, 4);
    release();
    collector->FinishPlotting();
    ASSERT_EQ(document.GetImageSequence().GetCount(), FrameCount - 5);
    ASSERT_NE(collector->GetFrameValues(0), nullptr);

    // A collector closed while its pass holds a frame cancels and joins it before its records go.
    reads = 0;
    released = false;
    collector = MakeCollector({spot});
    collector->SetPictureReader(holdAfterFirst);
    collector->CollectAllFrames();
    waitForSecondRead();
    const int slot = collector->GetDataSlot();
    std::thread releaser([&] { release(); });
    collector.reset();
    releaser.join();
    for (int frame = 0; frame < document.GetImageSequence().GetCount(); ++frame)
        EXPECT_EQ(document.GetImageSequence().GetFrameData(frame, slot), nullptr);
    QCoreApplication::processEvents(); // queued deliveries of the closed pass are dropped
}

} // namespace
} // namespace tessaro
