/*
 * Drives the subtraction and composition windows through the same entry points a user reaches:
 * application commands, window commands, and the mouse and key handlers of the views, which are
 * called directly. ImageModeWindows holds the open window, so the tests fetch the frame from it,
 * take the view from the frame and the document from the view. A closed window disappears from
 * there at once, but its frame is deleted later, so tests flush deferred deletions before they go
 * on. File dialogs are answered by a DialogChoosers that must be alive when the command runs.
 */
#include "modes/ImageModeWindows.h"
#include "ModeTestSupport.h"
#include "app/AppCommandTarget.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/CommandIds.h"
#include "modes/CComposeDoc.h"
#include "modes/CComposeView.h"
#include "modes/CSubtractDoc.h"
#include "modes/CSubtractView.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::DialogChoosers;
using test::WriteTemperatureImage;

// processEvents alone does not carry out deleteLater requests, so these are sent explicitly first;
// the second call then handles what is still queued.
void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Acts like a menu: it asks for the state first and runs the command only if it is handled and not
// disabled. A handler that leaves the state unset counts as enabled.
bool RunCommand(CommandTarget& target, CommandId id)
{
    CmdUI ui(id);
    if (!target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui) || !ui.GetEnabled().value_or(true))
        return false;
    return target.OnCmdMsg(id, CN_COMMAND, nullptr);
}

class ImageModeWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    void TearDown() override
    {
        // Takes down a window that a test left open, so that the next test does not find it as the
        // open one.
        if (CSDIPreviewFrame* frame = ImageModeWindows::GetOpenWindow())
            frame->DestroyFrame();
        FlushDeferredDeletes();
    }

    QTemporaryDir m_folder;
    QWidget m_mainWindow;
    // Declared after m_mainWindow, because it is built with a reference to it and must be
    // destroyed first.
    AppCommandTarget m_appTarget{m_mainWindow};
};

TEST_F(ImageModeWindowsTest, PictureSubtractionOpensTheSubtractionWindowWithItsBars)
{
    ASSERT_TRUE(RunCommand(m_appTarget, ID_PICTURE_SUBTRACTION));
    CSDIPreviewFrame* frame = ImageModeWindows::GetOpenWindow();
    ASSERT_NE(frame, nullptr);
    auto* view = qobject_cast<CSubtractView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->menuBar()->actions().size(), 3); // File, View, Help
    ASSERT_NE(frame->findChild<QToolBar*>("Subtraction"), nullptr);

    // Asking again brings the same window forward.
    ASSERT_TRUE(RunCommand(m_appTarget, ID_PICTURE_SUBTRACTION));
    EXPECT_EQ(ImageModeWindows::GetOpenWindow(), frame);

    // Close with nothing to save takes the window down at once.
    EXPECT_TRUE(frame->GetCommandDispatcher().Execute(ID_MODE_CLOSE));
    // The frame can still be asked here because its deletion is deferred until events are flushed,
    // while GetOpenWindow already returns null.
    EXPECT_TRUE(frame->IsBeingDestroyed());
    EXPECT_EQ(ImageModeWindows::GetOpenWindow(), nullptr);
}

TEST_F(ImageModeWindowsTest, ArrowKeysNudgeBothSelectionsInsideTheirImagesAndRecomputeOnRelease)
{
    // Column x holds 20 + x and the second image holds 10 throughout, so a subtracted pixel shows
    // 10 + x and gives away its column.
    const CString first =
        WriteTemperatureImage(m_folder, "first.irt", 16, 12, [](int x, int) { return 20.0 + x; });
    const CString second = WriteTemperatureImage(m_folder, "second.irt", 16, 12, test::Constant(10.0));
    // Answers only the open command for the first image; the second one is loaded straight into
    // slot 1 below.
    DialogChoosers choosers({first.toQString()}, CString());
    CSDIPreviewFrame* frame = ImageModeWindows::OpenSubtractionWindow(&m_mainWindow);
    auto* view = qobject_cast<CSubtractView*>(frame->GetActiveView());
    CSubtractDoc* document = view->GetDocument();
    ASSERT_TRUE(frame->GetCommandDispatcher().Execute(ID_SUBTRACT_OPEN_FIRST));
    EXPECT_EQ(choosers.opened, 1);
    ASSERT_TRUE(document->LoadImage(second, 1));
    ASSERT_TRUE(frame->GetCommandDispatcher().Execute(ID_SUBTRACT_AREA));
    ASSERT_EQ(document->GetRegionMode(), 1);

    // Align does nothing without an active selection.
    SubtractRegionTracker* tracker = document->GetTracker(0);
    const SubtractRect start = tracker->GetRect();
    view->Align(true, true);
    EXPECT_EQ(tracker->GetRect(), start);

    // A press and release at the centre, with no move between, activates the selection without
    // shifting it.
    const QPoint inside((start.left + start.right) / 2, (start.top + start.bottom) / 2);
    view->OnLButtonDown(inside);
    view->OnLButtonUp();
    ASSERT_EQ(view->GetActiveTracker(), tracker);
    view->OnKeyDown(Qt::Key_Right);
    EXPECT_EQ(tracker->GetRect(), start.Moved(1, 0));
    // The second selection follows the first: both have the same distance from the left edge of
    // their own image.
    EXPECT_EQ(document->GetTracker(1)->GetRect().left - document->GetTracker(1)->GetBounds().left,
              start.left + 1 - tracker->GetBounds().left);
    // Far more steps than the 12 rows allow, so the selection must stop at the top edge. The
    // height check shows that it is moved and not squeezed there.
    for (int step = 0; step < 1000; ++step)
        view->OnKeyDown(Qt::Key_Up);
    EXPECT_EQ(tracker->GetRect().top, tracker->GetBounds().top);
    EXPECT_EQ(tracker->GetRect().Height(), start.Height());

    // The top row's middle pixel joins the selection once the key is released.
    EXPECT_DOUBLE_EQ(document->GetPicture(2)->GetThermo()->GetResultArray()[8], 0.0);
    view->OnKeyUp();
    // Index 8 is column 8 of the top row, where the first image holds 20 + 8 = 28. The difference
    // is still 0 before the release, as key presses alone move the selection without computing it
    // anew.
    EXPECT_NEAR(document->GetPicture(2)->GetThermo()->GetResultArray()[8], 28.0 - 10.0, 1e-6);
}

TEST_F(ImageModeWindowsTest, OpenWindowsPutTheApplicationInTheirModeUntilTheyClose)
{
    // The application object holds the mode that the windows switch. It is local to the test and
    // gone before TearDown, so both windows are closed and flushed inside the body.
    CalvetroApp app{QStringList()};
    const CString a = WriteTemperatureImage(m_folder, "a.irt", 8, 8, test::Constant(30.0));
    ASSERT_TRUE(RunCommand(m_appTarget, ID_PICTURE_SUBTRACTION));
    EXPECT_EQ(app.GetApplicationMode().GetMode(), CApplicationMode::Subtraction);
    ASSERT_TRUE(ImageModeWindows::GetOpenWindow()->GetCommandDispatcher().Execute(ID_MODE_CLOSE));
    EXPECT_EQ(app.GetApplicationMode().GetMode(), CApplicationMode::Analysis);
    FlushDeferredDeletes();

    // Needed before the command, because the composition window asks for its images as soon as it
    // opens.
    DialogChoosers choosers({a.toQString()}, CString());
    ASSERT_TRUE(RunCommand(m_appTarget, ID_COMPOSE_PICTURE));
    EXPECT_EQ(app.GetApplicationMode().GetMode(), CApplicationMode::Composition);
    ASSERT_TRUE(ImageModeWindows::GetOpenWindow()->GetCommandDispatcher().Execute(ID_MODE_CLOSE));
    EXPECT_EQ(app.GetApplicationMode().GetMode(), CApplicationMode::Analysis);
    FlushDeferredDeletes();
}

class ComposeViewTest : public ImageModeWindowsTest
{
protected:
    // Opens the composition window with the given files. The dialog answers end with this
    // function, so a file dialog opened later in a test needs its own DialogChoosers. A failed
    // assertion leaves only this helper, with m_view and m_document possibly still null.
    void Open(const QStringList& paths)
    {
        DialogChoosers choosers(paths, CString());
        ASSERT_TRUE(RunCommand(m_appTarget, ID_COMPOSE_PICTURE));
        ASSERT_EQ(choosers.opened, 1);
        EXPECT_TRUE(choosers.lastMultiple);
        CSDIPreviewFrame* frame = ImageModeWindows::GetOpenWindow();
        ASSERT_NE(frame, nullptr);
        m_view = qobject_cast<CComposeView*>(frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        m_document = m_view->GetDocument();
    }

    CComposeView* m_view = nullptr;
    CComposeDoc* m_document = nullptr;
};

TEST_F(ComposeViewTest, CancellingTheFirstOpenDialogClosesTheWindow)
{
    DialogChoosers cancel({}, CString());
    // With the dialog cancelled there is nothing to compose: the call returns null and no window
    // stays registered as open.
    EXPECT_EQ(ImageModeWindows::OpenCompositionWindow(&m_mainWindow), nullptr);
    EXPECT_EQ(ImageModeWindows::GetOpenWindow(), nullptr);
}

TEST_F(ComposeViewTest, KeysMoveTheActiveImageByImagePixelsAndNeverBelowZero)
{
    const CString a = WriteTemperatureImage(m_folder, "a.irt", 20, 10, test::Constant(30.0));
    Open({a.toQString()});
    ComposedPicture* picture = m_view->GetActivePicture();
    ASSERT_NE(picture, nullptr);
    // The steps build on each other. Arrows move by 1, End and Home by 10 to the right and left: x
    // goes 0, 1, 11, 10, 0. The repeated Home and Up show that a move past zero stays at zero.
    struct Step
    {
        int key;
        QPoint expected;
    };
    for (const Step& step :
         {Step{Qt::Key_Right, {1, 0}}, Step{Qt::Key_End, {11, 0}}, Step{Qt::Key_Down, {11, 1}},
          Step{Qt::Key_Left, {10, 1}}, Step{Qt::Key_Home, {0, 1}}, Step{Qt::Key_Home, {0, 1}},
          Step{Qt::Key_Up, {0, 0}}, Step{Qt::Key_Up, {0, 0}}}) {
        m_view->OnKeyDown(step.key);
        EXPECT_EQ(picture->GetOffset(), step.expected) << step.key;
    }
    EXPECT_FALSE(m_document->IsSaved());

    // At 50 % a key step of one view pixel moves by two image pixels.
    m_view->GetZoomBox()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so
    // the test emits it itself.
    Q_EMIT m_view->GetZoomBox()->activated(1);
    ASSERT_EQ(m_view->GetZoom(), 50);
    m_view->OnKeyDown(Qt::Key_Right);
    EXPECT_EQ(picture->GetOffset(), QPoint(2, 0));
}

TEST_F(ComposeViewTest, ClickingBringsAnImageToTheFrontAndDragsStopAtTheOrigin)
{
    const CString a = WriteTemperatureImage(m_folder, "a.irt", 20, 10, test::Constant(30.0));
    const CString b = WriteTemperatureImage(m_folder, "b.irt", 20, 10, test::Constant(20.0));
    Open({a.toQString(), b.toQString()});
    // The pictures are held by pointer because the click below reorders the list, after which the
    // indexes would name other pictures.
    ComposedPicture* first = m_document->GetPictures()[0].Get();
    ComposedPicture* second = m_document->GetPictures()[1].Get();
    // The second image now covers x 10 to 29 and the first x 0 to 19, so they overlap in x 10 to
    // 19.
    ASSERT_TRUE(m_document->SetPictureOffset(*second, QPoint(10, 0)));

    m_view->OnLButtonDown(QPoint(5, 5)); // only the first lies there
    EXPECT_EQ(m_view->GetActivePicture(), first);
    m_view->OnMouseMove(QPoint(-40, 8)); // dragged left of the canvas
    m_view->OnLButtonUp();
    // The mouse moved by (-45, 3) from the press at (5, 5). The horizontal part stops at 0 and the
    // vertical part is applied in full.
    EXPECT_EQ(first->GetOffset(), QPoint(0, 3));
    // Point (12, 4) lies inside both images, so the hit shows which one is in front.
    EXPECT_EQ(m_view->HitTestPicture(QPoint(12, 4)), first); // on top now

    // Delete removes the image on top; with none left it does nothing.
    m_view->OnKeyUp(Qt::Key_Delete);
    ASSERT_EQ(m_document->GetPictures().size(), 1u);
    // After the front image is removed, the remaining one becomes active, so a second Delete has a
    // target.
    EXPECT_EQ(m_view->GetActivePicture(), second);
    m_view->OnKeyUp(Qt::Key_Delete);
    m_view->OnKeyUp(Qt::Key_Delete);
    EXPECT_TRUE(m_document->GetPictures().empty());
    EXPECT_TRUE(m_document->GetPathName().IsEmpty());
}

TEST_F(ComposeViewTest, ImagesOfTheCompositionAreDrawnAtTheirOffsets)
{
    const CString a = WriteTemperatureImage(m_folder, "a.irt", 20, 10, test::Constant(30.0));
    const CString b = WriteTemperatureImage(m_folder, "b.irt", 20, 10, test::Constant(20.0));
    Open({a.toQString(), b.toQString()});
    ASSERT_TRUE(m_document->SetPictureOffset(*m_document->GetPictures()[1], QPoint(30, 0)));
    // Large enough to leave free background: the images cover x 0 to 19 and 30 to 49 with y 0 to
    // 9, so the pixel at (90, 35) lies outside both and serves as the reference colour.
    m_view->resize(100, 40);
    const QImage picture = m_view->grab().toImage();
    const QRgb background = picture.pixel(90, 35);
    EXPECT_NE(picture.pixel(2, 2), background);
    EXPECT_NE(picture.pixel(35, 2), background);
    EXPECT_EQ(picture.pixel(25, 2), background);          // the gap between them
    EXPECT_NE(picture.pixel(2, 2), picture.pixel(35, 2)); // one palette: 30 °C and 20 °C differ
}

} // namespace
} // namespace tessaro
