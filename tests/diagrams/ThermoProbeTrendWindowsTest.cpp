// The probe-trend windows: short titles and file titles, the trend measurement dialog's rules,
// the trend-file window over both sample files (whole period, cursor, measurements), the cursor
// messages between trend windows, the close command, the frame marks, and the export of the shown
// records under a point-decimal and a comma-decimal locale against expected files.
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "common/ManualTickSource.h"
#include "common/TestData.h"
#include "diagrams/DiagramCommandIds.h"
#include "diagrams/HistoryFramePresentDiagramData.h"
#include "diagrams/ThermoProbeFileTrendWindow.h"
#include "diagrams/ThermoProbeTrendDialog.h"
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"
#include "probes/ProbedThermoImageByMeasurements.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

// A namespace of its own: the folder's tests are compiled as one unit.
namespace tessaro::probe_trend_windows_test {
namespace {

// Pairs each source name with the no-value marker, so the result describes columns without holding
// readings. The order of the names is kept, and an empty list gives an empty format.
std::vector<NorvalyMeasurementValue> Format(std::initializer_list<const char*> sources)
{
    std::vector<NorvalyMeasurementValue> format;
    for (const char* source : sources)
        format.push_back({source, ThermoProbeTrendNoValue});
    return format;
}

TEST(ThermoProbeTrendTitles, ShortTitlesAreTheInitialsOfTheMeasuredProbes)
{
    struct Case
    {
        std::vector<NorvalyMeasurementValue> format;
        const char* title;
    };
    // A title joins one short name per column in column order: a point gives S1, a delta gives D12
    // with its dash dropped, a named area gives its initial. An entry that is not a source adds
    // nothing, and a probe measured twice is written twice, as S1S1.
    const Case cases[] = {
        {Format({"point 1 val"}), "S1"},
        {Format({"delta 1-2 val"}), "D12"},
        {Format({"area Ambient max"}), "AA"},
        {Format({"point 1 val", "point 1 val_scalar"}), "S1S1"},
        {Format({"point 1 val", "not a source", "area 2 min"}), "S1A2"},
        {Format({}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThermoProbeTrendMeWindow::MakeShortTitle(c.format), CString(c.title)) << c.title;
}

TEST(ThermoProbeTrendTitles, FileTitlesDropATrendExtension)
{
    // The extension is matched without regard to case, and .irtrend.csv goes as a whole. A plain
    // .csv or .txt stays in the title, and so does a file name that is just irtrend with no dot
    // before it.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\data\\hall.irtrend", "hall"}, {"/data/hall.irtrend.csv", "hall"},
        {"/data/HALL.IRTREND", "HALL"},     {"/data/hall.csv", "hall.csv"},
        {"/data/irtrend", "irtrend"},       {"/data/hall.txt", "hall.txt"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ThermoProbeFileTrendWindow::TrendFileTitleName(CString(path)), CString(name)) << path;
}

// A dialog over a spot's value, an area's maximum, relative area and pixel count (temperature,
// percent, pixels).
struct DialogFixture
{
    // The dialog is built on *image, so the image member has to stay declared before the dialog:
    // members are initialised in declaration order. The message function is replaced so that a
    // refusal lands in messages. It captures this, which ties it to the fixture's address.
    explicit DialogFixture(int mode)
        : image(CreateProbedThermoImageByMeasurements(
              {{"point 1", 0}, {"area 1", 2}, {"area 1", 7}, {"area 1", 6}})),
          dialog(*image, mode)
    {
        dialog.SetMessageFunction([this](const CString& text, unsigned) { messages.push_back(text); });
    }
    // Sets the check state on the tree item itself, so the dialog's own reaction to a changed item
    // runs as it would after a click. The ASSERT leaves just this helper; the calling test goes
    // on.
    void Check(const char* name, int code, bool on)
    {
        QTreeWidgetItem* item = dialog.FindItem(CString(name), code);
        ASSERT_NE(item, nullptr) << name << " " << code;
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // An item that is not found counts as unchecked, so a false result alone does not prove that
    // the row exists.
    bool Checked(const char* name, int code)
    {
        QTreeWidgetItem* item = dialog.FindItem(CString(name), code);
        return item && item->checkState(0) == Qt::Checked;
    }
    QPushButton* Ok() { return dialog.findChild<QPushButton*>(QStringLiteral("1")); }

    CRefcountPtr<ProbedThermoImageByMeasurements> image;
    ThermoProbeTrendDialog dialog;
    std::vector<CString> messages;
};

TEST(ThermoProbeTrendDialog, TwoUnitsPassThreeAreRefusedInTheLiveAndFileModes)
{
    struct Case
    {
        int mode;
        bool threeUnits;
        bool accepted;
    };
    // Point 1 with code 0 is a temperature, area code 7 a percentage and code 6 a pixel count. The
    // first two make two units, and adding code 6 makes three. The recorder mode accepts all three
    // because the limit belongs to the modes that draw a diagram.
    const Case cases[] = {
        {ThermoProbeTrendDialog::ModeLiveTrend, false, true},
        {ThermoProbeTrendDialog::ModeLiveTrend, true, false},
        {ThermoProbeTrendDialog::ModeTrendFile, false, true},
        {ThermoProbeTrendDialog::ModeTrendFile, true, false},
        {ThermoProbeTrendDialog::ModeRecorder, true, true},
    };
    for (const Case& c : cases) {
        DialogFixture f(c.mode);
        f.dialog.OnInitDialog();
        f.Check("point 1", 0, true);
        f.Check("area 1", 7, true);
        if (c.threeUnits)
            f.Check("area 1", 6, true);
        f.dialog.OnOK();
        EXPECT_EQ(f.dialog.result() == QDialog::Accepted, c.accepted) << c.mode << c.threeUnits;
        EXPECT_EQ(f.messages.size(), c.accepted ? 0u : 1u);
        const std::size_t count = c.threeUnits ? 3 : 2;
        // The selection is filled in on refusal too: with three measurements checked it holds
        // three ids although the dialog was not accepted.
        EXPECT_EQ(f.dialog.Selection().size(), count);
        if (!c.accepted) {
            EXPECT_EQ(f.messages[0],
                      CString("More than two measurement units cannot be displayed on one trend diagram."));
        }
    }
}

TEST(ThermoProbeTrendDialog, ProbesAndMeasurementsCheckEachOther)
{
    DialogFixture f(ThermoProbeTrendDialog::ModeLiveTrend);
    f.dialog.OnInitDialog();
    // Nothing is preselected here, so the dialog starts with OK off.
    EXPECT_FALSE(f.Ok()->isEnabled());
    // Checking the area checks its default measurement (its first recorded one) and expands it.
    f.Check("area 1", ThermoProbeTrendDialog::WholeProbeCode, true);
    // Code 2 comes before 7 and 6 in the fixture's list of area measurements, which makes it the
    // default one. Reordering that list would change what this expects.
    EXPECT_TRUE(f.Checked("area 1", 2));
    EXPECT_FALSE(f.Checked("area 1", 7));
    EXPECT_TRUE(f.dialog.FindItem(CString("area 1"), ThermoProbeTrendDialog::WholeProbeCode)->isExpanded());
    EXPECT_TRUE(f.Ok()->isEnabled());
    // A second measurement; unchecking both unchecks the area, and OK goes off.
    f.Check("area 1", 7, true);
    // Code 7 is checked before code 2 is unchecked, so the area keeps one checked measurement
    // throughout and must stay checked itself. Unchecking code 7 next takes the last one away.
    f.Check("area 1", 2, false);
    EXPECT_TRUE(f.Checked("area 1", ThermoProbeTrendDialog::WholeProbeCode));
    f.Check("area 1", 7, false);
    EXPECT_FALSE(f.Checked("area 1", ThermoProbeTrendDialog::WholeProbeCode));
    EXPECT_FALSE(f.Ok()->isEnabled());
    // Checking a measurement checks its probe.
    f.Check("area 1", 6, true);
    EXPECT_TRUE(f.Checked("area 1", ThermoProbeTrendDialog::WholeProbeCode));
    // The chosen ids name measurements. The checked row of the whole probe adds no id of its own.
    EXPECT_EQ(f.dialog.CollectChosenIds(), (std::vector<ThermoProbeMeasurementId>{{"area 1", 6}}));
}

TEST(ThermoProbeTrendDialog, PreselectionHistoryAndAggregateTime)
{
    DialogFixture f(ThermoProbeTrendDialog::ModeLiveTrend);
    // The selection and the parameters are set before OnInitDialog, because that call turns them
    // into check marks and the history choice.
    f.dialog.Selection() = {{"point 1", 0}, {"area 1", 7}};
    f.dialog.GetParameters().fullPeriod = ThermoProbeTrendPeriodWeek;
    f.dialog.GetParameters().aggregateTimeS = 10.0;
    f.dialog.OnInitDialog();
    EXPECT_TRUE(f.Checked("point 1", 0));
    EXPECT_TRUE(f.Checked("area 1", ThermoProbeTrendDialog::WholeProbeCode));
    // The controls are found by object names that are their numeric ids written as text, here and
    // in the other tests of this dialog.
    auto* history = f.dialog.findChild<QComboBox*>(QStringLiteral("667"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->count(), ThermoProbeTrendPeriodCount);
    // The period is read from the item's data, not from its position in the list.
    EXPECT_EQ(history->currentData().toInt(), int(ThermoProbeTrendPeriodWeek));
    // Another history length resets the aggregate time to the least the limits allow.
    history->setCurrentIndex(history->findData(int(ThermoProbeTrendPeriodYear)));
    f.dialog.OnOK();
    EXPECT_EQ(f.dialog.GetParameters().fullPeriod, ThermoProbeTrendPeriodYear);
    // The 10 seconds set at the start are gone after the change from week to year. The 2 passed
    // here matches the two preselected measurements, so another preselection needs another number.
    EXPECT_NEAR(f.dialog.GetParameters().aggregateTimeS,
                ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodYear, 2), 1e-9);
}

TEST(ThermoProbeTrendDialog, OnlyTheTreeAndTheButtonsShowOutsideTheLiveMode)
{
    // The dialog is never shown, so isVisible would be false for each control. isHidden tells
    // whether a control was itself hidden, which is what differs between the modes.
    for (int mode : {ThermoProbeTrendDialog::ModeRecorder, ThermoProbeTrendDialog::ModeTrendFile}) {
        DialogFixture f(mode);
        f.dialog.OnInitDialog();
        EXPECT_TRUE(f.dialog.findChild<QComboBox*>(QStringLiteral("667"))->isHidden());
        EXPECT_FALSE(f.dialog.findChild<QTreeWidget*>(QStringLiteral("606"))->isHidden());
        EXPECT_FALSE(f.Ok()->isHidden());
    }
    DialogFixture live(ThermoProbeTrendDialog::ModeLiveTrend);
    live.dialog.OnInitDialog();
    EXPECT_FALSE(live.dialog.findChild<QComboBox*>(QStringLiteral("667"))->isHidden());
}

// A trend-file window over a sample with its measurements chosen.
std::unique_ptr<ThermoProbeFileTrendWindow> OpenSample(const char* name,
                                                       std::vector<ThermoProbeMeasurementId> ids = {})
{
    const CString path(test::SamplePath(QString::fromLatin1(name)));
    std::unique_ptr<ThermoProbeTrendFileReader> reader = ThermoProbeTrendFileReader::Create(path);
    // An empty list stands for all measurements in the file's format.
    if (ids.empty())
        ids = FromMeasurementValues(reader->GetFormat());
    ThermoProbeTrendPtr trend = reader->ReadTrend();
    auto window = std::make_unique<ThermoProbeFileTrendWindow>(path, trend, reader->GetFormat(), ids);
    // The size is fixed so that pixel positions used by the tests mean something: 360 is half of
    // this width and is where the zoom is applied.
    window->resize(720, 360);
    return window;
}

TEST(ThermoProbeFileTrendWindow, ShowsTheWholeFileWithTheChosenMeasurementsAndACursorInTheMiddle)
{
    // The same expectations run over both file forms, so the two readers have to deliver the same
    // times, values and titles.
    for (const char* sample : {"heating-trend.irtrend", "heating-trend.irtrend.csv"}) {
        std::unique_ptr<ThermoProbeFileTrendWindow> window =
            OpenSample(sample, {{"point 1", 0}, {"area 1", 2}});
        const ThermoProbeTrendPeriodPtr& period = window->GetPeriod();
        ASSERT_TRUE(period) << sample;
        const ThermoProbeTrendDataBuffer& data = period->GetTrend()->GetData();
        // Makes sure there are enough records for the start, middle and end of the period to be
        // different times.
        ASSERT_GT(data.GetRecordCount(), 10) << sample;
        EXPECT_TRUE(period->IsFixed());
        EXPECT_EQ(period->GetStart(), data.GetTime(0));
        EXPECT_EQ(period->GetEnd(), data.GetTime(data.GetRecordCount() - 1));
        EXPECT_EQ(window->GetFormat().size(), 2u);
        // The title joins the file title, with either trend extension dropped, and the short title
        // of the shown columns: S1 for point 1 and A1 for area 1.
        EXPECT_EQ(window->GetTitle(), CString("heating-trend: S1A1"));
        CDateTime cursor;
        ASSERT_TRUE(window->GetCursorPosition(cursor));
        // No cursor was placed by the test, so this is the position the window chose on opening:
        // halfway between the first and the last record.
        EXPECT_NEAR(cursor.GetDays(), (period->GetStart().GetDays() + period->GetEnd().GetDays()) / 2, 1e-9);
        // Other measurements of the file; ids of no set change nothing.
        EXPECT_TRUE(window->SetShownIds({{"area 1", 1}}));
        EXPECT_EQ(window->GetFormat().size(), 1u);
        std::vector<std::vector<CString>> rows;
        window->GetTextTable(rows);
        ASSERT_GT(rows.size(), 1u);
        // Row 0 is the header, so row 1 is the first record: its time, then one cell for the
        // single column now shown.
        EXPECT_EQ(rows[1], (std::vector<CString>{"2026-03-12T08:00:00.000Z", "21.5"}))
            << "the minimum column";
        // An id that matches no column is refused with false, and the measurements shown before
        // stay in place.
        EXPECT_FALSE(window->SetShownIds({{"", 99}}));
        EXPECT_EQ(window->GetShownIds(), (std::vector<ThermoProbeMeasurementId>{{"area 1", 1}}));
        // Whole Period after a zoom.
        window->GetDrag().Zoom(360, 3);
        // The zoom has to move the start first. Otherwise the check after the Whole Period command
        // would pass even if the command did nothing.
        EXPECT_NE(period->GetStart(), data.GetTime(0));
        window->OnCmdMsg(DiagramCommand::WholeTrendPeriod, CN_COMMAND, nullptr);
        EXPECT_EQ(period->GetStart(), data.GetTime(0));
    }
}

// A trend window whose closing can be refused and whose cursor moves can be simulated.
class TestWindow : public ThermoProbeTrendMeWindow
{
public:
    bool CanClose() const override { return closable; }
    // Reports a move without changing the cursor's time, so what is announced is the time last set
    // through ShowCursor.
    void MoveCursorByUser() { OnCursorMoved(); }
    bool closable = true;
};

class MessageLog : public AppMessageSubscriber
{
public:
    MessageLog() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        // Other message types are left out, so the log can be compared as an exact sequence of
        // cursor messages.
        if (message.type == AppMsg::TrendCursorMoving || message.type == AppMsg::TrendCursorChosen)
            types.push_back(message.type);
    }
    std::vector<int> types;
};

// Counts title changes and close requests. A change of closability is accepted but not counted.
class Sink : public ThermoProbeTrendMeWindowEventSink
{
public:
    void OnTrendTitleChanged(ThermoProbeTrendMeWindow*) override { ++titles; }
    void OnTrendClosableChanged(ThermoProbeTrendMeWindow*) override {}
    void OnTrendCloseRequested(ThermoProbeTrendMeWindow*) override { ++closes; }
    int titles = 0;
    int closes = 0;
};

// Builds a new trend on each call, so windows given its result share no records. There are 60
// records one second apart (1/86400 of a day) from day 46000, and the value equals the record
// number: the record at 10 seconds holds 10.
ThermoProbeTrendPeriodPtr FixedPeriod()
{
    ThermoProbeTrendPtr trend(new ThermoProbeTrend(Format({"point 1 val"})));
    for (int r = 0; r < 60; ++r) {
        const double value = r;
        // The address of one double is a whole row here because the format has one column. A
        // second column would need an array.
        trend->AddRecord(CDateTime(46000.0 + r / 86400.0), &value);
    }
    ThermoProbeTrendPeriodPtr period(new ThermoProbeTrendPeriod(trend, ThermoProbeTrendPeriodMinute));
    // The end is the time of record 59, the last one, so the fixed period covers all the records.
    period->SetFixedTrendPeriod(CDateTime(46000.0), CDateTime(46000.0 + 59 / 86400.0));
    return period;
}

TEST(ThermoProbeTrendMeWindow, CursorMovesAreToldOnceAndOtherWindowsFollowAChosenTime)
{
    TestWindow mover;
    TestWindow follower;
    Sink sink;
    follower.GetEventSource().AddSink(sink);
    CRefcountPtr<ActionMeasurementSet> set = CreateActionMeasurementSet({{"point 1", 0}});
    mover.ApplyTrend(FixedPeriod(), *set);
    follower.ApplyTrend(FixedPeriod(), *set);
    // The sink was added before ApplyTrend, and applying the trend announces the title once.
    EXPECT_EQ(sink.titles, 1);
    MessageLog log;
    // Placing the cursor from code is not announced: the log already exists at this point and is
    // still empty when checked below.
    mover.ShowCursor(CDateTime(46000.0 + 10 / 86400.0), false);
    // Three moves: the timer runs once, its end sends "moving" then "chosen".
    for (int i = 0; i < 3; ++i)
        mover.MoveCursorByUser();
    EXPECT_TRUE(mover.IsCursorTimerActive());
    EXPECT_TRUE(log.types.empty());
    // The timer's end is called directly, so the test waits for no real time.
    mover.OnCursorTimer();
    EXPECT_FALSE(mover.IsCursorTimerActive());
    // Three moves give one pair of messages, because moves made while the timer runs are gathered
    // into it.
    EXPECT_EQ(log.types, (std::vector<int>{AppMsg::TrendCursorMoving, AppMsg::TrendCursorChosen}));
    CDateTime time;
    ASSERT_TRUE(follower.GetCursorPosition(time));
    EXPECT_DOUBLE_EQ(time.GetDays(), 46000.0 + 10 / 86400.0);
    // The chosen message ends the moving state in the follower. Its cursor stays at the time that
    // was sent.
    EXPECT_FALSE(follower.IsOtherCursorMoving());

    // A sliding period does not follow.
    ThermoProbeTrendPeriodPtr sliding = FixedPeriod();
    sliding->SwitchToSlidingTrendPeriod();
    TestWindow live;
    live.ApplyTrend(sliding, *set);
    mover.MoveCursorByUser();
    mover.OnCursorTimer();
    // The window has no cursor position, so the call returns false. The variable may still hold
    // the follower's time, which is why just the return value is checked.
    EXPECT_FALSE(live.GetCursorPosition(time));
}

TEST(ThermoProbeTrendMeWindow, CloseIsOfferedOnlyWhenTheWindowMayClose)
{
    TestWindow window;
    Sink sink;
    window.GetEventSource().AddSink(sink);
    // The refusing case comes first because the sink's counter runs on through both passes: it
    // must still be 0 after the first and reach 1 in the second.
    for (bool closable : {false, true}) {
        window.closable = closable;
        CmdUI ui(DiagramCommand::CloseTrend);
        window.OnCmdMsg(DiagramCommand::CloseTrend, CN_UPDATE_COMMAND_UI, &ui);
        EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(closable));
        window.OnCmdMsg(DiagramCommand::CloseTrend, CN_COMMAND, nullptr);
        // Lets a request queued in the event loop arrive before counting. In the refusing pass
        // this would also bring out a request that should not have been sent.
        QCoreApplication::processEvents();
        EXPECT_EQ(sink.closes, closable ? 1 : 0);
    }
}

// An x axis of one pixel per unit.
class PixelAxis : public IAxis
{
public:
    // Value and pixel are the same number, so the runs expected from the plotter can be read
    // straight off the mark positions.
    double ValueToPixel(double value) const override { return value; }
    double PixelToValue(double pixel) const override { return pixel; }
    double GetMin() const override { return 0.0; }
    double GetMax() const override { return 100.0; }
    bool IsVertical() const override { return false; }
    bool IsTimeAxis() const override { return true; }
    double SnapToData(double value) const override { return value; }
};

TEST(HistoryFramePresentPlotter, MarksThatTouchMergeIntoOneBar)
{
    const PixelAxis axis;
    const QRect clip(10, 0, 80, 50);
    struct Case
    {
        std::vector<double> xs;
        int dpi;
        std::vector<std::pair<int, int>> runs;
    };
    // At 96 dpi a mark at 20 runs from 18 to 23, and at 192 dpi from 16 to 25. Marks at 20 and 24
    // overlap (18 to 23, 22 to 27) and become 18 to 27, while 20 and 26 leave a gap between 23 and
    // 24. At 192 dpi the same two overlap and give 16 to 31. In the last case 5 and 95 lie outside
    // the clip, which spans 10 to 89, and leave no bar.
    const Case cases[] = {
        {{}, 96, {}},
        {{20.0}, 96, {{18, 23}}},
        {{20.0, 24.0, 40.0}, 96, {{18, 27}, {38, 43}}},
        {{20.0, 26.0}, 96, {{18, 23}, {24, 29}}},
        {{20.0, 26.0}, 192, {{16, 31}}},
        {{5.0, 95.0, 50.0}, 96, {{48, 53}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryFramePresentPlotter::MakeRuns(c.xs, clip, c.dpi, axis), c.runs) << c.xs.size();
}

TEST(HistoryFramePresentDiagramData, FrameChangesRepaintAtMostEveryThreeSecondsOnIdle)
{
    test::ManualTickSource ticks;
    CRefcountPtr<HistoryFramePresentDiagramData> graph(new HistoryFramePresentDiagramData(ticks));
    // Repainting is driven by idle messages: advancing the tick source alone changes nothing in
    // the graph until one arrives.
    const auto idle = [&] { graph->OnAppMessage(AppMessage{AppMsg::IdleTick, 0, nullptr, nullptr}); };
    graph->OnAppMessage(AppMessage{AppMsg::FramesInserted, 0, nullptr, nullptr});
    EXPECT_TRUE(graph->IsChanged());
    // One millisecond short of the limit the change is still pending. The next step reaches
    // exactly 3000, which is enough to clear it.
    ticks.Advance(std::chrono::milliseconds(2999));
    idle();
    EXPECT_TRUE(graph->IsChanged());
    ticks.Advance(std::chrono::milliseconds(1));
    idle();
    EXPECT_FALSE(graph->IsChanged());
    graph->OnAppMessage(AppMessage{AppMsg::ContentReset, 0, nullptr, nullptr});
    // The clock stands at 4000, just 1000 after the last repaint, so the reset has to wait
    // although the graph is marked as changed.
    ticks.Advance(std::chrono::milliseconds(1000));
    idle();
    EXPECT_TRUE(graph->IsChanged());
    std::vector<double> xs;
    graph->GetNodes(xs);
    // The messages announce changes but bring no frames, so there are no positions to mark.
    EXPECT_TRUE(xs.empty());
}

TEST(ThermoProbeFileTrendWindow, ExportsUnderBothLocalesMatchTheExpectedFiles)
{
    std::unique_ptr<ThermoProbeFileTrendWindow> window = OpenSample("heating-trend.irtrend.csv");
    // The first twelve seconds.
    const CDateTime start = window->GetPeriod()->GetStart();
    // A short fixed stretch keeps the expected files small. They depend on these twelve seconds
    // and on the columns OpenSample chooses by default, which are all of the file's.
    window->SetFixedTrendPeriod(start, start + CDateTimeSpan::Seconds(12.0), true);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        QLocale locale;
        int textFormat;
        const char* expected;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 5, "probe-trend-point-decimal.csv"},
        {QLocale(QLocale::German, QLocale::Germany), 5, "probe-trend-comma-decimal.csv"},
        {QLocale(QLocale::German, QLocale::Germany), 6, "probe-trend.txt"},
    };
    // A default-constructed QLocale copies the current default, which is kept here so that it can
    // be put back after each export.
    const QLocale previous;
    for (const Case& c : cases) {
        // The default locale is global to the process, and the export picks up its decimal sign
        // from there. It is restored before the ASSERT lines, since those can leave the test early
        // and later tests would then run under the German locale.
        QLocale::setDefault(c.locale);
        const QString file = folder.filePath(c.expected);
        ThermoProbeTrendMeWindow::ExportAsText(*window, c.textFormat, CString(file));
        QLocale::setDefault(previous);
        QFile actual(file);
        ASSERT_TRUE(actual.open(QIODevice::ReadOnly)) << c.expected;
        QFile expected(QStringLiteral(CALVETRO_SOURCE_DIR "/tests/diagrams/expected/") + c.expected);
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << c.expected;
        // Both files are opened without the text flag, so the comparison is byte for byte and
        // includes line endings.
        EXPECT_EQ(actual.readAll().toStdString(), expected.readAll().toStdString()) << c.expected;
    }
    // A folder that does not exist: an error, no file.
    EXPECT_THROW(ThermoProbeTrendMeWindow::ExportAsText(*window, 5, CString(folder.filePath("none/x.csv"))),
                 CFileException);
}

TEST(ThermoProbeFileTrendWindow, ItsDescriptionMakesTheSameWindowAgainUnlessTheFileIsGone)
{
    // The area is named before the point, so the comparison of ids further down also covers their
    // order.
    std::unique_ptr<ThermoProbeFileTrendWindow> window =
        OpenSample("heating-trend.irtrend", {{"area 1", 1}, {"point 1", 0}});
    ThermoProbeTrendMeWindowPersistPtr persist;
    ASSERT_TRUE(window->CreatePersist(persist));
    EXPECT_EQ(persist->GetPersistKey(), CString("thermo_probe_file_trend_window"));
    CStreamMemory stream;
    // The key and the block around the description are written by the caller, not by Save. Reading
    // mirrors this: ReadKey, EnterBlock, then Load.
    stream.WriteKey("window");
    stream.BeginBlock();
    persist->Save(stream);
    // An unknown key follows the known ones inside the block. Load has to pass over it and still
    // deliver the path and ids, so a description with additional keys stays readable.
    stream.WriteStr("newer_key", "skipped");
    stream.EndBlock();
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    stream.EnterBlock();
    ThermoProbeFileTrendWindow::Persist read;
    read.Load(stream);
    EXPECT_EQ(read.GetPath(), window->GetPath());
    EXPECT_EQ(read.GetIds(), window->GetShownIds());
    // The window is made from the description alone: it reads the file again by its path and
    // applies the stored ids, which gives the same title and columns.
    std::unique_ptr<ThermoProbeTrendMeWindow> again =
        read.CreateWindow(nullptr, QRect(0, 0, 400, 200), nullptr, 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTitle(), window->GetTitle());
    EXPECT_EQ(again->GetFormat(), window->GetFormat());
    // A file that is gone: no window.
    ThermoProbeFileTrendWindow::Persist gone(CString("/nonexistent/hall.irtrend"), {{"point 1", 0}});
    // A file that cannot be found gives a null window, not an exception, so a caller has to check
    // the result before using it.
    EXPECT_EQ(gone.CreateWindow(nullptr, QRect(0, 0, 400, 200), nullptr, 3), nullptr);
}

} // namespace
} // namespace tessaro::probe_trend_windows_test
