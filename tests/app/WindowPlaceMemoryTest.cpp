/*
 * Checks how window places are remembered by window type and number of windows, offered to a new
 * window, and kept in a text file. The first tests lay out real MDI children in a workspace,
 * collect their rectangles and query the memory; the next ones write, read and rescale a single
 * place record. The file tests work in a temporary folder: constructing a memory loads the file,
 * Save writes it, and a damaged file shows as a warning in the log. The log is shared by the whole
 * process, so the fixture installs its capturing output before a test body and removes it
 * afterwards.
 */
#include "app/WindowPlaceMemory.h"
#include "WindowPlaceTestSupport.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "app/WindowPlaceInfo.h"
#include "app/WindowWithPlaceFinder.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tessaro;
using tessaro::test::PlacedChild;
using tessaro::test::PlacedWorkspace;

namespace {

constexpr int kType = WindowWithPlace::kTypeImageFrame;

// Makes a record with just the position set. The stored rectangle holds edges, not a size:
// QRect(10, 20, 90, 80) becomes left 10, top 20, right 100, bottom 100.
WindowPlaceInfo PlaceAt(const QRect& rect)
{
    WindowPlaceInfo place;
    place.position = WindowPlaceInfo::Rect::FromQRect(rect);
    return place;
}

// Log output that keeps the text of warnings and drops every other kind, so a test can count how
// often loading complained without being disturbed by information messages.
class CapturingPane : public SystemLogOutput
{
public:
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        if (kind == SystemLog::kindWarning)
            warnings.push_back(text.str());
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}
    std::vector<std::string> warnings;
};

// One arrangement: the windows the user arranged (places collected), the ones left open
// afterwards, and what a newly opened window of the type finds.
struct FreePlaceCase
{
    // Becomes the suffix of the GoogleTest name, so it must be unique in the list and hold nothing
    // but letters, digits and underscores.
    const char* name;
    std::vector<QRect> arranged;
    std::vector<int> keptOpen;     // indices into arranged
    int openedBeforeQuery = 0;     // further windows of the type opened (at new rectangles) before the query
    std::optional<QRect> expected; // the place found, or none
};

class FreePlace : public ::testing::TestWithParam<FreePlaceCase>
{};

// Plays one case through: open and collect, close what is not kept, then let an unshown window ask
// for a place. The collecting must come before the closing, because the remembered places are
// those of the full arrangement.
TEST_P(FreePlace, NewWindowTakesTheRememberedPlaceNoOpenWindowHolds)
{
    const FreePlaceCase& c = GetParam();
    // The braces matter: with round brackets around QString() this would be parsed as the
    // declaration of a function.
    WindowPlaceMemory memory{QString()};
    PlacedWorkspace workspace;
    std::vector<PlacedChild*> arranged;
    for (const QRect& rect : c.arranged)
        arranged.push_back(workspace.Open(kType, rect));
    memory.CollectPlaces(kType);
    // Close deletes the child but the vector keeps its size, so the indices in keptOpen stay right
    // throughout; the pointers of closed windows dangle afterwards and must not be used again.
    for (int i = static_cast<int>(arranged.size()) - 1; i >= 0; --i)
        if (std::find(c.keptOpen.begin(), c.keptOpen.end(), i) == c.keptOpen.end())
            workspace.Close(arranged[static_cast<std::size_t>(i)]);
    for (int i = 0; i < c.openedBeforeQuery; ++i)
        workspace.Open(kType, QRect(600 + 40 * i, 500, 120, 90));

    // Create neither shows nor places the window, so its default geometry is not on screen while
    // it asks for a place, just as with a window about to be opened.
    PlacedChild* fresh = workspace.Create(kType);
    WindowPlaceInfo found;
    const bool ok = memory.FindFreePlace(kType, fresh, found);
    // Whether a place was found is checked first; the contents of found are looked at solely in
    // the cases that expect one.
    ASSERT_EQ(ok, c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(found.position.ToQRect(), *c.expected);
    }
}

// The rectangles are listed in opening order, which is deliberately not the order of the result:
// SideBySideThenOne opens the right frame first and still expects the left one at x 0. In
// TwoOpenOfThree the windows at x 0 and 400 stay open, so of the places 0, 200 and 400 the one at
// 200 is left.
INSTANTIATE_TEST_SUITE_P(
    WindowPlaces, FreePlace,
    ::testing::Values(
        // Two frames side by side, both closed: one image opens at the left place.
        FreePlaceCase{"SideBySideThenOne",
                      {QRect(400, 0, 400, 300), QRect(0, 0, 400, 300)},
                      {},
                      0,
                      QRect(0, 0, 400, 300)},
        // Three arranged and kept: a fourth finds no entry for four windows.
        FreePlaceCase{"ThreeThenFourth",
                      {QRect(0, 0, 200, 200), QRect(200, 0, 200, 200), QRect(400, 0, 200, 200)},
                      {0, 1, 2},
                      0,
                      std::nullopt},
        // Three remembered, two still open: the third takes the one place left.
        FreePlaceCase{"TwoOpenOfThree",
                      {QRect(0, 0, 200, 200), QRect(200, 0, 200, 200), QRect(400, 0, 200, 200)},
                      {0, 2},
                      0,
                      QRect(200, 0, 200, 200)},
        // Sorted by top first: the upper window's place is the single-window place.
        FreePlaceCase{"TopBeforeLeft",
                      {QRect(0, 300, 300, 200), QRect(500, 0, 300, 200)},
                      {},
                      0,
                      QRect(500, 0, 300, 200)},
        // Two open windows sit near remembered places 1 and 2 of three: place 3 is left even when
        // the open windows moved a little.
        FreePlaceCase{"NearestIsRemoved",
                      {QRect(0, 0, 200, 200), QRect(0, 200, 200, 200), QRect(0, 400, 200, 200)},
                      {1, 2},
                      0,
                      QRect(0, 0, 200, 200)}),
    [](const ::testing::TestParamInfo<FreePlaceCase>& info) { return std::string(info.param.name); });

// Of the image frames open, only the one shown at (0, 0, 300, 200) answers the finder and is
// remembered.
void ExpectOnlyTheWindowAtTheOriginCounts(WindowPlaceMemory& memory)
{
    // The finder and the memory are checked on the same workspace because they must agree: one
    // window found means an entry for one place and none for two.
    WindowWithPlaceFinder finder;
    EXPECT_EQ(finder.Query(kType), 1u);
    memory.CollectPlaces(kType);
    // An assertion rather than an expectation, since the next check dereferences the entry.
    ASSERT_NE(memory.FindEntry(kType, 1), nullptr);
    EXPECT_EQ(memory.FindEntry(kType, 1)->front().position.ToQRect(), QRect(0, 0, 300, 200));
    EXPECT_EQ(memory.FindEntry(kType, 2), nullptr);
}

TEST(WindowPlaces, MinimisedWindowNeitherCountsNorKeepsAPlace)
{
    WindowPlaceMemory memory{QString()};
    PlacedWorkspace workspace;
    workspace.Open(kType, QRect(0, 0, 300, 200));
    PlacedChild* minimised = workspace.Open(kType, QRect(300, 0, 300, 200));
    // Minimised after it was opened at a valid rectangle, so its state is what rules it out and
    // not its geometry.
    minimised->showMinimized();
    workspace.Open(WindowWithPlace::kTypeDiagram, QRect(0, 300, 300, 200)); // another type

    ExpectOnlyTheWindowAtTheOriginCounts(memory);
}

TEST(WindowPlaces, AWindowNeverShownNeitherCountsNorKeepsAPlace)
{
    // A window whose content failed to load is closed before it was ever shown: its hidden
    // default geometry must not become the place of the next window of its type.
    WindowPlaceMemory memory{QString()};
    PlacedWorkspace workspace;
    workspace.Open(kType, QRect(0, 0, 300, 200));
    // Gives the hidden window a geometry that differs from the shown one. If it were collected,
    // there would be an entry for two windows and the shared check would fail.
    workspace.Create(kType)->setGeometry(QRect(0, 0, 1000, 30));

    ExpectOnlyTheWindowAtTheOriginCounts(memory);
}

// A message that does not end a size move must return false and leave the memory untouched; the
// one that ends it returns true and collects the single open child into the entry for one window.
TEST(WindowPlaces, OnlyTheEndOfASizeMoveCollects)
{
    WindowPlaceMemory memory{QString()};
    PlacedWorkspace workspace;
    PlacedChild* child = workspace.Open(kType, QRect(16, 16, 200, 100));
    EXPECT_FALSE(memory.OnWindowMessage(kType, child, 561));
    EXPECT_TRUE(memory.GetEntries().empty());
    EXPECT_TRUE(memory.OnWindowMessage(kType, child, WindowPlaceMemory::kMessageExitSizeMove));
    ASSERT_NE(memory.FindEntry(kType, 1), nullptr);
}

TEST(WindowPlaceInfo, WritesPositionAlwaysAndOtherKeysWhenSetInOrder)
{
    // The right and bottom edges are written, not the size: -5 + 100 gives 95 and 7 + 50 gives 57.
    // The negative left edge also covers the sign in the byte form, where -5 is fbffffff.
    WindowPlaceInfo place = PlaceAt(QRect(-5, 7, 100, 50));
    place.nParam2 = 4;
    place.dParam1 = 1.5;
    place.FlagsParam = 1;
    COStreamText out;
    out.BeginBlock("p");
    place.Save(out);
    out.EndBlock();
    const std::string text = out.GetString().str();
    // Gives the offset of a key in the text. The space after the key keeps a longer word that
    // merely begins with it from matching.
    const auto at = [&](const char* key) { return text.find(std::string(key) + " "); };
    ASSERT_NE(at("position"), std::string::npos);
    EXPECT_LT(at("position"), at("dParam1"));
    EXPECT_LT(at("dParam1"), at("nParam2"));
    EXPECT_LT(at("nParam2"), at("FlagsParam"));
    EXPECT_EQ(at("dParam2"), std::string::npos);
    EXPECT_EQ(at("nParam1"), std::string::npos);
    // -5, 7, 95, 57 as little-endian 32-bit integers.
    EXPECT_NE(text.find("#fbffffff070000005f00000039000000"), std::string::npos);

    // Reads the text back the way it was nested: the key of the block has to be consumed and the
    // block entered before the record can load its own keys.
    CIStreamText in;
    in.OpenFromString(out.GetString());
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    in.EnterBlock();
    WindowPlaceInfo back;
    back.nParam1 = 99; // loading starts from a zero record
    back.Load(in);
    EXPECT_EQ(back, place);
}

TEST(WindowPlaceInfo, ScalesFromTheStoredDpi)
{
    WindowPlaceInfo place = PlaceAt(QRect(10, 20, 90, 80)); // right 100, bottom 100
    place.ScaleFromDpi(96, 144);
    // The extra round brackets keep the macro from splitting its arguments at the commas inside
    // the braces.
    EXPECT_EQ(place.position, (WindowPlaceInfo::Rect{15, 30, 150, 150}));
    place.ScaleFromDpi(144, 100); // integer arithmetic truncates
    EXPECT_EQ(place.position, (WindowPlaceInfo::Rect{10, 20, 104, 104}));
    EXPECT_DOUBLE_EQ(ScaleValueFromDpi(96, 1.5, 120), 1.875);
}

// Gives each test its own temporary folder, a file path in it that does not exist yet, and a log
// output that collects warnings.
class PlacesFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("WMM/lastplaces.wmm");
        SystemLog::Instance().SetOutput(&pane);
    }
    // The log outlives the fixture, so it must let go of the pane before the pane is destroyed
    // with the other members.
    void TearDown() override { SystemLog::Instance().SetOutput(nullptr); }

    // Opening a QFile does not create missing folders, hence the mkpath. The bytes are written
    // without text translation, so damaged contents reach the loader exactly as given.
    void WriteFile(const std::string& text)
    {
        QDir().mkpath(dir.filePath("WMM"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    // Uses an expectation because the asserting macros return without a value and so cannot stand
    // in a function that returns a string.
    std::string ReadFile()
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    QTemporaryDir dir;
    QString path;
    CapturingPane pane;
};

TEST_F(PlacesFile, SaveAndLoadRoundTrip)
{
    {
        WindowPlaceMemory memory(path);
        EXPECT_TRUE(memory.GetEntries().empty()); // no file yet: empty, no warning
        WindowPlaceInfo zoomed = PlaceAt(QRect(8, 8, 320, 240));
        zoomed.dParam1 = 2.25;
        zoomed.nParam1 = -3;
        memory.SetEntry(kType, {zoomed});
        // Does not replace the entry set just before: that one has one place and this one has two,
        // and the number of places is part of what identifies an entry.
        memory.SetEntry(kType, {PlaceAt(QRect(0, 0, 100, 100)), PlaceAt(QRect(100, 0, 100, 100))});
        memory.SetEntry(WindowWithPlace::kType3D, {PlaceAt(QRect(1, 2, 3, 4))});
        memory.Save();
    }
    // The test itself does not create the WMM folder, so the file can be there only if the memory
    // makes missing folders.
    EXPECT_TRUE(QFile::exists(path));
    const WindowPlaceMemory reloaded(path);
    // Two entries for the image frames, with one and two places, and one for the 3D type.
    EXPECT_EQ(reloaded.GetEntries().size(), 3u);
    ASSERT_NE(reloaded.FindEntry(kType, 1), nullptr);
    EXPECT_DOUBLE_EQ(reloaded.FindEntry(kType, 1)->front().dParam1, 2.25);
    EXPECT_EQ(reloaded.FindEntry(kType, 1)->front().nParam1, -3);
    ASSERT_NE(reloaded.FindEntry(kType, 2), nullptr);
    EXPECT_EQ(reloaded.FindEntry(kType, 2)->at(1).position.ToQRect(), QRect(100, 0, 100, 100));
    ASSERT_NE(reloaded.FindEntry(WindowWithPlace::kType3D, 1), nullptr);
    EXPECT_TRUE(pane.warnings.empty());
}

TEST_F(PlacesFile, ProgramFileLiesInTheUsersDataFolder)
{
    const QString file = WindowPlaceMemory::GetPlacesFilePath();
    EXPECT_TRUE(file.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + "/")) << file.toStdString();
    EXPECT_TRUE(file.endsWith("/WMM/lastplaces.wmm")) << file.toStdString();
}

// An entry without places is valid and is found under the count 0. The unknown block inside placer
// and the unknown key after it are passed over without a warning.
TEST_F(PlacesFile, InfosWithTypeAndNoPlacesGiveAnEmptyEntry)
{
    WriteFile("calvetro-stream 1\nplacer {\n infos {\n  type i 6\n }\n other {\n }\n}\nextra i 1\n");
    const WindowPlaceMemory memory(path);
    ASSERT_NE(memory.FindEntry(6, 0), nullptr);
    EXPECT_TRUE(memory.FindEntry(6, 0)->empty());
    EXPECT_TRUE(pane.warnings.empty());
}

TEST_F(PlacesFile, TruncatedFileKeepsTheCompletedEntriesAndWarns)
{
    {
        WindowPlaceMemory memory(path);
        memory.SetEntry(2, {PlaceAt(QRect(0, 0, 10, 10))});
        memory.SetEntry(5, {PlaceAt(QRect(0, 0, 20, 20))});
        memory.SetEntry(6, {PlaceAt(QRect(0, 0, 30, 30)), PlaceAt(QRect(30, 0, 30, 30))});
        memory.Save();
    }
    // Starts from a file the memory wrote itself, so the cut falls in real output. The search for
    // place_info begins at the third entry, because the entries before it contain the same word.
    std::string text = ReadFile();
    const std::size_t third = text.find("type i 6");
    ASSERT_NE(third, std::string::npos);
    const std::size_t cut = text.find("place_info", third) + 20; // inside the first place of the third entry
    WriteFile(text.substr(0, cut));

    const WindowPlaceMemory memory(path);
    // Entries 2 and 5 were complete before the cut and survive. The third is dropped as a whole
    // instead of being kept with fewer places.
    EXPECT_EQ(memory.GetEntries().size(), 2u);
    EXPECT_NE(memory.FindEntry(2, 1), nullptr);
    EXPECT_NE(memory.FindEntry(5, 1), nullptr);
    EXPECT_EQ(memory.FindEntry(6, 2), nullptr);
    EXPECT_EQ(pane.warnings.size(), 1u);
}

// A position is four 32-bit edges, 16 bytes or 32 hex digits. The second record has 8 bytes, and
// loading ends there: type 2 is kept, while type 6 is lost although its own record is well formed.
TEST_F(PlacesFile, PositionOfOtherThanSixteenBytesStopsLoading)
{
    WriteFile("calvetro-stream 1\nplacer {\n"
              " infos { type i 2 place_info { position x #00000000000000000a0000000a000000 } }\n"
              " infos { type i 5 place_info { position x #0000000000000000 } }\n"
              " infos { type i 6 place_info { position x #00000000000000000a0000000a000000 } }\n"
              "}\n");
    const WindowPlaceMemory memory(path);
    EXPECT_EQ(memory.GetEntries().size(), 1u);
    EXPECT_NE(memory.FindEntry(2, 1), nullptr);
    EXPECT_EQ(pane.warnings.size(), 1u);
}

// Without the stream header there is nothing to recover, so loading must end with an empty memory
// and a single warning, not with a failure that reaches the caller.
TEST_F(PlacesFile, NotAStreamLeavesTheMemoryEmpty)
{
    WriteFile("\x89PNG garbage that is no places file");
    const WindowPlaceMemory memory(path);
    EXPECT_TRUE(memory.GetEntries().empty());
    EXPECT_EQ(pane.warnings.size(), 1u);
}

} // namespace
