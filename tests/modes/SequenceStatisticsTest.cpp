// The sequence statistics: the selection groups and their stored form, the "Statistics Objects"
// dialog's panes, and the statistics window's table over a sequence (cells equal to what the
// document's objects show on that frame, columns, removal, re-sorting, the row timer, copy and a
// CSV export under a comma-decimal locale).
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectValue.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/ImageOpeningWaitBox.h"
#include "common/TestImages.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "modes/CDialogEStatistics.h"
#include "modes/CEStatisticsWindow.h"
#include "modes/CEStatsDataSource.h"
#include "modes/CEStatsTableModel.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/IPersistentFactory.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/ostrel/CDialogClipFormat.h"
#include "platform/ostrel/CTableFile.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A namespace of its own: the folder's tests are compiled as one unit.
namespace tessaro::statistics_test {
namespace {

// The size is small but leaves room for the spots and rectangles the tests place; the largest
// rectangle ends at x = 12, y = 9.
constexpr int Width = 24;
constexpr int Height = 16;
constexpr int FrameCount = 5;

// Frame k: a slope that warms by k; frames are a second apart, stored in reverse time order.
CThermoPtr Frame(int k)
{
    // Each term is a multiple of 1/8, and the warming per frame is uniform: frame 2 at x = 4, y =
    // 8 has 20 + 2.5 + 2 + 1 = 25.5.
    CThermoPtr thermo = test::RawImageOfTemperatures(
        Width, Height, [k](int x, int y) { return 20.0 + 1.25 * k + 0.5 * x + 0.125 * y; });
    // Frame 0 is taken at 10:00:10 and frame 4 at 10:00:06. The seconds are 10 - k, so k must not
    // exceed 10 or the time becomes invalid.
    thermo->SetUTCDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 0, 10 - k), Qt::UTC));
    return thermo;
}

// Sets up a document over a sequence written to a real file and read back, with frame 0 selected.
// Tests add objects, open a window over them and compare its cells with what the document shows.
class SequenceStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const CString path =
            test::WriteSequenceFile(QDir(folder.path()), "run.irs", test::FrameSequence(FrameCount, Frame));
        CPreloadImageList frames;
        for (const auto& frame : CNorvalySqManager::OpenFrames(path))
            frames.push_back(CPreloadImagePtr(frame));
        ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
        // A frame has to be current before objects are added, as they are measured on the frame
        // that is shown.
        ASSERT_TRUE(document.SelectFrame(0));
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        // The window goes before the objects, since it reacts to their removal and closes itself
        // with the last one. If it has already closed, the QPointer is null and the delete does
        // nothing.
        delete window.data();
        document.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
    }

    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        // Taken before the move, which leaves the unique_ptr empty. The document owns the object
        // from then on, so the returned pointer is valid until the object is removed.
        T* raw = object.get();
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        all.full = true;
        // Measures just the new object, over the full area, so its values can be read straight
        // away.
        document.UpdateObjects(all, {raw});
        return raw;
    }
    AnaPointObj* AddSpot(QPoint at) { return Add(std::make_unique<AnaPointObj>(owner, -1, at)); }
    AnaHistObj* AddArea(const QRect& rect)
    {
        return Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, rect));
    }

    // A window over the selection: the groups' objects and values as given.
    CEStatisticsWindow& OpenWindow(const std::vector<std::pair<int, std::vector<CString>>>& groups,
                                   const std::vector<AnaObject*>& objects, bool frameInfo = true)
    {
        // Groups not named in the argument stay without objects. One object list serves all named
        // groups, because a group's predicate picks those of its own family.
        CEStatsData data(document);
        for (const auto& [group, ids] : groups) {
            data.GetGroup(group).GetPropertyIds() = ids;
            for (AnaObject* object : objects)
                if (data.GetGroup(group).GetPredicate()(object))
                    data.GetGroup(group).SetObjectSelected(object->GetIndex(), true);
        }
        // Assigning to the QPointer does not delete an earlier window, so a test that opens a
        // second one has to delete the first itself.
        window = new CEStatisticsWindow(document);
        // Without a factory no wait box appears while the rows are measured.
        window->GetDataSource().GetRun().SetWaitBoxFactory(nullptr);
        // The window's selection is built from references to the same groups, so they live on when
        // the local data goes out of scope.
        std::array<CRefcountPtr<CEStatsGroupBase>, CEStatsData::GroupCount> shared{
            data.GetGroupRef(0), data.GetGroupRef(1), data.GetGroupRef(2)};
        window->SetSelection(CEStatsData(shared, frameInfo));
        return *window;
    }

    // What the document shows of the object's value on the frame.
    CString Shown(int frame, AnaObject* object, const CString& id, bool localeDecimal = true)
    {
        // Selects the frame as a side effect and leaves it selected. Tests that want the window's
        // own measurement must read the cells before calling this.
        EXPECT_TRUE(document.SelectFrame(frame));
        AnaObjectValue value;
        EXPECT_TRUE(object->GetValue(id, value));
        // Works until the end of its scope, so it has to exist while the value is formatted. With
        // false, the text has a decimal point whatever the locale.
        const CDecimalByLocale decimal(localeDecimal);
        return FormatAnaObjectValue(object->GetThermo(), value, owner->GetReferenceTemperature(), false);
    }

    // Members are destroyed in reverse order, so the folder outlives the document whose frames
    // were opened from the file in it.
    QTemporaryDir folder;
    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
    // Becomes null when the window deletes itself, which is how a test can see that it has closed.
    QPointer<CEStatisticsWindow> window;
};

// The window comes back from collections by this key.
TEST(SequenceStatisticsKeyTest, TheWindowIsRegisteredUnderItsKey)
{
    EXPECT_NE(IPersistentFactory::Find(CEStatisticsWindow::FactoryKey), nullptr);
}

TEST_F(SequenceStatisticsTest, GroupsProposeTheFamiliesObjectsWithTheirMainValues)
{
    AnaPointObj* spot = AddSpot({3, 3});
    AnaHistObj* area = AddArea(QRect(2, 2, 8, 6));
    // An automatic hot spot never is a candidate.
    Add(std::make_unique<AnaPointObj>(owner, AnaHotSpotIndexBase, QPoint(5, 5)));
    CEStatsData data(document);
    for (int group = 0; group < CEStatsData::GroupCount; ++group)
        data.GetGroup(group).ResetToDefaults();
    // Exactly one index: the hot spot added above belongs to the same class, but its index starts
    // in the automatic range and is left out.
    EXPECT_EQ(data.GetGroup(0).GetObjectIndices(), std::set<int>{spot->GetIndex()});
    EXPECT_TRUE(data.GetGroup(1).HasNoCandidates());
    EXPECT_EQ(data.GetGroup(2).GetObjectIndices(), std::set<int>{area->GetIndex()});
    // Group 1 is skipped as it has no candidates. For the other two, each proposed id must be
    // known to the group's prototype and be a measured value, not a setting.
    for (int group : {0, 2}) {
        ASSERT_FALSE(data.GetGroup(group).GetPropertyIds().empty()) << group;
        for (const CString& id : data.GetGroup(group).GetPropertyIds()) {
            AnaObjectValue value;
            ASSERT_TRUE(data.GetGroup(group).GetPrototype().GetValue(id, value));
            EXPECT_TRUE(value.flags & AnaObjectValue::FlagMeasured) << id.GetString();
        }
    }
    // A deleted index is named by the prototype of its family, which takes that index (asked first:
    // the two sides of a comparison are evaluated in an order the compiler picks).
    const CString deletedName = data.GetGroup(0).GetObjectName(6);
    EXPECT_EQ(deletedName, GetAnaObjectCaption(&data.GetGroup(0).GetPrototype(), true));
    // Indices count from zero and names from one, so index 6 reads "Area 7" although no such area
    // exists.
    EXPECT_EQ(data.GetGroup(2).GetObjectName(6), CString("Area 7"));
}

TEST_F(SequenceStatisticsTest, TheStoredSelectionReadsBackAndOnlyGroupBlocksEndTheDefault)
{
    AddSpot({3, 3});
    CEStatsData data(document);
    data.GetGroup(0).ResetToDefaults();
    // Frame info is on when nothing is stored, so switching it off shows that the value was really
    // written and read.
    data.SetAddFrameInfo(false);
    COStreamText out;
    data.Save(out);
    const CString stored = out.GetString();

    // A stored text and the selection expected after loading it; spots is the number of selected
    // spot indices.
    struct Case
    {
        const char* what;
        CString text;
        bool isDefault;
        bool frameInfo;
        std::size_t spots;
        std::vector<CString> spotIds;
    };
    const std::vector<CString> written = data.GetGroup(0).GetPropertyIds();
    ASSERT_FALSE(written.empty());
    // A missing entry keeps its default: the two hand-written texts with a group block leave frame
    // info on. Selecting area 4 ends the default state though the document has no areas, since
    // loading does not ask whether an index exists.
    const Case cases[] = {
        {"written", stored, false, false, 1, written},
        {"frame info only",
         "calvetro-stream 1\nestats_data {\n  add_frame_info b 0\n}\n",
         true,
         false,
         0,
         {}},
        {"a group",
         "calvetro-stream 1\nestats_data {\n  areas_group {\n    obj_index i 4\n  }\n}\n",
         false,
         true,
         0,
         {}},
        // Ids a spot does not have are dropped, a repeated one is kept once.
        {"unknown ids",
         CString("calvetro-stream 1\nestats_data {\n  spots_group {\n    obj_index i 1\n    prop_id s "
                 "\"no_such\"\n"
                 "    prop_id s \"") +
             written[0] + "\"\n    prop_id s \"\"\n    prop_id s \"" + written[0] + "\"\n  }\n}\n",
         false,
         true,
         1,
         {written[0]}},
    };
    for (const Case& c : cases) {
        CEStatsData read(document);
        CIStreamText in;
        in.OpenFromString(c.text);
        CString key;
        // Load expects the block's key to have been read already, so it is consumed here first.
        ASSERT_TRUE(in.ReadKey(key)) << c.what;
        read.Load(in);
        EXPECT_EQ(read.IsDefault(), c.isDefault) << c.what;
        EXPECT_EQ(read.GetAddFrameInfo(), c.frameInfo) << c.what;
        EXPECT_EQ(read.GetGroup(0).GetObjectIndices().size(), c.spots) << c.what;
        EXPECT_EQ(read.GetGroup(0).GetPropertyIds(), c.spotIds) << c.what;
    }
}

TEST_F(SequenceStatisticsTest, ThePanesListDeletedIndicesAndMoveARecheckedValueLast)
{
    AnaPointObj* spot = AddSpot({3, 3});
    CDialogEStatistics dialog(document);
    CDialogEStatsPane& spots = dialog.GetPane(0);
    // No spot has index 9. A selected index without an object stands for one deleted since, and
    // the pane must still list it so that the user can uncheck it.
    spots.GetGroup().SetObjectSelected(9, true);
    spots.Fill();
    ASSERT_EQ(spots.GetObjectList()->count(), 2);
    EXPECT_EQ(CString(spots.GetObjectList()->item(0)->text()), GetAnaObjectCaption(spot, true));
    EXPECT_EQ(CString(spots.GetObjectList()->item(1)->text()), spots.GetGroup().GetObjectName(9));
    EXPECT_TRUE(dialog.GetPane(1).GetGroup().HasNoCandidates());

    // The first value unchecked and checked again goes to the end of the columns.
    const std::vector<CString> before = spots.GetGroup().GetPropertyIds();
    QListWidget* values = spots.GetValueList();
    ASSERT_GE(values->count(), 2);
    int checkedRow = -1;
    // The list also offers values that are not selected, so the first checked row has to be
    // searched for. The loop stops as soon as it finds one.
    for (int row = 0; row < values->count() && checkedRow < 0; ++row)
        if (values->item(row)->checkState() == Qt::Checked)
            checkedRow = row;
    ASSERT_GE(checkedRow, 0);
    values->item(checkedRow)->setCheckState(Qt::Unchecked);
    spots.GetObjectList()->item(1)->setCheckState(Qt::Unchecked);
    // This Apply takes the value out of the group, so the later one adds it as new, behind the
    // others. Unchecking and checking again with no Apply between would leave nothing to move.
    spots.Apply();
    values->item(checkedRow)->setCheckState(Qt::Checked);
    spots.Apply();
    const std::vector<CString>& after = spots.GetGroup().GetPropertyIds();
    ASSERT_EQ(after.size(), before.size());
    // The list item keeps the value's id in its user role; the visible text is not compared.
    EXPECT_EQ(after.back(), CString(values->item(checkedRow)->data(Qt::UserRole).toString()));
    // The missing index 9 was unchecked before the first Apply and does not come back with the
    // second.
    EXPECT_EQ(spots.GetGroup().GetObjectIndices(), std::set<int>{spot->GetIndex()});
}

TEST_F(SequenceStatisticsTest, EveryCellIsWhatTheObjectShowsOnThatFrame)
{
    AnaPointObj* spot = AddSpot({4, 7});
    AnaHistObj* area = AddArea(QRect(3, 2, 10, 8));
    const std::vector<CString> spotIds{"value"};
    const std::vector<CString> areaIds{"max", "avr"};
    CEStatisticsWindow& table = OpenWindow({{0, spotIds}, {2, areaIds}}, {spot, area});
    CEStatsTableModel& model = table.GetModel();
    // Row 0 holds the captions, so frame k is in row k + 1.
    ASSERT_EQ(model.rowCount(), FrameCount + 1);
    // Two frame columns, number and time, come first; then one column for the spot and two for the
    // area.
    ASSERT_EQ(model.columnCount(), 2 + 3);
    EXPECT_EQ(model.GetColumnHeader(0), CString("Frame"));
    EXPECT_EQ(model.GetColumnHeader(2), GetAnaObjectCaption(spot, true));
    EXPECT_EQ(model.GetColumnHeader(3), GetAnaObjectCaption(area, true));
    // An object's caption stands over its first column, and further columns of the same object
    // carry this mark.
    EXPECT_EQ(model.GetColumnHeader(4), CString("<<<"));
    for (int frame = 0; frame < FrameCount; ++frame) {
        // Read before the frame is selected: the window measures it itself.
        const CString cells[3] = {model.GetCellText(frame + 1, 2), model.GetCellText(frame + 1, 3),
                                  model.GetCellText(frame + 1, 4)};
        EXPECT_EQ(cells[0], Shown(frame, spot, "value")) << frame;
        EXPECT_EQ(cells[1], Shown(frame, area, "max")) << frame;
        EXPECT_EQ(cells[2], Shown(frame, area, "avr")) << frame;
        EXPECT_EQ(model.GetCellText(frame + 1, 0), FormatString("%d", frame + 1));
    }

    // Re-sorted by time, each row's time and values move together.
    std::vector<std::pair<CString, CString>> rows;
    for (int frame = 0; frame < FrameCount; ++frame)
        rows.emplace_back(model.GetCellText(frame + 1, 1), model.GetCellText(frame + 1, 2));
    // The frames were stored with descending times, so the rows have to change places. As no two
    // frames share a time, the time identifies the row remembered before.
    ASSERT_TRUE(document.GetImageSequence().SetSortOrder(ImageSequence::SortByTime));
    for (int frame = 0; frame < FrameCount; ++frame) {
        const CString time = model.GetCellText(frame + 1, 1);
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == time; });
        ASSERT_NE(found, rows.end()) << time.GetString();
        EXPECT_EQ(model.GetCellText(frame + 1, 2), found->second) << time.GetString();
        // The frame number now means the position in the new order, for the document as well as
        // for the table.
        EXPECT_EQ(model.GetCellText(frame + 1, 2), Shown(frame, spot, "value")) << frame;
    }
}

TEST_F(SequenceStatisticsTest, WithoutObjectsOnlyTheFrameColumnsAndRemovingTheLastObjectCloses)
{
    OpenWindow({}, {});
    EXPECT_EQ(window->GetModel().columnCount(), 2);
    // Deleted by hand, because the next OpenWindow would only overwrite the pointer.
    delete window.data();
    OpenWindow({}, {}, false);
    EXPECT_EQ(window->GetModel().columnCount(), 0);
    delete window.data();

    AnaPointObj* spot = AddSpot({1, 1});
    AnaPointObj* other = AddSpot({2, 2});
    OpenWindow({{0, {"value"}}}, {spot, other});
    // Two frame columns and one value for each of the two spots.
    ASSERT_EQ(window->GetModel().columnCount(), 4);
    document.GetAnalysisObjects().Remove(other, true, true);
    EXPECT_EQ(window->GetModel().columnCount(), 3);
    // The removed object also leaves the selection, so its index is not kept the way a pane keeps
    // a deleted one.
    EXPECT_EQ(window->GetSelection().GetGroup(0).GetObjectIndices(), std::set<int>{spot->GetIndex()});
    document.GetAnalysisObjects().Remove(spot, true, true);
    // The window closes by a deferred delete. No event loop runs here, so the event has to be
    // delivered by hand before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(SequenceStatisticsTest, ARowChosenTitlesAtOnceAndSelectsItsFrameWhenTheTimerFires)
{
    AnaPointObj* spot = AddSpot({4, 4});
    OpenWindow({{0, {"value"}}}, {spot});
    // Row 3 is frame 2. The title changes at once, while the document changes frame only after a
    // delay, so running through the rows does not load every frame on the way.
    window->OnCellSelected(3, 2);
    EXPECT_EQ(window->GetPendingFrame(), 2);
    EXPECT_TRUE(window->GetRowTimer().isActive());
    EXPECT_EQ(window->GetRowTimer().interval(), CEStatisticsWindow::RowSettleMs);
    EXPECT_EQ(document.GetCurrentFrame(), 0);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Sequence Statistics - [")));
    // A second choice before the timer fires replaces the pending frame: row 4 leads to frame 3,
    // and frame 2 is never selected.
    window->OnCellSelected(4, 2);
    EXPECT_EQ(document.GetCurrentFrame(), 0);
    // Called directly, so the test does not have to wait for the interval.
    window->OnRowTimer();
    EXPECT_EQ(document.GetCurrentFrame(), 3);
    EXPECT_FALSE(window->GetRowTimer().isActive());
}

TEST_F(SequenceStatisticsTest, CopyAndACsvExportUnderACommaDecimalLocaleWriteTheWholeTable)
{
    AnaPointObj* spot = AddSpot({4, 4});
    // Without frame info the table has a single column. No separator is needed, and the copied
    // text can equal the CSV.
    OpenWindow({{0, {"value"}}}, {spot}, false);
    // A default-constructed QLocale takes the current default, which is put back at the end for
    // the tests that follow.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QString expectedCsv = QStringLiteral("%1\n\n").arg(GetAnaObjectCaption(spot, true).toQString());
    AnaObjectValue caption;
    ASSERT_TRUE(spot->GetValue("value", caption));
    // Two caption lines, the object's and the value's, come before one line per frame.
    expectedCsv = GetAnaObjectCaption(spot, true).toQString() + "\n" + caption.caption.toQString() + "\n";
    for (int frame = 0; frame < FrameCount; ++frame)
        expectedCsv += Shown(frame, spot, "value", false).toQString() + "\n";
    const CString path(QDir(folder.path()).filePath(QStringLiteral("table.csv")));
    CString error;
    ASSERT_TRUE(window->ExportTable(path, true, error)) << error.GetString();
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expectedCsv);
    // With a single column, a comma could come only from a decimal number, so this confirms that
    // the expected text itself uses points.
    EXPECT_FALSE(expectedCsv.contains(QLatin1Char(',')));
    EXPECT_TRUE(window->OnCopy());
    EXPECT_EQ(QApplication::clipboard()->text(), expectedCsv);
    QLocale::setDefault(previous);
}

// Copy Picture goes through the clipboard-format choice (stored, its dialog switched off): a bitmap
// of the grid always, a vector picture beside it only in the vector format.
TEST_F(SequenceStatisticsTest, CopyPictureCopiesTheGridInTheChosenClipboardFormat)
{
    AnaPointObj* spot = AddSpot({4, 4});
    OpenWindow({{0, {"value"}}}, {spot}, false);
    // Settings go to a file in the test's folder, so the user's own are neither read nor changed.
    // The path must be set before a registry object is made.
    WinAppRegistry::SetProfilePath(QDir(folder.path()).filePath(QStringLiteral("profile.ini")));
    for (const int format : {CDialogClipFormat::FormatBitmap, CDialogClipFormat::FormatMetafile}) {
        {
            WinAppRegistry registry{CString("Clipboard")};
            registry.SetInt("ClipFormat", format);
            // Otherwise the copy would open a dialog and wait for an answer.
            registry.SetInt("ShowClipDialog", 0);
        }
        // Cleared so that the picture of the previous format cannot pass for that of this one.
        QApplication::clipboard()->clear();
        ASSERT_TRUE(window->OnCopyPicture()) << format;
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        const QImage image = qvariant_cast<QImage>(data->imageData());
        EXPECT_FALSE(image.isNull()) << format;
        const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
        // Compares two booleans: the SVG must be there for the metafile format and absent for the
        // bitmap format.
        EXPECT_EQ(svg.contains("<svg"), format == CDialogClipFormat::FormatMetafile) << format;
    }
    WinAppRegistry::SetProfilePath(QString());
}

// A wait box whose user cancels at once.
class CancellingWaitBox final : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    // False asks the run to stop. Any report below 100 is refused, so the run ends before its rows
    // are complete.
    bool UpdateWait(int percent) override { return percent == 100; }
};

TEST_F(SequenceStatisticsTest, ACancelledExportWritesNothing)
{
    AnaPointObj* spot = AddSpot({4, 4});
    OpenWindow({{0, {"value"}}}, {spot});
    window->GetDataSource().GetRun().SetWaitBoxFactory([] { return std::make_unique<CancellingWaitBox>(); });
    const CString path(QDir(folder.path()).filePath(QStringLiteral("cancelled.csv")));
    CString error;
    // A cancel returns false with no error text, so the caller has nothing to show, and no partly
    // written file is left behind.
    EXPECT_FALSE(window->ExportTable(path, true, error));
    EXPECT_TRUE(error.IsEmpty()) << error.GetString();
    EXPECT_FALSE(QFile::exists(path.toQString()));
    // Without the cancel the rows the first pass measured are kept and the rest are measured.
    window->GetDataSource().GetRun().SetWaitBoxFactory(nullptr);
    ASSERT_TRUE(window->ExportTable(path, true, error)) << error.GetString();
    EXPECT_TRUE(QFile::exists(path.toQString()));
}

} // namespace
} // namespace tessaro::statistics_test
