// The image metadata pane: the tree of the component images' entries, in-place value updates
// while the names stay, rebuilds when they change, the refresh interval, and hidden panes.
#include "InfoPanesTestSupport.h"

#include "app/AppMessageTypes.h"
#include "common/ManualTickSource.h"
#include "common/QtPrinters.h"
#include "panes/ImageMetadataWindow.h"
#include "panes/MetadataCompositeProp.h"
#include "platform/ostrel/CEntryGrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

using namespace tessaro;
using namespace tessaro::test;
using ::testing::ElementsAre;

namespace {

QMap<QString, QString> Entries(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    QMap<QString, QString> map;
    // QMap keeps its keys sorted, so the rows come out in name order whatever the order of the
    // list, and a repeated name keeps its last value.
    for (const auto& [key, value] : entries)
        map.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return map;
}

ImageTraits WithMetadata(QMap<QString, QString> metadata)
{
    ImageTraits traits;
    // The map is taken by value and moved on, so a temporary from Entries reaches the traits
    // without a copy.
    traits.metadata = std::move(metadata);
    return traits;
}

// "name=value" per row, "[heading]" for a heading.
std::vector<std::string> Rows(const CEntryGrid& grid)
{
    // Reads the grid cell by cell, name in column 0 and value in column 1, so the tests compare
    // what the pane displays and not the properties behind it.
    std::vector<std::string> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        // Appended piece by piece: GCC 12 warns wrongly about "[" + std::string(...).
        std::string text(grid.IsCategory(row) ? "[" : "");
        text += grid.GetCellText(row, 0).GetString();
        if (grid.IsCategory(row)) {
            text += ']';
        } else {
            text += '=';
            text += grid.GetCellText(row, 1).GetString();
        }
        rows.push_back(std::move(text));
    }
    return rows;
}

// An image composed of two camera images: camera 1 without metadata, camera 2 with the entries.
CPreloadImagePtr ComposedFrame(const char* name, QMap<QString, QString> secondEntries)
{
    CThermoPtr whole = TraitImage({});
    CThermoPtr first = TraitImage({});
    CThermoPtr second = TraitImage(WithMetadata(std::move(secondEntries)));
    // The parts lie side by side, each 3 wide and 4 high, the second starting at x = 3. The last
    // argument counts from 0 while headings count from 1, so index 1 appears as "Camera 2:".
    whole->SetParts({ThermoLayout(first, QRect(0, 0, 3, 4), 0), ThermoLayout(second, QRect(3, 0, 3, 4), 1)});
    return InMemoryFrame(name, whole);
}

} // namespace

TEST(ImageMetadataWindowTest, AnImageWithoutMetadataShowsNothing)
{
    // The document is declared before the window in these tests, so the window is destroyed first
    // and never outlives the document it shows.
    ThermoDoc document;
    ImageMetadataWindow window;
    window.show();
    // A null document is allowed and counts as having no metadata.
    EXPECT_FALSE(ImageMetadataWindow::HasMetadata(nullptr));
    ASSERT_TRUE(LoadFrames(document, {TraitFrame("a", {})}));
    EXPECT_FALSE(ImageMetadataWindow::HasMetadata(&document));
    EXPECT_EQ(window.GetInspector().GetRowCount(), 0);
    // An image without entries still gets a composite, with one group and no properties. A null
    // composite means that there is no document, as after a reset.
    ASSERT_NE(window.GetComposite(), nullptr);
    EXPECT_EQ(window.GetComposite()->GetSubPropCount(), 0);
    EXPECT_EQ(window.GetComposite()->GetGroupCount(), 1);
}

TEST(ImageMetadataWindowTest, AComposedImageShowsAHeadingPerNamedSourceThenItsEntries)
{
    ThermoDoc document;
    ImageMetadataWindow window;
    window.show();
    ASSERT_TRUE(
        LoadFrames(document, {ComposedFrame("a", Entries({{"Lens", "25 mm"}, {"Camera", "Visual"}}))}));
    EXPECT_TRUE(ImageMetadataWindow::HasMetadata(&document));
    // Lens was given first but Camera is shown first, because the entries are sorted by name.
    // Camera 1 has no entries and so gets no heading.
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("[Camera 2:]", "Camera=Visual", "Lens=25 mm"));
    const MetadataCompositeProp* composite = window.GetComposite();
    ASSERT_NE(composite, nullptr);
    // Groups stand for the component images, with or without entries, so camera 1 counts too. The
    // properties are the rows: one heading and two entries make 3.
    EXPECT_EQ(composite->GetGroupCount(), 2);
    EXPECT_EQ(composite->GetSubPropCount(), 3);
    EXPECT_EQ(composite->GetSubProp(0)->GetDisplayName(), CString("Camera 2:"));
    EXPECT_TRUE(composite->GetSubProp(2)->IsReadOnly());
    // An index one past the last property gives null.
    EXPECT_EQ(composite->GetSubProp(3), nullptr);
    EXPECT_EQ(composite->GetTag(), CString("metadata"));
}

TEST(ImageMetadataWindowTest, FramesWithTheSameNamesUpdateValuesInPlaceAndOtherNamesRebuild)
{
    ThermoDoc document;
    ImageMetadataWindow window;
    test::ManualTickSource ticks;
    // Set before anything is shown, so that the refresh interval is measured on the manual clock
    // from the start and the test needs no real waiting.
    window.SetTickSource(ticks);
    window.resize(200, 60);
    window.show();
    ASSERT_TRUE(
        LoadFrames(document, {TraitFrame("a", WithMetadata(Entries({{"Gain", "1"}, {"Lens", "25 mm"}}))),
                              TraitFrame("b", WithMetadata(Entries({{"Gain", "2"}, {"Lens", "25 mm"}}))),
                              TraitFrame("c", WithMetadata(Entries({{"Zoom", "4x"}})))}));
    const MetadataCompositeProp* first = window.GetComposite();
    ASSERT_NE(first, nullptr);
    // The selection serves as a marker: it survives when just the values change.
    window.GetInspector().SelectRow(1, true);

    // A whole interval passes before each frame change; without it the refresh would be put off
    // and the old rows would still be there.
    ticks.Advance(std::chrono::milliseconds(ImageMetadataWindow::kRefreshIntervalMs));
    ASSERT_TRUE(document.SelectFrame(1));
    // The same object means an update in place: Gain and Lens are the names in both frames, and
    // only the value of Gain differs.
    EXPECT_EQ(window.GetComposite(), first);
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("Gain=2", "Lens=25 mm"));
    EXPECT_EQ(window.GetInspector().GetSelectedRow(), 1); // the rows were kept

    ticks.Advance(std::chrono::milliseconds(ImageMetadataWindow::kRefreshIntervalMs));
    ASSERT_TRUE(document.SelectFrame(2));
    // Zoom replaces both names, so the rows are built anew. The pointer taken at the start is not
    // used after this, since its composite may be gone.
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("Zoom=4x"));
}

TEST(ImageMetadataWindowTest, PicturesWithinTheIntervalCauseOneRefresh)
{
    ThermoDoc document;
    ImageMetadataWindow window;
    test::ManualTickSource ticks;
    window.SetTickSource(ticks);
    window.show();
    ASSERT_TRUE(LoadFrames(document, {TraitFrame("a", WithMetadata(Entries({{"Gain", "1"}}))),
                                      TraitFrame("b", WithMetadata(Entries({{"Gain", "2"}}))),
                                      TraitFrame("c", WithMetadata(Entries({{"Gain", "3"}})))}));
    // The first picture appears on loading, without any time passing on the manual clock.
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("Gain=1"));
    // The first step loads the content (which always refreshes); then the interval counts.
    ASSERT_TRUE(document.SelectFrame(1));
    ticks.Advance(std::chrono::milliseconds(ImageMetadataWindow::kRefreshIntervalMs));
    ASSERT_TRUE(document.SelectFrame(2));
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("Gain=3"));
    // Right after that refresh the next pictures are not shown yet; the last of them is, by the
    // timer's handler, once the interval has passed (the sequence stopped on it).
    ASSERT_TRUE(document.SelectFrame(0));
    // No time passes between the two selections, so both fall within the interval and neither
    // refreshes the rows.
    ASSERT_TRUE(document.SelectFrame(1));
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("Gain=3"));
    ticks.Advance(std::chrono::milliseconds(ImageMetadataWindow::kRefreshIntervalMs));
    // The handler is called directly, as no event loop runs here. It shows the frame current now,
    // the second one with Gain=2; the first frame, selected in between, never appears.
    window.GetPictureRefresh().ShowOwed();
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("Gain=2"));
    // The owed refresh starts a new interval. Once that has passed, the next selection refreshes
    // directly, without the handler.
    ticks.Advance(std::chrono::milliseconds(ImageMetadataWindow::kRefreshIntervalMs));
    ASSERT_TRUE(document.SelectFrame(0));
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("Gain=1"));
}

TEST(ImageMetadataWindowTest, AHiddenPaneRefreshesWhenShownAndAResetEmptiesIt)
{
    ThermoDoc document;
    ImageMetadataWindow window;
    EXPECT_TRUE(window.IsRefreshPending()); // nothing shown yet
    ASSERT_TRUE(LoadFrames(document, {TraitFrame("a", WithMetadata(Entries({{"Gain", "1"}})))}));
    // A hidden pane still takes note of the document and only leaves its rows unbuilt, so that
    // showing it later needs no further message.
    EXPECT_EQ(window.GetDocument(), &document);
    EXPECT_TRUE(window.IsRefreshPending());
    EXPECT_EQ(window.GetInspector().GetRowCount(), 0);
    window.show();
    // Showing the pane does the pending refresh at once, without waiting for the interval.
    EXPECT_FALSE(window.IsRefreshPending());
    EXPECT_THAT(Rows(window.GetInspector()), ElementsAre("Gain=1"));

    // The document object lives on and keeps its frames here; the message alone makes the pane let
    // go of it.
    document.Send(AppMsg::ContentReset, 0, nullptr);
    EXPECT_EQ(window.GetDocument(), nullptr);
    EXPECT_EQ(window.GetInspector().GetRowCount(), 0);
    EXPECT_EQ(window.GetComposite(), nullptr);
}
