// The document watch: filters that read the measurement of an object are recomputed when that
// object is added, removed or changed, never while a collection loads, and once for any
// measurement when the load ends.
#include "ThermoDocTestSupport.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "common/QtPrinters.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/TestFilterClasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::DocMessageLog;

// A filter that reads the measurement of the object with `index` (any object for mode 1).
CRefcountPtr<test::TestShiftFilter> ReadingFilter(int index)
{
    // Callers pass Get() of a temporary pointer to Add, so the tests count on the filter list
    // keeping a reference of its own after that statement.
    CRefcountPtr<test::TestShiftFilter> filter(new test::TestShiftFilter(test::TestShiftClass()));
    filter->SetMeasurementIndex(index);
    return filter;
}

class ThermoDocWatchTest : public ::testing::Test
{
protected:
    // Both logs are members and already listening here. Tests that count without clearing first
    // therefore rely on this setup sending no ObjectValuesRecomputed.
    void SetUp() override
    {
        // The 10 x 8 size comes back as the expected area when a filter of the whole image is
        // recomputed.
        ASSERT_TRUE(
            m_document.GetImageSequence().AppendImages({test::SizedFrame("a", 10, 8)}, WorkflowKindSequence));
        ASSERT_TRUE(m_document.SelectFrame(0));
    }
    // Counts the recomputes and the dependency notices the watch caused.
    int Recomputes() const { return m_log.Count(AppMsg::ObjectValuesRecomputed); }
    // Gives the objects in the order of arrival. A null entry is a notice that names no object,
    // and it counts as an entry like the others.
    std::vector<const AnaObject*> DependencyNotices() const
    {
        std::vector<const AnaObject*> objects;
        for (const Notice& notice : m_notices.entries)
            if (notice.aspect == ObjectChangeAspect::Dependency)
                objects.push_back(notice.object);
        return objects;
    }

    // The object pointer is not owned; the tests compare it by address.
    struct Notice
    {
        int aspect;
        const AnaObject* object;
    };
    // Records ObjectChanged from whatever sender, including the messages a test sends itself,
    // which is why DependencyNotices filters by aspect.
    struct NoticeLog : AppMessageSubscriber
    {
        NoticeLog() : AppMessageSubscriber(AppMessageList::Normal) { SetEnabled(1); }
        void OnAppMessage(const AppMessage& message) override
        {
            // The type is checked first because DataOf reads the data as that of an ObjectChanged
            // message.
            if (message.type == AppMsg::ObjectChanged)
                entries.push_back({message.param, message.DataOf<AppMsg::ObjectChanged>()});
        }
        std::vector<Notice> entries;
    };

    // Declared before the log, which takes a reference to it: the document is built first and
    // destroyed after the log.
    ThermoDoc m_document;
    DocMessageLog m_log{m_document};
    NoticeLog m_notices;
    test::TestSender m_sender;
};

TEST_F(ThermoDocWatchTest, AnImageFilterThatReadsAnObjectIsRecomputedWhenThatObjectComesOrGoes)
{
    m_document.GetFilters().Add(ReadingFilter(2).Get());
    // Neither object is added to the document; the messages alone tell the watch about them.
    test::FilteredObject read(AnaFamilySpot, 2, QRect(1, 1, 2, 2));
    test::FilteredObject other(AnaFamilySpot, 5, QRect(1, 1, 2, 2));

    // Index 5 is not the index 2 the filter reads.
    m_sender.Send<AppMsg::ObjectAdded>(0, &other);
    EXPECT_EQ(Recomputes(), 0);

    m_sender.Send<AppMsg::ObjectAdded>(0, &read);
    EXPECT_EQ(Recomputes(), 1);
    // The filter belongs to the image, so the whole 10 x 8 frame is recomputed although the spot
    // covers 2 x 2 pixels.
    EXPECT_EQ(m_document.GetLastRecomputedArea(), QRect(0, 0, 10, 8));
    // Exactly one notice, with no object in it, because no object's own filter list is the reader
    // here.
    EXPECT_THAT(DependencyNotices(), ::testing::ElementsAre(nullptr));

    m_sender.Send<AppMsg::ObjectRemoved>(0, &read);
    EXPECT_EQ(Recomputes(), 2);
}

struct AspectCase
{
    int aspect;
    bool recomputes;
};

class ThermoDocWatchAspectTest : public ThermoDocWatchTest, public ::testing::WithParamInterface<AspectCase>
{};

TEST_P(ThermoDocWatchAspectTest, OnlyChangesThatAlterTheMeasurementCauseARecompute)
{
    m_document.GetFilters().Add(ReadingFilter(1).Get());
    test::FilteredObject line(3, 1, QRect(0, 0, 4, 1));

    m_sender.Send<AppMsg::ObjectChanged>(GetParam().aspect, &line);
    EXPECT_EQ(Recomputes(), GetParam().recomputes ? 1 : 0);
}

// Dependency is the aspect of the notices a recompute itself sends, so answering it with another
// recompute would feed on itself.
INSTANTIATE_TEST_SUITE_P(Aspects, ThermoDocWatchAspectTest,
                         ::testing::Values(AspectCase{ObjectChangeAspect::General, true},
                                           AspectCase{ObjectChangeAspect::Shape, true},
                                           AspectCase{ObjectChangeAspect::FiltersOrCorrection, true},
                                           AspectCase{ObjectChangeAspect::Dependency, false},
                                           AspectCase{ObjectChangeAspect::Geometry, false},
                                           AspectCase{ObjectChangeAspect::UndoRestored, true}));

TEST_F(ThermoDocWatchTest, NothingIsRecomputedWhileACollectionLoadsAndOnceWhenItEnds)
{
    m_document.GetFilters().Add(ReadingFilter(1).Get());
    test::FilteredObject spot(AnaFamilySpot, 1, QRect(1, 1, 2, 2));

    // Outside a load, these two messages would each be a reason to recompute; between begin and
    // end they add up to one.
    m_sender.Send(AppMsg::CollectionReadBegin, 0, nullptr);
    m_sender.Send<AppMsg::ObjectAdded>(0, &spot);
    m_sender.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::General, &spot);
    EXPECT_EQ(Recomputes(), 0);

    m_sender.Send(AppMsg::CollectionReadEnd, 0, nullptr);
    EXPECT_EQ(Recomputes(), 1);
}

TEST_F(ThermoDocWatchTest, ObjectsWhoseOwnFiltersReadTheChangedObjectAreRecomputed)
{
    // QRect made from two corner points includes both: 2 to 6 by 2 to 5 is 5 x 4 pixels.
    auto owned = std::make_unique<test::FilteredObject>(AnaFamilyArea, 0, QRect(QPoint(2, 2), QPoint(6, 5)));
    // Kept because the ownership moves to the document below; valid while the document holds the
    // object.
    test::FilteredObject* dependent = owned.get();
    dependent->GetFilters()->Add(ReadingFilter(3).Get());
    m_document.GetAnalysisObjects().Add(std::move(owned));
    // Lies outside the dependent object's rectangle, so the area checked at the end cannot come
    // from this object's own pixels.
    test::FilteredObject read(AnaFamilySpot, 3, QRect(8, 7, 1, 1));
    // Adding the object may send messages of its own; both logs start empty for the change under
    // test.
    m_notices.entries.clear();
    m_log.Clear();

    m_sender.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::Shape, &read);
    EXPECT_EQ(Recomputes(), 1);
    EXPECT_THAT(DependencyNotices(), ::testing::ElementsAre(dependent));
    EXPECT_TRUE(m_document.GetLastRecomputedArea().contains(QRect(QPoint(2, 2), QPoint(6, 5))));
}

} // namespace
} // namespace tessaro
