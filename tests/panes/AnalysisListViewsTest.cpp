// The Analysis Objects pane: its spots, lines and areas lists follow the document through the bus
// (a table of messages and the rows expected after each), show values and differences, order the
// automatic spots after the ordinary ones, bring the tab of a new object to the front, make the
// object of a selected row current, and copy and export their rows.
#include "document/ThermoViewTestSupport.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaRectObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "common/ManualTickSource.h"
#include "common/QtPrinters.h"
#include "panes/CAnaAreasView.h"
#include "panes/CAnaLinesView.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CEntryGridExporter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessaro {
namespace {

// Objects of the three listed families with values the test sets.
template <class Base>
class Valued : public Base
{
public:
    // The value comes first and everything after it goes unchanged to the base's constructor, so
    // one template serves bases with different constructor arguments.
    template <class... Args>
    explicit Valued(double value, Args&&... args) : Base(std::forward<Args>(args)...), value(value)
    {}
    // The minimum and maximum lie 1 below and above the average, so a test can tell the columns
    // apart: a value of 40 gives 39, 41 and 40.
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override
    {
        minimum = value - 1.0;
        maximum = value + 1.0;
        average = value;
    }
    // `this->` is needed because SetConnected comes from a base that is a template parameter. The
    // tests announce links themselves with ObjectsLinked.
    bool Connect(AnaObject* other, bool connect) override { return this->SetConnected(other, connect); }
    double value;
};

class TestSpot : public AnaObject
{
public:
    TestSpot(int index, const QRect& rect) : AnaObject(nullptr, index, 1, rect) {}
    // Automatic hot spots are numbered on their own, as the spot class numbers them.
    AnaOrderKey GetOrderKey() const override
    {
        // Indices from AnaHotSpotIndexBase on form a second group within the spot family. It sorts
        // after the ordinary group, 0, and has its own numbering, so removing an ordinary spot
        // does not renumber a hot one.
        return {AnaFamilySpot, GetIndex() >= AnaHotSpotIndexBase ? AnaHotSpotIndexBase : 0};
    }
};
using Spot = Valued<TestSpot>;
using Line = Valued<AnaLineObj>;
using Area = Valued<AnaRectObj>;

class AnalysisListViewsTest : public test::ImageWindowFixture
{
protected:
    void SetUp() override
    {
        OpenImage();
        m_pane = std::make_unique<CAnalysisView>();
        m_pane->resize(400, 300);
    }
    void TearDown() override
    {
        // The pane's lists follow the document, so the pane has to go before the base fixture
        // takes the document down.
        m_pane.reset();
        test::ImageWindowFixture::TearDown();
    }

    AnalysisObjects& Objects() { return m_document->GetAnalysisObjects(); }
    template <int Type>
    void Send(int param, AnaObject* object)
    {
        m_document->Send<Type>(param, object, m_document.get());
    }
    // Adds the object to the collection and announces it as the collection's callers do.
    template <class Object>
    Object* Add(std::unique_ptr<Object> object, int param = 0)
    {
        // The raw pointer is taken before the move empties `object`. The collection owns the
        // object from then on, and the caller may use the pointer only until the object is
        // removed.
        Object* raw = object.get();
        Objects().Add(std::move(object));
        // Sent after the object is in the collection, so the lists find it there when they react.
        // A `param` of 1 says that more objects of the same run follow; 0 marks a single object or
        // the last of a run.
        Send<AppMsg::ObjectAdded>(param, raw);
        return raw;
    }
    // Takes the spots view, yet the lines and areas lists are passed as well, since they derive
    // from it. Column 0 holds the object's number or, for a connection, both numbers.
    static std::vector<std::string> Rows(const CAnaSpotsView& list, int column = 0)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetRowCount(); ++row)
            rows.push_back(list.GetCellText(row, column).GetString());
        return rows;
    }

    std::unique_ptr<CAnalysisView> m_pane;
};

// One message or group of messages with the rows expected in all three lists afterwards, so a
// message that reaches the wrong list is noticed too.
struct MessageStep
{
    const char* what;
    std::function<void()> act;
    std::vector<std::string> spots;
    std::vector<std::string> lines;
    std::vector<std::string> areas;
};

TEST_F(AnalysisListViewsTest, ListsFollowTheObjectMessages)
{
    CAnaSpotsView& spots = *m_pane->GetSpotsView();
    CAnaLinesView& lines = *m_pane->GetLinesView();
    CAnaAreasView& areas = *m_pane->GetAreasView();
    // The steps capture these pointers by reference and fill them in as they run, so each step
    // relies on the ones before it and the order of the table matters.
    Spot* a = nullptr;
    Spot* b = nullptr;
    Spot* hot = nullptr;
    Line* line = nullptr;
    Area* area = nullptr;
    // Labels count from one while indices count from zero, so the first automatic hot spot reads
    // as the base plus 1.
    const std::string hotLabel = std::to_string(AnaHotSpotIndexBase + 1);

    const MessageStep steps[] = {
        {"27: a spot is added",
         [&] { a = Add(std::make_unique<Spot>(30.0, -1, QRect(10, 10, 1, 1))); },
         {"1"},
         {},
         {}},
        {"27 in a batch: an automatic hot spot before an ordinary spot, listed after it",
         [&] {
             // The 1 keeps the run open and the ordinary spot after it closes it. The hot spot
             // arrives first but must still be listed last.
             hot = Add(std::make_unique<Spot>(50.0, AnaHotSpotIndexBase, QRect(5, 5, 1, 1)), 1);
             b = Add(std::make_unique<Spot>(20.0, -1, QRect(20, 20, 1, 1)));
         },
         {"1", "2", hotLabel},
         {},
         {}},
        {"27: a line and an area go to their own lists",
         [&] {
             line = Add(std::make_unique<Line>(40.0, nullptr, -1, 3, std::vector<QPoint>{{1, 1}, {30, 30}}));
             area = Add(std::make_unique<Area>(25.0, nullptr, -1, 8, QRect(40, 40, 20, 10)));
         },
         {"1", "2", hotLabel},
         {"1"},
         {"1"}},
        {"37 twice: two spots linked give a connection row",
         [&] {
             // Connect changes the objects only; the list learns of the link from the pair of
             // messages, 0 for the first end and 1 for the second, and makes one row from the two.
             a->Connect(b, true);
             Send<AppMsg::ObjectsLinked>(0, a);
             Send<AppMsg::ObjectsLinked>(1, b);
         },
         {"1", "2", hotLabel, "1 - 2"},
         {"1"},
         {"1"}},
        {"37 of a line does not reach the spots list",
         [&] {
             // The line is named as both ends and was not connected to anything, so the row "1 -
             // 1" comes from the messages alone.
             Send<AppMsg::ObjectsLinked>(0, line);
             Send<AppMsg::ObjectsLinked>(1, line);
         },
         {"1", "2", hotLabel, "1 - 2"},
         {"1", "1 - 1"},
         {"1"}},
        {"38 twice: unlinked, the connection rows go",
         [&] {
             // The spots are unlinked and announced in the same way, and the line's pair of
             // messages takes away the "1 - 1" row from the step before.
             a->Connect(b, false);
             Send<AppMsg::ObjectsUnlinked>(0, a);
             Send<AppMsg::ObjectsUnlinked>(1, b);
             Send<AppMsg::ObjectsUnlinked>(0, line);
             Send<AppMsg::ObjectsUnlinked>(1, line);
         },
         {"1", "2", hotLabel},
         {"1"},
         {"1"}},
        {"31, 33, 32: removing spot 1 removes its rows and the renumbered spot 2 reads 1",
         [&] {
             // The spots are linked again so that the removal has a connection row to take along.
             // Remove sends its own messages, which is why no Send follows; the hot spot keeps its
             // label while spot 2 becomes 1.
             a->Connect(b, true);
             Send<AppMsg::ObjectsLinked>(0, a);
             Send<AppMsg::ObjectsLinked>(1, b);
             Objects().Remove(a, true, true);
             a = nullptr;
         },
         {"1", hotLabel},
         {"1"},
         {"1"}},
        {"26: the content is reset", [&] { m_document->Send(AppMsg::ContentReset, 0, nullptr); }, {}, {}, {}},
    };
    // The expectations do not stop the loop. The steps build on each other, so after a failure the
    // first one reported is the one to look at.
    for (const MessageStep& step : steps) {
        step.act();
        EXPECT_EQ(Rows(spots), step.spots) << step.what;
        EXPECT_EQ(Rows(lines), step.lines) << step.what;
        EXPECT_EQ(Rows(areas), step.areas) << step.what;
    }
}

TEST_F(AnalysisListViewsTest, ChangesOfTheCurrentObjectUpdateItsRow)
{
    CAnaSpotsView& spots = *m_pane->GetSpotsView();
    Spot* a = Add(std::make_unique<Spot>(30.0, -1, QRect(10, 10, 1, 1)));
    Spot* b = Add(std::make_unique<Spot>(20.0, -1, QRect(20, 20, 1, 1)));
    const CString before = spots.GetCellText(0, 1);
    a->value = 35.0;
    Send<AppMsg::ObjectChanged>(0, a);
    // The changed value is in the object already, but the row is refreshed only for the current
    // object, so the old text has to stay.
    EXPECT_EQ(spots.GetCellText(0, 1), before) << "28 of an object that is not current";
    Objects().SetCurrentObject(a, true, true); // 30
    EXPECT_EQ(spots.GetSelectedRow(), 0);
    Send<AppMsg::ObjectChanged>(0, a);
    EXPECT_NE(spots.GetCellText(0, 1), before);
    // Asking by row gives the text the list shows, asking by entry gives the text for the object's
    // present value; equality means the row is up to date.
    EXPECT_EQ(spots.GetCellText(0, 1), spots.GetCellText(AnaListEntry{a, nullptr}, 1));
    a->value = 36.0;
    Send<AppMsg::ObjectDragging>(1, a); // 29
    EXPECT_EQ(spots.GetCellText(0, 1), spots.GetCellText(AnaListEntry{a, nullptr}, 1));
    Objects().SetCurrentObject(b, true, true);
    EXPECT_EQ(spots.GetSelectedRow(), 1);
}

// A sequence playing sends new pictures faster than the lists refresh: the values follow at most
// once per interval, and the last picture's values are shown once the interval has passed, also
// when no picture follows it (a sequence stopped right after a refresh).
TEST_F(AnalysisListViewsTest, NewPicturesRefreshTheValuesAtMostOncePerIntervalAndTheLastAlways)
{
    CAnaSpotsView& spots = *m_pane->GetSpotsView();
    test::ManualTickSource ticks;
    // With this source time moves only through Advance, so the interval can be tested without
    // waiting and without depending on the machine's speed.
    spots.SetTickSource(ticks);
    Spot* a = Add(std::make_unique<Spot>(30.0, -1, QRect(10, 10, 1, 1)));
    const auto shown = [&] { return spots.GetCellText(0, 1); };
    const auto expected = [&] { return spots.GetCellText(AnaListEntry{a, nullptr}, 1); };
    const auto newPicture = [&](double value) {
        a->value = value;
        m_document->Send(AppMsg::NewCurrentPicture, 0, nullptr);
    };

    // Moves past any interval begun by adding the spot, so the first picture is shown at once.
    ticks.Advance(std::chrono::milliseconds(CAnaSpotsView::kRefreshIntervalMs + 1));
    newPicture(31.0);
    EXPECT_EQ(shown(), expected());
    const CString first = shown();
    // 60 ms is still inside the interval, so the picture with 32 is only owed. The later 41 ms
    // make 101 since the last refresh, which is past it.
    ticks.Advance(std::chrono::milliseconds(60));
    newPicture(32.0);
    EXPECT_EQ(shown(), first) << "within the interval";
    EXPECT_TRUE(spots.GetPictureRefresh().IsTimerArmed());
    ticks.Advance(std::chrono::milliseconds(41));
    // Moving the manual time forward does not fire the real timer, so the test calls its handler
    // directly.
    spots.GetPictureRefresh().ShowOwed(); // the timer's handler
    EXPECT_EQ(shown(), expected()) << "the last picture once the interval has passed";
    EXPECT_NE(shown(), first);

    ticks.Advance(std::chrono::milliseconds(10));
    newPicture(33.0);
    // The picture with 33 came 10 ms after a refresh and is still owed. The reset has to drop that
    // debt, or the timer would later refresh rows whose document content is gone.
    m_document->Send(AppMsg::ContentReset, 0, nullptr);
    EXPECT_FALSE(spots.GetPictureRefresh().IsOwed()) << "nothing is owed once the document is gone";
}

// Each selection lays out every row of the list again: a run of added objects moves the current
// row a fixed number of times, however long the run, and ends on its last object's row. Removing
// a run of linked spots takes their connection rows with them.
TEST_F(AnalysisListViewsTest, ARunOfAddedObjectsMovesTheCurrentRowOnceForTheRun)
{
    CAnaSpotsView& spots = *m_pane->GetSpotsView();
    int moves = 0;
    QObject::connect(spots.selectionModel(), &QItemSelectionModel::currentChanged, [&] { ++moves; });
    std::vector<AnaObject*> added;
    // Both lengths have the same limit of 2 moves, which shows that the count does not grow with
    // the run. The objects accumulate, so the second pass ends with 110 rows.
    for (const int count : {10, 100}) {
        moves = 0;
        for (int i = 0; i < count; ++i)
            added.push_back(Add(std::make_unique<Spot>(20.0 + i, -1, QRect(i % 50, i / 50, 1, 1)),
                                i + 1 < count ? 1 : 0));
        EXPECT_LE(moves, 2) << count << " objects in one run";
        ASSERT_EQ(spots.GetRowCount(), static_cast<int>(added.size()));
        EXPECT_EQ(spots.GetSelectedRow(), spots.GetRowCount() - 1);
        EXPECT_EQ(spots.GetEntries().back().object, added.back());
    }

    // Spot 1 linked to spots 2 and 3, spot 4 to spot 1; a run removes spots 1 and 3.
    for (const int to : {1, 2})
        added[0]->Connect(added[static_cast<std::size_t>(to)], true);
    // Together with the links to spots 2 and 3 this makes three connections, each with spot 1 at
    // one end, and 110 + 3 = 113 rows.
    added[3]->Connect(added[0], true);
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{3, 0}}) {
        Send<AppMsg::ObjectsLinked>(0, added[static_cast<std::size_t>(from)]);
        Send<AppMsg::ObjectsLinked>(1, added[static_cast<std::size_t>(to)]);
    }
    ASSERT_EQ(spots.GetRowCount(), static_cast<int>(added.size()) + 3);
    Objects().RemoveRange({added[0], added[2]}, true);
    // Two spots go and 108 remain. All three connections touched spot 1, so no connection row may
    // be left.
    EXPECT_EQ(spots.GetRowCount(), static_cast<int>(added.size()) - 2);
    for (const AnaListEntry& entry : spots.GetEntries())
        EXPECT_FALSE(entry.IsConnection());
    Objects().RemoveRange(std::vector<AnaObject*>(added.begin() + 4, added.end()), true);
    // From the first four only spots 2 and 4 are left, and they are renumbered to 1 and 2.
    EXPECT_EQ(Rows(spots), (std::vector<std::string>{"1", "2"}));
}

// A run of removals that takes the current row moves it a fixed number of times for the run, not
// once per removed row; as before, the list ends without a selection, since the document's current
// object went with the run.
TEST_F(AnalysisListViewsTest, ARunOfRemovalsMovesTheCurrentRowAFixedNumberOfTimes)
{
    CAnaSpotsView& spots = *m_pane->GetSpotsView();
    std::vector<AnaObject*> added;
    for (int i = 0; i < 120; ++i)
        added.push_back(
            Add(std::make_unique<Spot>(20.0, -1, QRect(i % 50, i / 50, 1, 1)), i + 1 < 120 ? 1 : 0));
    spots.CEntryGrid::SelectRow(5, true);
    // Selecting a row makes its object the document's current one, and the test depends on it: the
    // run removed below has to contain the current object.
    ASSERT_EQ(Objects().GetCurrentObject(), added[5]);
    int moves = 0;
    QObject::connect(spots.selectionModel(), &QItemSelectionModel::currentChanged, [&] { ++moves; });
    // Removes objects 5 to 104, 100 of 120. The current one is the first of them; 20 rows remain
    // and row 5 now shows object 105.
    Objects().RemoveRange(std::vector<AnaObject*>(added.begin() + 5, added.begin() + 105), true);
    EXPECT_LE(moves, 4) << "100 rows removed";
    EXPECT_EQ(spots.GetSelectedRow(), -1);
    ASSERT_EQ(spots.GetRowCount(), 20);
    EXPECT_EQ(spots.GetEntries()[5].object, added[105]);

    // The same with the current row at the other end: row 19 is object 119, the last of the 15
    // removed next, which leaves objects 0 to 4.
    spots.CEntryGrid::SelectRow(19, true);
    Objects().RemoveRange(std::vector<AnaObject*>(added.begin() + 105, added.end()), true);
    EXPECT_EQ(spots.GetSelectedRow(), -1);
    ASSERT_EQ(spots.GetRowCount(), 5);
    EXPECT_EQ(spots.GetEntries().back().object, added[4]);
}

TEST_F(AnalysisListViewsTest, ConnectionRowsShowDifferences)
{
    CAnaSpotsView& spots = *m_pane->GetSpotsView();
    CAnaLinesView& lines = *m_pane->GetLinesView();
    Spot* a = Add(std::make_unique<Spot>(30.0, -1, QRect(10, 10, 1, 1)));
    Spot* b = Add(std::make_unique<Spot>(20.5, -1, QRect(20, 20, 1, 1)));
    a->Connect(b, true);
    Send<AppMsg::ObjectsLinked>(0, a);
    Send<AppMsg::ObjectsLinked>(1, b);
    ASSERT_EQ(spots.GetRowCount(), 3);
    // A connection row shows the first object's value minus the second's: 30.0 - 20.5 = 9.5.
    EXPECT_EQ(spots.GetCellText(2, 1), "9.5");
    b->value = NoValue;
    // The value was changed without a message, so the list has to be told to read it again. With
    // one end missing, the difference must read as no value and not as a result computed with the
    // marker.
    spots.RefreshAll();
    EXPECT_EQ(spots.GetCellText(2, 1), T2SU(nullptr, NoValue, -1, true));

    Line* first = Add(std::make_unique<Line>(40.0, nullptr, -1, 3, std::vector<QPoint>{{1, 1}, {30, 30}}));
    Line* second = Add(std::make_unique<Line>(45.0, nullptr, -1, 3, std::vector<QPoint>{{1, 5}, {30, 35}}));
    first->Connect(second, true);
    Send<AppMsg::ObjectsLinked>(0, first);
    Send<AppMsg::ObjectsLinked>(1, second);
    ASSERT_EQ(lines.GetRowCount(), 3);
    EXPECT_EQ(lines.GetCellText(2, 0), "1 - 2");
    // 40 - 45 = -5 in all three columns, because the spread of 1 around the average is the same
    // for both lines and cancels out.
    EXPECT_EQ(lines.GetCellText(2, 1), "-5.0");
    EXPECT_EQ(lines.GetCellText(2, 2), "-5.0");
    EXPECT_EQ(lines.GetCellText(2, 3), "-5.0");
    // Column 2 is the maximum, 40 + 1 = 41, so an ordinary row still shows its own value beside
    // the differences.
    EXPECT_EQ(lines.GetCellText(0, 2), T2SU(nullptr, 41.0, -1, true));
}

TEST_F(AnalysisListViewsTest, ANewObjectBringsItsTabToTheFrontUnlessACollectionIsRead)
{
    QTabWidget& tabs = *m_pane->GetTabControl();
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.currentIndex(), 0);
    Add(std::make_unique<Line>(40.0, nullptr, -1, 3, std::vector<QPoint>{{1, 1}, {30, 30}}));
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(m_pane->GetLinesView()->GetSelectedRow(), 0) << "the new row is selected";
    // Between the begin and end messages new objects are still added but leave the front tab
    // alone; the first one after the end switches tabs again.
    m_document->Send(AppMsg::CollectionReadBegin, 0, nullptr);
    Add(std::make_unique<Area>(25.0, nullptr, -1, 8, QRect(40, 40, 20, 10)));
    EXPECT_EQ(tabs.currentIndex(), 1);
    m_document->Send(AppMsg::CollectionReadEnd, 0, nullptr);
    Add(std::make_unique<Area>(25.0, nullptr, -1, 8, QRect(60, 40, 20, 10)));
    EXPECT_EQ(tabs.currentIndex(), 2);
}

TEST_F(AnalysisListViewsTest, SelectingARowMakesItsObjectCurrentAndScrollsToIt)
{
    Spot* a = Add(std::make_unique<Spot>(30.0, -1, QRect(2, 2, 1, 1)));
    // Near the bottom right corner, so that at 1000 percent with the view scrolled to the origin
    // the spot is out of sight and only scrolling can bring it in.
    const QRect far(Picture().GetWidth() - 4, Picture().GetHeight() - 4, 1, 1);
    Spot* b = Add(std::make_unique<Spot>(20.0, -1, far));
    // Spot 1 is made current first, so that selecting row 1 later is a real change and not a
    // repeat of what adding the spot had already selected.
    Objects().SetCurrentObject(a, true, true);
    ASSERT_EQ(m_pane->GetSpotsView()->GetSelectedRow(), 0);
    Zoom().SetZoomPercent(1000);
    m_view->ScrollToPosition({0, 0});
    CAnaSpotsView& spots = *m_pane->GetSpotsView();
    spots.CEntryGrid::SelectRow(1, true);
    EXPECT_EQ(Objects().GetCurrentObject(), b);
    const QRect shown = m_view->View2Client(m_view->GetObjectViewRect(*b));
    EXPECT_TRUE(m_view->GetViewportRect().contains(shown.center()));
}

TEST_F(AnalysisListViewsTest, ListsAreFilledFromAnOpenDocument)
{
    Add(std::make_unique<Spot>(30.0, -1, QRect(2, 2, 1, 1)));
    Spot* b = Add(std::make_unique<Spot>(20.0, -1, QRect(4, 4, 1, 1)));
    // Linked without a message, so the pane built next can know of the connection only by reading
    // the objects themselves.
    Objects().GetObjects().front()->Connect(b, true);
    CAnalysisView later;
    EXPECT_EQ(Rows(*later.GetSpotsView()), (std::vector<std::string>{"1", "2", "1 - 2"}));
    EXPECT_EQ(later.GetSpotsView()->GetDocument(), m_document.get());
}

TEST_F(AnalysisListViewsTest, RowsAreCopiedAndExportedAsTables)
{
    Add(std::make_unique<Spot>(30.0, -1, QRect(2, 2, 1, 1)));
    Add(std::make_unique<Spot>(20.0, -1, QRect(4, 4, 1, 1)));
    CAnaSpotsView& spots = *m_pane->GetSpotsView();
    // Text left from an earlier copy could otherwise satisfy the checks below.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(spots.CopyRowsAsText());
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Spot"))) << text.toStdString();
    EXPECT_TRUE(text.contains(spots.GetCellText(1, 1).toQString())) << text.toStdString();

    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("spots.csv")));
    CEntryGridExporter exporter(96, spots);
    CString error;
    ASSERT_TRUE(exporter.ExportToFile(8, path, error)) << error.GetString();
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    // Three line ends are the header and one line for each of the two spots.
    EXPECT_EQ(csv.count(QLatin1Char('\n')), 3) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Emis."))) << csv.toStdString();
    // The context menu offers Copy, Copy Picture and Export.
    const auto& items = spots.GetContextMenuItems();
    // This has to stop the test when it fails, because the checks below index into the list up to
    // entry 3.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, ID_EDIT_COPY);
    EXPECT_EQ(items[1].id, ID_EDIT_COPY_PICTURE);
    EXPECT_EQ(items[3].id, ID_EDIT_EXPORT);
}

TEST_F(AnalysisListViewsTest, TheAreaHeaderFollowsTheCoordinateUnit)
{
    CAnaAreasView& areas = *m_pane->GetAreasView();
    // The two bytes C2 B2 are the superscript two in UTF-8.
    EXPECT_EQ(areas.GetColumnTitle(CAnaAreasView::AreaColumn), CString("Area px\xC2\xB2"));
    // A ruler calibrates the document in metres: the values turn to m², and so does the header.
    ASSERT_TRUE(
        m_document->GetCoordinateSystem().SetCoordinateSystem(0.01, 0.01, CCoordinateSystem::unitMeter));
    // No refresh is called in between: the title has to follow the coordinate system by itself,
    // here to metres and below back to pixels.
    EXPECT_EQ(areas.GetColumnTitle(CAnaAreasView::AreaColumn), CString("Area m\xC2\xB2"));
    m_document->GetCoordinateSystem().SetAutoCoordinateSystem();
    EXPECT_EQ(areas.GetColumnTitle(CAnaAreasView::AreaColumn), CString("Area px\xC2\xB2"));
}

} // namespace
} // namespace tessaro
