// Preview picture windows: their picture lists and commands, the finder, the stored records
// ("preview_picture" in image files, "preview_wpos" in the collection) and the pending places.
#include "ThermoDocTestSupport.h"

#include "app/AppMessageTypes.h"
#include "common/FileSizeLimit.h"
#include "document/CCollection.h"
#include "document/ImageConnexions.h"
#include "document/PreviewPictureWindow.h"
#include "document/PreviewWindowPosition.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CVisualImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QtEndian>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Counts bus message 48 (picture set / closing) from preview windows.
class PictureMessages : public AppMessageSubscriber
{
public:
    // Enabled on construction, so create it after the steps whose messages should not be counted.
    PictureMessages() : AppMessageSubscriber(AppMessageList::Last) { SetEnabled(1); }
    void OnAppMessage(const AppMessage& message) override
    {
        // The same message type also reports closing, so the parameter has to be 1 for a picture
        // that was set.
        if (message.type == AppMsg::PreviewPictureChanged && message.param == 1)
            ++pictureSet;
    }
    int pictureSet = 0;
};

bool Open(ThermoDoc& document, const CString& path)
{
    // A file that cannot be read gives a null image, and the short circuit then returns false
    // without touching the document.
    CPreloadImagePtr image = CPreloadImage::CreateSingleImage(path);
    return image && document.LoadPreloadImage({image, false, WorkflowKindSingleFrame});
}

class PreviewPictureWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // PESilent returns the setting it replaces; TearDown puts that value back, so the silence
        // does not leak into other tests.
        m_silent = PESilent(1, 1);
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1000, 700);
        // There is no main window in these tests, so the windows need this area as their parent
        // place.
        PreviewPictureWindow::SetFallbackMdiArea(m_area.get());
        // The pending places are shared by the whole process. A leftover one would be taken by the
        // first window of the next test and move it.
        PendingPreviewPlaces::Instance().Clear();
        m_image = m_folder.Copy("house-wall.irt", "wall.irt");
        m_red = WritePicture("red.png", Qt::red, QSize(40, 30));
        m_blue = WritePicture("blue.png", Qt::blue, QSize(30, 40));
    }
    void TearDown() override
    {
        // Closed windows still waiting for deletion go first, while the area that holds them
        // exists.
        Settle();
        m_area.reset();
        PreviewPictureWindow::SetFallbackMdiArea(nullptr);
        PendingPreviewPlaces::Instance().Clear();
        PESilent(1, m_silent);
    }
    // Closed windows are deleted through deferred-delete events, which wait for an event loop that
    // the tests do not run. Call this after closing and before counting windows, or the closed
    // ones may still be found.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    CString WritePicture(const char* name, Qt::GlobalColor colour, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_folder.Path(name);
        // EXPECT is used because an ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(image.save(path));
        return CString(path);
    }
    // A shown window over the document, handed to the MDI area.
    PreviewPictureWindow* ShowWindow(const CString& path, bool visual)
    {
        // The window stays owned here until KeepIfShown takes it over and returns a plain pointer,
        // which the caller must not delete. The same kind goes to both calls, so the item shown is
        // the one just added.
        auto window = std::make_unique<PreviewPictureWindow>(&m_document);
        EXPECT_TRUE(window->AddItemFromFile(path, visual));
        EXPECT_TRUE(window->ShowItem(path, visual));
        return KeepIfShown(std::move(window));
    }
    // Kind 0 asks for every preview window, whatever it shows.
    int OpenWindows() const { return int(FindPreviewPictureWindows(0).size()); }

    int m_silent = 0;
    // Declared before the document and the area, so it is destroyed after them and its files
    // outlast their users.
    test::ImageFolder m_folder;
    ThermoDoc m_document;
    std::unique_ptr<QMdiArea> m_area;
    CString m_image;
    CString m_red;
    CString m_blue;
};

TEST_F(PreviewPictureWindowTest, ItemsAreKeptOncePerPathAndKind)
{
    // This window is not shown in an MDI area, so it can live on the stack and needs no
    // KeepIfShown.
    PreviewPictureWindow window(&m_document);
    const CString text(m_folder.Path("notes.txt"));
    QFile file(text.toQString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    const struct
    {
        CString path;
        // The kind to try first; the other one is the fallback, which is how the red picture is
        // accepted with false.
        bool visualFirst;
        bool accepted;
        bool visualItem; // the kind of the last item when accepted
        // A running total: the rows share one window, so their order matters. The second red row
        // leaves 1, and the first infrared row makes it 2.
        std::size_t items;
    } cases[] = {
        {m_red, false, true, true, 1},    // a picture file is only a visual item
        {m_red, true, true, true, 1},     // the same path and kind again: still one item
        {m_image, false, true, false, 2}, // an infrared image
        {m_image, false, true, false, 2},
        {text, true, false, false, 2}, // neither kind takes it
        {CString(m_folder.Path("missing.png")), true, false, false, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window.AddItemFromFile(c.path, c.visualFirst), c.accepted) << c.path.GetString();
        // ASSERT stops the test here because back() on an empty list is undefined.
        ASSERT_EQ(window.GetItems().size(), c.items) << c.path.GetString();
        if (c.accepted) {
            EXPECT_EQ(window.GetItems().back()->IsVisual(), c.visualItem) << c.path.GetString();
        }
    }
    // Paths compare without regard to case; the asked kind first, else any kind.
    const CString upper(m_red.toQString().toUpper());
    EXPECT_EQ(window.FindItem(upper, true), window.GetItems().front().Get());
    EXPECT_EQ(window.FindItem(upper, false), window.GetItems().front().Get());
    EXPECT_EQ(window.FindItem(m_image, false), window.GetItems().back().Get());
    // A window that never showed a picture has no frame.
    EXPECT_FALSE(window.HasFrame());
}

TEST_F(PreviewPictureWindowTest, NavigationAndDeleteFollowTheShownItem)
{
    ASSERT_TRUE(Open(m_document, m_image));
    auto owned = std::make_unique<PreviewPictureWindow>(&m_document);
    // The reference stays valid after the move below, since only the ownership of the window
    // changes hands, not its address.
    PreviewPictureWindow& window = *owned;
    ASSERT_TRUE(window.AddItemFromFile(m_red, true));
    ASSERT_TRUE(window.ShowItem(m_red, true));
    ASSERT_TRUE(KeepIfShown(std::move(owned)));
    EXPECT_TRUE(window.IsVisualWindow());
    EXPECT_EQ(window.GetShownPath(), m_red);
    // One item, shown: nowhere to go, nothing to delete.
    EXPECT_FALSE(window.IsCommandEnabled(PreviewPictureWindow::CmdNext));
    EXPECT_FALSE(window.IsCommandEnabled(PreviewPictureWindow::CmdPrevious));
    EXPECT_FALSE(window.IsCommandEnabled(PreviewPictureWindow::CmdDelete));
    EXPECT_FALSE(window.IsCommandEnabled(PreviewPictureWindow::CmdActivate)); // a visual picture
    EXPECT_TRUE(window.IsCommandEnabled(PreviewPictureWindow::CmdShowInNewWindow));

    ASSERT_TRUE(window.AddItemFromFile(m_blue, true));
    ASSERT_TRUE(window.AddItemFromFile(m_image, false));
    // Adding items does not change the shown one: red is still first of three, so there is a next
    // item but no previous one.
    EXPECT_TRUE(window.IsCommandEnabled(PreviewPictureWindow::CmdNext));
    EXPECT_FALSE(window.IsCommandEnabled(PreviewPictureWindow::CmdPrevious));
    // Two steps from red: first to blue, then to the infrared image at the end of the list.
    window.RunCommand(PreviewPictureWindow::CmdNext);
    window.RunCommand(PreviewPictureWindow::CmdNext);
    EXPECT_EQ(window.GetShownPath(), m_image);
    EXPECT_FALSE(window.IsVisualWindow());
    EXPECT_FALSE(window.IsCommandEnabled(PreviewPictureWindow::CmdNext));
    EXPECT_TRUE(window.IsCommandEnabled(PreviewPictureWindow::CmdActivate));

    // Deleting the last item shows the one before it.
    window.RunCommand(PreviewPictureWindow::CmdDelete);
    EXPECT_EQ(window.GetItems().size(), 2u);
    EXPECT_EQ(window.GetShownPath(), m_blue);

    // A snapshot is not an item: Delete then shows the first item.
    QImage snapshot(20, 20, QImage::Format_RGB32);
    snapshot.fill(Qt::green);
    // The snapshot replaces the picture on display but leaves the list of two items alone.
    ASSERT_TRUE(window.ShowSnapshotImage(snapshot));
    EXPECT_TRUE(window.IsSnapshot());
    EXPECT_FALSE(window.IsVisualWindow());
    EXPECT_TRUE(window.IsCommandEnabled(PreviewPictureWindow::CmdDelete));
    window.RunCommand(PreviewPictureWindow::CmdDelete);
    // Red rather than blue, which was on display before the snapshot. The count of 2 below
    // confirms that Delete discarded the snapshot and no item.
    EXPECT_EQ(window.GetShownPath(), m_red);
    EXPECT_EQ(window.GetItems().size(), 2u);
}

TEST_F(PreviewPictureWindowTest, AnItemThatNoLongerLoadsIsDropped)
{
    PreviewPictureWindow window(&m_document);
    ASSERT_TRUE(window.AddItemFromFile(m_red, true));
    // The file goes after the item was accepted, so the failure comes from showing it and not from
    // adding it.
    ASSERT_TRUE(QFile::remove(m_red.toQString()));
    EXPECT_FALSE(window.ShowItem(m_red, true));
    EXPECT_TRUE(window.GetItems().empty());
    EXPECT_FALSE(window.HasFrame());
}

TEST_F(PreviewPictureWindowTest, FinderSortsVisualWindowsFirstAndFindsSnapshotsForReuse)
{
    // The infrared window is made before the visual one, so finding the visual one in front shows
    // sorting and not creation order.
    PreviewPictureWindow* infrared = ShowWindow(m_image, false);
    PreviewPictureWindow* visual = ShowWindow(m_red, true);
    auto snapshotOwner = std::make_unique<PreviewPictureWindow>(&m_document);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(snapshotOwner->ShowSnapshotImage(picture));
    PreviewPictureWindow* snapshot = KeepIfShown(std::move(snapshotOwner));
    ASSERT_TRUE(infrared && visual && snapshot);

    const std::vector<PreviewPictureWindow*> all = FindPreviewPictureWindows(0);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.front(), visual);
    EXPECT_EQ(FindPreviewPictureWindow(1), visual);
    // The two are the infrared window and the snapshot; kind 1 finds the visual window instead.
    EXPECT_EQ(FindPreviewPictureWindows(2).size(), 2u); // a snapshot never counts as visual
    EXPECT_EQ(FindPreviewPictureWindowToReuse(), snapshot);
    EXPECT_EQ(FindPreviewPictureWindowByPath(CString(m_red.toQString().toUpper())), visual);

    // The argument names the picture whose window stays, here the infrared one.
    ClosePreviewWindowsExcept(m_image);
    Settle();
    ASSERT_EQ(OpenWindows(), 1);
    EXPECT_EQ(FindPreviewPictureWindow(0), infrared);
    // Content reset closes every window.
    m_document.Send(AppMsg::ContentReset, 0, nullptr);
    Settle();
    EXPECT_EQ(OpenWindows(), 0);
}

TEST_F(PreviewPictureWindowTest, AnEqualFramePictureWithPartialChangeChangesNothing)
{
    CThermoPtr thermo = test::GradientWithHotSpot(16, 12, 8, 6);
    QImage visual(16, 12, QImage::Format_RGB32);
    visual.fill(Qt::yellow);
    thermo->SetVisualImage(CVisualImage::FromImage(visual));
    auto owned = std::make_unique<PreviewPictureWindow>(&m_document);
    PreviewPictureWindow& window = *owned;
    // The first display does set the picture, so it happens before the counter exists and before
    // the title is changed.
    ASSERT_TRUE(window.ShowVisualThermo(*thermo, PreviewPictureWindow::SourceFrameFull));
    ASSERT_TRUE(KeepIfShown(std::move(owned)));
    // A marker: setting the picture again would be expected to write a new title over it.
    window.setWindowTitle("unchanged");

    PictureMessages messages;
    // The call still reports success, because the wanted picture is already on display; no message
    // is sent and the title stays.
    EXPECT_TRUE(window.ShowVisualThermo(*thermo, PreviewPictureWindow::SourceFramePart));
    EXPECT_EQ(messages.pictureSet, 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("unchanged"));
    // A thermogram without a visual picture shows nothing.
    EXPECT_FALSE(window.ShowVisualThermo(*test::GradientWithHotSpot(8, 8, 4, 4),
                                         PreviewPictureWindow::SourceFrameFull));
}

TEST_F(PreviewPictureWindowTest, VisualWindowRecordBringsThePictureBackEvenWithoutItsFile)
{
    ShowWindow(m_red, true);
    // The record has to be taken while the visual window is open, as it describes that window.
    const QByteArray record = WriteVisualPreviewRecord();
    ASSERT_FALSE(record.isEmpty());
    // A path already shown by an open window is not added again: nothing is left to show.
    EXPECT_FALSE(LoadPreviewRecord(m_document, record));
    EXPECT_EQ(OpenWindows(), 1);

    // No window shows this path, so none is spared and all of them close.
    ClosePreviewWindowsExcept(CString("no such path"));
    Settle();
    ASSERT_EQ(OpenWindows(), 0);
    // With the file gone and no window open, the picture can come from nowhere but the record
    // itself.
    ASSERT_TRUE(QFile::remove(m_red.toQString()));
    ASSERT_TRUE(LoadPreviewRecord(m_document, record));
    PreviewPictureWindow* window = FindPreviewPictureWindow(1);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetShownPath(), m_red);
    // Pixel (5, 5) lies well inside the 40 x 30 picture, which is red throughout. The path above
    // is kept although its file no longer exists.
    EXPECT_EQ(window->GetCurrentImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(PreviewPictureWindowTest, StoredPathsAreCheckedBeforeAnythingIsOpened)
{
    const QString devices = QStringLiteral("/dev/zero");
    const struct
    {
        // The record's key names the kind of path, so the cases cover the visual, the infrared and
        // the plain one.
        const char* key;
        QString path;
    } cases[] = {
        {"visual_path", QStringLiteral("red.png")},      // relative
        {"infrared_path", m_folder.Path("missing.irt")}, // no such file
        {"path", devices},                               // not a regular file
        {"visual_path", m_folder.Path("")},              // a folder
    };
    for (const auto& c : cases) {
        // The smallest record that carries a path: the persist key and a block with one string. It
        // holds no picture data, so a refusal rests on the path.
        COStreamText out;
        out.WriteKey(PreviewPictureWindow::PersistKey);
        out.BeginBlock();
        out.WriteStr(c.key, CString(c.path));
        out.EndBlock();
        EXPECT_FALSE(LoadPreviewRecord(m_document, QByteArray(out.GetString().GetString())))
            << c.path.toStdString();
        EXPECT_EQ(OpenWindows(), 0) << c.path.toStdString();
    }
    // Truncated records change nothing either.
    ShowWindow(m_red, true);
    const QByteArray record = WriteVisualPreviewRecord();
    // The cuts fall near the start, in the middle and two bytes before the end, so even a nearly
    // complete record is tried.
    for (qsizetype length : {qsizetype(5), record.size() / 2, record.size() - 2})
        EXPECT_FALSE(LoadPreviewRecord(m_document, record.left(length))) << length;
    EXPECT_EQ(OpenWindows(), 1);
}

TEST_F(PreviewPictureWindowTest, PlacesStoredInTheCollectionReachTheirWindows)
{
    ASSERT_TRUE(Open(m_document, m_image));
    PreviewPictureWindow* first = ShowWindow(m_red, true);
    first->SetSnappedWindowPos(400, 200, 240, 160, MdiChildFrame::SWP_NOACTIVATE);
    // The geometry is read back instead of repeating 400, 200, 240, 160, so the test does not
    // depend on how snapping adjusts them.
    const QRect stored = first->GetNormalGeometry();
    COStreamText out;
    ASSERT_TRUE(m_document.GetCollection().SaveStream(out));
    const QByteArray collection(out.GetString().GetString());
    // Confirms that saving wrote the open window's place; otherwise the loads below would have
    // nothing to restore.
    EXPECT_NE(collection.indexOf(PreviewWindowPosition::PersistKey), -1);

    // Read back while the window is open: it moves at once.
    first->SetSnappedWindowPos(0, 0, 200, 100, MdiChildFrame::SWP_NOACTIVATE);
    ASSERT_TRUE(m_document.GetCollection().LoadData(collection));
    EXPECT_EQ(first->GetNormalGeometry(), stored);
    // A place that found its window at once must not wait in the pending list too, or a later
    // window would take it.
    EXPECT_TRUE(PendingPreviewPlaces::Instance().IsEmpty());

    // Read back with no window: kept until a window is created, then taken.
    ClosePreviewWindowsExcept(CString("no such path"));
    Settle();
    ASSERT_TRUE(m_document.GetCollection().LoadData(collection));
    // The earlier window is closed and deleted by now, so the place has no taker and waits under
    // its path.
    EXPECT_EQ(PendingPreviewPlaces::Instance().GetCount(), 1u);
    PreviewPictureWindow* again = ShowWindow(m_red, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetNormalGeometry(), stored);
    // Taking a place removes it, so it serves one window.
    EXPECT_TRUE(PendingPreviewPlaces::Instance().IsEmpty());
}

TEST_F(PreviewPictureWindowTest, AWindowWithoutItsOwnPlaceTakesTheSmallestPath)
{
    WindowPlaceInfo a;
    a.position = WindowPlaceInfo::Rect::FromQRect(QRect(16, 24, 200, 120));
    WindowPlaceInfo b;
    b.position = WindowPlaceInfo::Rect::FromQRect(QRect(320, 240, 200, 120));
    // The larger path is stored first, so taking the first stored place would give the wrong
    // window position.
    PendingPreviewPlaces::Instance().Store(CString("/b/picture.png"), b);
    PendingPreviewPlaces::Instance().Store(CString("/a/picture.png"), a);
    PreviewPictureWindow* window = ShowWindow(m_blue, true);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetNormalGeometry(), a.position.ToQRect());
    // The blue picture has no place of its own, so it took the one of /a/picture.png; the one of
    // /b/picture.png is still waiting.
    EXPECT_EQ(PendingPreviewPlaces::Instance().GetCount(), 1u);
}

TEST_F(PreviewPictureWindowTest, SavedImagesReopenWithTheirVisualPreview)
{
    ASSERT_TRUE(Open(m_document, m_image));
    for (const char* name : {"saved.irt", "saved.irta"}) {
        // Opened anew in each pass, since the pass before closed its windows and the save needs a
        // visual window to record.
        ShowWindow(m_red, true);
        const CString path(m_folder.Path(name));
        ASSERT_TRUE(m_document.OnSaveDocument(path)) << name;
        QByteArray record;
        ASSERT_TRUE(ImageConnexions::ReadFilePreview(path, record)) << name;
        // A path shown by an open window is not added again, so the window must be gone before the
        // file is reopened. The one found later then comes from the file.
        ClosePreviewWindowsExcept(CString("no such path"));
        Settle();

        ThermoDoc reopened;
        ASSERT_TRUE(Open(reopened, path)) << name;
        PreviewPictureWindow* window = FindPreviewPictureWindow(1);
        ASSERT_TRUE(window) << name;
        EXPECT_EQ(window->GetShownPath(), m_red) << name;
        // Bringing back the preview is part of loading and must not count as a change by the user.
        EXPECT_FALSE(reopened.IsModified()) << name;
        // Closed while the reopened document still exists, and before the next pass saves and
        // looks for a visual window.
        ClosePreviewWindowsExcept(CString("no such path"));
        Settle();
    }
}

// The analysed image file is written whole or not at all: a save that stops at any point (here at
// a file-size limit, as on a nearly full disk) - in the image, in the collection block, in the
// preview picture block - leaves the old file with its analysis, byte for byte.
TEST_F(PreviewPictureWindowTest, ASaveFailingAtAnyStageKeepsTheWholeAnalysedImage)
{
    ASSERT_TRUE(Open(m_document, m_image));
    ShowWindow(m_red, true);
    const CString path(m_folder.Path("kept.irt"));
    ASSERT_TRUE(m_document.OnSaveDocument(path));
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    // Where each part of the file ends: the image (header and record), then each block.
    ASSERT_GE(old.size(), 24);
    // The image part is 24 bytes plus the record length, a little-endian 64-bit value at offset
    // 16. A length of 1000 would end it at 1024.
    std::vector<qint64> ends{24 + qFromLittleEndian<qint64>(old.constData() + 16)};
    std::vector<QByteArray> keys;
    for (const auto& [key, data] : CNorvaly::ReadConnexionBlocks(path)) {
        // A block takes 12 bytes besides its key and data, and starts where the part before it
        // ended. With a 10-byte key and 100 bytes of data it adds 122.
        ends.push_back(ends.back() + 12 + key.size() + data.size());
        keys.push_back(key);
    }
    ASSERT_EQ(keys, (std::vector<QByteArray>{ImageConnexions::CollectionKey, ImageConnexions::PreviewKey}));
    // If the sums did not meet the file size, the limits below could fall in other parts than
    // intended.
    ASSERT_EQ(ends.back(), old.size());

    // The new save must differ from the old file, or an overwritten file could still compare
    // equal.
    m_document.SetNoteText(CString("changed after the first save"));
    qint64 start = 0;
    for (const qint64 end : ends) {
        // The middle of each part: ends of 1000, 1400 and 2000 would give limits of 500, 1200 and
        // 1700, so the save stops once in the image and once in each block.
        const qint64 limit = (start + end) / 2;
        {
            // The limit applies to the whole process, so it lives in its own block and is lifted
            // before the file is checked.
            const test::FileSizeLimit bound{rlim_t(limit)};
            EXPECT_FALSE(m_document.OnSaveDocument(path)) << "stopped at " << limit;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old) << "stopped at " << limit;
        file.close();
        start = end;
    }
    // A failed save must not leave a partial file beside the old one; hidden files are listed as
    // well.
    EXPECT_EQ(QDir(m_folder.Path("")).entryList({QStringLiteral("kept*")}, QDir::Files | QDir::Hidden),
              QStringList{"kept.irt"});
}

} // namespace
} // namespace tessaro
