/*
 * Drives a ThermoView inside its frame and document through real Qt events, and checks zoom,
 * scrolling, painting, the status bar and the hand-over to mouse tools. Input events are sent
 * synchronously, so their effect can be checked on the next line, while delayed work such as
 * refitting needs an event loop that outlasts the delay. Small helpers watch from the side: one
 * counts a document's bus messages, one counts paint events, and a tool with its tool set takes
 * chosen events and commands. Expected positions come mostly from the view's own conversions
 * between image, view and client coordinates, since the window size can differ between platforms.
 */
#include "ThermoViewTestSupport.h"

#include "app/CommandIds.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoCommandTarget.h"
#include "platform/framework/CmdUI.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CBetterXTPStatusBar.h"

#include <QEventLoop>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <vector>

namespace tessaro {
namespace {

using test::ImageWindowFixture;

// Adds nothing to the fixture; the derived class gives these tests a suite name of their own.
class ThermoViewTest : public ImageWindowFixture
{};

// Records the bus messages of one type sent by a document.
class MessageCounter : public AppMessageSubscriber
{
public:
    MessageCounter(ThermoDoc& document, int type)
        : AppMessageSubscriber(AppMessageList::Last), m_document(document), m_type(type)
    {
        // Counting starts with construction, so tests create the counter after their set-up steps
        // to keep those messages out of the count. The document is held by reference and must
        // outlive the counter.
        SetEnabled(1);
    }
    void OnAppMessage(const AppMessage& message) override
    {
        // The cast gives the address of the document's sender part, which is what the message
        // carries. The same message type from another document is not counted.
        if (message.type == m_type && message.sender == static_cast<AppMessageSender*>(&m_document))
            ++count;
    }
    int count = 0;

private:
    ThermoDoc& m_document;
    int m_type;
};

TEST_F(ThermoViewTest, OpensAtTheStandardZoomWithTheWholeImageInSight)
{
    OpenImage();
    ASSERT_NE(m_view->GetThermoFrame(), nullptr);
    EXPECT_EQ(m_view->GetThermoFrame(), m_frame.data());
    EXPECT_TRUE(m_frame->IsPlaceApplied());
    EXPECT_FALSE(m_view->IsFitToWindow());
    // The sample is 320 x 240 pixels: the standard zoom shows it at twice its size.
    ASSERT_EQ(QSize(Picture().GetWidth(), Picture().GetHeight()), QSize(320, 240));
    EXPECT_EQ(m_view->GetZoomPercent(), 200);
    const QSize expected(640, 480);
    EXPECT_EQ(m_view->GetTotalSize(), expected);
    // The frame was sized so that the zoomed image fits without scrolling.
    EXPECT_GE(m_view->GetViewportRect().width(), expected.width());
    EXPECT_GE(m_view->GetViewportRect().height(), expected.height());
    // A view wider than the image has a negative scroll position of half the spare width, which
    // centres the image: a 660 pixel viewport around 640 pixels gives -10.
    EXPECT_EQ(m_view->GetScrollPosition().x(), -(m_view->GetViewportRect().width() - expected.width()) / 2);
}

TEST_F(ThermoViewTest, AFirstFrameArrivingLaterPlacesTheFrameAtTheStandardZoom)
{
    // The document has no image yet, so the frame is shown unplaced and the view is in fit mode.
    // Loading the first image has to end both states.
    m_document = std::make_unique<ThermoDoc>();
    Show();
    EXPECT_FALSE(m_frame->IsPlaceApplied());
    EXPECT_TRUE(m_view->IsFitToWindow());

    CPreloadImagePtr image = CPreloadImage::CreateSingleImage(CString(test::SamplePath("circuit-board.irt")));
    ASSERT_TRUE(m_document->LoadPreloadImage({image, false, WorkflowKindSingleFrame}));
    EXPECT_TRUE(m_frame->IsPlaceApplied());
    EXPECT_FALSE(m_view->IsFitToWindow());
    EXPECT_EQ(m_view->GetZoomPercent(), Zoom().GetStandardZoomPercent(96));
    // No late fit follows.
    QEventLoop loop;
    // Waits longer than the fit delay, so that a fit still pending from the empty window would
    // have run by now. A local event loop is used because the timer only fires while events are
    // processed.
    QTimer::singleShot(ThermoView::kFitDelayMs + 100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(m_view->GetZoomPercent(), Zoom().GetStandardZoomPercent(96));
}

TEST_F(ThermoViewTest, PaintsThePalettePictureAtTheZoom)
{
    OpenImage();
    // grab() renders the widget through its paint code, so the comparison covers what the user
    // would see.
    const QImage shown = m_view->grab().toImage();
    const QImage& display = Picture().GetDisplayImage();
    const int w = Picture().GetWidth();
    const int h = Picture().GetHeight();
    // The corners and the last row and column would reveal a scaling that is off by one; the other
    // points cover the inside.
    for (const QPoint pixel :
         {QPoint(0, 0), QPoint(w - 1, 0), QPoint(w / 2, h / 2), QPoint(w - 1, h - 1), QPoint(3, h - 2)}) {
        const QPoint client = ClientPointOf(pixel.x(), pixel.y());
        // Ends the test before a point outside the grabbed image is read.
        ASSERT_TRUE(shown.rect().contains(client)) << pixel.x() << "," << pixel.y();
        EXPECT_EQ(shown.pixelColor(client).rgb(), display.pixelColor(pixel).rgb())
            << pixel.x() << "," << pixel.y();
    }
    // Outside the image the panel background shows.
    const QColor corner = shown.pixelColor(0, 0);
    EXPECT_NE(ClientPointOf(0, 0), QPoint(0, 0));
    EXPECT_EQ(corner.rgb(), shown.pixelColor(1, 1).rgb());
}

TEST_F(ThermoViewTest, PaintsAScrolledPartAfterZoomingIn)
{
    OpenImage();
    m_view->SetFitToWindow(false);
    Zoom().SetZoomPercent(1000);
    QApplication::processEvents();
    // Scrolling needs room: at ten times its size the 320 pixel wide image measures 3200, which
    // must exceed the viewport for the position below to be reachable.
    ASSERT_GT(m_view->GetTotalSize().width(), m_view->GetViewportRect().width());
    m_view->ScrollToPosition({300, 200});
    const QImage shown = m_view->grab().toImage();
    EXPECT_EQ(m_view->GetScrollPosition(), QPoint(300, 200));
    // The centre of the zoomed pixel under (40, 40) (the pixel grid may cover its edges).
    const QPoint pixel = m_view->ViewToImage(m_view->Client2View(QPoint(40, 40)));
    const QPoint centre = ClientPointOf(pixel.x(), pixel.y());
    EXPECT_EQ(shown.pixelColor(centre).rgb(), Picture().GetDisplayImage().pixelColor(pixel).rgb());
}

TEST_F(ThermoViewTest, WheelZoomsStepwiseKeepingThePointUnderThePointer)
{
    OpenImage();
    // Zoomed in far enough that the anchor never meets the edges of the scroll range.
    m_view->SetFitToWindow(false);
    Zoom().SetZoomPercent(600);
    const QRect viewport = m_view->GetViewportRect();
    // Puts the middle of the image at the middle of the viewport: the scroll position is the
    // zoomed point minus its wanted place in the window.
    m_view->ScrollToPosition(
        m_view->ImageToView(QPoint(Picture().GetWidth() / 2, Picture().GetHeight() / 2)) - viewport.center());
    // Cleared after the set-up, so that the modified flag checked below can only come from the
    // wheel.
    m_document->SetModifiedFlag(false);
    MessageCounter zoomMessages(*m_document, AppMsg::ZoomChanged);
    const int start = m_view->GetZoomPercent();
    // Away from the centre on purpose; at the centre, a zoom that simply kept the middle of the
    // window in place would pass as well.
    const QPoint pointer = viewport.center() + QPoint(viewport.width() / 5, -viewport.height() / 6);
    const QPoint imageBefore = m_view->ViewToImage(m_view->Client2View(pointer));

    // An angle delta of 120 is one notch of an ordinary wheel; its sign gives the direction.
    QWheelEvent up(QPointF(pointer), QPointF(m_view->mapToGlobal(pointer)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view, &up);
    // One notch goes to the next zoom step, from 600 to 1000, and not by a fixed amount. Two
    // notches back end at 400, below the start.
    EXPECT_EQ(m_view->GetZoomPercent(), 1000);
    EXPECT_EQ(zoomMessages.count, 1);
    EXPECT_EQ(m_view->ViewToImage(m_view->Client2View(pointer)), imageBefore);
    EXPECT_TRUE(m_document->IsModified());

    QWheelEvent down(QPointF(pointer), QPointF(m_view->mapToGlobal(pointer)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view, &down);
    QApplication::sendEvent(m_view, &down);
    EXPECT_EQ(m_view->GetZoomPercent(), 400);
    EXPECT_LT(m_view->GetZoomPercent(), start);
    EXPECT_EQ(m_view->ViewToImage(m_view->Client2View(pointer)), imageBefore);
}

TEST_F(ThermoViewTest, FitToWindowFitsAtOnceAndAfterResizing)
{
    OpenImage();
    m_view->SetFitToWindow(true);
    // The margin is 20 pixels at 96 dpi and grows with the resolution, for example to 30 at 144
    // dpi.
    const int margin = m_view->logicalDpiX() * 20 / 96;
    // The smaller ratio wins, so that both dimensions fit. At 96 dpi a 660 x 380 view gives 360 /
    // 240 = 1.5 for the height and 640 / 320 = 2.0 for the width, hence 150 percent.
    const double factor = std::min(double(m_view->height() - margin) / Picture().GetHeight(),
                                   double(m_view->width() - margin) / Picture().GetWidth());
    EXPECT_EQ(m_view->GetZoomPercent(), Zoom().Clamp(int(factor * 100.0)));
    EXPECT_LE(m_view->GetTotalSize().width(), m_view->width());

    // A resize refits once the resizing pauses.
    const int before = m_view->GetZoomPercent();
    m_frame->resize(m_frame->width() * 2, m_frame->height() * 2);
    QApplication::processEvents();
    // The zoom must still be the old one here: the resize has been processed, but the refit waits
    // for its delay. Only after the loop below may it have grown.
    EXPECT_EQ(m_view->GetZoomPercent(), before);
    QEventLoop loop;
    QTimer::singleShot(ThermoView::kFitDelayMs + 150, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(m_view->GetZoomPercent(), before);
}

TEST_F(ThermoViewTest, StatusBarShowsThePixelUnderThePointer)
{
    OpenImage();
    CBetterXTPStatusBar* bar = m_frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetPaneCount(), 5);
    EXPECT_EQ(bar->GetItemID(0), ID_INDICATOR_SWATCH);
    EXPECT_EQ(bar->GetItemID(1), ID_INDICATOR_PIXEL);
    EXPECT_TRUE(bar->IsPaneStretch(1));

    // Its two coordinates differ, (163, 80) in the 320 x 240 sample, so swapping x and y would
    // show in the text.
    const QPoint pixel(Picture().GetWidth() / 2 + 3, Picture().GetHeight() / 3);
    const QPoint client = ClientPointOf(pixel.x(), pixel.y());
    QMouseEvent move(QEvent::MouseMove, QPointF(client), QPointF(m_view->mapToGlobal(client)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &move);

    const CThermo* thermo = m_document->GetThermo(false);
    const double value = Picture().GetValueAt(pixel);
    EXPECT_EQ(bar->GetPaneText(1),
              ThermoFrame::FormatPixelText(thermo, value, pixel.x(), pixel.y(), CString()));
    EXPECT_TRUE(
        bar->GetPaneText(1).toQString().endsWith(QString(" - (%1; %2)").arg(pixel.x()).arg(pixel.y())));
    // The swatch pane takes the colour that the palette picture has at this pixel.
    EXPECT_EQ(bar->GetPaneBackgroundColor(0).rgb(), Picture().GetDisplayImage().pixelColor(pixel).rgb());
    EXPECT_TRUE(bar->GetPaneText(2).toQString().startsWith("E="));

    // Leaving: no value, no swatch, the image-wide correction stays.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_view, &leave);
    EXPECT_TRUE(bar->GetPaneText(1).IsEmpty());
    EXPECT_FALSE(bar->GetPaneBackgroundColor(0).isValid());
    EXPECT_EQ(bar->GetPaneText(2),
              ThermoFrame::FormatCorrectionText(thermo, thermo->GetEmissivity(), thermo->GetAmbient()));
}

TEST(ThermoFrameTexts, CorrectionPaneShowsEmissivityAndAmbientOfRadiometricImages)
{
    CThermoPtr thermo = CThermo::Create(4, 4);
    ASSERT_TRUE(thermo->IsTemperatureSupported());
    // 0.954 appears as 0.95: the pane shows two decimals.
    EXPECT_EQ(ThermoFrame::FormatCorrectionText(thermo.Get(), 0.954, 21.5),
              "E=0.95 A=" + T2S(nullptr, 21.5, -1));
    // Without a thermogram there is nothing to describe, and the text is empty.
    EXPECT_TRUE(ThermoFrame::FormatCorrectionText(nullptr, 0.95, 20.0).IsEmpty());
    // An empty filter name adds nothing after the coordinates, not even a separator; a given name
    // follows after another dash.
    EXPECT_EQ(ThermoFrame::FormatPixelText(thermo.Get(), 25.0, 7, 9, CString()),
              T2SU(thermo.Get(), 25.0, -1, true) + " - (7; 9)");
    EXPECT_EQ(ThermoFrame::FormatPixelText(thermo.Get(), 25.0, 7, 9, "filter"),
              T2SU(thermo.Get(), 25.0, -1, true) + " - (7; 9) - filter");
}

// A mouse tool that takes the events and commands it is told to.
class GreedyTool : public ThermoViewTool
{
public:
    void OnWndMsg(QEvent* event) override
    {
        // Takes just the one event type a test has set; marking it handled is what keeps the view
        // from acting on it as well.
        if (event->type() == takenEvent) {
            ++seen;
            SetHandled();
        }
    }
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override
    {
        // False passes the command on, so that the view or frame can still carry it out.
        if (id != takenCommand)
            return false;
        // A query about the command's state comes with a CmdUI, which is enabled here. An actual
        // command comes with a null pointer and is swallowed without any effect, which is how a
        // test notices that the tool got it.
        if (code == CN_UPDATE_COMMAND_UI && ui)
            ui->Enable(true);
        return true;
    }
    QEvent::Type takenEvent = QEvent::None;
    CommandId takenCommand = 0;
    int seen = 0;
};

class GreedyToolSet : public ThermoViewToolSet
{
public:
    // Publishes the tool's address through the caller's pointer, since the frame owns the set and
    // the test has no other direct way to the tool. The pointer dangles once the set is destroyed.
    explicit GreedyToolSet(GreedyTool*& published) { published = &tool; }
    ThermoViewTool* GetCurrentTool() override { return &tool; }
    ThermoViewTool* SelectTool(CommandId) override { return &tool; }
    // Remembers the view, so a test can check that the frame attached the right one.
    void SetView(ThermoView* attached) override { view = attached; }
    GreedyTool tool;
    ThermoView* view = nullptr;
};

TEST_F(ThermoViewTest, TheCurrentToolSeesEventsAndCommandsFirst)
{
    GreedyTool* tool = nullptr;
    // Must be set before the image is opened, because the frame gets its tool set from the
    // factory. The lambda refers to a local pointer, so it must not be called after this test has
    // returned.
    ThermoFrame::SetToolSetFactory([&tool](ThermoFrame&) { return std::make_unique<GreedyToolSet>(tool); });
    OpenImage();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(static_cast<GreedyToolSet*>(m_frame->GetToolSet())->view, m_view);

    // Empties the pixel pane first. If it is still empty after the mouse move, the tool's claim on
    // the event kept the status bar from being updated.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_view, &leave);
    ASSERT_TRUE(m_frame->GetStatusBar()->GetPaneText(1).IsEmpty());
    tool->takenEvent = QEvent::MouseMove;
    const QPoint client = ClientPointOf(2, 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(client), QPointF(m_view->mapToGlobal(client)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &move);
    EXPECT_EQ(tool->seen, 1);
    EXPECT_TRUE(m_frame->GetStatusBar()->GetPaneText(1).IsEmpty());

    tool->takenEvent = QEvent::Wheel;
    const int zoom = m_view->GetZoomPercent();
    QWheelEvent wheel(QPointF(client), QPointF(m_view->mapToGlobal(client)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view, &wheel);
    // The tool took the wheel event, so the view did not zoom.
    EXPECT_EQ(m_view->GetZoomPercent(), zoom);

    // Commands reach the tool only while the view has the focus.
    tool->takenCommand = ID_VIEW_ZOOM_IN;
    m_view->clearFocus();
    m_frame->OnCmdMsg(ID_VIEW_ZOOM_IN, CN_COMMAND, nullptr);
    // Without the focus the tool is passed over although it would take this command, and the view
    // zooms in.
    EXPECT_GT(m_view->GetZoomPercent(), zoom);
    const int afterCommand = m_view->GetZoomPercent();
    // A widget can have the keyboard focus only in an active window, so the window is activated
    // first. Where the platform refuses the focus, the rest cannot be checked and the test is
    // skipped.
    m_area->activateWindow();
    m_view->setFocus();
    if (!m_view->hasFocus())
        GTEST_SKIP() << "no keyboard focus on this platform";
    m_frame->OnCmdMsg(ID_VIEW_ZOOM_IN, CN_COMMAND, nullptr);
    // Now the tool receives the command first and swallows it, so the zoom stays.
    EXPECT_EQ(m_view->GetZoomPercent(), afterCommand);
}

TEST_F(ThermoViewTest, ActivationChangesReleaseTheToolsCtrlState)
{
    GreedyTool* tool = nullptr;
    ThermoFrame::SetToolSetFactory([&tool](ThermoFrame&) { return std::make_unique<GreedyToolSet>(tool); });
    OpenImage();
    ASSERT_NE(tool, nullptr);
    // The tool counts key releases. None is sent by the test itself, so the rising count comes
    // from the changes of the active window.
    tool->takenEvent = QEvent::KeyRelease;
    auto other = std::make_unique<QWidget>();
    // The MDI area takes over the widget, hence the release() of the unique pointer.
    QMdiSubWindow* second = m_area->addSubWindow(other.release());
    second->show();
    // Showing the second window may have activated it. The frame is made active again before the
    // count is read, so that the next switch really is a deactivation.
    m_area->setActiveSubWindow(m_frame);
    const int before = tool->seen;
    m_area->setActiveSubWindow(second);
    EXPECT_GT(tool->seen, before);
    const int afterLeaving = tool->seen;
    m_area->setActiveSubWindow(m_frame);
    // Coming back sends a release as well, so a Ctrl key let go while another window was active
    // does not stay in effect.
    EXPECT_GT(tool->seen, afterLeaving);
}

TEST_F(ThermoViewTest, ScrollingSendsTheVisibleAreaNotice)
{
    OpenImage();
    m_view->SetFitToWindow(false);
    // At 1000 percent the sample measures 3200 x 2400, which leaves room to scroll in both
    // directions for the keys below.
    Zoom().SetZoomPercent(1000);
    MessageCounter scrolled(*m_document, AppMsg::VisibleAreaChanged);
    m_view->ScrollToPosition({100, 0});
    // At least one: the test does not fix how many notices a single scroll sends.
    EXPECT_GE(scrolled.count, 1);
    const QPoint before = m_view->GetScrollPosition();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(m_view, &end);
    EXPECT_GT(m_view->GetScrollPosition().x(), before.x());
    // End reaches the right edge exactly: the last visible column is the last one of the zoomed
    // image.
    EXPECT_EQ(m_view->GetScrollPosition().x() + m_view->GetViewportRect().width(),
              m_view->GetTotalSize().width());

    // Keys: Home to the top-left corner, a page or a line down, a line right.
    const auto press = [this](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(m_view, &event);
        return m_view->GetScrollPosition();
    };
    EXPECT_EQ(press(Qt::Key_Home), QPoint(0, 0));
    EXPECT_EQ(press(Qt::Key_PageDown), QPoint(0, m_view->GetViewportRect().height()));
    EXPECT_EQ(press(Qt::Key_PageUp), QPoint(0, 0));
    // The line step is measured and not assumed; the following checks require the same step
    // sideways.
    const QPoint line = press(Qt::Key_Down);
    EXPECT_GT(line.y(), 0);
    EXPECT_EQ(press(Qt::Key_Right), QPoint(line.y(), line.y()));
    EXPECT_EQ(press(Qt::Key_Up), QPoint(line.y(), 0));
    EXPECT_EQ(press(Qt::Key_Left), QPoint(0, 0));
}

// A spot-like object at a fixed image rectangle.
class RectObject : public AnaObject
{
public:
    explicit RectObject(const QRect& rect) : AnaObject(nullptr, 0, 1, rect) {}
};

// Counts the paint events of a widget and keeps the last painted rectangle.
class PaintCounter : public QObject
{
public:
    // Returning false lets the event go on to the widget, so counting does not suppress the
    // painting.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            // Keeps just the latest rectangle; earlier ones are overwritten.
            last = static_cast<QPaintEvent*>(event)->rect();
        }
        return false;
    }
    int count = 0;
    QRect last;
};

TEST_F(ThermoViewTest, RefreshObjectsRepaintsTheMarksOfTheObjects)
{
    OpenImage();
    // Lets the paints left over from opening the window happen before counting starts.
    QApplication::processEvents();
    PaintCounter paints;
    m_view->installEventFilter(&paints);

    m_view->RefreshObjects({}, true);
    QApplication::processEvents();
    // An empty list repaints nothing, unlike a list with a null entry, which is checked further
    // down.
    EXPECT_EQ(paints.count, 0);

    RectObject spot(QRect(40, 30, 10, 8));
    m_view->RefreshObject(&spot, true);
    // No events are processed between the call and this check, so the repaint must have happened
    // inside RefreshObject.
    EXPECT_EQ(paints.count, 1);
    // The & intersects the rectangles: a paint event never reaches beyond the widget.
    const QRect expected = m_view->View2Client(m_view->GetObjectViewRect(spot)) & m_view->rect();
    EXPECT_EQ(paints.last, expected);
    EXPECT_TRUE(expected.contains(ClientPointOf(40, 30)));
    // A rectangle at (40, 30) of 10 x 8 pixels ends at (49, 37), so the object's first and last
    // pixels are both repainted, while (60, 30) to its right is left alone.
    EXPECT_TRUE(expected.contains(ClientPointOf(49, 37)));
    EXPECT_FALSE(expected.contains(ClientPointOf(60, 30)));

    // A null entry stands for the whole image.
    m_view->RefreshObjects({nullptr}, true);
    EXPECT_EQ(paints.count, 2);
    EXPECT_TRUE(paints.last.contains(m_view->View2Client(QRect(QPoint(0, 0), m_view->GetTotalSize())) &
                                     m_view->rect()));
    m_view->removeEventFilter(&paints);
}

TEST_F(ThermoViewTest, PaletteAndRangeChangesRepaintTheWholeImageAtOnce)
{
    OpenImage();
    QApplication::processEvents();
    PalScale& scale = m_document->GetSequencePalScaleFrontEnd().GetPalScale();
    struct Change
    {
        // Names the change in a failure message, since the three cases share one loop.
        const char* what;
        std::function<void()> make;
    };
    // The changes build on each other, as the scale is not reset in between; each must still cause
    // a repaint of its own.
    const Change changes[] = {
        {"palette",
         [&scale] { scale.GetPaletteDefinition().SetInverted(!scale.GetPaletteDefinition().IsInverted()); }},
        {"isotherm", [&scale] { scale.GetPaletteDefinition().SetIsothermT(6, 30.0); }},
        {"range", [&scale] { scale.SetCustomMinMax(20.0, 45.0); }},
    };
    const QRect whole = m_view->View2Client(QRect(QPoint(0, 0), m_view->GetTotalSize())) & m_view->rect();
    for (const Change& change : changes) {
        // A new counter for each change, so a repaint caused by the previous one cannot satisfy
        // the check.
        PaintCounter paints;
        m_view->installEventFilter(&paints);
        change.make();
        // Delivers the paint events that the change has scheduled.
        QApplication::processEvents();
        EXPECT_GE(paints.count, 1) << change.what;
        EXPECT_TRUE(paints.last.contains(whole)) << change.what;
        m_view->removeEventFilter(&paints);
    }
}

TEST_F(ThermoViewTest, EnsureObjectVisibleBringsTheObjectsCentreIntoTheWindow)
{
    OpenImage();
    Zoom().SetZoomPercent(1000);
    m_view->ScrollToPosition({0, 0});
    const QRect viewport = m_view->GetViewportRect();
    const RectObject near(QRect(2, 2, 4, 4));
    m_view->EnsureObjectVisible(near);
    // Pixels 2 to 5 lie at 20 to 59 when zoomed, already in sight from the top-left corner, so
    // nothing scrolls.
    EXPECT_EQ(m_view->GetScrollPosition(), QPoint(0, 0));

    // Starts at image pixel (160, 120), which is (1600, 1200) at this zoom, so the view has to
    // scroll to show it.
    const RectObject far(QRect(Picture().GetWidth() / 2, Picture().GetHeight() / 2, 6, 6));
    m_view->EnsureObjectVisible(far);
    const QRect shown = m_view->View2Client(m_view->GetObjectViewRect(far));
    // Only the centre has to be inside; a large object need not fit as a whole.
    EXPECT_TRUE(viewport.contains(shown.center()));
    // Once in sight the object stays where it is.
    const QPoint scroll = m_view->GetScrollPosition();
    m_view->EnsureObjectVisible(far);
    EXPECT_EQ(m_view->GetScrollPosition(), scroll);
}

} // namespace
} // namespace tessaro
