// The comments window: empty and disabled without a document, bound by content loaded and freed
// by content reset, a frame step shows that frame's note without touching the enabled state,
// typing writes the note and marks the document modified, and a DPI change sets the margins.
#include "PanesTestSupport.h"

#include "app/AppMessageTypes.h"
#include "panes/CommentsWindow.h"
#include "platform/dravune/NoAccelEdit.h"

#include "common/QtPrinters.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::OpenDocument;

// The note is read back through the edit widget, so the checks below compare what the user would
// see, not the text held by the document.
QString Shown(const CommentsWindow& window)
{
    return window.GetEdit()->toPlainText();
}

TEST(CommentsWindowTest, WithoutADocumentTheBoxIsEmptyAndDisabled)
{
    // The current document is global state shared by the tests in this program. One left open by
    // an earlier test would be bound by the window's constructor, and the checks below would then
    // fail for the wrong reason.
    ASSERT_EQ(GetThermoDocInstance(), nullptr);
    CommentsWindow window;
    EXPECT_EQ(window.GetDocument(), nullptr);
    EXPECT_TRUE(Shown(window).isEmpty());
    EXPECT_FALSE(window.GetEdit()->isEnabled());
}

TEST(CommentsWindowTest, BindsTheCurrentDocumentWhenMadeAndFollowsContentLoadedAndReset)
{
    auto document = OpenDocument({"a"});
    ASSERT_TRUE(document);
    document->SetNoteText(CString("made after the open"));
    // The window is made after the open and so was not there for what the open announced. The
    // binding checked next has to come from the constructor.
    CommentsWindow window;
    EXPECT_EQ(window.GetDocument(), document.get());
    EXPECT_EQ(Shown(window), QStringLiteral("made after the open"));
    EXPECT_TRUE(window.GetEdit()->isEnabled());

    // After this the window must no longer hold the old pointer, because the document it named is
    // gone.
    test::CloseDocument(document);
    EXPECT_EQ(window.GetDocument(), nullptr);
    EXPECT_TRUE(Shown(window).isEmpty());
    EXPECT_FALSE(window.GetEdit()->isEnabled());

    // The same window has to take up a second document, so the unbinding above must leave it still
    // listening.
    auto next = OpenDocument({"b"});
    ASSERT_TRUE(next);
    EXPECT_EQ(window.GetDocument(), next.get());
    EXPECT_TRUE(window.GetEdit()->isEnabled());
    test::CloseDocument(next);
}

TEST(CommentsWindowTest, AFrameStepShowsThatFramesNoteWithoutChangingTheEnabledState)
{
    CommentsWindow window;
    test::ImageFolder folder;
    auto document = test::OpenSampleImages(folder);
    ASSERT_TRUE(document);
    // A programmatic text change counts as typing here: it goes into the note of the frame shown,
    // which is frame 0.
    window.GetEdit()->setPlainText(QStringLiteral("first note")); // typed
    ASSERT_TRUE(document->SelectFrame(1));
    EXPECT_TRUE(Shown(window).isEmpty());
    // Binding enables the box, so it is disabled by hand to hold the opposite state. A frame step
    // that set the enabled state again would turn it back on and fail the last check.
    window.GetEdit()->setEnabled(false);
    ASSERT_TRUE(document->SelectFrame(0));
    // The box was empty on frame 1, so this text can only have come back from the note stored for
    // frame 0.
    EXPECT_EQ(Shown(window), QStringLiteral("first note"));
    EXPECT_FALSE(window.GetEdit()->isEnabled());
    test::CloseDocument(document);
}

TEST(CommentsWindowTest, TypingWritesTheNoteAndMarksTheDocumentModified)
{
    CommentsWindow window;
    auto document = OpenDocument({"a"});
    ASSERT_TRUE(document);
    window.show();
    // Cleared after the open, so that a set flag below can only come from the keys.
    document->SetModifiedFlag(false);
    QTest::keyClicks(window.GetEdit(), QStringLiteral("warm"));
    EXPECT_EQ(document->GetNoteText(), CString("warm"));
    EXPECT_TRUE(document->IsModified());

    // A change that ends at the stored text marks the document too.
    document->SetModifiedFlag(false);
    // The text goes from "warm" to "warmx" and back to "warm". Comparing the note before and after
    // would find no difference, yet the edit still has to count as a change.
    QTest::keyClick(window.GetEdit(), Qt::Key_X);
    QTest::keyClick(window.GetEdit(), Qt::Key_Backspace);
    EXPECT_EQ(document->GetNoteText(), CString("warm"));
    EXPECT_TRUE(document->IsModified());

    // The window's own refresh is not a change.
    document->SetModifiedFlag(false);
    // The flag must survive both calls: neither storing the note directly nor showing it through
    // Refresh may mark the document.
    document->SetNoteText(CString("set elsewhere"));
    window.Refresh(true);
    EXPECT_EQ(Shown(window), QStringLiteral("set elsewhere"));
    EXPECT_FALSE(document->IsModified());
    test::CloseDocument(document);
}

TEST(CommentsWindowTest, KeysReachTheBoxBeforeTheWindowsShortcuts)
{
    QWidget top;
    // The parent owns the window and the action, so both are deleted with `top` and need no delete
    // here.
    CommentsWindow* window = new CommentsWindow(&top);
    int triggered = 0;
    auto* deleteAction = new QAction(&top);
    deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    // With this context the shortcut applies while the focus is anywhere in the window, the edit
    // box included. That makes Delete a key the box and the action compete for.
    deleteAction->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(deleteAction, &QAction::triggered, [&] { ++triggered; });
    top.addAction(deleteAction);
    auto document = OpenDocument({"a"});
    ASSERT_TRUE(document);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    window->GetEdit()->setFocus();
    QTest::keyClicks(window->GetEdit(), QStringLiteral("ab"));
    // Left moves the cursor between "a" and "b", so Delete has a character to remove and leaves
    // "a". Had the action taken the key, the note would still be "ab" and the counter would be 1.
    QTest::keyClick(window->GetEdit(), Qt::Key_Left);
    QTest::keyClick(window->GetEdit(), Qt::Key_Delete);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(document->GetNoteText(), CString("a"));
    test::CloseDocument(document);
}

TEST(CommentsWindowTest, ADpiChangeSetsTheMarginsForTheWindowsDpi)
{
    CommentsWindow window;
    // Start from margins that differ from the expected ones, so the check proves that the message
    // set them.
    window.GetEdit()->SetMargins(0, 0);
    test::TestSender application;
    application.Send(AppMsg::DpiChanged, 0, nullptr);
    // Integer division: 96 dpi gives 4 pixels and 144 dpi gives 6, on the left and right sides
    // only.
    const int margin = window.logicalDpiX() / 24;
    EXPECT_EQ(window.GetEdit()->GetMargins(), QMargins(margin, 0, margin, 0));
}

} // namespace
} // namespace tessaro
