// The 3D view: its mode, orientation and data without a scene, and - where OpenGL can be had -
// the pictures it copies, exports and prints and the notice it sends when the user turns it.
#include "platform/norvaly3d/C3DNorvalyImageView.h"
#include "tests/common/TestImages.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/QAbstract3DGraph>

#include <gtest/gtest.h>

#include <set>

namespace tessaro {
namespace {

// Tests the view at three depths: its stored state, which needs no drawing, its refusals when
// there is no scene, and the real pictures and input of a live scene. IsOpenGLAvailable decides
// what runs: the refusal test needs it false, the picture and notice tests need it true, and the
// state test runs either way. The picture tests share a fixture that shows a 320 x 240 view with
// an image before the test body starts.
TEST(Norvaly3dView, KeepsModeOrientationAndImageWhetherOrNotItDraws)
{
    C3DNorvalyImageView view;
    EXPECT_EQ(view.GetDisplayMode(), Norvaly3dSurface);
    view.SetDisplayMode(Norvaly3dDots);
    EXPECT_EQ(view.GetDisplayMode(), Norvaly3dDots);
    // An unknown mode falls back to the surface. Dots was set just before, so a view that merely
    // ignored the value would fail here.
    view.SetDisplayMode(static_cast<e_Norvaly3dDisplayMode>(9));
    EXPECT_EQ(view.GetDisplayMode(), Norvaly3dSurface);

    const Norvaly3dSceneOrientation turned(45.0, 20.0, 150.0);
    view.SetSceneOrientation(turned);
    EXPECT_EQ(view.GetSceneOrientation(), turned);

    // SetImage builds the height field at once; the view has not been shown or painted.
    view.SetImage(test::GradientWithHotSpot(40, 30, 10, 10), 0);
    EXPECT_FALSE(view.GetHeightField().IsEmpty());
    EXPECT_DOUBLE_EQ(view.GetHeightField().GetMaximum(), 80.0);
    // A null image clears the heights of the one before it.
    view.SetImage(CThermoPtr(), 0);
    EXPECT_TRUE(view.GetHeightField().IsEmpty());
}

TEST(Norvaly3dView, WithoutASceneNoPictureIsMadeAndNoFileWritten)
{
    if (C3DNorvalyImageView::IsOpenGLAvailable())
        GTEST_SKIP() << "OpenGL is available here: the pictures are tested by Norvaly3dViewPicture";
    C3DNorvalyImageView view;
    // The image is set so that the refusals below come from the missing scene and not from missing
    // data.
    view.SetImage(test::GradientWithHotSpot(40, 30, 10, 10), 0);
    QTemporaryDir folder;
    const QString path = folder.filePath("scene.png");
    EXPECT_FALSE(view.HasScene());
    // Format 1 with a .png name is a pair that the export test sees accepted, so the format is not
    // what is refused.
    EXPECT_FALSE(view.ExportImage(CString(path), 1));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(view.CopyImageToClipboard());
}

// Pixel tests: skipped where no OpenGL context can be made (the offscreen platform without an X
// server); the ctest entry Norvaly3dView.PicturesUnderAVirtualDisplay runs them where it can, and
// there they must run (CALVETRO_REQUIRE_OPENGL).
class Norvaly3dViewPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!C3DNorvalyImageView::IsOpenGLAvailable()) {
            // A skip would let a run that exists to draw the pictures pass without drawing one.
            // The variable only has to be set; its value is not read.
            if (qEnvironmentVariableIsSet("CALVETRO_REQUIRE_OPENGL"))
                FAIL() << "no OpenGL context could be made, though this run requires one";
            // A skip or a fatal failure in SetUp keeps the test body from running, so the picture
            // tests can take a working scene for granted.
            GTEST_SKIP() << "no OpenGL context can be made on this display (offscreen platform without an "
                            "X server); the scene's pictures cannot be drawn";
        }
        // The size is fixed before the view is shown; the picture sizes expected in the tests are
        // this one.
        view.resize(320, 240);
        view.SetImage(test::GradientWithHotSpot(64, 48, 40, 20), 0);
        view.show();
        // Lets the pending show and paint events through before the test body uses the scene.
        QApplication::processEvents();
    }

    // Looks at every fourth pixel in both directions, 80 x 60 = 4800 samples for a 320 x 240
    // picture, which is enough to tell a drawn scene from a flat background. A null picture gives
    // 0.
    static int CountColours(const QImage& picture)
    {
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        return int(colours.size());
    }

    // A new fixture is built for each test, so a mode set in one does not reach the next.
    C3DNorvalyImageView view;
    QTemporaryDir folder;
};

TEST_F(Norvaly3dViewPicture, ExportWritesAPictureInEachModeAndRefusesOtherFormats)
{
    ASSERT_TRUE(view.HasScene());
    struct Case
    {
        e_Norvaly3dDisplayMode mode;
        unsigned format;
        const char* name;
    };
    const Case cases[] = {
        {Norvaly3dSurface, 1, "surface.png"},
        {Norvaly3dLattice, 2, "lattice.jpg"},
        {Norvaly3dDots, 1, "dots.png"},
    };
    // Starts as a null image, which differs from a loaded picture, so the first mode passes the
    // comparison and later ones are held against the mode before.
    QImage previous;
    for (const Case& c : cases) {
        // No events are processed between the change of mode and the export, so ExportImage itself
        // has to deliver the new mode's picture.
        view.SetDisplayMode(c.mode);
        const QString path = folder.filePath(c.name);
        ASSERT_TRUE(view.ExportImage(CString(path), c.format)) << c.name;
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull()) << c.name;
        EXPECT_EQ(picture.size(), QSize(320, 240)) << c.name;
        EXPECT_GT(CountColours(picture), 8) << c.name << ": the scene shows more than a background";
        EXPECT_NE(picture, previous) << c.name << " looks like the mode before";
        previous = picture;
    }
    const QString vector = folder.filePath("scene.svg");
    // The scene exists here, so it is the format that is refused, and the refusal must come before
    // a file is created.
    EXPECT_FALSE(view.ExportImage(CString(vector), 64));
    EXPECT_FALSE(QFile::exists(vector));
}

TEST_F(Norvaly3dViewPicture, CopiesAndPrintsThePicture)
{
    ASSERT_TRUE(view.CopyImageToClipboard());
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(320, 240));

    QPrinter printer(QPrinter::HighResolution);
    // PDF output goes to a file, so the test needs no printer; both settings must be made before
    // printing starts.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.filePath("scene.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view.PrintImageTo(printer, "Company", "image.irt"));
    // The file is read while the printer object still exists, so PrintImageTo must have finished
    // the document by the time it returns.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000) << "the page holds the picture";
}

// Receives the view's scene-changed notice, as the window that holds the view does.
class NoticeCounter : public QWidget
{
public:
    int notices = 0;

protected:
    bool event(QEvent* event) override
    {
        // The type is fetched by a call at run time and therefore compared here. Other events must
        // go on to QWidget, or the parent would not show and lay itself out properly.
        if (event->type() == C3DNorvalyImageView::SceneChangedEventType()) {
            ++notices;
            return true;
        }
        return QWidget::event(event);
    }
};

TEST(Norvaly3dViewNotice, TurningTheSceneTellsTheParentAndKeepsTheNewOrientation)
{
    if (!C3DNorvalyImageView::IsOpenGLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this display: the scene cannot take input";
    NoticeCounter parent;
    parent.resize(320, 240);
    // Owned by the parent, which deletes it when the test ends.
    auto* view = new C3DNorvalyImageView(&parent);
    view->resize(320, 240);
    view->SetImage(test::GradientWithHotSpot(64, 48, 40, 20), 0);
    parent.show();
    // The graph draws the laid-out scene for the first time when its window is exposed.
    QWindow* graph = nullptr;
    // Exposure depends on the window system, so the test waits up to 20 seconds for it. The
    // assertion also guards the use of graph further down, which is still null if no window was
    // found.
    ASSERT_TRUE(QTest::qWaitFor(
        [&graph] {
            for (QWindow* window : QGuiApplication::allWindows())
                if (qobject_cast<QAbstract3DGraph*>(window) && window->isVisible() && window->isExposed())
                    graph = window;
            return graph != nullptr;
        },
        20000));
    view->SetSceneOrientation(view->GetSceneOrientation()); // the program's own change: no notice
    // A notice that was posted, not sent directly, would arrive here, so the count is read only
    // afterwards.
    QApplication::processEvents();
    EXPECT_EQ(parent.notices, 0);

    // The user drags the scene round (the graph's input handler turns its camera) and lets go.
    auto* camera = qobject_cast<QAbstract3DGraph*>(graph)->scene()->activeCamera();
    // The arguments are the horizontal rotation, the vertical rotation and the zoom, in the order
    // of Norvaly3dSceneOrientation. The three values are exact as floats, so they can be compared
    // as doubles without a tolerance.
    camera->setCameraPosition(75.0f, 30.0f, 180.0f);
    // The right button is the one that rotates a Qt 3D graph by default. No button is left down in
    // the event's state, as after a real release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(160, 120), graph->mapToGlobal(QPointF(160, 120)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &release);
    QApplication::processEvents();
    // One turn gives one notice, although both angles and the zoom were set.
    EXPECT_EQ(parent.notices, 1);
    EXPECT_EQ(view->GetSceneOrientation(), Norvaly3dSceneOrientation(75.0, 30.0, 180.0));
}

} // namespace
} // namespace tessaro
