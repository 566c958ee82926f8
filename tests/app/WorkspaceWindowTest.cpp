/*
 * Checks how the workspace behind the MDI children is painted and how it behaves when attached to
 * a QMdiArea. The paint tests need no area: they draw into an image and count pixels by colour,
 * with a logo bitmap written for the purpose. The fixture tests attach a workspace window to a
 * shown area and look at grabbed pictures, child notices, focus and repaints. Many effects arrive
 * through Qt's event queue, so those tests process events before they reset a counter and again
 * before they read it.
 */
#include "app/WorkspaceWindow.h"
#include "app/AppMessageSender.h"
#include "app/AppMessageTypes.h"
#include "app/MdiChildFrame.h"
#include "app/VisualTheme.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tessaro;

namespace {

QColor Workspace()
{
    return GetVisualTheme().GetWorkspaceColor();
}
// Expected colour of both the ring around the logo and the highlight outline, derived from the
// theme so that the tests hold for whatever workspace colour is in use.
QColor Edge()
{
    return Brightness(Workspace(), -50);
}

// A plain red logo of the given size, saved as a bitmap.
QString WriteLogo(const QTemporaryDir& dir, QSize size)
{
    // A single flat colour in a format without lossy compression, so that the painted logo can be
    // counted pixel by pixel.
    QImage logo(size, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    const QString path = dir.filePath("cmrcl.bmp");
    EXPECT_TRUE(logo.save(path, "BMP"));
    return path;
}

// The magenta ground shows up whatever the painting leaves out, since such pixels match none of
// the colours counted.
QImage Paint(const WorkspaceWindow& workspace, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    workspace.PaintWorkspace(painter, image.rect(), 96);
    return image;
}

// The bounds are inclusive because QRect's bottom and right are the last row and column inside.
// The rectangle must lie within the image.
int CountColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
    return count;
}

TEST(WorkspaceWindowPaint, WithoutLogoThePlainWorkspaceColour)
{
    const WorkspaceWindow workspace{QString()};
    EXPECT_FALSE(workspace.HasLogo());
    const QImage image = Paint(workspace, QSize(120, 80));
    EXPECT_EQ(CountColour(image, image.rect(), Workspace()), 120 * 80);
}

TEST(WorkspaceWindowPaint, LogoSitsBottomCentreWithAOnePixelEdge)
{
    QTemporaryDir dir;
    const WorkspaceWindow workspace(WriteLogo(dir, QSize(40, 20)));
    ASSERT_TRUE(workspace.HasLogo());
    const QImage image = Paint(workspace, QSize(200, 100));
    // Centred across, (200 - 40) / 2 = 80, with 8 pixels left free below, so the top is at 72.
    const QRect logo(80, 100 - 8 - 20, 40, 20);
    EXPECT_EQ(workspace.GetLogoRect(QRect(0, 0, 200, 100)), logo);
    EXPECT_EQ(CountColour(image, logo, QColor(200, 0, 0)), 40 * 20);
    const QRect ring = logo.adjusted(-1, -1, 1, 1);
    // The ring is the 42 by 22 rectangle less the logo: 924 - 800 = 124 pixels. With the 19076 of
    // the workspace checked next, all 20000 pixels are accounted for.
    EXPECT_EQ(CountColour(image, ring, Edge()), 42 * 22 - 40 * 20);
    EXPECT_EQ(CountColour(image, image.rect(), Workspace()), 200 * 100 - 42 * 22);
}

// A logo higher than the client area is cut at the top, not scaled or moved down: 100 - 8 - 150
// puts its top at -58. Its last row is 91, so row 92 is the edge and row 95 is workspace again.
TEST(WorkspaceWindowPaint, TallLogoKeepsItsBottomAboveTheClientBottom)
{
    QTemporaryDir dir;
    const WorkspaceWindow workspace(WriteLogo(dir, QSize(30, 150)));
    const QRect rect = workspace.GetLogoRect(QRect(0, 0, 100, 100));
    // Top plus height is used because QRect's bottom() would be one less.
    EXPECT_EQ(rect.top() + rect.height(), 100 - 8);
    EXPECT_LT(rect.top(), 0);
    const QImage image = Paint(workspace, QSize(100, 100));
    EXPECT_EQ(image.pixel(50, 0), QColor(200, 0, 0).rgb());
    EXPECT_EQ(image.pixel(50, 92), Edge().rgb());
    EXPECT_EQ(image.pixel(50, 95), Workspace().rgb());
}

TEST(WorkspaceWindowPaint, ProductLogoIsFoundFromTheBuildTree)
{
    const QString path = WorkspaceWindow::GetLogoPath();
    EXPECT_TRUE(path.endsWith("/cmrcl.bmp")) << path.toStdString();
    const WorkspaceWindow workspace;
    EXPECT_TRUE(workspace.HasLogo());
}

class SubclassedWorkspace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(400, 300);
        area.show();
        workspace = std::make_unique<WorkspaceWindow>(QString());
        workspace->SubclassWindow(&area);
    }
    // Ends the workspace window while the area it is attached to still exists. The order of the
    // members below would give the same result.
    void TearDown() override { workspace.reset(); }

    QMdiArea area;
    std::unique_ptr<WorkspaceWindow> workspace;
};

TEST_F(SubclassedWorkspace, BorderAndWorkspaceInTheThemeColourAndHighlightOutlined)
{
    EXPECT_EQ(area.frameWidth(), GetVisualTheme().GetBorderWidth(area.logicalDpiX()));
    QImage image = area.grab().toImage();
    ASSERT_EQ(image.size(), area.size() * image.devicePixelRatio());
    EXPECT_EQ(image.pixel(1, 1), Workspace().rgb());     // the border ring
    EXPECT_EQ(image.pixel(200, 150), Workspace().rgb()); // the workspace

    const QRect highlight(50, 40, 100, 60);
    workspace->OnHighlightRect(&highlight);
    EXPECT_EQ(workspace->GetHighlightRect(), highlight);
    // The viewport is grabbed rather than the whole area, so the highlight's coordinates apply
    // without adding the border.
    image = area.viewport()->grab().toImage();
    EXPECT_EQ(image.pixel(50, 40), Edge().rgb());
    EXPECT_EQ(image.pixel(52, 70), Edge().rgb()); // inside the 3-pixel outline
    // The outline lies inside the rectangle: columns 50 to 52 on the left side are edge, and 53 is
    // the first one that shows the workspace.
    EXPECT_EQ(image.pixel(53, 70), Workspace().rgb());
    EXPECT_EQ(image.pixel(100, 70), Workspace().rgb());

    workspace->OnHighlightRect(nullptr);
    EXPECT_TRUE(workspace->GetHighlightRect().isEmpty());
    image = area.viewport()->grab().toImage();
    EXPECT_EQ(image.pixel(50, 40), Workspace().rgb());
}

TEST_F(SubclassedWorkspace, UnsubclassingGivesTheAreaItsFrameBack)
{
    // An untouched area supplies the expected frame style, so the test does not depend on Qt's
    // default value.
    QMdiArea plain;
    const int style = plain.frameStyle();
    workspace->UnsubclassWindow();
    EXPECT_EQ(area.frameStyle(), style);
    EXPECT_EQ(workspace->GetArea(), nullptr);
}

class ResizeCountingChild : public MdiChildFrame
{
public:
    int notices = 0;

protected:
    void OnWorkspaceResized() override { ++notices; }
};

TEST_F(SubclassedWorkspace, ResizingTellsEveryChild)
{
    std::vector<ResizeCountingChild*> children;
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<ResizeCountingChild>();
        children.push_back(child.get());
        // The area becomes the parent and deletes the children; the raw pointers kept in the
        // vector are valid as long as the area lives.
        area.addSubWindow(child.release())->show();
    }
    QCoreApplication::processEvents();
    // Adding and showing the children may already have caused notices, so counting starts from
    // zero just before the resize.
    for (ResizeCountingChild* child : children)
        child->notices = 0;
    area.resize(500, 350);
    QCoreApplication::processEvents();
    for (ResizeCountingChild* child : children)
        EXPECT_GE(child->notices, 1);
}

TEST_F(SubclassedWorkspace, ClickOnTheEmptyWorkspaceFocusesTheView)
{
    auto* view = new QLineEdit;
    auto* other = new QLineEdit;
    // Both views end at x 150 and y 130 at most, so the click at (300, 250) falls on empty
    // workspace.
    area.addSubWindow(view)->setGeometry(0, 0, 150, 60);
    area.addSubWindow(other)->setGeometry(0, 70, 150, 60);
    // Focus starts on the other view; otherwise the final check would pass even if the click did
    // nothing.
    other->setFocus();
    ASSERT_EQ(area.focusWidget(), other);
    workspace->SetFocusTargetProvider([view] { return view; });
    QTest::mouseClick(area.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    EXPECT_EQ(area.focusWidget(), view);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Passes the event on, so that the viewport still paints while it is being counted.
        return false;
    }
};

class BusSender : public AppMessageSender
{};

TEST_F(SubclassedWorkspace, StateChangesOnTheBusRepaintTheWorkspace)
{
    // Works off paints still pending from showing the area, which would otherwise be counted for
    // the first message.
    QCoreApplication::processEvents();
    PaintCounter counter;
    area.viewport()->installEventFilter(&counter);
    BusSender sender;
    for (const int message :
         {int(AppMsg::SequenceCleared), int(AppMsg::ApplicationModeChanged), int(AppMsg::ContentLoaded)}) {
        counter.paints = 0;
        sender.Send(message, 0, nullptr);
        QCoreApplication::processEvents();
        EXPECT_GE(counter.paints, 1) << message;
    }
    counter.paints = 0;
    // The counter-check: a message that does not concern the workspace must cause no repaint.
    sender.Send(AppMsg::ZoomChanged, 0, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    area.viewport()->removeEventFilter(&counter);
}

// Goes through the three states in turn: no child at all, an active child of normal size, and the
// same child maximised.
TEST_F(SubclassedWorkspace, ActiveMaximisedChild)
{
    EXPECT_FALSE(workspace->IsActiveChildMaximized());
    auto child = std::make_unique<MdiChildFrame>();
    MdiChildFrame* raw = child.get();
    area.addSubWindow(child.release());
    raw->show();
    area.setActiveSubWindow(raw);
    EXPECT_FALSE(workspace->IsActiveChildMaximized());
    raw->showMaximized();
    EXPECT_TRUE(workspace->IsActiveChildMaximized());
}

// The client area can grow by what the screen's work area has beyond the window frame. With a
// frame of 310 by 230 and a work area of 1000 by 800, the result is 300 + 690 = 990 by 200 + 570 =
// 770.
TEST(WorkspaceWindowSize, MaximumClientSizeAddsTheMissingWorkArea)
{
    QWidget top;
    top.resize(300, 200);
    top.show();
    const QSize size = WorkspaceWindow::GetMaximumClientSize(top);
    const QSize available = top.screen()->availableGeometry().size();
    EXPECT_EQ(size, QSize(300 + available.width() - top.frameGeometry().width(),
                          200 + available.height() - top.frameGeometry().height()));
}

} // namespace
