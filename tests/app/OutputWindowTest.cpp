// The Messages pane: line format, colours per kind and for the error state, the line limit, and
// the show-up handler the frame sets.
#include "app/OutputWindow.h"
#include "app/SystemLog.h"

#include "common/QtPrinters.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Drives the Messages pane directly with fixed times and checks the text, kind and colours it
// reports back. One test connects it to a SystemLog in a temporary folder, so that the error state
// reaches the pane the way it does from the log. The two times lie three seconds apart and serve
// as the start and end of a batch.
const CDateTime kFirst = CDateTime::FromFields(2024, 3, 5, 14, 7, 9);
const CDateTime kLast = CDateTime::FromFields(2024, 3, 5, 14, 7, 12);

TEST(OutputWindowTest, LineShowsTimeRangeOnlyForBatches)
{
    const QString first = (kFirst.GetDateString(-1) + " " + kFirst.GetTimeString(true)).toQString();
    const QString last = (kLast.GetDateString(-1) + " " + kLast.GetTimeString(true)).toQString();
    EXPECT_EQ(OutputWindow::FormatLine(CString("camera lost"), kFirst, CDateTime()),
              QStringLiteral("(%1) camera lost").arg(first));
    // An end equal to the start counts as a single message, just like an empty end time, so no
    // range is shown.
    EXPECT_EQ(OutputWindow::FormatLine(CString("camera lost"), kFirst, kFirst),
              QStringLiteral("(%1) camera lost").arg(first));
    EXPECT_EQ(OutputWindow::FormatLine(CString("camera lost"), kFirst, kLast),
              QStringLiteral("(%1 - %2) camera lost").arg(first, last));
}

TEST(OutputWindowTest, KindsHaveTheirColours)
{
    OutputWindow window;
    window.MessageOutput(0, CString("info"), kFirst, CDateTime());
    window.MessageOutput(1, CString("warning"), kFirst, CDateTime());
    window.MessageOutput(2, CString("error"), kFirst, CDateTime());
    ASSERT_EQ(window.GetLineCount(), 3);
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(window.GetLineKind(kind), kind);
    // An invalid QColor means that the kind has no colour of its own.
    EXPECT_FALSE(OutputWindow::KindColor(0).isValid());
    EXPECT_NE(OutputWindow::KindColor(1), OutputWindow::KindColor(2));
    window.ClearOutput();
    EXPECT_EQ(window.GetLineCount(), 0);
}

TEST(OutputWindowTest, KeepsOnlyTheNewestLines)
{
    OutputWindow window;
    for (int i = 0; i < OutputWindow::kMaxLines + 10; ++i)
        window.MessageOutput(0, CString(QString::number(i).toUtf8().constData()), kFirst, CDateTime());
    EXPECT_EQ(window.GetLineCount(), OutputWindow::kMaxLines);
    EXPECT_TRUE(window.GetLineText(0).endsWith(QStringLiteral(" 10")));
}

TEST(OutputWindowTest, ColorRefIsBlueGreenRed)
{
    // The lowest byte is red: 0xC1 is 193, and both higher bytes are 0x40, or 64.
    EXPECT_EQ(OutputWindow::FromColorRef(0x4040C1), QColor(193, 64, 64));
    EXPECT_EQ(OutputWindow::FromColorRef(0xFFFFFF), QColor(255, 255, 255));
}

TEST(OutputWindowTest, ErrorStateColoursThePaneAndClearingRestoresIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SystemLog log(0, dir.path());
    OutputWindow window;
    log.SetOutput(&window);
    log.SetErrorState(64);
    // Pending Qt events are handled before the colours are read, so a change that arrives through
    // the event queue is seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.GetTextColor(), QColor(255, 255, 255));
    EXPECT_EQ(window.GetBackColor(), QColor(193, 64, 64));
    log.ClearErrorState(64);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.GetTextColor().isValid());
    EXPECT_FALSE(window.GetBackColor().isValid());
    // The window is declared after the log and destroyed before it, so the log has to let go of
    // the pointer first.
    log.SetOutput(nullptr);
}

TEST(OutputWindowTest, ShowUpRunsTheFramesHandler)
{
    OutputWindow window;
    int calls = 0;
    window.SetShowUpHandler([&calls] { ++calls; });
    window.ShowUp();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(window.isHidden()); // the frame's pane shows it, not the window itself
}

} // namespace
} // namespace tessaro
