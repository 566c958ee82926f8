// The image information pane: which rows a thermogram gets, their values, how the pane follows
// the bus (binding, pictures, filter changes, live source, reset) visible and hidden, and its
// copy and export.
#include "InfoPanesTestSupport.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "common/ManualTickSource.h"
#include "common/QtPrinters.h"
#include "corrections/CDialogEmissivity.h"
#include "corrections/DocumentFilterCommands.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterTempOffset.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/TestFilterClasses.h"
#include "objectdialogs/FilterTempOffsetDialog.h"
#include "panes/CameraInfoWindow.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CEntryGridExporter.h"
#include "platform/ostrel/ExportFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace tessaro;
using namespace tessaro::test;
using ::testing::ElementsAreArray;

namespace {

std::vector<std::string> RowKeys(const CEntryGrid& grid)
{
    std::vector<std::string> keys;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        keys.emplace_back(grid.GetRowKey(row).GetString());
    return keys;
}

CString Value(const CEntryGrid& grid, const char* key)
{
    const int row = grid.FindRowByKey(CString(key));
    // A missing row gives a text of its own, so a failure tells it apart from an empty cell.
    return row < 0 ? CString("<no row>") : grid.GetCellText(row, 1);
}

// A shown pane over a document holding the frames.
struct Shown
{
    // Declared before the window, so the window is destroyed first, while the document it follows
    // still exists.
    ThermoDoc document;
    CameraInfoWindow window;

    explicit Shown(std::initializer_list<CPreloadImagePtr> frames)
    {
        // Shown before the frames are loaded: a visible pane builds its rows as the messages
        // arrive, whereas a hidden one keeps the work pending. The load is checked with EXPECT
        // because gtest's ASSERT macros cannot be used in a constructor.
        window.resize(260, 300);
        window.show();
        EXPECT_TRUE(LoadFrames(document, frames));
    }
};

} // namespace

struct RowsCase
{
    const char* name;
    ImageTraits traits;
    std::vector<std::string> keys;
};

class CameraInfoRowsTest : public ::testing::TestWithParam<RowsCase>
{};

// ElementsAreArray compares count and order, so an extra, missing or moved row fails.
TEST_P(CameraInfoRowsTest, TheThermogramDecidesWhichRowsAreBuilt)
{
    Shown pane({TraitFrame("a", GetParam().traits)});
    EXPECT_THAT(RowKeys(pane.window), ElementsAreArray(GetParam().keys));
}

// A plain frame gets nine rows. Without file name and time stamp the name, date and time rows go,
// which leaves six. The camera frame gains frame id, serial number and message, which makes
// twelve; the message comes last, the other two stand between file name and size.
INSTANTIATE_TEST_SUITE_P(
    Thermograms, CameraInfoRowsTest,
    ::testing::Values(RowsCase{"Plain",
                               {},
                               {"id_system", "id_filename", "id_size", "id_date", "id_time",
                                "id_calibration_range", "id_emissivity", "id_ambient", "id_temp_offset"}},
                      RowsCase{"WithoutTimeStampOrFileName",
                               ImageTraits{false, ""},
                               {"id_system", "id_size", "id_calibration_range", "id_emissivity", "id_ambient",
                                "id_temp_offset"}},
                      RowsCase{"CameraFrame",
                               ImageTraits{true, "live.irs", "SN 4711", 17, -2, "tag 3"},
                               {"id_system", "id_filename", "id_acqusition_frame_id", "id_serial_number",
                                "id_size", "id_date", "id_time", "id_calibration_range", "id_emissivity",
                                "id_ambient", "id_temp_offset", "id_message"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraInfoWindowTest, ValuesDescribeTheCurrentThermogram)
{
    Shown pane({TraitFrame("a", ImageTraits{true, "live.irs", "SN 4711", 17, -2, "tag 3"})});
    const CThermo* thermo = pane.document.GetThermo();
    ASSERT_NE(thermo, nullptr);
    CString date;
    CString time;
    // The expected date and time come from the same thermogram through
    // ImageTimestampDisplayString, so the test ties itself to no date format.
    ImageTimestampDisplayString(thermo, date, time);

    EXPECT_EQ(Value(pane.window, "id_system"), CString("Radiometric camera"));
    EXPECT_EQ(Value(pane.window, "id_filename"), CString("live.irs"));
    EXPECT_EQ(Value(pane.window, "id_acqusition_frame_id"), CString("17 (+-2)"));
    EXPECT_EQ(Value(pane.window, "id_serial_number"), CString("SN 4711"));
    EXPECT_EQ(Value(pane.window, "id_size"), CString("6x4"));
    EXPECT_EQ(Value(pane.window, "id_date"), date);
    EXPECT_EQ(Value(pane.window, "id_time"), time);
    EXPECT_EQ(Value(pane.window, "id_calibration_range"),
              T2SU_NC(thermo, -20.0, 0, false) + " - " + T2SU_NC(thermo, 150.0, 0, true));
    EXPECT_EQ(Value(pane.window, "id_message"), CString("tag 3"));
    // Showing a frame gives the document an emissivity filter from the image's own parameters;
    // the emissivity row shows its value.
    double emissivity = 0.0;
    double ambient = 0.0;
    // Asked of the document rather than of the thermogram, since the row shows the value of the
    // filter.
    ASSERT_TRUE(pane.document.GetImageEmissivity(emissivity, ambient));
    EXPECT_EQ(Value(pane.window, "id_emissivity"), FormatString("%.2f", emissivity));
    EXPECT_EQ(pane.window.GetCellKind(pane.window.FindRowByKey("id_temp_offset"), 1), CEntryGrid::CellAction);
    EXPECT_EQ(pane.window.GetCellKind(pane.window.FindRowByKey("id_message"), 1), CEntryGrid::CellAction);
    // The date cell is of the edit kind, yet typing into it is refused, as the next test shows.
    EXPECT_EQ(pane.window.GetCellKind(pane.window.FindRowByKey("id_date"), 1), CEntryGrid::CellEdit);
}

TEST(CameraInfoWindowTest, TypingIntoTheDateCellIsRefused)
{
    Shown pane({TraitFrame("a", {})});
    const int row = pane.window.FindRowByKey("id_date");
    ASSERT_GE(row, 0);
    const CString before = pane.window.GetCellText(row, 1);
    QAbstractItemModel* model = pane.window.model();
    // The cell reports itself editable, so the refusal has to come from setData: it returns false
    // and the old text stays.
    ASSERT_TRUE(model->flags(model->index(row, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model->setData(model->index(row, 1), QStringLiteral("1999/01/01"), Qt::EditRole));
    EXPECT_EQ(pane.window.GetCellText(row, 1), before);
}

// Each step acts on a hidden pane and names the state it leaves: pending work, bound document,
// rows (after UpdateNow when asked).
struct BusStep
{
    const char* what;
    std::function<void(ThermoDoc&, CameraInfoWindow&)> act;
    // Both flags are read right after act, before UpdateNow clears them.
    bool rebuildPending;
    bool refreshPending;
    bool bound;
    int rowsAfterUpdate; // -1: UpdateNow is not called
};

TEST(CameraInfoWindowTest, AHiddenPaneRemembersWhatTheBusAsksAndDoesItWhenUpdated)
{
    ThermoDoc document;
    CameraInfoWindow window; // never shown
    // The order counts, as each step starts from the state left by the one before. Frame b has
    // neither time stamp nor file name and gives 6 rows, frame a gives 9, no document gives 0. The
    // filter step keeps its refresh pending (-1), so the object step calls UpdateNow first;
    // otherwise the old refresh would hide whether the General message asked for one.
    const std::vector<BusStep> steps = {
        {"content and picture arrive",
         [](ThermoDoc& doc, CameraInfoWindow&) {
             LoadFrames(doc, {TraitFrame("a", {}), TraitFrame("b", ImageTraits{false, ""})});
         },
         true, false, true, -1},
        {"more pictures stay one rebuild", [](ThermoDoc& doc, CameraInfoWindow&) { doc.SelectFrame(1); },
         true, false, true, 6},
        {"a filter change asks a refresh",
         [](ThermoDoc& doc, CameraInfoWindow&) {
             doc.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::FiltersOrCorrection, nullptr);
         },
         false, true, true, -1},
        {"an object's change is not the image's",
         [](ThermoDoc& doc, CameraInfoWindow& w) {
             w.UpdateNow();
             doc.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::General, nullptr);
         },
         false, false, true, -1},
        {"another picture of other data", [](ThermoDoc& doc, CameraInfoWindow&) { doc.SelectFrame(0); }, true,
         false, true, 9},
        {"content reset unbinds and empties",
         [](ThermoDoc& doc, CameraInfoWindow&) { doc.Send(AppMsg::ContentReset, 0, nullptr); }, true, false,
         false, 0},
    };
    for (const BusStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(document, window);
        EXPECT_EQ(window.IsRebuildPending(), step.rebuildPending);
        EXPECT_EQ(window.IsRefreshPending(), step.refreshPending);
        EXPECT_EQ(window.GetDocument() == &document, step.bound);
        if (step.rowsAfterUpdate >= 0) {
            // UpdateNow carries out the pending work although the pane is hidden, and hands back
            // the grid.
            EXPECT_EQ(window.UpdateNow().GetRowCount(), step.rowsAfterUpdate);
            EXPECT_FALSE(window.IsRebuildPending());
            EXPECT_FALSE(window.IsRefreshPending());
        }
    }
}

TEST(CameraInfoWindowTest, ShowingAHiddenPanePerformsOneRebuild)
{
    ThermoDoc document;
    CameraInfoWindow window;
    ASSERT_TRUE(LoadFrames(document, {TraitFrame("a", {}), TraitFrame("b", {}), TraitFrame("c", {})}));
    document.SelectFrame(1);
    document.SelectFrame(2);
    // Three frames and two selections have arrived, but a hidden pane builds nothing.
    EXPECT_EQ(window.GetRowCount(), 0);
    // The spy starts after loading and counts one rowsInserted signal per row, so a second build
    // would make it 18 instead of 9.
    QSignalSpy inserted(window.model(), &QAbstractItemModel::rowsInserted);
    window.show();
    EXPECT_EQ(inserted.count(), 9); // one build of nine rows
    EXPECT_FALSE(window.IsRebuildPending());
}

TEST(CameraInfoWindowTest, SteppingThroughASequenceRebuildsForOtherDataAndThrottlesTheSameData)
{
    Shown pane({TraitFrame("a", {}), TraitFrame("b", ImageTraits{true, "wall.irt", "", 0, 0, "second"})});
    test::ManualTickSource ticks;
    pane.window.SetTickSource(ticks);
    // Hidden, so that the pending flags can be read; a visible pane would do the work at once and
    // clear them.
    pane.window.hide();
    pane.window.UpdateNow(); // the refresh clock starts now

    // The same picture again within the interval: nothing to do.
    pane.document.SelectFrame(0);
    EXPECT_FALSE(pane.window.IsRebuildPending());
    EXPECT_FALSE(pane.window.IsRefreshPending());
    // Just before the interval ends still nothing; after it the same data is refreshed, not rebuilt.
    ticks.Advance(std::chrono::milliseconds(CameraInfoWindow::kRefreshIntervalMs - 1));
    pane.document.SelectFrame(0);
    EXPECT_FALSE(pane.window.IsRefreshPending());
    EXPECT_TRUE(pane.window.GetPictureRefresh().IsOwed()); // the timer shows it if no picture follows
    // The clock now stands exactly at kRefreshIntervalMs (the interval less 1 ms, plus 1 ms), so
    // the limit itself counts as elapsed.
    ticks.Advance(std::chrono::milliseconds(1));
    pane.document.SelectFrame(0);
    EXPECT_FALSE(pane.window.IsRebuildPending());
    EXPECT_TRUE(pane.window.IsRefreshPending());
    // A frame of other data rebuilds at once, even within the interval.
    pane.window.UpdateNow();
    // The clock has not moved since UpdateNow, so the rebuild shows that the interval holds back
    // just the frames of the same data.
    pane.document.SelectFrame(1);
    EXPECT_TRUE(pane.window.IsRebuildPending());
    pane.window.show();
    // Frame a has no message row, so this text can come from a rebuilt list alone.
    EXPECT_EQ(Value(pane.window, "id_message"), CString("second"));
}

struct AspectCase
{
    const char* name;
    int aspect;
    bool emissivityChanges;
    bool offsetChanges;
};

class CameraInfoAspectTest : public ::testing::TestWithParam<AspectCase>
{};

TEST_P(CameraInfoAspectTest, AnImageChangeRefreshesOnlyTheRowsOfItsAspect)
{
    ThermoDoc document;
    // This pointer keeps a reference to the filter until the end of the test, so parameters stays
    // valid whatever the document does with its own list.
    CRefcountPtr<AnaFilter> correction = TestCorrectionClass().Create(nullptr, nullptr, nullptr);
    auto* parameters = static_cast<TestCorrectionFilter*>(correction.Get());
    parameters->Parameters().SetEmissivity(0.95);
    // Added before the frames are loaded, so the pane starts with this filter's 0.95.
    document.GetFilters().Add(correction.Get());
    CameraInfoWindow window;
    // A visible pane acts on the message at once, so no UpdateNow is needed before the values are
    // read.
    window.show();
    ASSERT_TRUE(LoadFrames(document, {TraitFrame("a", {})}));
    ASSERT_EQ(Value(window, "id_emissivity"), CString("0.95"));
    ASSERT_EQ(Value(window, "id_temp_offset"), CString("0.0 °C"));
    EXPECT_EQ(window.GetCellKind(window.FindRowByKey("id_emissivity"), 1), CEntryGrid::CellAction);

    // Changed behind the pane's back; only the message of the right aspect shows it.
    parameters->Parameters().SetEmissivity(0.9);
    // An offset of 2 K as the last run of the image's filters left it.
    RecordOffsetMetadata(&document.GetFilters(), TempOffsetResult{0.0, 0.0, 0, 2.0});
    // The null object stands for the image itself. Both values have changed by now, so a row that
    // keeps its old text was not refreshed.
    document.Send<AppMsg::ObjectChanged>(GetParam().aspect, nullptr);
    EXPECT_EQ(Value(window, "id_emissivity"), CString(GetParam().emissivityChanges ? "0.90" : "0.95"));
    EXPECT_EQ(Value(window, "id_temp_offset"), CString(GetParam().offsetChanges ? "+2.0 °C" : "0.0 °C"));
}

// A change of filters or correction renews both rows. A dependency change renews the offset row
// alone; General and Geometry leave both as they were.
INSTANTIATE_TEST_SUITE_P(
    Aspects, CameraInfoAspectTest,
    ::testing::Values(AspectCase{"General", ObjectChangeAspect::General, false, false},
                      AspectCase{"FiltersOrCorrection", ObjectChangeAspect::FiltersOrCorrection, true, true},
                      AspectCase{"Dependency", ObjectChangeAspect::Dependency, false, true},
                      AspectCase{"Geometry", ObjectChangeAspect::Geometry, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The focus choices the correction dialog was opened with.
std::vector<bool>& CorrectionFocus()
{
    // Static, so that the player lambda can reach it without a capture.
    static std::vector<bool> focus;
    return focus;
}

TEST(CameraInfoWindowTest, TheCorrectionCellsOpenTheirEditorsOverTheDocument)
{
    ThermoDoc document;
    CameraInfoWindow window;
    window.show();
    ASSERT_TRUE(LoadFrames(document, {TraitFrame("a", {})}));
    // Selects the row and presses Space, the key that sets off the action of its value cell.
    const auto press = [&window](const char* key) {
        window.SelectRow(window.FindRowByKey(CString(key)));
        QTest::keyClick(&window, Qt::Key_Space);
    };
    // The list outlives the test, so a repeated run in one process would find old entries.
    CorrectionFocus().clear();
    {
        // The dialog is rejected without being shown, so nothing is typed into it; the scope
        // limits the player to this block.
        const ModalPlayerScope player(PlayDialog<CDialogEmissivity>([](CDialogEmissivity& dialog) {
            CorrectionFocus().push_back(dialog.IsFocusOnEmissivity());
            return int(QDialog::Rejected);
        }));
        press("id_emissivity");
        press("id_ambient");
    }
    // The two cells open the same dialog; what differs is the field that gets the focus.
    EXPECT_EQ(CorrectionFocus(), (std::vector<bool>{true, false}));

    // The offset cell adds the image's main offset; its row shows what the run added.
    ModalRunner::SetPlayer(PlayDialog<FilterTempOffsetDialog>([](FilterTempOffsetDialog& dialog) {
        dialog.show();
        dialog.GetValueControl().SetPosition(1.5);
        dialog.accept();
        return dialog.result();
    }));
    press("id_temp_offset");
    // This player was set directly, not through a ModalPlayerScope, so it has to be removed by
    // hand.
    ModalRunner::SetPlayer({});
    EXPECT_NE(document.GetFilters().FindByClassId(FilterClassTempOffsetConst), nullptr);
    EXPECT_EQ(Value(window, "id_temp_offset"), CString("+1.5 °C"));
}

TEST(CameraInfoWindowTest, ALiveSourceAddsTheTimeDeltaOfProcessingFrames)
{
    ThermoDoc document;
    CameraInfoWindow window;
    test::ManualTickSource ticks;
    window.SetTickSource(ticks);
    window.show();
    ASSERT_TRUE(LoadFrames(document, {TraitFrame("a", {}), TraitFrame("b", {})}));
    EXPECT_EQ(window.FindRowByKey("id_time_delta"), -1);

    document.Send(AppMsg::LiveSourceAttached, 0, nullptr);
    CThermoPtr processing = TraitImage({});
    // The automation state marks a processing frame; the row takes its time delta from such a
    // frame, and 40.4 is shown in whole milliseconds.
    processing->SetAutomationState(NorvalyAutomationState{true});
    processing->SetTimeDelta(40.4);
    ASSERT_TRUE(document.ShowLiveImage(InMemoryFrame("live 1", processing), 1));
    EXPECT_EQ(Value(window, "id_time_delta"), CString("40 ms"));

    // The camera's next frame in the same buffer, not a processing frame: the delta stays.
    CThermoPtr displayOnly = processing->Clone(false, false);
    displayOnly->SetAutomationState(NorvalyAutomationState{false});
    // A delta taken over from this frame would read 75 ms.
    displayOnly->SetTimeDelta(75.0);
    // A full interval passes, so the throttle cannot be the reason why the row stays at 40 ms.
    ticks.Advance(std::chrono::milliseconds(CameraInfoWindow::kRefreshIntervalMs));
    ASSERT_TRUE(document.ShowLiveImage(InMemoryFrame("live 2", displayOnly), 1));
    EXPECT_EQ(Value(window, "id_time_delta"), CString("40 ms"));

    document.Send(AppMsg::LiveSourceDetaching, 0, nullptr);
    // Selecting a recorded frame after detaching gives the rows without the delta again.
    ASSERT_TRUE(document.SelectFrame(1));
    EXPECT_EQ(window.FindRowByKey("id_time_delta"), -1);
}

TEST(CameraInfoWindowTest, CopyAndExportWriteTheRowsAsATable)
{
    Shown pane({TraitFrame("a", ImageTraits{false, ""})});
    ASSERT_TRUE(pane.window.OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr));
    const QString text = QApplication::clipboard()->text();
    const QString expected = QStringLiteral("Property\tValue\nSystem\tRadiometric camera\nImage size\t6x4\n");
    EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
    // Seven lines: the header and the six rows of a frame without file name and time stamp.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 7);

    QTemporaryDir dir;
    CEntryGridExporter exporter(96, pane.window.UpdateNow());
    // With this style the exported file equals the clipboard text exactly, header included, as
    // checked below.
    exporter.SetStyle(false, true, false, true);
    CString error;
    const CString path(dir.filePath("info.txt"));
    ASSERT_TRUE(exporter.ExportToFile(FormatByExt("txt"), path, error)) << error.GetString();
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), text);
    // A folder that cannot hold the file: an error and nothing written.
    EXPECT_FALSE(exporter.ExportToFile(ExportFormatCsv, CString(dir.filePath("info.txt/x.csv")), error));
    // info.txt exists as a file by now, so it cannot serve as a folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("info.txt/x.csv")));
}
