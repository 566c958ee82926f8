// Opening images: the sorting of the chosen files, the wait box and its cancel, closing the open
// document first, the messages, the recent-file list, the shell's open and the application mode
// that allows it all. The document side is a recording stand-in for the document layer.
#include "app/ImageOpening.h"
#include "app/AppCommandTarget.h"
#include "app/CApplicationMode.h"
#include "app/CFilePreviewDialog.h"
#include "app/CalvetroApp.h"
#include "app/CommandIds.h"
#include "app/CrashCollector.h"
#include "app/DesktopIntegration.h"
#include "app/ImageDocumentService.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/RecentFileList.h"
#include "common/TestData.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/FrameWindow.h"
#include "platform/norvaly/CNorvaly.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace tessaro {
namespace {

using test::SamplePath;

// Drives the opening of images from the outside and checks what reaches the document side. The
// fixture connects an opening object to a recording document service, a recording wait box, a
// collected list of message texts and a recent-file list kept in a temporary folder. A test puts
// sample or damaged files there, calls one of the ways to open, and reads back the counters,
// names, codes and percentages. The service's flags serve in both directions: tests set them to
// pose as an open document, and a successful load changes them. The tests near the end use the
// application object and the real progress dialog instead of the fixture.
class RecordingService : public ImageDocumentService
{
public:
    RecordingService() { Register(this); }

    bool HasDocument() const override { return hasDocument; }
    bool IsPlaceholder() const override { return placeholder; }
    CString GetFirstFrameSourcePath() const override { return firstPath; }
    // The attempt is counted before the refusal, so one close with the document still open means
    // that the request was made and turned down.
    bool CloseDocument() override
    {
        ++closes;
        if (keepDocument)
            return false;
        hasDocument = false;
        return true;
    }
    // The names cover the latest call only, while the load counter adds up over the test. Frames
    // after the first carry their index, so a sequence reads "heat.irs", "heat.irs#1" and so on. A
    // successful load needs at least one image, because the first one supplies the path; any other
    // result leaves the document state as it was.
    LoadResult LoadImages(const std::vector<CPreloadImagePtr>& images) override
    {
        loaded.clear();
        for (const CPreloadImagePtr& image : images)
            loaded.append(
                QFileInfo(image->GetPath().toQString()).fileName() +
                (image->GetFrameIndex() > 0 ? QStringLiteral("#%1").arg(image->GetFrameIndex()) : QString()));
        ++loads;
        if (result == LoadResult::Loaded) {
            hasDocument = true;
            placeholder = false;
            firstPath = images.front()->GetPath();
        }
        return result;
    }
    // The comparison is case-sensitive and on the bare name: with "a.irt" in the list, "A.IRT" is
    // not found.
    bool SelectFrameByFileName(const CString& fileName) override
    {
        selected.append(fileName.toQString());
        return frameNames.contains(fileName.toQString());
    }
    bool AddImage(const CPreloadImagePtr& image) override
    {
        added.append(QFileInfo(image->GetPath().toQString()).fileName());
        return true;
    }
    void ShowOpenMessage(int code) override { messages.push_back(code); }

    bool hasDocument = false;
    bool placeholder = true;
    bool keepDocument = false;
    CString firstPath;
    // The answer to the next loads; a test changes it to play a document that turns the images
    // down.
    LoadResult result = LoadResult::Loaded;
    QStringList frameNames;
    int closes = 0;
    int loads = 0;
    QStringList loaded;
    QStringList selected;
    QStringList added;
    // Codes passed to the service, apart from the texts of message boxes: the tests expect 0 for
    // unreadable files and failed loads, and 1 for incompatible images.
    std::vector<int> messages;
};

// Records the positions; answers "cancelled" from the given update on.
class RecordingWaitBox : public ImageOpeningWaitBox
{
public:
    RecordingWaitBox(std::vector<int>& percents, int cancelAt) : m_percents(percents), m_cancelAt(cancelAt) {}
    void BeginWait(const CString& text) override
    {
        // Negative marks cannot be mistaken for a percentage: -1 is a start with the expected
        // text, -2 a start with another one.
        m_percents.push_back(text == CString("Buffering") ? -1 : -2);
    }
    bool UpdateWait(int percent) override
    {
        m_percents.push_back(percent);
        // With a limit of 2 the first update gives 1 < 2 and goes on, the second gives 2 < 2 and
        // cancels. A negative limit ends the test early, so such a box never cancels.
        return m_cancelAt < 0 || ++m_updates < m_cancelAt;
    }

private:
    // Refers to the fixture's vector, so the box must be gone before that vector is.
    std::vector<int>& m_percents;
    int m_cancelAt;
    int m_updates = 0;
};

class ImageOpeningTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!CNorvaly::IsInitialized())
            CNorvaly::Initialize();
    }
    void SetUp() override
    {
        // Comes before the recent list is built, so that the list works on a profile in the
        // temporary folder from the start.
        WinAppRegistry::SetProfilePath(m_dir.filePath(QStringLiteral("profile.ini")));
        m_recent = std::make_unique<RecentFileList>();
        m_opening = std::make_unique<ImageOpening>(m_mode, m_recent.get());
        ImageOpening::SetCurrent(m_opening.get());
        // Texts are collected and answered with 1 at once, so no modal box can hold up the run.
        m_opening->SetMessageFunction([this](const CString& text, unsigned) {
            m_boxes.append(text.toQString());
            return 1;
        });
        UseWaitBox(-1);
    }
    void TearDown() override
    {
        // The opening object owns the wait box, which refers to m_percents. Members are destroyed
        // in reverse order, m_percents before m_opening, so the object is released here while the
        // vector still exists.
        m_opening.reset();
        WinAppRegistry::SetProfilePath(QString());
    }
    // Each call starts with an empty record and a new update counter; -1 stands for a box that is
    // never cancelled.
    void UseWaitBox(int cancelAt)
    {
        m_percents.clear();
        m_opening->SetWaitBox(std::make_unique<RecordingWaitBox>(m_percents, cancelAt));
    }
    // QFile::copy does not overwrite, so asking for the same name twice keeps the first file and
    // still returns a usable path. Tests that copy "a.irt" or "heat.irs" repeatedly rely on this.
    QString Copy(const char* sample, const char* name)
    {
        const QString target = m_dir.filePath(QString::fromUtf8(name));
        QFile::copy(SamplePath(QString::fromUtf8(sample)), target);
        return target;
    }
    // The file is closed, and so flushed, when the local object goes out of scope; the returned
    // path can be read right away.
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    CApplicationMode m_mode;
    // Registers itself while the fixture is constructed, hence before SetUp creates the opening
    // object.
    RecordingService m_service;
    std::unique_ptr<RecentFileList> m_recent;
    std::unique_ptr<ImageOpening> m_opening;
    std::vector<int> m_percents;
    QStringList m_boxes;
};

TEST_F(ImageOpeningTest, OneImageOpensAndIsRemembered)
{
    const QString image = Copy("circuit-board.irt", "board.irt");
    EXPECT_TRUE(m_opening->OpenIntoDocument({image}));
    EXPECT_EQ(m_service.loaded, QStringList{"board.irt"});
    EXPECT_EQ(m_service.closes, 0) << "no document was open";
    // The start, position 0 for the only file, then the end.
    EXPECT_EQ(m_percents, (std::vector<int>{-1, 0, 100}));
    ASSERT_EQ(m_recent->GetCount(), 1);
    EXPECT_EQ(m_recent->GetPath(0).toQString(), image);
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(ImageOpeningTest, SeveralImagesReplaceTheOpenDocumentAndBecomeOneRecentEntry)
{
    m_service.hasDocument = true;
    m_service.placeholder = false;
    // The semicolon in the first name would split that path if the set were kept as a plain list
    // joined by semicolons; the last check wants all three paths back unchanged.
    const QStringList images = {Copy("circuit-board.irt", "a;1.irt"), Copy("house-wall.irt", "b.irt"),
                                Copy("temperature-gradient.tif", "c.tif")};
    EXPECT_TRUE(m_opening->OpenIntoDocument(images));
    EXPECT_EQ(m_service.closes, 1);
    EXPECT_EQ(m_service.loaded, (QStringList{"a;1.irt", "b.irt", "c.tif"}));
    // Whole-number steps for three files: 0, 100 / 3 = 33, 200 / 3 = 66, then the closing 100.
    EXPECT_EQ(m_percents, (std::vector<int>{-1, 0, 33, 66, 100}));
    ASSERT_EQ(m_recent->GetCount(), 1);
    EXPECT_EQ(m_recent->GetImageSetPaths(0), images);
}

TEST_F(ImageOpeningTest, ALeadingSequenceOpensAloneAndATrailingOneIsSkipped)
{
    const QString sequence = Copy("heating-process.irs", "heat.irs");
    const QString image = Copy("circuit-board.irt", "board.irt");
    EXPECT_TRUE(m_opening->OpenIntoDocument({sequence, image}));
    // The frames of a sequence arrive as separate images of the same file. The test needs two of
    // them and leaves the total open.
    ASSERT_GE(m_service.loaded.size(), 2);
    EXPECT_EQ(m_service.loaded.front(), QStringLiteral("heat.irs"));
    EXPECT_EQ(m_service.loaded[1], QStringLiteral("heat.irs#1"));
    EXPECT_EQ(m_recent->GetPath(0).toQString(), sequence);
    EXPECT_EQ(m_percents.back(), 100);

    // The first load marked the service as having a document; clearing the flag lets the second
    // open start without one.
    m_service.hasDocument = false;
    EXPECT_TRUE(m_opening->OpenIntoDocument({image, sequence}));
    EXPECT_EQ(m_service.loaded, QStringList{"board.irt"});
}

TEST_F(ImageOpeningTest, TheSequenceAlreadyOpenIsNotOpenedAgain)
{
    const QString sequence = Copy("heating-process.irs", "heat.irs");
    // The load leaves the sequence's path as that of the first frame, so the following calls find
    // the service reporting this very file as open.
    ASSERT_TRUE(m_opening->OpenSequenceFile(CString(sequence)));
    EXPECT_EQ(m_service.loads, 1);
    EXPECT_FALSE(m_opening->OpenSequenceFile(CString(sequence)));
    EXPECT_FALSE(m_opening->OpenIntoDocument({sequence}));
    EXPECT_EQ(m_service.loads, 1);
    EXPECT_EQ(m_service.closes, 0);
    // Asking for the open sequence again gives false without a message: nothing new was opened,
    // but it is not treated as an error.
    EXPECT_TRUE(m_service.messages.empty());
}

TEST_F(ImageOpeningTest, UnreadableFilesShowTheTypeErrorAndLeaveTheDocumentAlone)
{
    m_service.hasDocument = true;
    m_service.placeholder = false;
    const QString garbage = Write("garbage.irt", QByteArray(200, 'x'));
    const QString text = Write("notes.txt", "hello");
    // Begins with an eight-byte header and ends after 13 bytes, so there is no complete content to
    // read.
    const QString brokenSequence = Write("broken.irs", QByteArray("CALVIRS\x1a", 8) + QByteArray(5, '\0'));
    EXPECT_FALSE(m_opening->OpenIntoDocument({garbage, text}));
    // Two unusable files give one message, not one each.
    EXPECT_EQ(m_service.messages, std::vector<int>{0});
    EXPECT_EQ(m_service.closes, 0);
    EXPECT_EQ(m_service.loads, 0);
    // The closing 100 is sent after a failure too; without it the box would stay up.
    EXPECT_EQ(m_percents.back(), 100);

    // A damaged sequence: its own error, nothing closed or opened.
    EXPECT_FALSE(m_opening->OpenIntoDocument({brokenSequence}));
    EXPECT_EQ(m_service.closes, 0);
    EXPECT_EQ(m_service.loads, 0);
    EXPECT_EQ(m_recent->GetCount(), 0);
    // One message more: the read error, or the type error when the file holds no frame at all.
    EXPECT_EQ(m_boxes.size() + qsizetype(m_service.messages.size()), 2);

    // Images the document cannot take: the failure's message, nothing remembered.
    m_service.result = ImageDocumentService::LoadResult::Incompatible;
    EXPECT_FALSE(m_opening->OpenIntoDocument({Copy("circuit-board.irt", "a.irt")}));
    // The codes tell the two refusals apart: 1 when the images do not fit the document, 0 when
    // loading failed.
    EXPECT_EQ(m_service.messages.back(), 1);
    m_service.result = ImageDocumentService::LoadResult::Failed;
    EXPECT_FALSE(m_opening->OpenIntoDocument({Copy("circuit-board.irt", "a.irt")}));
    EXPECT_EQ(m_service.messages.back(), 0);
    EXPECT_EQ(m_recent->GetCount(), 0);
}

TEST_F(ImageOpeningTest, NoWaitBoxStaysOverTheMainWindowAfterAnOpen)
{
    QWidget window;
    window.show();
    m_opening->SetParentWindow(&window);
    m_opening->SetWaitBox(nullptr); // the program's progress dialog
    auto visibleWaitBoxes = [&] {
        const auto* box = dynamic_cast<ProgressDialogWaitBox*>(&m_opening->GetWaitBox());
        // A count of zero means something only if a dialog was really created, so this is checked
        // with every count.
        EXPECT_TRUE(box && box->GetDialog());
        // A progress dialog shows itself when its show timer (started by the first value, running
        // for the minimum duration) runs out: a box counts when it is shown or that timer runs.
        int visible = 0;
        // Searches all top-level widgets instead of the current box alone, so a dialog left over
        // from an earlier open is counted as well.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const auto* dialog = qobject_cast<QProgressDialog*>(widget);
            if (!dialog)
                continue;
            // Direct children only, since the show timer belongs to the dialog itself and child
            // widgets may run timers of their own.
            const QList<QTimer*> timers = dialog->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
            const bool showPending = std::any_of(timers.begin(), timers.end(),
                                                 [](const QTimer* timer) { return timer->isActive(); });
            visible += dialog->isVisible() || showPending ? 1 : 0;
        }
        return visible;
    };
    const QString sequence = Copy("heating-process.irs", "heat.irs");
    ASSERT_TRUE(m_opening->OpenIntoDocument({sequence}));
    EXPECT_EQ(visibleWaitBoxes(), 0) << "after a sequence";

    m_service.hasDocument = false;
    EXPECT_FALSE(m_opening->OpenIntoDocument({Write("garbage.irt", QByteArray(200, 'x'))}));
    EXPECT_EQ(visibleWaitBoxes(), 0) << "after a failed open";

    ASSERT_TRUE(m_opening->OpenIntoDocument({Copy("circuit-board.irt", "a.irt")}));
    EXPECT_EQ(visibleWaitBoxes(), 0) << "after an image";
}

TEST_F(ImageOpeningTest, KeepingTheOpenDocumentStopsTheOpen)
{
    m_service.hasDocument = true;
    m_service.placeholder = false;
    m_service.keepDocument = true;
    EXPECT_FALSE(m_opening->OpenIntoDocument({Copy("circuit-board.irt", "a.irt")}));
    // The document is asked once and its refusal ends the open before the load. No message
    // follows, and the file is not remembered.
    EXPECT_EQ(m_service.closes, 1);
    EXPECT_EQ(m_service.loads, 0);
    EXPECT_TRUE(m_service.messages.empty());
    EXPECT_EQ(m_recent->GetCount(), 0);
}

TEST_F(ImageOpeningTest, CancelInTheWaitBox)
{
    // Single files: the complete files collected before the cancel are opened.
    UseWaitBox(1);
    const QStringList images = {Copy("circuit-board.irt", "a.irt"), Copy("house-wall.irt", "b.irt"),
                                Copy("temperature-gradient.tif", "c.tif")};
    // A limit of 1 cancels at the very first update, yet the first file is still taken and the
    // call succeeds with it; the other two are left out.
    EXPECT_TRUE(m_opening->OpenIntoDocument(images));
    EXPECT_EQ(m_service.loaded, QStringList{"a.irt"});

    // A sequence is never opened in part: the open document stays as it was.
    m_service.placeholder = false;
    // The counters still hold the first part's values; cleared, they show the sequence's effect
    // alone. The document loaded above stays open on purpose.
    m_service.closes = 0;
    m_service.loads = 0;
    // The first update passes and the second cancels, so the cancel falls into the reading of the
    // sequence.
    UseWaitBox(2);
    EXPECT_FALSE(m_opening->OpenSequenceFile(CString(Copy("heating-process.irs", "heat.irs"))));
    EXPECT_EQ(m_service.loads, 0);
    EXPECT_EQ(m_service.closes, 0);
    EXPECT_TRUE(m_service.hasDocument);
    EXPECT_EQ(m_percents.back(), 100) << "the box is closed";
    // The one entry comes from the first part of the test.
    EXPECT_EQ(m_recent->GetCount(), 1);
}

TEST_F(ImageOpeningTest, TrendFilesAreAnsweredWithoutTheTypeError)
{
    const QString trend = Write("probe.irtrend", "trend");
    // False because no image was opened, although the file did get an answer, through a message
    // box instead of the type code.
    EXPECT_FALSE(m_opening->OpenIntoDocument({trend}));
    EXPECT_TRUE(m_service.messages.empty());
    EXPECT_EQ(m_service.loads, 0);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes.front().contains(QStringLiteral("probe.irtrend")));
    // With an image beside it the image opens as well.
    EXPECT_TRUE(m_opening->OpenIntoDocument({trend, Copy("circuit-board.irt", "a.irt")}));
    EXPECT_EQ(m_service.loaded, QStringList{"a.irt"});
}

TEST_F(ImageOpeningTest, ARegisteredTrendOpenerOpensTrendFilesOnlyForTheUser)
{
    const QString trend = Write("probe.irtrend", "trend");
    QStringList opened;
    ImageOpening::SetTrendFileOpener([&](const CString& path, QWidget*) { opened.append(path.toQString()); });
    // The result tells whether images were opened, so it is false even though the opener took the
    // file.
    EXPECT_FALSE(m_opening->OpenIntoDocument({trend}));
    m_opening->OpenDocumentFile(CString(trend));
    EXPECT_EQ(opened, (QStringList{trend, trend}));
    EXPECT_TRUE(m_boxes.empty());
    // An automation client's request is answered, not opened.
    {
        // While this report exists the refusal is handed to the caller as a reason: the opener is
        // not called and no box appears.
        ImageOpening::CallerReport report(*m_opening);
        m_opening->OpenDocumentFile(CString(trend));
        // Find returns the position, where 0 is a hit and only a negative value means not found.
        EXPECT_TRUE(report.GetReason().Find("probe.irtrend") >= 0);
    }
    EXPECT_EQ(opened.size(), 2);
    // The opener is set for the class, not for one object, and its lambda refers to this test's
    // local list; left in place it would outlive that list.
    ImageOpening::SetTrendFileOpener(nullptr);
}

// The trend opener asks which measurements to show in a dialog of its own: the wait box, which
// would block that dialog once it shows itself, is gone by then.
TEST_F(ImageOpeningTest, TheTrendOpenerRunsOnceTheWaitBoxHasEnded)
{
    const QString trend = Write("probe.irtrend", "trend");
    std::vector<std::vector<int>> boxAtOpen;
    // Copies the positions at the moment of the call, so each snapshot shows how far the wait box
    // had got by then.
    ImageOpening::SetTrendFileOpener([&](const CString&, QWidget*) { boxAtOpen.push_back(m_percents); });
    EXPECT_TRUE(m_opening->OpenIntoDocument({Copy("circuit-board.irt", "a.irt"), trend}));
    // Without this the second snapshot would begin with the positions of the first open.
    m_percents.clear();
    EXPECT_FALSE(m_opening->OpenIntoDocument({trend}));
    ImageOpening::SetTrendFileOpener(nullptr);
    // Two files give 0, 50, 100 and one gives 0, 100. The 100 at the end of each snapshot proves
    // that the box had ended before the opener ran.
    EXPECT_EQ(boxAtOpen, (std::vector<std::vector<int>>{{-1, 0, 50, 100}, {-1, 0, 100}}));
    EXPECT_EQ(m_service.loaded, QStringList{"a.irt"});
}

TEST_F(ImageOpeningTest, ChosenFilesGoIntoTheDocumentOrTheMissingPreviewWindows)
{
    const QString image = Copy("circuit-board.irt", "a.irt");
    const QString sequence = Copy("heating-process.irs", "heat.irs");
    const QString picture = Write("photo.txt", "no picture");

    // A document with images is open: files that are no images go to the preview windows, of
    // which none exist here.
    m_service.hasDocument = true;
    m_service.placeholder = false;
    m_opening->OpenChosenFiles({{picture}, false, false, false});
    EXPECT_EQ(m_service.messages, std::vector<int>{0});
    EXPECT_EQ(m_service.closes, 0);
    m_opening->OpenChosenFiles({{sequence}, true, true, false});
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.back(),
              QStringLiteral("Image sequence cannot be opened because acquisition is running."));
    // Only the second flag differs from the call before, and the reason changes with it: running
    // acquisition is named ahead of the general refusal.
    m_opening->OpenChosenFiles({{sequence}, true, false, false});
    EXPECT_EQ(m_boxes.back(), QStringLiteral("Image sequence cannot be opened in preview."));
    // Images go into the document.
    m_opening->OpenChosenFiles({{image}, false, false, true});
    EXPECT_EQ(m_service.loaded, QStringList{"a.irt"});

    // With preview windows they take what is sent to them.
    QStringList previewed;
    m_opening->SetPreviewOpener([&](const ImageOpening::OpenChoice& choice) {
        previewed += choice.paths;
        return true;
    });
    // Both start as the opposite of what is expected, so a value that is never written fails the
    // test.
    bool show = false;
    bool checked = true;
    m_opening->GetOpenInPreviewState(show, checked);
    EXPECT_TRUE(show);
    EXPECT_FALSE(checked);
    // The same choice as the one that went into the document above; once a preview opener is set,
    // it goes there instead.
    m_opening->OpenChosenFiles({{image}, false, false, true});
    EXPECT_EQ(previewed, QStringList{image});
}

TEST_F(ImageOpeningTest, OpeningIsRefusedOutsideTheAnalysisMode)
{
    QWidget window;
    AppCommandTarget target(window);
    // The command has to be handled even when it is greyed out, so handling and enabling are
    // checked separately; a state that was never set counts as disabled.
    auto openEnabled = [&] {
        CmdUI ui(ID_FILE_OPEN);
        EXPECT_TRUE(target.OnCmdMsg(ID_FILE_OPEN, CN_UPDATE_COMMAND_UI, &ui));
        return ui.GetEnabled().value_or(false);
    };
    auto recentEnabled = [&] {
        CmdUI ui(ID_FILE_MRU_FILE1);
        EXPECT_TRUE(target.OnCmdMsg(ID_FILE_MRU_FILE1, CN_UPDATE_COMMAND_UI, &ui));
        return ui.GetEnabled().value_or(false);
    };
    const QString image = Copy("circuit-board.irt", "a.irt");
    // The recent command needs an entry to be enabled at all; without one the checks in the loop
    // would pass for the wrong reason.
    m_recent->Add(CString(image));
    EXPECT_TRUE(openEnabled());
    EXPECT_TRUE(recentEnabled());

    for (int mode :
         {CApplicationMode::Realtime, CApplicationMode::Subtraction, CApplicationMode::Composition}) {
        m_mode.SetMode(mode, 1);
        EXPECT_FALSE(m_opening->CanOpenImages());
        EXPECT_FALSE(openEnabled()) << mode;
        EXPECT_FALSE(recentEnabled()) << mode;
        // The direct calls are tried as well, because disabling the commands does not stop code
        // that calls the opening object itself.
        EXPECT_FALSE(m_opening->OpenImageList({CPreloadImage::CreateSingleImage(CString(image))}));
        EXPECT_FALSE(m_opening->OpenSequenceFile(CString(Copy("heating-process.irs", "heat.irs"))));
        EXPECT_FALSE(m_opening->OpenDocumentFile(CString(image)));
        // The command counts as handled although nothing opens; the counters below show the
        // refusal. They are never reset, so a load in an earlier pass would show up too.
        EXPECT_TRUE(target.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr));
        EXPECT_EQ(m_service.loads, 0);
        EXPECT_EQ(m_service.closes, 0);
    }
    m_mode.SetMode(CApplicationMode::Analysis, 1);
    EXPECT_TRUE(target.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr));
    EXPECT_EQ(m_service.loaded, QStringList{"a.irt"});
}

TEST_F(ImageOpeningTest, TheOpenDialogOffersAllSupportedFilesAndOpensTheChoice)
{
    const QString image = Copy("circuit-board.irt", "a.irt");
    QString filter;
    bool openInPreviewHidden = false;
    // Queued before the dialog opens, because OnFileOpen returns only when the dialog is done. The
    // timer fires inside the dialog's own event loop and operates it from there.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CFilePreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filter = dialog->selectedNameFilter();
        openInPreviewHidden = dialog->GetOpenInPreviewBox()->isHidden();
        dialog->selectFile(image);
        // QFileDialog declares accept as protected while QDialog has it public; through the base
        // the call still reaches the override.
        static_cast<QDialog*>(dialog)->accept();
    });
    m_opening->OnFileOpen();
    EXPECT_TRUE(filter.startsWith(QStringLiteral("All supported files ("))) << filter.toStdString();
    EXPECT_TRUE(openInPreviewHidden) << "no preview windows to open in";
    EXPECT_EQ(m_service.loaded, QStringList{"a.irt"});

    // Cancelled: nothing happens.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    m_opening->OnFileOpen();
    // The one load is from the first dialog; closing the second added none.
    EXPECT_EQ(m_service.loads, 1);
}

TEST_F(ImageOpeningTest, TheRecentFileUpdateFillsTheMainWindowsMenu)
{
    QWidget window;
    auto* menu = new QMenu(&window);
    QAction* first = menu->addAction(QStringLiteral("Recent File"));
    // Only this action exists at first; the update adds the others after it.
    CommandDispatcher::SetCommandId(first, ID_FILE_MRU_FILE1);
    AppCommandTarget target(window);
    m_recent->Add(CString(Copy("circuit-board.irt", "a.irt")));
    m_recent->Add(CString(Copy("house-wall.irt", "b.irt")));

    // Two entries exist, so the first two commands are enabled and the third is not.
    for (CommandId id : {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1, ID_FILE_MRU_FILE1 + 2}) {
        CmdUI ui(id);
        ASSERT_TRUE(target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(id < ID_FILE_MRU_FILE1 + 2)) << id;
    }
    const QList<QAction*> actions = menu->actions();
    // The menu is filled to the full list size at once, and actions without an entry are hidden.
    ASSERT_EQ(actions.size(), RecentFileList::DefaultSize);
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("b.irt")));
    EXPECT_TRUE(actions[1]->text().endsWith(QStringLiteral("a.irt")));
    EXPECT_TRUE(actions[1]->isVisible());
    EXPECT_FALSE(actions[2]->isVisible());
    // The second entry's command opens it.
    EXPECT_TRUE(target.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, CN_COMMAND, nullptr));
    EXPECT_EQ(m_service.loaded, QStringList{"a.irt"});
}

TEST_F(ImageOpeningTest, RecentEntriesReopenAndMissingOnesAreRemoved)
{
    const QString a = Copy("circuit-board.irt", "a;x.irt");
    const QString b = Copy("house-wall.irt", "b.irt");
    const QString gone = m_dir.filePath(QStringLiteral("gone.irt"));
    const QString unreadable = Write("bad.irt", "not an image");
    // The newest entry comes first, so the order becomes: the missing set, bad.irt, gone.irt, the
    // set of a and b. Every failed open removes entry 0 and the next one moves up, which is why
    // the test keeps asking for index 0.
    m_recent->AddImageSet({a, b});
    m_recent->Add(CString(gone));
    m_recent->Add(CString(unreadable));
    m_recent->AddImageSet({gone, m_dir.filePath(QStringLiteral("gone2.irt"))});
    ASSERT_EQ(m_recent->GetCount(), 4);

    // All images of a set are gone: the not-found error with blanks, the entry removed.
    EXPECT_TRUE(m_opening->OpenRecentFile(0));
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes.back().contains(m_dir.path() + QStringLiteral(" gone.irt gone2.irt")));
    EXPECT_EQ(m_recent->GetCount(), 3);
    // Present but unreadable: the type error, removed.
    EXPECT_TRUE(m_opening->OpenRecentFile(0));
    EXPECT_EQ(m_service.messages, std::vector<int>{0});
    EXPECT_EQ(m_recent->GetCount(), 2);
    // Missing: not found, removed.
    EXPECT_TRUE(m_opening->OpenRecentFile(0));
    EXPECT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_recent->GetCount(), 1);
    // A set with one image missing: the rest opens and the entry stays.
    QFile::remove(b);
    EXPECT_TRUE(m_opening->OpenRecentFile(0));
    EXPECT_EQ(m_service.loaded, QStringList{"a;x.irt"});
    // The set stays, and the image opened from it gets an entry of its own: 1 + 1 = 2.
    EXPECT_EQ(m_recent->GetCount(), 2);
    // False means that there is no entry at this index; the failed opens above returned true
    // because their entry existed.
    EXPECT_FALSE(m_opening->OpenRecentFile(7));
}

TEST_F(ImageOpeningTest, TheShellSelectsAKnownFrameOrAddsTheImage)
{
    const QString image = Copy("circuit-board.irt", "a.irt");
    EXPECT_TRUE(m_opening->OpenDocumentFile(CString(image)));
    EXPECT_EQ(m_service.loaded, QStringList{"a.irt"});

    // From here the service claims to hold a frame of this name, so the same request selects it
    // instead of loading again.
    m_service.frameNames = {"a.irt"};
    EXPECT_TRUE(m_opening->OpenDocumentFile(CString(image)));
    EXPECT_EQ(m_service.selected, QStringList{"a.irt"});
    EXPECT_EQ(m_service.loads, 1);

    const QString other = Copy("house-wall.irt", "A.IRT");
    EXPECT_TRUE(m_opening->OpenDocumentFile(CString(other)));
    EXPECT_EQ(m_service.added, QStringList{"A.IRT"}) << "names are compared exactly";

    EXPECT_TRUE(m_opening->OpenDocumentFile(CString(m_dir.filePath(QStringLiteral("missing.irt")))));
    // A missing file is answered with a box, and the call still returns true.
    EXPECT_EQ(m_boxes.size(), 1);
}

TEST(CalvetroAppOpenTest, AnImageNamedAtStartAndOneHandedOverLaterTakeTheOpeningRoad)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.irt"));
    const QString second = dir.filePath(QStringLiteral("second.irt"));
    ASSERT_TRUE(QFile::copy(SamplePath("circuit-board.irt"), first));
    ASSERT_TRUE(QFile::copy(SamplePath("house-wall.irt"), second));
    ASSERT_TRUE(DesktopIntegration::SetInstallationFinished(true));
    CalvetroApp::GetServices() = CalvetroApp::Services();
    CalvetroApp::MainFrameSeam seam;
    seam.create = [] { return std::make_unique<FrameWindow>(); };
    seam.load = [](FrameWindow&) { return true; };
    seam.mainWindowCenter = [] { return QPoint(300, 200); };
    CalvetroApp::SetMainFrameSeam(seam);

    // Lives outside the application's block, so it is registered before InitInstance opens the
    // first image and is still there when the application is destroyed.
    RecordingService service;
    {
        CalvetroApp app(QStringList{first});
        ASSERT_TRUE(app.InitInstance());
        // The file dialog's first start is in the product's documents folder.
        EXPECT_FALSE(app.GetFirstStartFolder().IsEmpty());
        EXPECT_EQ(CFilePreviewDialog::GetCurrentDirFirstStart(), app.GetFirstStartFolder());
        EXPECT_EQ(service.loaded, QStringList{"first.irt"});
        ASSERT_NE(app.GetRecentFileList(), nullptr);
        EXPECT_EQ(app.GetRecentFileList()->GetPath(0).toQString(), first);
        // A later start's request: with an image document open the image joins it.
        EXPECT_TRUE(app.OnDDECommand(CString("[open(\"" + second + "\")]")));
        // The image from the start left a real document open, so the second one is added to it and
        // does not replace it.
        EXPECT_EQ(service.added, QStringList{"second.irt"});
        app.ExitInstance();
    }
    CrashCollector::Deactivate();
}

TEST(ProgressDialogWaitBoxTest, ACancelIsReportedAndTheBoxEndsAtHundred)
{
    QWidget window;
    ProgressDialogWaitBox box(&window);
    EXPECT_TRUE(box.UpdateWait(10)) << "no box yet";
    box.BeginWait(CString("Buffering"));
    ASSERT_NE(box.GetDialog(), nullptr);
    EXPECT_EQ(box.GetDialog()->labelText(), QStringLiteral("Buffering..."));
    EXPECT_TRUE(box.UpdateWait(40));
    EXPECT_EQ(box.GetDialog()->value(), 40);
    box.GetDialog()->cancel();
    EXPECT_FALSE(box.UpdateWait(60));
    box.BeginWait(CString("Buffering"));
    // Starting again clears the earlier cancel. A value past the range, here 250, ends the box
    // just as 100 does.
    EXPECT_TRUE(box.UpdateWait(250));
    EXPECT_FALSE(box.GetDialog()->isVisible());
}

TEST(ProgressDialogWaitBoxTest, TheBoxOutlivesItsParentWindowSafely)
{
    // The main window goes before the application's opening road at exit.
    auto window = std::make_unique<QWidget>();
    ProgressDialogWaitBox box(window.get());
    box.BeginWait(CString("Buffering"));
    ASSERT_NE(box.GetDialog(), nullptr);
    // Deleting the window deletes its child dialog too. The box must notice this and report no
    // dialog; an update then just says to go on, as it does before any start.
    window.reset();
    EXPECT_EQ(box.GetDialog(), nullptr);
    EXPECT_TRUE(box.UpdateWait(50));
}

} // namespace
} // namespace tessaro
