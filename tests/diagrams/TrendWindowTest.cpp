// The sequence trend base and the area trend over a sequence: the frame and time axes (absolute
// and relative, by sort order), the frame cursor that selects its frame when its timer fires,
// the trend context menu and its commands, the bus messages, the CSV export under two locales
// against expected files, and an area trend window kept in the collection and read back. The
// point and mixed trends: the curves a selection makes, "Select Objects", "New Window", the
// details statistics, stored windows read back, and the sample collection's three trends.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/ImageOpeningWaitBox.h"
#include "common/TestImages.h"
#include "diagrams/CDialogTrendingObjects.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeTrendCursor.h"
#include "diagrams/CPeTrendSourceBoxLines.h"
#include "diagrams/CPeTrendSourceObjectValue.h"
#include "diagrams/CPeTrendTimeAxisMaker.h"
#include "diagrams/CPeTrendWndBoxLine.h"
#include "diagrams/CPeTrendWndMinMax.h"
#include "diagrams/CPeTrendWndPoints.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "docobjects/CollectionReaders.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IPersistentFactory.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/ValueText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <set>

// A namespace of its own: the folder's tests are compiled as one unit.
namespace tessaro::trend_window_test {
namespace {

// Drives trend windows through their commands, bus messages and modal dialog, and compares curves,
// cursors, menus and exports with values read straight from the document. The fixture writes a
// six-frame sequence into a temporary folder, shows it in a document and adds one area; the
// windows made on it are found again through the diagram factory's list. Values are measured by a
// collector, so tests finish its pass before they read points. Collection tests save to memory,
// delete the windows, load again and look in that list for what came back. The default time axis
// lives in the registry profile, so tests that depend on it set it first.
constexpr unsigned kShow = 0x0040;
constexpr int Width = 16;
constexpr int Height = 12;
constexpr int FrameCount = 6;
// The frames are 1.5 s apart from 2026-03-01 10:00:00 UTC.
constexpr double FrameSpacingSeconds = 1.5;

// Rounds to whole milliseconds, so a product that falls just short of an integer does not lose
// one: frame 3 at the default spacing is 4500 ms, that is 10:00:04.500.
QDateTime FrameTime(int frame, double spacingSeconds = FrameSpacingSeconds)
{
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)
        .addMSecs(qint64(std::llround(frame * spacingSeconds * 1000.0)));
}

// Frame k: a gradient that warms by k.
CThermoPtr Frame(int k)
{
    // Pixel (3, 3) holds 20 + 1.5 + 0.6 = 22.1 in frame 0 and 1.5 more in each later frame. The
    // slope over x and y keeps the minimum, average and maximum of an area apart, so a test
    // notices if two curves are swapped.
    CThermoPtr thermo = test::RawImageOfTemperatures(
        Width, Height, [k](int x, int y) { return 20.0 + 1.5 * k + 0.5 * x + 0.2 * y; });
    // The times rise with k, so sorting by time leaves the frames at the same indices and a test
    // can change the sort order without renumbering its expectations.
    thermo->SetUTCDateTime(FrameTime(k));
    return thermo;
}

// Shows the frames of the sequence file in the document, from the first.
void OpenSequence(ThermoDoc& document, const CString& path)
{
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(path))
        frames.push_back(CPreloadImagePtr(frame));
    // An ASSERT leaves just this function, which is why it returns void. The caller goes on, with
    // the test already marked as failed.
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
}

// The local time of the process is UTC while the guard lives (the times of a trend's table and
// cursor are local times).
class UtcTimeZone
{
public:
    // An unset TZ and an empty one both read as an empty byte array, so m_had records which of the
    // two it was. Both members are initialised before the body overwrites the variable.
    UtcTimeZone() : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "UTC");
        // The C library keeps its own copy of the zone, and changing the variable alone does not
        // refresh it.
        tzset();
    }
    ~UtcTimeZone()
    {
        // A variable that was not there is removed again and not set to empty, because the C
        // library treats an empty TZ differently from an unset one.
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        // Read again after the variable is back, otherwise the tests that follow would still run
        // in UTC.
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

// Gives a test a shown sequence with frame 0 selected and one area. Windows made with new in a
// test need no delete there: TearDown deletes whatever the factory still lists.
class TrendWindowTest : public ::testing::Test
{
protected:
    // The body of the test is skipped by gtest after a fatal failure here, including one raised
    // inside OpenSequence, so tests may use owner and area without checking them.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path =
            test::WriteSequenceFile(QDir(folder.path()), "run.irs", test::FrameSequence(FrameCount, Frame));
        OpenSequence(document, path);
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        // The rectangle covers x 2 to 9 and y 2 to 7, inside the 16 by 12 image.
        area = AddArea(QRect(2, 2, 8, 6));
    }
    void TearDown() override
    {
        // Walks a copy of the list, because deleting a window takes it out of the factory's own
        // list and would invalidate the iteration.
        for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(factory.GetWindows()))
            delete window;
        // No event loop runs between tests, so windows that asked for a deferred deletion go only
        // when these events are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The objects go last, since the windows deleted above are bound to them.
        document.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
    }

    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        // The plain pointer is taken before the move empties the unique_ptr. The document owns the
        // object from then on, so the result is valid until the objects are removed or a
        // collection is loaded over them.
        T* raw = object.get();
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        all.full = true;
        document.UpdateObjects(all, {raw});
        return raw;
    }
    AnaHistObj* AddArea(const QRect& rect)
    {
        // The index is passed as -1 and the object has its real one after Add. Read GetIndex from
        // the added object when a test needs the number.
        return Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, rect));
    }
    // Spots added this way are numbered from 0 in the order of adding, which the tests rely on:
    // the first is labelled A and stored as "point.0", the second is B and "point.1".
    AnaPointObj* AddSpot(QPoint at) { return Add(std::make_unique<AnaPointObj>(owner, -1, at)); }

    // An area trend window of the object, shown, with every frame measured.
    CPeTrendWndMinMax* OpenAreaTrend(AnaObject* object)
    {
        // Not deleted here, as the window is in the factory's list and TearDown takes care of it.
        // A test that wants it gone earlier deletes it itself.
        auto* window = new CPeTrendWndMinMax(document, object);
        EXPECT_TRUE(window->CreateAndShow(kShow));
        FinishPlotting(*window);
        return window;
    }
    // Two steps in a fixed order: the collector first completes its measurements, then the styler
    // brings the lazily updated points up to date. Swapped, the points would be refreshed from an
    // unfinished pass.
    static void FinishPlotting(CPeTrendWndMinMax& window)
    {
        // A trend without curves may have no collector yet, as a mixed trend made without an
        // object shows, hence the test for null.
        if (TrendDataCollectorMultiObject* collector = window.GetTrendModel().GetCollector())
            collector->FinishPlotting();
        window.GetStyler()->UpdateLazyDataNow();
    }
    static CPeTrendSource& MainSource(CPeTrendWindow& window)
    {
        CPeTrendSource* source = CPeTrendSource::GetMainTrendSource(*window.GetDiagram());
        EXPECT_NE(source, nullptr);
        return *source;
    }
    // The texts of the context menu from position 4 on ("-" for a separator).
    static std::vector<QString> MenuTextsFrom4(CPeDiagramWindow& window)
    {
        // The texts are copied out because the actions belong to the menu, which is destroyed on
        // return. A menu of four entries or fewer gives an empty list, so callers check the size
        // before they take a range from the front.
        const std::unique_ptr<QMenu> menu = window.BuildContextMenu();
        std::vector<QString> texts;
        const QList<QAction*> actions = menu->actions();
        for (qsizetype i = 4; i < actions.size(); ++i)
            texts.push_back(actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text());
        return texts;
    }
    // Asks for the state without running the command: the update notification carries a pointer to
    // ui, the window writes its check mark there, and it is read after the call.
    static bool IsChecked(CPeDiagramWindow& window, unsigned id)
    {
        CmdUI ui(id);
        window.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui.GetCheck() == 1;
    }

    // Members are destroyed in reverse order, so the document goes before the factory and before
    // the folder that holds its sequence file. Keep the factory first.
    CPeDiagramFactory factory;
    QTemporaryDir folder;
    // The sequence file in the temporary folder, kept so that a test can damage it and open it
    // again.
    CString path;
    ThermoDoc document;
    // Borrowed from the document, like area. Objects need it at construction to know which
    // document they belong to.
    AnaObjectOwnerThermoDoc* owner = nullptr;
    // Points into the document's collection of objects. It dangles once the objects are removed or
    // a collection is loaded, so a test that does either has to set it again or stop using it.
    AnaHistObj* area = nullptr;
};

// The diagram and trend windows come back from collections by these keys: a key whose factory
// was dropped (or renamed) would lose the user's windows silently.
TEST(DiagramWindowKeysTest, EveryDiagramWindowKindIsRegisteredUnderItsKey)
{
    // EXPECT and not ASSERT, so one run names all the missing keys and not just the first.
    for (const char* key : {"envelope_window", "histogram_window", "profile_window", "area_trend_window",
                            "point_trend_window", "mixed_trend_window", "boxline_trend_window"})
        EXPECT_NE(IPersistentFactory::Find(key), nullptr) << key;
}

// Runs both axis makers over five sequences of three evenly spaced frames, at 0, half the span and
// the full span, and checks the way from frame to x and back.
TEST(TrendTimeAxisTest, RelativeUnitsFollowTheSpanAndFramesMapBackFromTheirX)
{
    struct Case
    {
        double spanSeconds;
        double unitSeconds;
        const char* unitText;
    };
    // Span over unit is the expected x of the last frame: 420, 10, 9, 10 and 10. The change from
    // seconds to minutes lies somewhere above 420 s and at 600 s at the latest; the table does not
    // pin the exact limit. A month counts as 30 days, 30 * 86400 = 2592000 s.
    const Case cases[] = {
        {420.0, 1.0, "(seconds)"},         // 7 minutes
        {600.0, 60.0, "(minutes)"},        // 10 minutes
        {9 * 3600.0, 3600.0, "(hours)"},   // 9 hours
        {10 * 86400.0, 86400.0, "(days)"}, // 10 days
        {300 * 86400.0, 2592000.0, "(months)"},
    };
    // The makers take the sequence as an argument in each call, so one pair serves all the cases.
    const CPeTrendTimeAxisMakerAbsolute absolute;
    const CPeTrendTimeAxisMakerRelative relative;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitText);
        ImageSequence sequence;
        CPreloadImageList frames;
        for (int k = 0; k < 3; ++k) {
            CThermoPtr thermo = test::RawImageOfTemperatures(4, 4, [](int, int) { return 20.0; });
            thermo->SetUTCDateTime(FrameTime(k, c.spanSeconds / 2));
            frames.push_back(test::InMemoryFrame(QString("frame%1").arg(k).toUtf8().constData(), thermo));
        }
        ASSERT_TRUE(sequence.AppendImages(frames, WorkflowKindSequence));
        // The time axes apply to a sequence sorted by time, so the order is set before anything is
        // asked.
        ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
        EXPECT_EQ(relative.GetUnitText(sequence), CString(c.unitText));
        EXPECT_DOUBLE_EQ(CPeTrendTimeAxisMakerRelative::GetUnit(sequence), c.unitSeconds);
        EXPECT_NEAR(relative.GetX(2, sequence), c.spanSeconds / c.unitSeconds, 1e-6);
        EXPECT_DOUBLE_EQ(relative.GetX(0, sequence), 0.0);
        // The absolute axis counts in days. The tolerance of 1e-9 day is about 0.09 ms, far below
        // the 210 s between frames in the shortest case.
        EXPECT_NEAR(absolute.GetX(1, sequence),
                    CDateTime::FromQDateTime(FrameTime(1, c.spanSeconds / 2)).GetDays(), 1e-9);
        for (const CPeTrendTimeAxisMaker* maker : {static_cast<const CPeTrendTimeAxisMaker*>(&absolute),
                                                   static_cast<const CPeTrendTimeAxisMaker*>(&relative)}) {
            // Frames are evenly spaced, so the first gap holds for the others. In the 600 s case
            // the relative x values are 0, 5 and 10 and the step is 5; x = 7 lies between frames 1
            // and 2 and gives frame 1.
            const double step = maker->GetX(1, sequence) - maker->GetX(0, sequence);
            // A frame's x and anything up to the next frame's x show that frame.
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(maker->GetFrame(maker->GetX(k, sequence), sequence), k);
                EXPECT_EQ(maker->GetFrame(maker->GetX(k, sequence) + 0.4 * step, sequence), k);
            }
            // Outside the axis the frame is clamped to the nearest end. In the 600 s case x = -5
            // gives frame 0 and x = 60 gives frame 2, so a caller gets a valid index for positions
            // beside the curve.
            EXPECT_EQ(maker->GetFrame(maker->GetX(0, sequence) - step, sequence), 0);
            EXPECT_EQ(maker->GetFrame(maker->GetX(2, sequence) + 10 * step, sequence), 2);
        }
    }
    // These numbers are also what windows store as time_axis_type and what the profile keeps, 1
    // for absolute and 0 for relative. Changing them would change the meaning of saved
    // collections.
    EXPECT_EQ(absolute.GetType(), 1);
    EXPECT_EQ(absolute.IsDateAxis(), 1);
    EXPECT_EQ(relative.GetType(), 0);
    EXPECT_EQ(relative.IsDateAxis(), 0);
}

// Compares the plotted points with what the area itself reports when the frame is selected, then
// checks which objects the window accepts.
TEST_F(TrendWindowTest, AnAreaTrendDrawsMaximumAverageAndMinimumOverTheFrames)
{
    CPeTrendWndMinMax* window = OpenAreaTrend(area);
    CPeTrendMinMax& model = window->GetTrendModel();
    EXPECT_EQ(model.GetCaption(), GetAnaObjectTitle("Area Trend", area));
    // A copy of the list, so the last check can tell whether the refused spot left the very same
    // curve objects in place.
    const std::vector<CPeDiagramSource*> sources = model.GetSourceList().GetSources();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(model.GetSourceList().GetMainPeSource(), sources[0]);
    // Drawing order, which differs from the order of the value indices. The first curve, the
    // maximum, is also the main source.
    const int values[] = {CPeTrendMinMax::ValueMaximum, CPeTrendMinMax::ValueAverage,
                          CPeTrendMinMax::ValueMinimum};
    double minimum = 0.0, maximum = 0.0, average = 0.0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        auto* source = dynamic_cast<CPeTrendSourceObjectValue*>(sources[i]);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetValueIndex(), values[i]);
        const std::vector<ChartPoint>* points = model.GetPoints(source);
        ASSERT_NE(points, nullptr);
        ASSERT_EQ(points->size(), std::size_t(FrameCount));
        // Each point is the object's value with that frame selected, at x = frame number.
        for (int frame : {0, FrameCount - 1}) {
            // GetMinMaxAvg measures the document's current frame, so the frame has to be selected
            // before the call.
            ASSERT_TRUE(document.SelectFrame(frame));
            area->GetMinMaxAvg(minimum, maximum, average);
            // Laid out by value index, 0 minimum, 1 maximum, 2 average, because it is read through
            // values[i]: for the first curve that is expected[1], the maximum.
            const double expected[] = {minimum, maximum, average};
            // The x values start at 1 while frames start at 0, so frame 5 is drawn at x = 6.
            EXPECT_EQ((*points)[std::size_t(frame)].x, frame + 1.0);
            // Exact equality is meant: the collector must arrive at the same double as a direct
            // measurement, with no rounding on the way.
            EXPECT_EQ((*points)[std::size_t(frame)].y, expected[values[i]]);
        }
    }

    // "New Window" opens an area trend of an area that has none yet.
    AnaHistObj* second = AddArea(QRect(6, 4, 5, 5));
    // The first area already has a trend, so the new window has to choose the second one.
    CPeDiagramWindow* opened = window->OpenNewWindow();
    ASSERT_NE(dynamic_cast<CPeTrendWndMinMax*>(opened), nullptr);
    AnaObject* openedObject = nullptr;
    // Null is passed for the details that are not wanted.
    opened->GetWindowInfo(nullptr, &openedObject, nullptr);
    EXPECT_EQ(openedObject, second);
    EXPECT_EQ(factory.GetWindows().size(), 2u);

    // A spot is not taken: the trend keeps its object and curves.
    AnaPointObj* spot = Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(3, 3)));
    // The model refuses an object of the wrong kind and stays as it was, with no half-changed
    // state between the old object and the new one.
    window->BindObject(spot);
    EXPECT_EQ(model.GetBoundObject(), area);
    EXPECT_EQ(model.GetSourceList().GetSources(), sources);
}

TEST_F(TrendWindowTest, AnUnreadableFrameIsAGapAndTheCurveGoesOnAfterIt)
{
    // The area is tied to the sequence of SetUp, so it goes first, then the frames. After that the
    // file is damaged and opened anew, so that the document reads the damaged frame and not what
    // it had already loaded.
    document.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
    document.GetImageSequence().Clear();
    test::DamageSequenceFrame(path, 2);
    OpenSequence(document, path);
    // SetUp's area was deleted above, so the member is set to the new one.
    area = AddArea(QRect(2, 2, 8, 6));
    CPeTrendWndMinMax* window = OpenAreaTrend(area);
    const std::vector<ChartPoint>* points =
        window->GetDiagram()->GetPoints(window->GetDiagram()->GetSourceList().GetMainSource());
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->size(), std::size_t(FrameCount));
    // The unreadable frame keeps its place with a NaN value. Leaving the point out would shift the
    // later frames by one and draw their values at the wrong x.
    EXPECT_TRUE(std::isnan((*points)[2].y));
    for (int frame : {0, 1, 3, 5})
        EXPECT_TRUE(std::isfinite((*points)[std::size_t(frame)].y)) << frame;
}

TEST_F(TrendWindowTest, TheCursorAt3Point7SelectsFrame2WhenItsTimerFires)
{
    CPeTrendWndMinMax* window = OpenAreaTrend(area);
    CPeTrendCursor* cursor = window->GetTrendCursor();
    ASSERT_NE(cursor, nullptr);
    // The position is a frame index from 0, while the axis under it starts at 1.
    EXPECT_EQ(cursor->GetPosition(), 0.0);
    const IAxis& axis = window->GetDiagram()->GetXAxis();
    const QRect field = window->GetDiagram()->GetPlotRect();
    // A mouse position is a whole pixel, so 3.7 is rounded to one. The next line makes sure that
    // the rounding moved the value by no more than 0.05.
    const int pixel = int(std::lround(axis.ValueToPixel(3.7)));
    ASSERT_NEAR(axis.PixelToValue(pixel), 3.7, 0.05) << "the field is wide enough to tell 3.7 from 3 and 4";
    // Frame 2 stands at x = 3 and frame 3 at x = 4. A cursor at 3.7 belongs to the frame it has
    // passed, not to the nearest one, so the position becomes 2.
    cursor->Move(QPoint(pixel, field.center().y()));
    EXPECT_EQ(cursor->GetPosition(), 2.0);
    EXPECT_TRUE(cursor->IsTimerActive());
    EXPECT_EQ(document.GetCurrentFrame(), 0) << "the frame is selected only when the timer fires";
    // Called directly, so the test does not wait for the timer. The handler also stops the timer,
    // so one move selects the frame once.
    cursor->OnSelectTimer();
    EXPECT_FALSE(cursor->IsTimerActive());
    EXPECT_EQ(document.GetCurrentFrame(), 2);

    // The cursor's lines: the three values in curve order, then the frame number on one line.
    const CString label = area->GetLabelText(false);
    // Same order as the curves: maximum, average, minimum.
    const char* suffixes[] = {"-Max", "-Avg", "-Min"};
    CString name, value;
    ColorRef colour = 0;
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(cursor->GetInfoString(row, name, value, colour));
        EXPECT_EQ(name, label + suffixes[row]);
        EXPECT_FALSE(value.IsEmpty());
    }
    ASSERT_TRUE(cursor->GetInfoString(3, name, value, colour));
    EXPECT_EQ(name, CString("Frame"));
    // The user sees frame numbers from 1, so position 2 reads as 3.
    EXPECT_EQ(value, CString("3"));
    // A false return marks the end of the lines. Callers count rows up until they get it, so there
    // must be no gap before the last one.
    EXPECT_FALSE(cursor->GetInfoString(4, name, value, colour));

    // Sorted by time: the clock time with seconds beside its name still fits one line.
    const UtcTimeZone utc;
    // The cursor is not moved by the sorting, as the time order equals the frame order here, and
    // so row 3 still describes frame 2.
    ASSERT_TRUE(document.GetImageSequence().SetSortOrder(ImageSequence::SortByTime));
    ASSERT_TRUE(cursor->GetInfoString(3, name, value, colour));
    EXPECT_EQ(name, CString("Time"));
    // Frame 2 is 2 * 1.5 = 3 s after the start, which gives 10:00:03.
    EXPECT_EQ(value, CString(FrameTime(2).time().toString(QStringLiteral("HH:mm:ss"))));
    EXPECT_FALSE(cursor->GetInfoString(4, name, value, colour));
}

TEST_F(TrendWindowTest, SortingByTimeOffersTheTimeAxesAndTheLastChoiceBecomesTheDefault)
{
    // Must be set before the window is created, because a trend takes its time axis type from the
    // profile at that moment. Other tests may have left a different value there.
    WinAppRegistry(CPeTrendSource::TimeAxisSection).SetInt(CPeTrendSource::TimeAxisKey, 1);
    CPeTrendWndMinMax* window = OpenAreaTrend(area);
    CPeTrendSource& source = MainSource(*window);
    int flags = 0;
    CString unit, name;
    double minimum = 0.0, maximum = 0.0;
    // With false the source describes the x axis. While the order is by frame this is a plain
    // position axis without the time flag, whatever the time axis type is.
    source.GetAxisText(false, flags, unit, name);
    EXPECT_EQ(name, CString("Frame Index"));
    EXPECT_EQ(flags, int(DiagramAxisPosition));
    ASSERT_TRUE(source.GetAxisRange(minimum, maximum, false));
    EXPECT_EQ(minimum, 1.0);
    EXPECT_EQ(maximum, double(FrameCount));
    // The time axis entries are missing here, because they have no meaning while the x axis counts
    // frames.
    const std::vector<QString> byName{"-", "Sort by Frame", "Sort by Time", "-", "Show Cursor"};
    std::vector<QString> texts = MenuTextsFrom4(*window);
    ASSERT_GE(texts.size(), byName.size());
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + qsizetype(byName.size())), byName);
    EXPECT_TRUE(IsChecked(*window, DiagramCommand::SortByFrame));
    EXPECT_TRUE(IsChecked(*window, DiagramCommand::ShowTrendCursor));

    // A double click inside the plotting field leaves the order; outside it switches the order.
    window->OnCanvasDoubleClick(window->GetDiagram()->GetPlotRect().center());
    EXPECT_EQ(document.GetImageSequence().GetSortOrder(), int(ImageSequence::SortByName));
    window->OnCanvasDoubleClick(window->GetDiagram()->GetField().topLeft());
    EXPECT_EQ(document.GetImageSequence().GetSortOrder(), int(ImageSequence::SortByTime));
    window->OnCanvasDoubleClick(window->GetDiagram()->GetField().topLeft());
    EXPECT_EQ(document.GetImageSequence().GetSortOrder(), int(ImageSequence::SortByName));

    // Sent as a menu would send it. The command changes the sequence, and the window's axis
    // follows from that.
    window->OnCmdMsg(DiagramCommand::SortByTime, CN_COMMAND, nullptr);
    EXPECT_EQ(document.GetImageSequence().GetSortOrder(), int(ImageSequence::SortByTime));
    EXPECT_TRUE(IsChecked(*window, DiagramCommand::SortByTime));
    EXPECT_FALSE(IsChecked(*window, DiagramCommand::SortByFrame));
    source.GetAxisText(false, flags, unit, name);
    EXPECT_EQ(name, CString("Time"));
    EXPECT_EQ(flags, int(DiagramAxisPosition | DiagramAxisTime));
    ASSERT_TRUE(source.GetAxisRange(minimum, maximum, false));
    // In days, as the absolute axis counts, from the first frame's time to the last one's.
    EXPECT_NEAR(minimum, CDateTime::FromQDateTime(FrameTime(0)).GetDays(), 1e-9);
    EXPECT_NEAR(maximum, CDateTime::FromQDateTime(FrameTime(FrameCount - 1)).GetDays(), 1e-9);
    const std::vector<QString> byTime{"-", "Sort by Frame",       "Sort by Time",
                                      "-", "Relative Trend Time", "Absolute Trend Time",
                                      "-", "Show Cursor"};
    texts = MenuTextsFrom4(*window);
    ASSERT_GE(texts.size(), byTime.size());
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + qsizetype(byTime.size())), byTime);
    // Follows from the value 1 written to the profile at the start.
    EXPECT_TRUE(IsChecked(*window, DiagramCommand::AbsoluteTrendTime));

    window->OnCmdMsg(DiagramCommand::RelativeTrendTime, CN_COMMAND, nullptr);
    EXPECT_EQ(window->GetTimeAxisType(), 0);
    EXPECT_TRUE(IsChecked(*window, DiagramCommand::RelativeTrendTime));
    // The type must reach all the curves and not just the main one, or curves of one window would
    // be drawn against different x values.
    for (CPeDiagramSource* each : window->GetDiagram()->GetSourceList().GetSources())
        EXPECT_EQ(dynamic_cast<CPeTrendSource*>(each)->GetTimeAxisType(), 0);
    source.GetAxisText(false, flags, unit, name);
    EXPECT_EQ(name, CString("Time Difference"));
    EXPECT_EQ(unit, CString("(seconds)"));
    ASSERT_TRUE(source.GetAxisRange(minimum, maximum, false));
    // The last frame is 5 * 1.5 = 7.5 s after the first. So short a span keeps the unit at
    // seconds.
    EXPECT_NEAR(maximum, (FrameCount - 1) * FrameSpacingSeconds, 1e-3);

    // The next trend starts with the relative axis.
    CPeTrendWndMinMax* next = OpenAreaTrend(AddArea(QRect(1, 1, 3, 3)));
    // The choice made in the first window was written to the profile, and the new window has read
    // it from there.
    EXPECT_EQ(next->GetTimeAxisType(), 0);
    // A stored type other than 1 (a collection is outside input) is the relative type, and the
    // profile keeps it as such.
    next->SetTimeAxisType(1);
    next->SetTimeAxisType(7);
    EXPECT_EQ(next->GetTimeAxisType(), 0);
    // The default of -1 makes a missing entry fail the check. The profile has to hold the
    // corrected 0 and not the 7 that was passed in.
    EXPECT_EQ(WinAppRegistry(CPeTrendSource::TimeAxisSection).GetInt(CPeTrendSource::TimeAxisKey, -1), 0);

    // "Show Cursor" removes and brings back the cursor, which stands on the document's frame.
    ASSERT_TRUE(document.SelectFrame(4));
    window->OnCmdMsg(DiagramCommand::ShowTrendCursor, CN_COMMAND, nullptr);
    EXPECT_EQ(window->GetTrendCursor(), nullptr);
    EXPECT_FALSE(IsChecked(*window, DiagramCommand::ShowTrendCursor));
    window->OnCmdMsg(DiagramCommand::ShowTrendCursor, CN_COMMAND, nullptr);
    ASSERT_NE(window->GetTrendCursor(), nullptr);
    // The cursor was deleted and made again, and it takes its position from the document, not from
    // the old cursor.
    EXPECT_EQ(window->GetTrendCursor()->GetPosition(), 4.0);
}

TEST_F(TrendWindowTest, TheCursorFollowsTheDocumentAndTheWindowClosesBelowTwoFrames)
{
    // A QPointer turns null when the window is deleted, which lets the test ask about a window
    // that may be gone.
    QPointer<CPeTrendWndMinMax> window = OpenAreaTrend(area);
    ASSERT_TRUE(document.SelectFrame(3));
    EXPECT_EQ(window->GetTrendCursor()->GetPosition(), 3.0);

    // Another document's sequence changes nothing here.
    ThermoDoc other;
    // The other sequence shrinks from two frames to one, the very change that closes a trend of
    // its own. Here the window has to tell the senders apart.
    other.GetImageSequence().AppendImage(test::InMemoryFrame("lonely", Frame(0)), WorkflowKindSequence);
    other.GetImageSequence().AppendImage(test::InMemoryFrame("second", Frame(1)), WorkflowKindSequence);
    other.GetImageSequence().RemoveImages(1, 1);
    // A window closes by deferred deletion, so the events must be delivered before the check.
    // Without this the window would still be there even if it had wrongly asked to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());

    // First and last index, both included: frames 2 to 5 go and two stay. The selected frame 3 is
    // among those removed.
    document.GetImageSequence().RemoveImages(2, FrameCount - 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull()) << "two frames still make a trend";
    EXPECT_EQ(window->GetDiagram()->GetSourceList().GetSources().size(), 3u);
    // One frame is left, too few for a curve, and the window deletes itself once the deferred
    // event is delivered.
    document.GetImageSequence().RemoveImages(1, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(TrendWindowTest, SourcesAnswerTheBusMessagesByTable)
{
    CPeTrendWndMinMax* window = OpenAreaTrend(area);
    CPeTrendSource& source = MainSource(*window);
    AnaHistObj* otherArea = AddArea(QRect(1, 1, 2, 2));
    // Lives on the stack and is not added to the document. It is declared before the collector and
    // the source that refer to it, so it is destroyed after them.
    AnaPointObj autoSpot(owner, AnaHotSpotIndexBase, QPoint(1, 1));
    AppMessageSender* sequence = &document.GetImageSequence();
    struct Case
    {
        const char* what;
        int type;
        int param;
        AnaObject* data;
        AppMessageSender* sender;
        int code;
    };
    // The expected code depends on three things: the message, whether its sender is this trend's
    // sequence, and whether its object is this trend's own. A null object stands for a change of
    // the picture and counts as a change of values. The sequence still has its six frames, so the
    // removal message does not close the trend.
    const Case cases[] = {
        {"frames inserted", AppMsg::FramesInserted, 0, nullptr, sequence, DiagramChangeAppearance},
        {"another sequence's frames", AppMsg::FramesInserted, 0, nullptr, &document, DiagramChangeNone},
        {"frames removed, enough left", AppMsg::FramesRemoved, 0, nullptr, sequence, DiagramChangeAppearance},
        {"sorted", AppMsg::SequenceSorted, 0, nullptr, sequence, DiagramChangeValues},
        {"new picture", AppMsg::NewCurrentPicture, 0, nullptr, &document, DiagramChangeNone},
        {"mode", AppMsg::ApplicationModeChanged, 0, nullptr, &document, DiagramChangeAppearance},
        {"own object moved", AppMsg::ObjectChanged, ObjectChangeAspect::General, area, &document,
         DiagramChangeValues},
        {"own object filters", AppMsg::ObjectChanged, ObjectChangeAspect::FiltersOrCorrection, area,
         &document, DiagramChangeValues},
        {"own geometry recomputed", AppMsg::ObjectChanged, ObjectChangeAspect::Geometry, area, &document,
         DiagramChangeNone},
        {"image changed", AppMsg::ObjectChanged, ObjectChangeAspect::General, nullptr, &document,
         DiagramChangeValues},
        {"another object", AppMsg::ObjectChanged, ObjectChangeAspect::General, otherArea, &document,
         DiagramChangeNone},
        {"another object removed", AppMsg::ObjectRemoving, 0, otherArea, &document, DiagramChangeNone},
        {"sub-frame mask", AppMsg::SubFrameMaskChanged, 0, nullptr, &document, DiagramChangeValues},
        {"idle", AppMsg::IdleTick, 0, nullptr, &document, DiagramChangeNone},
    };
    for (const Case& c : cases) {
        AppMessage message;
        message.type = c.type;
        message.param = c.param;
        message.data = c.data;
        message.sender = c.sender;
        // The qualified name bypasses virtual dispatch, so the table of the base class is what is
        // tested, even though the source is of a derived class.
        EXPECT_EQ(source.CPeTrendSource::HandleAppMessage(message), c.code) << c.what;
    }
    // An automatic spot moves with the frames: its move is no change of a trend of it.
    CPeTrendSourceObjectValue::ValueMap none;
    // A trend on the automatic spot alone, made without a window. The source needs a collector and
    // a value map to refer to, and the map may be empty because nothing is plotted.
    TrendDataCollectorMultiObject collector(document, {&autoSpot});
    CPeTrendSourceObjectValue spotSource(collector, 0, 0, none);
    AppMessage moved;
    moved.type = AppMsg::ObjectChanged;
    moved.param = ObjectChangeAspect::General;
    moved.data = static_cast<AnaObject*>(&autoSpot);
    moved.sender = &document;
    // The same message gives DiagramChangeValues for an ordinary object. With an automatic spot,
    // selecting a frame moves the spot, and treating that as a change would start a new pass over
    // the frames each time.
    EXPECT_EQ(spotSource.CPeTrendSource::HandleAppMessage(moved), DiagramChangeNone);
}

TEST_F(TrendWindowTest, TheCsvExportFollowsTheLocaleAgainstExpectedFiles)
{
    // The expected files are fixed text, so the zone has to be fixed too before anything formats a
    // time.
    const UtcTimeZone utc;
    CPeTrendWndMinMax* window = OpenAreaTrend(area);
    struct Case
    {
        QLocale locale;
        const char* expected;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "area-trend-point-decimal.csv"},
        {QLocale(QLocale::German, QLocale::Germany), "area-trend-comma-decimal.csv"},
    };
    // A default-constructed QLocale is a copy of the current default, which is what gets restored
    // below.
    const QLocale previous;
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        const QString file = folder.filePath(c.expected);
        const bool written = window->ExportData(CString(file.toUtf8().constData()), false);
        // Restored before the result is asserted, because a failing ASSERT leaves the test at once
        // and would hand the foreign locale on to the tests after it.
        QLocale::setDefault(previous);
        ASSERT_TRUE(written);
        QFile actual(file);
        QFile expected(QStringLiteral(CALVETRO_SOURCE_DIR "/tests/diagrams/expected/") + c.expected);
        ASSERT_TRUE(actual.open(QIODevice::ReadOnly));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << c.expected;
        // Compared byte by byte, so separators, decimal signs and line ends all count.
        EXPECT_EQ(actual.readAll().toStdString(), expected.readAll().toStdString()) << c.expected;
    }
    // Tab-separated: the same rows.
    const QString tabs = folder.filePath("tabs.txt");
    ASSERT_TRUE(window->ExportData(CString(tabs.toUtf8().constData()), true));
    QFile tabFile(tabs);
    ASSERT_TRUE(tabFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = tabFile.readAll().split('\n');
    // Three heading lines, six frames and the empty piece behind the last line break make 10.
    ASSERT_EQ(lines.size(), 3 + FrameCount + 1);
    EXPECT_EQ(lines[0], "Area Trend");
    EXPECT_EQ(lines[3].split('\t').size(), 6);
}

TEST_F(TrendWindowTest, ACollectionSavedWithAnAreaTrendReopensItWithItsTimeAxis)
{
    // The trend is made on the second area, so a restored window that simply took the first area
    // would be noticed.
    AnaHistObj* second = AddArea(QRect(6, 4, 5, 5));
    // Loading the collection replaces the document's objects: only the index outlives it.
    const int secondIndex = second->GetIndex();
    CPeTrendWndMinMax* window = OpenAreaTrend(second);
    ASSERT_TRUE(document.GetImageSequence().SetSortOrder(ImageSequence::SortByTime));
    // Set after sorting and before saving, so that the record holds the relative type.
    window->SetTimeAxisType(0);
    window->OnCmdMsg(DiagramCommand::ShowTrendCursor, CN_COMMAND, nullptr);
    CStreamMemory stream;
    ASSERT_TRUE(document.GetCollection().SaveStream(stream));
    const QByteArray bytes(stream.GetData());
    EXPECT_NE(bytes.indexOf("area_trend_window"), -1);
    EXPECT_NE(bytes.indexOf("time_axis_type"), -1);
    // With the old window gone, whatever the factory lists after loading must come from the
    // record.
    delete window;
    ASSERT_TRUE(factory.GetWindows().empty());
    // The next trend would start absolute: the stored type wins.
    WinAppRegistry(CPeTrendSource::TimeAxisSection).SetInt(CPeTrendSource::TimeAxisKey, 1);

    stream.Rewind();
    CString root;
    // The root key is consumed here, because LoadStream expects the stream to stand behind it.
    // Both readings in this test need Rewind and then ReadKey.
    ASSERT_TRUE(stream.ReadKey(root));
    ASSERT_TRUE(document.GetCollection().LoadStream(stream))
        << document.GetCollection().GetLastError().GetString();
    ASSERT_EQ(factory.GetWindows().size(), 1u);
    auto* restored = dynamic_cast<CPeTrendWndMinMax*>(factory.GetWindows().front());
    ASSERT_NE(restored, nullptr);
    AnaObject* bound = nullptr;
    restored->GetWindowInfo(nullptr, &bound, nullptr);
    ASSERT_NE(bound, nullptr);
    // Compared by index, because the load created new objects and the old address says nothing any
    // more.
    EXPECT_EQ(bound->GetIndex(), secondIndex);
    EXPECT_EQ(restored->GetTimeAxisType(), 0);
    EXPECT_TRUE(restored->isVisible());
    EXPECT_EQ(restored->GetDiagram()->GetSourceList().GetSources().size(), 3u);

    // Over a sequence file of a single frame a stored trend is not restored.
    ThermoDoc single;
    // Same folder, another name, so the first document's file stays untouched.
    const CString onePath =
        test::WriteSequenceFile(QDir(folder.path()), "one.irs", test::FrameSequence(1, Frame));
    OpenSequence(single, onePath);
    AnaObjectOwnerThermoDoc* singleOwner = GetDocumentObjectOwner(single);
    single.GetAnalysisObjects().Add(
        std::make_unique<AnaHistObj>(singleOwner, -1, AnaHistObj::KindRect, QRect(1, 1, 2, 2)));
    single.GetAnalysisObjects().Add(
        std::make_unique<AnaHistObj>(singleOwner, -1, AnaHistObj::KindRect, QRect(6, 4, 5, 5)));
    stream.Rewind();
    ASSERT_TRUE(stream.ReadKey(root));
    ASSERT_TRUE(single.GetCollection().LoadStream(stream))
        << single.GetCollection().GetLastError().GetString();
    // The list is shared by both documents, and its one window is the one restored above.
    EXPECT_EQ(factory.GetWindows().size(), 1u) << "only the first document's window";
    // TearDown empties the fixture's document, not this one, so its objects are removed here
    // before it goes out of scope.
    single.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
}

// A wait box that runs a step once, from inside its first update (as its events would), and
// says whether it was destroyed under that update.
class SteppingWaitBox final : public ImageOpeningWaitBox
{
public:
    // Both references are to variables of the test, which must outlive the box. Sharing the step
    // lets a second box see that the first has already run it; the set of living boxes lets anyone
    // ask about a box without touching it.
    SteppingWaitBox(std::function<void()>& step, std::set<const void*>& alive) : m_step(step), m_alive(alive)
    {
        m_alive.insert(this);
    }
    ~SteppingWaitBox() override { m_alive.erase(this); }
    void BeginWait(const CString&) override {}
    bool UpdateWait(int percent) override
    {
        if (percent < 100 && m_step) {
            // Moved out and cleared before the call, since the step may start a new pass whose
            // wait box shares the same variable. With the step still in place that box would run
            // it again, and so on. The explicit nullptr is needed because a moved-from function
            // has no guaranteed state.
            const std::function<void()> step = std::move(m_step);
            m_step = nullptr;
            // Copied to locals because the step may destroy this box. After the call the check
            // uses just these two and no member.
            std::set<const void*>& alive = m_alive;
            const void* self = this;
            step();
            EXPECT_EQ(alive.count(self), 1u) << "the wait box was destroyed inside its own update";
        }
        return true;
    }

private:
    std::function<void()>& m_step;
    std::set<const void*>& m_alive;
};

// While the wait box updates, its events may change the trend's values: the pass being delivered
// stops there and a new one measures every frame, with the same values as an undisturbed pass.
TEST_F(TrendWindowTest, APassRestartedWhileItsResultsAreDeliveredEndsCleanly)
{
    // Declared before the collector, so that they are still there when its wait boxes are
    // destroyed.
    std::set<const void*> alive;
    std::function<void()> step;
    TrendDataCollectorMultiObject restarted(document, {area});
    restarted.SetWaitBoxFactory([&] { return std::make_unique<SteppingWaitBox>(step, alive); });
    // Does what a message from the bus could do while the box handles events: it declares the
    // values changed and starts over, from inside the delivery of the first pass.
    step = [&restarted] {
        restarted.OnSourceChange(DiagramChangeValues);
        restarted.CollectAllFrames();
    };
    restarted.CollectAllFrames();
    restarted.FinishPlotting();
    // The box clears the shared function when it runs it, so an empty one proves that the
    // interruption really took place.
    EXPECT_FALSE(step) << "the step ran";
    EXPECT_FALSE(restarted.IsPlotting());

    // An empty step makes the same kind of box do nothing, so both collectors differ only in the
    // interruption.
    std::function<void()> none;
    TrendDataCollectorMultiObject undisturbed(document, {area});
    undisturbed.SetWaitBoxFactory([&] { return std::make_unique<SteppingWaitBox>(none, alive); });
    undisturbed.CollectAllFrames();
    undisturbed.FinishPlotting();
    for (int frame = 0; frame < FrameCount; ++frame) {
        for (int value = 0; value < 3; ++value) {
            double expected = 0.0;
            double actual = 0.0;
            // Arguments are frame, object position in the collector and value index. Six frames
            // with three values make 18 comparisons, exact ones, since the restart must leave no
            // value from the abandoned pass.
            ASSERT_TRUE(undisturbed.GetValue(frame, 0, value, expected));
            ASSERT_TRUE(restarted.GetValue(frame, 0, value, actual)) << frame;
            EXPECT_EQ(actual, expected) << frame;
        }
    }
}

// Closing the trend's window while the "Plotting" box runs its events destroys the collector in
// the middle of a delivery: the delivery ends there and the box outlives its own update.
TEST_F(TrendWindowTest, ACollectorDestroyedWhileItsResultsAreDeliveredEndsCleanly)
{
    std::set<const void*> alive;
    std::function<void()> step;
    // Held in a unique_ptr so that the step can destroy it at a moment of its choosing.
    auto collector = std::make_unique<TrendDataCollectorMultiObject>(document, std::vector<AnaObject*>{area});
    collector->SetWaitBoxFactory([&] { return std::make_unique<SteppingWaitBox>(step, alive); });
    step = [&collector] { collector.reset(); };
    // The step empties the unique_ptr while the collector's own method is still running, so the
    // calls go through a plain pointer. It is not used again once FinishPlotting has returned.
    TrendDataCollectorMultiObject* const running = collector.get();
    running->CollectAllFrames();
    running->FinishPlotting();
    EXPECT_EQ(collector, nullptr) << "the step did not run";
    // The collector is gone and its box must be too. A box that remained here would have lost its
    // owner.
    EXPECT_TRUE(alive.empty()) << "the wait box outlived the delivery";
}

// The program deletes windows later than the document they show (deferred deletion): a trend
// window then lets go of its frames' records without the document.
TEST(TrendWindowLifetimeTest, ATrendWindowDeletedAfterItsDocumentLeavesItAlone)
{
    // Written without the fixture, because the document has to be destroyed in the middle of the
    // test while the factory lives on.
    CPeDiagramFactory factory;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CString path =
        test::WriteSequenceFile(QDir(folder.path()), "run.irs", test::FrameSequence(FrameCount, Frame));
    auto document = std::make_unique<ThermoDoc>();
    OpenSequence(*document, path);
    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(*document);
    auto rect = std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(2, 2, 8, 6));
    AnaHistObj* area = rect.get();
    document->GetAnalysisObjects().Add(std::move(rect));
    QPointer<CPeTrendWndMinMax> window = new CPeTrendWndMinMax(*document, area);
    // The window is shown and measured first, so that it really holds frame records when the
    // document goes.
    ASSERT_TRUE(window->CreateAndShow(kShow));
    window->GetTrendModel().GetCollector()->FinishPlotting();
    // The window still exists after this line. Its deletion is carried out by the event delivery
    // that follows, when there is no document left to call.
    document.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(factory.GetWindows().empty());
}

// Stored trend windows are outside input: the trend records of the collection corpus (odd
// places, sizes and time axis types, an object that is no area, a record cut short) load with
// any window bound to an area of the document, or fail and change nothing.
TEST(TrendWindowCorpusTest, StoredTrendWindowsLoadBoundOrFailWithoutChangingTheDocument)
{
    CPeDiagramFactory factory;
    const QDir corpus(QStringLiteral(CALVETRO_SOURCE_DIR "/tests/docobjects/collection_corpus"));
    const QStringList files = corpus.entryList({QStringLiteral("trend-*")}, QDir::Files);
    // Guards the loop below: with a wrong folder or pattern it would run over nothing and the test
    // would pass.
    ASSERT_GE(files.size(), 2);
    int restored = 0;
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        bool loaded = false;
        // The value of loaded is not checked, because a refused record is as good an outcome as a
        // loaded one.
        EXPECT_TRUE(test::ReadCollectionData(file.readAll(), &loaded)) << name.toStdString();
        for (CPeDiagramWindow* window : factory.GetWindows()) {
            AnaObject* bound = nullptr;
            window->GetWindowInfo(nullptr, &bound, nullptr);
            // The pointer is compared with null and not followed, as the document it came from has
            // already been destroyed.
            EXPECT_NE(bound, nullptr) << name.toStdString();
            ++restored;
        }
        // The document of the read is gone: its windows go with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(factory.GetWindows().empty()) << name.toStdString();
    }
    // Counted over all the files together, not for each one.
    EXPECT_LE(restored, 1) << "at most the window on the area comes back, never the one on a missing spot";
}

// ---- Point and mixed trends ------------------------------------------------------------------------

using Selection = CPeTrendSelectedObjects;

// The (object, value index) of every curve of a trend, in drawing order.
std::vector<std::pair<AnaObject*, int>> CurvesOf(const CPeDiagram& diagram)
{
    // Compares object and value index in place of source pointers, so the curves of two windows,
    // or of a window before and after loading, can be held against each other.
    std::vector<std::pair<AnaObject*, int>> curves;
    for (CPeDiagramSource* source : diagram.GetSourceList().GetSources()) {
        const auto* curve = dynamic_cast<const CPeTrendSourceObjectValue*>(source);
        // A curve of another type becomes (null, -1) and is not skipped, so it shows up as a
        // difference in the comparison.
        curves.emplace_back(curve ? curve->GetBoundObject() : nullptr, curve ? curve->GetValueIndex() : -1);
    }
    return curves;
}

std::vector<std::pair<Selection::object_key, std::set<int>>> EntriesOf(const Selection& selection)
{
    // Turns the selection into standard types that compare with ==. The values are sets, so the
    // order in which they were chosen does not matter, but the order of the objects does.
    std::vector<std::pair<Selection::object_key, std::set<int>>> entries;
    for (const Selection::object_info& entry : selection.GetEntries())
        entries.emplace_back(entry.GetKey(), entry.GetValues());
    return entries;
}

// Runs the next modal Trend Objects dialog with `edit` and presses OK (or Cancel).
void AnswerTrendObjectsDialog(std::function<void(CDialogTrendingObjects&)> edit, bool ok = true)
{
    // Call this before the step that opens the dialog. The modal dialog blocks its caller, and the
    // zero timer fires inside the dialog's own event loop. The edit function is moved into the
    // lambda because this function has returned by then. A failing ASSERT in the lambda leaves
    // just the lambda.
    QTimer::singleShot(0, [edit = std::move(edit), ok] {
        auto* dialog = dynamic_cast<CDialogTrendingObjects*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        edit(*dialog);
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

TEST_F(TrendWindowTest, ASelectionBecomesOneCurvePerChosenValueInTheTrendsObjectOrder)
{
    // The first two spots, indices 0 and 1, are labelled A and B in the captions below. The area
    // from SetUp has the label 1.
    AnaPointObj* spotA = AddSpot({3, 3});
    AnaPointObj* spotB = AddSpot({9, 7});
    using Curves = std::vector<std::pair<AnaObject*, int>>;
    struct Case
    {
        const char* name;
        bool pointsOnly;
        std::function<void(CPeTrendMixed&)> choose;
        Curves curves;
        CString caption;
    };
    const Case cases[] = {
        {"two spots of a point trend",
         true,
         [&](CPeTrendMixed& trend) {
             // Chosen in the order B, A, while the expected curves run A, B: the trend orders by
             // object, not by the order of the clicks.
             Selection selection;
             selection.SelectValue(Selection::KeyOf(spotB), 0);
             selection.SelectValue(Selection::KeyOf(spotA), 0);
             trend.ApplySelection(selection);
         },
         {{spotA, 0}, {spotB, 0}},
         "Point Trend - AB"},
        {"an area's average and maximum and a spot",
         false,
         [&](CPeTrendMixed& trend) {
             // Values 2 and 1 are given in descending order and drawn ascending. The spot comes
             // before the area, although the area was added to the document first.
             Selection selection;
             selection.SetValues(Selection::KeyOf(area), {2, 1});
             selection.SelectValue(Selection::KeyOf(spotB), 0);
             trend.ApplySelection(selection);
         },
         {{spotB, 0}, {area, 1}, {area, 2}},
         "Mixed Trend - B1"},
        {"a bound area plots its minimum",
         false,
         [&](CPeTrendMixed& trend) { trend.BindObject(area, {}); },
         {{area, 0}},
         "Mixed Trend - 1"},
        {"a value the object does not measure",
         false,
         [&](CPeTrendMixed& trend) {
             // A spot measures a single value, index 0. The indices 1 and 5 are dropped and the
             // rest of the selection still holds.
             Selection selection;
             selection.SetValues(Selection::KeyOf(spotA), {0, 1, 5});
             trend.ApplySelection(selection);
         },
         {{spotA, 0}},
         "Mixed Trend - A"},
        {"an object that is gone",
         false,
         [&](CPeTrendMixed& trend) {
             Selection selection;
             // No spot has index 42, so the entry yields no curve, and the caption has no label
             // after the trend's name.
             selection.SelectValue({AnaPointObj::Kind, 42}, 0);
             trend.ApplySelection(selection);
         },
         {},
         "Mixed Trend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On the stack, so the window is gone at the end of the round and the next case starts
        // without it.
        CPeTrendWndMixed window(document, c.pointsOnly);
        CPeTrendMixed& trend = window.GetTrendModel();
        c.choose(trend);
        EXPECT_EQ(CurvesOf(trend), c.curves);
        EXPECT_EQ(trend.GetCaption(), c.caption);
        // The bound object is the one of the first curve, or null when there are no curves.
        EXPECT_EQ(trend.GetBoundObject(), c.curves.empty() ? nullptr : c.curves.front().first);
        // Without curves there is nothing to show.
        EXPECT_EQ(window.CreateAndShow(kShow), !c.curves.empty());
        // The curves give back the selection they were made from.
        Selection collected;
        // Goes from curves back to a selection. It must equal one built from the expected curves,
        // so values and objects that were dropped do not come back.
        trend.CollectSelection(collected);
        Selection remade;
        for (const auto& [object, value] : c.curves)
            remade.SelectValue(Selection::KeyOf(object), value);
        EXPECT_EQ(EntriesOf(collected), EntriesOf(remade));
    }

    // The point trend takes spots only, the mixed trend lines and areas too.
    CPeTrendMixed points(document, nullptr, true);
    CPeTrendMixed mixed(document, nullptr, false);
    EXPECT_TRUE(points.AcceptsObject(spotA));
    EXPECT_FALSE(points.AcceptsObject(area));
    EXPECT_TRUE(mixed.AcceptsObject(area));
    EXPECT_TRUE(mixed.AcceptsObject(spotA));
    // The collector comes with the first selection. Until then callers have to expect null.
    EXPECT_EQ(mixed.GetCollector(), nullptr);
    EXPECT_EQ(mixed.GetBoundObject(), nullptr);
}

TEST_F(TrendWindowTest, SelectObjectsOffersEverySpotOfANewPointTrendAndOkReplacesTheCurves)
{
    std::vector<AnaPointObj*> spots;
    // Two more spots than the dialog checks on its own, so the limit becomes visible.
    for (int i = 0; i < 8; ++i)
        spots.push_back(AddSpot({1 + i, 1 + i}));
    auto* window = new CPeTrendWndPoints(document);
    int checked = -1;
    // Arranged before SelectObjects, which blocks until this answer has closed the dialog.
    AnswerTrendObjectsDialog([&](CDialogTrendingObjects& dialog) {
        EXPECT_EQ(dialog.GetAreasRoot(), nullptr) << "spots only";
        QTreeWidgetItem* root = dialog.GetSpotsRoot();
        ASSERT_NE(root, nullptr);
        // Starts at -1 outside, so a callback that did not run cannot be mistaken for a dialog
        // with nothing checked.
        checked = 0;
        for (int i = 0; i < root->childCount(); ++i)
            checked += root->child(i)->checkState(0) == Qt::Checked ? 1 : 0;
        root->child(1)->setCheckState(0, Qt::Unchecked);
    });
    ASSERT_TRUE(window->SelectObjects());
    // A new trend has no curves to preset the check marks, and the dialog then checks the first
    // six of the eight spots.
    EXPECT_EQ(checked, 6);
    // Spots 0 to 5 were checked and the second was cleared, which leaves five curves and the
    // letters A, C, D, E and F in the title.
    EXPECT_EQ(CurvesOf(window->GetTrendModel()),
              (std::vector<std::pair<AnaObject*, int>>{
                  {spots[0], 0}, {spots[2], 0}, {spots[3], 0}, {spots[4], 0}, {spots[5], 0}}));
    ASSERT_TRUE(window->CreateAndShow(kShow));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Point Trend - ACDEF"));
    const std::unique_ptr<QMenu> menu = window->BuildContextMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    // The entry is appended behind a separator of its own, so the test counts from the end of the
    // menu.
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.back()->text(), QStringLiteral("Select Objects"));
    EXPECT_EQ(actions.back()->data().toUInt(), unsigned(DiagramCommand::SelectTrendObjects));

    // Cancel changes nothing; unchecking everything removes the curves and keeps the collector.
    TrendDataCollectorMultiObject* collector = window->GetTrendModel().GetCollector();
    // The callback empties the whole tree before it cancels. The five curves must survive, because
    // the dialog's state is read only after OK.
    AnswerTrendObjectsDialog([](CDialogTrendingObjects& dialog) { dialog.GetTree()->clear(); }, false);
    EXPECT_FALSE(window->SelectObjects());
    EXPECT_EQ(window->GetDiagram()->GetSourceList().GetSources().size(), 5u);
    AnswerTrendObjectsDialog([](CDialogTrendingObjects& dialog) {
        QTreeWidgetItem* root = dialog.GetSpotsRoot();
        for (int i = 0; i < root->childCount(); ++i)
            root->child(i)->setCheckState(0, Qt::Unchecked);
    });
    // Reset right before the command, so that the flag seen at the end was set by the new
    // selection and not by the steps before.
    document.SetModifiedFlag(false);
    window->OnCmdMsg(DiagramCommand::SelectTrendObjects, CN_COMMAND, nullptr);
    EXPECT_TRUE(window->GetDiagram()->GetSourceList().GetSources().empty());
    // The same collector as before, now without objects. A later selection can go on with it.
    EXPECT_EQ(window->GetTrendModel().GetCollector(), collector);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(TrendWindowTest, NewWindowRepeatsTheTrendOfTheSameKind)
{
    AnaPointObj* spot = AddSpot({3, 3});
    // Both kinds go through the same steps. The mixed round adds the area's maximum and average,
    // which a point trend would not take.
    for (const bool pointsOnly : {true, false}) {
        SCOPED_TRACE(pointsOnly);
        CPeTrendWndMixed* window =
            pointsOnly ? new CPeTrendWndPoints(document) : new CPeTrendWndMixed(document, false);
        Selection selection;
        selection.SelectValue(Selection::KeyOf(spot), 0);
        if (!pointsOnly)
            selection.SetValues(Selection::KeyOf(area), {1, 2});
        // Applied before CreateAndShow, which fails for a trend without curves.
        window->ApplySelectionToWindow(selection);
        ASSERT_TRUE(window->CreateAndShow(kShow));
        auto* opened = dynamic_cast<CPeTrendWndMixed*>(window->OpenNewWindow());
        ASSERT_NE(opened, nullptr);
        // The persist id tells the two kinds apart; the cast alone would not, since the points
        // window is also a mixed window.
        EXPECT_EQ(opened->GetPersistID(), window->GetPersistID());
        EXPECT_EQ(CurvesOf(opened->GetTrendModel()), CurvesOf(window->GetTrendModel()));
        // The new window measures for itself, so closing or changing one does not affect the
        // other.
        EXPECT_NE(opened->GetTrendModel().GetCollector(), window->GetTrendModel().GetCollector());
        EXPECT_NE(opened->GetTrendCursor(), nullptr);
    }
    // Two rounds with two windows each.
    EXPECT_EQ(factory.GetWindows().size(), 4u);
}

TEST_F(TrendWindowTest, TheDetailsOfASpotAndAnAreaValueGiveMaxMinAndTheMeanOfTheAverages)
{
    AnaPointObj* spot = AddSpot({3, 3});
    auto* window = new CPeTrendWndMixed(document);
    Selection selection;
    selection.SelectValue(Selection::KeyOf(spot), 0);
    selection.SetValues(Selection::KeyOf(area), {1});
    window->ApplySelectionToWindow(selection);
    ASSERT_TRUE(window->CreateAndShow(kShow));
    TrendDataCollectorMultiObject& collector = *window->GetTrendModel().GetCollector();
    // The statistics run over all frames, so the pass has to be complete.
    collector.FinishPlotting();
    double spotMin = 0.0, spotMax = 0.0, spotAvg = 0.0, areaMin = 0.0, areaMax = 0.0, areaAvg = 0.0;
    // Arguments are object position and value index. The spot stands at position 0 with its value
    // 0, the area at position 1 with value 1, its maximum.
    ASSERT_TRUE(collector.GetStatistics(0, 0, spotMin, spotMax, spotAvg));
    ASSERT_TRUE(collector.GetStatistics(1, 1, areaMin, areaMax, areaAvg));
    const CDecimalByLocale decimal(false);
    const CThermo* thermo = document.GetThermo(false);
    const struct
    {
        const char* name;
        double value;
    } rows[] = {{"Max", std::max(spotMax, areaMax)},
                {"Min", std::min(spotMin, areaMin)},
                {"Avg", (spotAvg + areaAvg) / 2}};
    // Taken from the last curve, the area's, yet the rows cover both curves: the details sum up
    // the trend as a whole. The spot at (3, 3) runs from about 22.1 to 29.6 over the six frames
    // and lies below the area's maximum, so Min comes from the spot and Max from the area.
    CPeDiagramSource* source = window->GetDiagram()->GetSourceList().GetSources().back();
    for (int row = 0; row < 3; ++row) {
        CString name, value;
        ColorRef colour = 0;
        ASSERT_TRUE(source->GetTableRow(row, name, value, colour, false));
        EXPECT_EQ(name, CString(rows[row].name));
        // Both sides are formatted text, so the expected number goes through the same conversion,
        // with the current thermogram's settings.
        EXPECT_EQ(value, T2SU(thermo, rows[row].value, -1, true)) << rows[row].name;
    }
    CString name, value;
    ColorRef colour = 0;
    // Three rows and no more, whatever the number of curves.
    EXPECT_FALSE(source->GetTableRow(3, name, value, colour, false));
    // The header rows: the object groups with their labels.
    ASSERT_TRUE(source->GetTableRow(0, name, value, colour, true));
    EXPECT_EQ(name, CString("Spot"));
    EXPECT_EQ(value, spot->GetLabelText(false));
    ASSERT_TRUE(source->GetTableRow(1, name, value, colour, true));
    EXPECT_EQ(name, CString("Area"));
    EXPECT_FALSE(source->GetTableRow(2, name, value, colour, true));
}

// Reads a stored window record (the text of its block) as a collection would, then binds it.
CPeDiagramWindow* RestoreStoredWindow(CPeDiagramFactory& factory, ThermoDoc& document, const char* key,
                                      const CString& block)
{
    // The key decides the class as the registered factories would. Any key other than the point
    // trend's gives a mixed trend.
    CPeDiagramWindow* window = nullptr;
    if (CString(key) == CPeTrendWndPoints::FactoryKey)
        window = new CPeTrendWndPoints(document);
    else
        window = new CPeTrendWndMixed(document);
    CIStreamText in;
    // Builds a complete text stream around the block: the heading line, then the key, then the
    // block in braces.
    in.OpenFromString(CString("calvetro-stream 1\n") + key + " " + block);
    CString read;
    // Consumes the key, so that Load starts at the opening brace.
    EXPECT_TRUE(in.ReadKey(read));
    window->Load(in);
    // Loading leaves the window pending and out of the list. Binding adds it if its objects were
    // found, so a longer list means success, and the new window is the last one. Null means the
    // record was not restored.
    const std::size_t before = factory.GetWindows().size();
    factory.BindPendingWindows();
    return factory.GetWindows().size() > before ? factory.GetWindows().back() : nullptr;
}

TEST_F(TrendWindowTest, PointAndMixedTrendsComeBackFromTheCollectionWithTheirChoice)
{
    std::vector<AnaPointObj*> spots;
    for (int i = 0; i < 4; ++i)
        spots.push_back(AddSpot({2 + 2 * i, 3}));
    auto* mixed = new CPeTrendWndMixed(document);
    Selection chosen;
    // Values 0 and 2, minimum and average, so that a gap in the chosen values has to survive the
    // round trip.
    chosen.SetValues(Selection::KeyOf(area), {0, 2});
    chosen.SelectValue(Selection::KeyOf(spots[3]), 0);
    mixed->ApplySelectionToWindow(chosen);
    ASSERT_TRUE(mixed->CreateAndShow(kShow));
    auto* points = new CPeTrendWndPoints(document);
    points->BindObject(spots[1]);
    ASSERT_TRUE(points->CreateAndShow(kShow));
    // The objects are read anew: the same kinds and indices come back.
    const auto keys = [](const std::vector<std::pair<AnaObject*, int>>& curves) {
        // Replaces the object pointers by kind and index, which stay comparable after the load has
        // created new objects.
        std::vector<std::pair<Selection::object_key, int>> out;
        for (const auto& [object, value] : curves)
            out.emplace_back(Selection::KeyOf(object), value);
        return out;
    };
    // Taken before saving, because the windows are deleted below and their objects replaced.
    const auto mixedCurves = keys(CurvesOf(mixed->GetTrendModel()));
    const auto pointCurves = keys(CurvesOf(points->GetTrendModel()));
    CStreamMemory stream;
    ASSERT_TRUE(document.GetCollection().SaveStream(stream));
    const QByteArray bytes(stream.GetData());
    EXPECT_NE(bytes.indexOf("trend_objects"), -1);
    delete mixed;
    delete points;

    stream.Rewind();
    CString root;
    ASSERT_TRUE(stream.ReadKey(root));
    ASSERT_TRUE(document.GetCollection().LoadStream(stream))
        << document.GetCollection().GetLastError().GetString();
    ASSERT_EQ(factory.GetWindows().size(), 2u);
    // Keyed by persist id, so the comparison does not depend on the order in which the windows
    // come back.
    std::map<CString, std::vector<std::pair<Selection::object_key, int>>> restored;
    for (CPeDiagramWindow* window : factory.GetWindows()) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_NE(dynamic_cast<CPeTrendWindow*>(window)->GetTrendCursor(), nullptr);
        restored[window->GetPersistID()] = keys(CurvesOf(*window->GetDiagram()));
    }
    EXPECT_EQ(restored["mixed_trend_window"], mixedCurves);
    EXPECT_EQ(restored["point_trend_window"], pointCurves);
    // Clears the list for the records below, again over a copy because deleting changes the list.
    for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(factory.GetWindows()))
        delete window;

    // Stored records by hand: "point_index", values out of range, objects that are gone.
    const std::vector<AnaObject*> now = document.GetAnalysisObjects().GetObjects();
    // Looks in the objects that exist after the load. The pointers in spots belong to the old ones
    // and must not be used from here on.
    const auto spotOfIndex = [&now](int index) { return FindAnaObject(now, index, AnaPointObj::Kind); };
    ASSERT_NE(spotOfIndex(2), nullptr);
    struct Case
    {
        const char* key;
        const char* block;
        std::vector<std::pair<AnaObject*, int>> curves; // empty: not restored
    };
    // What the records show, in order: point_index alone selects that spot; trend_objects wins
    // over point_index when both are there; a value the spot does not measure is dropped; an
    // object that is gone leaves nothing to show; a record without objects is not restored.
    const Case cases[] = {
        {"point_trend_window", "{ point_index i 2 }", {{spotOfIndex(2), 0}}},
        {"point_trend_window",
         "{ point_index i 2 trend_objects { trend_object { id s \"point.0\" selected_value i 0 } } }",
         {{spotOfIndex(0), 0}}},
        {"mixed_trend_window",
         "{ trend_objects { trend_object { id s \"point.3\" selected_value i 0 selected_value i 1 } } }",
         {{spotOfIndex(3), 0}}},
        {"mixed_trend_window",
         "{ trend_objects { trend_object { id s \"point.9\" selected_value i 0 } } }",
         {}},
        {"mixed_trend_window", "{ time_axis_type i 0 }", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        CPeDiagramWindow* window = RestoreStoredWindow(factory, document, c.key, CString(c.block));
        if (c.curves.empty()) {
            EXPECT_EQ(window, nullptr);
            continue;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetPersistID(), CString(c.key));
        EXPECT_EQ(CurvesOf(*window->GetDiagram()), c.curves);
        // Between loading and binding the choice is held as a pending selection. Once bound it has
        // to be empty, or it could be applied a second time.
        EXPECT_TRUE(dynamic_cast<CPeTrendWndMixed*>(window)->GetPendingSelection().IsEmpty());
        delete window;
    }
}

// The box-line trend's menu, current-frame curves and cursor lines, its stored state read back,
// and the profile trend envelope's menu.
TEST_F(TrendWindowTest, ABoxLineTrendTogglesFrameCurvesAndKeepsThemInTheCollection)
{
    auto* window = new CPeTrendWndBoxLine(document, area);
    ASSERT_TRUE(window->CreateAndShow(kShow));
    // The test needs no wait box, so the factory is taken away before the frames are measured.
    window->GetTrendModel().GetCollector()->SetWaitBoxFactory(nullptr);
    window->GetTrendModel().GetCollector()->CollectAllFrames();
    window->GetTrendModel().GetCollector()->FinishPlotting();
    const std::vector<QString> menu = MenuTextsFrom4(*window);
    // Checked first, because the range of ten entries below would otherwise run past the end of a
    // shorter menu.
    ASSERT_GE(menu.size(), 10u);
    EXPECT_EQ(std::vector<QString>(menu.begin(), menu.begin() + 10),
              (std::vector<QString>{"-", "Horizontal Scan", "Vertical Scan", "-", "Show Cursor", "-",
                                    "Frame Max", "Frame Average", "Frame Min", "-"}));
    EXPECT_TRUE(IsChecked(*window, DiagramCommand::HorizontalScan));

    CPeTrendBoxLine& model = window->GetTrendModel();
    ASSERT_EQ(model.GetSourceList().GetSources().size(), 3u);
    // The command is a toggle: the first call adds the curve, the second removes it, and the three
    // basic curves remain.
    window->OnCmdMsg(DiagramCommand::FrameCurveMax, CN_COMMAND, nullptr);
    window->OnCmdMsg(DiagramCommand::FrameCurveMax, CN_COMMAND, nullptr);
    EXPECT_EQ(model.GetSourceList().GetSources().size(), 3u);
    window->OnCmdMsg(DiagramCommand::FrameCurveMin, CN_COMMAND, nullptr);
    EXPECT_TRUE(IsChecked(*window, DiagramCommand::FrameCurveMin));

    // A double click in the field places the cursor; its lines name every curve, "Min*" among them.
    EXPECT_EQ(model.GetCursorCount(), 0);
    const QRect field = window->GetChartRect();
    // Brings the axes up to date before the click, as the cursor's place is worked out from a
    // pixel.
    window->GetStyler()->UpdateLazyDataNow();
    window->OnCanvasDoubleClick(field.center());
    ASSERT_EQ(model.GetCursorCount(), 1);
    std::vector<CString> names;
    CString name, value;
    ColorRef colour = 0;
    // Runs until GetInfoString returns false, so the number of lines is part of what is tested.
    for (int line = 0; model.GetCursor(0)->GetInfoString(line, name, value, colour); ++line) {
        names.push_back(name);
        EXPECT_FALSE(value.IsEmpty()) << name.GetString();
    }
    // The star marks the curve of the current frame, as opposed to the minimum over all frames. It
    // comes last because it was added last.
    EXPECT_EQ(names, (std::vector<CString>{"Max", "Min", "Avg", "Min*"}));

    CStreamMemory stream;
    ASSERT_TRUE(document.GetCollection().SaveStream(stream));
    const QByteArray bytes(stream.GetData());
    EXPECT_NE(bytes.indexOf("boxline_trend_window"), -1);
    EXPECT_NE(bytes.indexOf("frame_curve_min"), -1);
    delete window;
    stream.Rewind();
    CString root;
    ASSERT_TRUE(stream.ReadKey(root));
    ASSERT_TRUE(document.GetCollection().LoadStream(stream))
        << document.GetCollection().GetLastError().GetString();
    ASSERT_EQ(factory.GetWindows().size(), 1u);
    auto* restored = dynamic_cast<CPeTrendWndBoxLine*>(factory.GetWindows().front());
    ASSERT_NE(restored, nullptr);
    // The minimum was switched on when the collection was saved and the maximum had been switched
    // off again, so exactly one of the two comes back.
    EXPECT_NE(restored->GetTrendModel().FindCurrentFrameSource(CPeTrendSourceBoxLines::KindMinimum), nullptr);
    EXPECT_EQ(restored->GetTrendModel().FindCurrentFrameSource(CPeTrendSourceBoxLines::KindMaximum), nullptr);
    EXPECT_EQ(restored->GetTrendModel().GetCursorCount(), 1);
}

TEST_F(TrendWindowTest, AProfileTrendEnvelopeOffersTheFrameProfileAndNoScan)
{
    // A horizontal line from (1, 5) to (14, 5), inside the 16 by 12 image.
    auto* line = Add(
        std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine, std::vector<QPoint>{{1, 5}, {14, 5}}));
    auto* window = new CPeTrendWndBoxLine(document, line);
    ASSERT_TRUE(window->CreateAndShow(kShow));
    EXPECT_EQ(window->GetTrendModel().GetTypeName(), CString("Profile Trend Envelope"));
    // A line has one direction of its own, so the two scan entries and their separator are absent,
    // and one profile entry replaces the three frame curves.
    const std::vector<QString> menu = MenuTextsFrom4(*window);
    ASSERT_GE(menu.size(), 5u);
    EXPECT_EQ(std::vector<QString>(menu.begin(), menu.begin() + 5),
              (std::vector<QString>{"-", "Show Cursor", "-", "Frame Profile", "-"}));
    window->OnCmdMsg(DiagramCommand::FrameCurveProfile, CN_COMMAND, nullptr);
    CPeTrendSourceBoxLines* frame =
        window->GetTrendModel().FindCurrentFrameSource(CPeTrendSourceBoxLines::KindValue);
    ASSERT_NE(frame, nullptr);
    CString value, name;
    ColorRef colour = 0;
    // This call hands back the value first and the name second, the other way round from
    // GetInfoString.
    ASSERT_TRUE(frame->GetCursorLine(0, value, name, colour));
    EXPECT_EQ(name, CString("Val*"));
    // A masked rectangle is no box-line object: no window takes it.
    EXPECT_TRUE(window->GetTrendModel().AcceptsObject(area));
    // A spot has no extent to draw a box line along, so the model refuses it.
    EXPECT_FALSE(window->GetTrendModel().AcceptsObject(AddSpot({3, 3})));
    delete window;
}

// The sample collection beside the sample sequence brings back one trend of each kind, bound to
// the document that read it, whether it is read from its file or from a record in memory (the
// collection stored with a frame).
TEST(SampleTrendCollectionTest, TheSampleCollectionReopensOneTrendOfEachKind)
{
    const QString collectionPath =
        QStringLiteral(CALVETRO_SOURCE_DIR "/data/samples/heating-process-trends.cltsq");
    QFile file(collectionPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read once and used in the second round, so both ways of loading work on the same bytes.
    const QByteArray record = file.readAll();
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "record");
        // Made anew in each round, so the windows counted below come from this round's read alone.
        CPeDiagramFactory factory;
        ThermoDoc document;
        // The frames must be shown before the collection is read, because a trend is not restored
        // on a document with too few frames.
        OpenSequence(document, CString(CALVETRO_SOURCE_DIR "/data/samples/heating-process.irs"));
        CCollection& collection = document.GetCollection();
        ASSERT_TRUE(fromFile ? collection.LoadFile(CString(collectionPath)) : collection.LoadData(record))
            << collection.GetLastError().GetString();
        std::multiset<CString> kinds;
        for (CPeDiagramWindow* window : factory.GetWindows()) {
            kinds.insert(window->GetPersistID());
            EXPECT_EQ(window->GetDocument(), &document);
            EXPECT_TRUE(window->isVisible());
            AnaObject* bound = nullptr;
            window->GetWindowInfo(nullptr, &bound, nullptr);
            const std::vector<AnaObject*>& objects = document.GetAnalysisObjects().GetObjects();
            // Looks the object up among the document's own, which catches a null pointer as well
            // as an object of another document.
            EXPECT_NE(std::find(objects.begin(), objects.end(), bound), objects.end())
                << window->GetPersistID().GetString();
            EXPECT_FALSE(window->GetDiagram()->GetSourceList().GetSources().empty())
                << window->GetPersistID().GetString();
        }
        // Five windows of four kinds. A multiset is used because the box-line kind occurs twice
        // and the order does not matter.
        EXPECT_EQ(kinds,
                  (std::multiset<CString>{"area_trend_window", "mixed_trend_window", "point_trend_window",
                                          "boxline_trend_window", "boxline_trend_window"}));
        // The area's box-line trend with the frame's minimum and maximum and the cursor on the
        // area's marker; the line's profile trend envelope with the frame's profile.
        std::multiset<std::pair<CString, std::size_t>> boxLines;
        for (CPeDiagramWindow* window : factory.GetWindows()) {
            auto* boxLine = dynamic_cast<CPeTrendWndBoxLine*>(window);
            if (!boxLine)
                continue;
            CPeTrendBoxLine& model = boxLine->GetTrendModel();
            // The number counts all curves: three basic ones and the two of the current frame make
            // 5 for the area, three and the frame's profile make 4 for the line.
            boxLines.emplace(model.GetTypeName(), model.GetSourceList().GetSources().size());
            // Tells the area's trend from the line's, since a line has no scan direction to
            // choose.
            if (model.GetCollector()->HasScanDirection()) {
                EXPECT_NE(model.FindCurrentFrameSource(CPeTrendSourceBoxLines::KindMinimum), nullptr);
                EXPECT_NE(model.FindCurrentFrameSource(CPeTrendSourceBoxLines::KindMaximum), nullptr);
                EXPECT_EQ(model.GetCursorCount(), 1);
            } else {
                EXPECT_NE(model.FindCurrentFrameSource(CPeTrendSourceBoxLines::KindValue), nullptr);
            }
        }
        EXPECT_EQ(boxLines, (std::multiset<std::pair<CString, std::size_t>>{{"Box Line Trend", 5},
                                                                            {"Profile Trend Envelope", 4}}));
        // There is no fixture to clean up here, so the windows go first and then the objects they
        // are bound to, before the document and the factory end with the round.
        for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(factory.GetWindows()))
            delete window;
        document.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
    }
}
} // namespace
} // namespace tessaro::trend_window_test
