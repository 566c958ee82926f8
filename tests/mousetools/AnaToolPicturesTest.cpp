// The pictures of the mouse tools: their cursors and the icons of their commands.
#include "ToolWindowTestSupport.h"

#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"
#include "mousetools/AnaToolCursorPictures.h"
#include "mousetools/AnaToolCursors.h"
#include "mousetools/AnaToolSet.h"
#include "platform/framework/CommandDispatcher.h"

#include <QAction>
#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// The scan stops at the first pixel that is not fully transparent. A null or empty image has no
// rows, so it counts as drawing nothing.
bool DrawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

// Whether an opaque pixel lies within `reach` pixels of the point.
bool OpaqueNear(const QImage& image, const QPoint& point, int reach)
{
    // With reach 1 this is a 3 by 3 square around the point. image.valid skips the positions
    // outside the picture, so a point on the border can be tested without reading past it.
    for (int y = point.y() - reach; y <= point.y() + reach; ++y)
        for (int x = point.x() - reach; x <= point.x() + reach; ++x)
            if (image.valid(x, y) && image.pixelColor(x, y).alpha() > 128)
                return true;
    return false;
}

TEST(AnaToolPicturesTest, EveryGroupCursorIsAPictureWhoseHotSpotLiesOnIt)
{
    for (const int id :
         {AnaToolCursorConnect, AnaToolCursorMove, AnaToolCursorCopy, AnaToolCursorZoom, AnaToolCursorPan}) {
        const QCursor cursor = GetAnaToolCursor(id);
        // This has to hold before the pixmap is read, because a standard cursor shape carries no
        // pixmap to measure.
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        const QImage image = cursor.pixmap().toImage();
        ASSERT_FALSE(image.isNull()) << id;
        // The pixmap may carry the screen's pixel ratio; the hot spot is in device-independent pixels.
        const qreal ratio = cursor.pixmap().devicePixelRatio();
        // With a pixel ratio of 2 the image is 64 by 64 pixels, and 64 / 2 gives the expected 32.
        EXPECT_EQ(QSizeF(image.size()) / ratio, QSizeF(32, 32)) << id;
        // The point is scaled the other way, from device-independent units to image pixels: at
        // ratio 2 a hot spot of (5, 5) is looked up at (10, 10).
        const QPoint hotSpot = (QPointF(cursor.hotSpot()) * ratio).toPoint();
        EXPECT_TRUE(OpaqueNear(image, hotSpot, 1)) << "hot spot of cursor " << id << " is off its picture";
    }
    // The same cursor again comes from the cache, identical.
    EXPECT_EQ(GetAnaToolCursor(AnaToolCursorZoom).pixmap().cacheKey(),
              GetAnaToolCursor(AnaToolCursorZoom).pixmap().cacheKey());
}

TEST(AnaToolPicturesTest, AnUnknownCursorHasNoPicture)
{
    // found starts as true, so the check fails if the lookup leaves it untouched instead of
    // writing false.
    for (const int id : {0, 336}) {
        bool found = true;
        EXPECT_EQ(GetAnaToolCursorPicture(id, found).shape(), Qt::ArrowCursor);
        EXPECT_FALSE(found);
        EXPECT_EQ(GetAnaToolCursor(id).shape(), Qt::ArrowCursor);
    }
}

// The cursor registry holds a maker for exactly the group cursors, and refuses a second one.
TEST(AnaToolPicturesTest, TheCursorRegistryHoldsEveryGroupCursorOnce)
{
    // Comparing whole vectors pins the order and the number of the ids as well, so a new group
    // cursor has to be entered here too.
    EXPECT_EQ(GetAnaToolCursorIds(),
              std::vector<int>({AnaToolCursorConnect, AnaToolCursorMove, AnaToolCursorCopy, AnaToolCursorZoom,
                                AnaToolCursorPan}));
    // The refused maker would give an arrow. The bitmap shape on the next line therefore shows
    // that the first maker is still the one in use.
    EXPECT_FALSE(AddAnaToolCursor(AnaToolCursorZoom, [] { return QCursor(Qt::ArrowCursor); }));
    EXPECT_EQ(GetAnaToolCursor(AnaToolCursorZoom).shape(), Qt::BitmapCursor);
}

TEST(AnaToolPicturesTest, EveryToolHasADrawableIconForItsMenuItemAndGroupButton)
{
    const AnaToolSet set;
    // Without this an empty set would pass the loop below with nothing tested.
    ASSERT_FALSE(set.GetTools().empty());
    for (const auto& tool : set.GetTools()) {
        const QIcon icon = CommandBarDefinitions::Builtin().Icon(CommandId(tool->GetToolId()));
        ASSERT_FALSE(icon.isNull()) << tool->GetToolId();
        // An icon can be non-null and still render blank, so it is drawn at 16 by 16 and searched
        // for a visible pixel.
        EXPECT_TRUE(DrawsSomething(icon.pixmap(16, 16).toImage())) << "icon of " << tool->GetToolId();
    }
}

class AnaToolCursorTest : public test::ToolWindowFixture
{};

TEST_F(AnaToolCursorTest, TheZoomAndConnectionToolsShowTheirCursorOverTheView)
{
    OpenWithTool(ID_TOOL_ZOOM);
    const struct
    {
        CommandId tool;
        int cursor;
    } cases[] = {{ID_TOOL_ZOOM, AnaToolCursorZoom}, {ID_TOOL_CONNECTION, AnaToolCursorConnect}};
    for (const auto& c : cases) {
        m_frame->SetCurrentTool(c.tool);
        // The cursor is read only after the pointer has moved over the view with the tool
        // selected.
        QTest::mouseMove(m_view, QPoint(30, 30));
        // Both picture cursors have the same shape, Qt::BitmapCursor. The cache key of the pixmap
        // tells them apart, which works because repeated requests for a cursor share one pixmap.
        EXPECT_EQ(m_view->cursor().pixmap().cacheKey(), GetAnaToolCursor(c.cursor).pixmap().cacheKey())
            << c.tool;
    }
}

TEST_F(AnaToolCursorTest, ANewFramesGroupButtonsShowTheirDefaultToolsAndTheDropDownsTheirTools)
{
    OpenWithTool(ID_TOOL_SELECTION);
    const struct
    {
        CommandId group;
        CommandId defaultTool;
    } groups[] = {{ID_TOOL_GROUP_SELECT, ID_TOOL_SELECTION}, {ID_TOOL_GROUP_SPOT, ID_TOOL_SPOT},
                  {ID_TOOL_GROUP_LINE, ID_TOOL_FREE_LINE},   {ID_TOOL_GROUP_AREA, ID_TOOL_RECTANGLE},
                  {ID_TOOL_GROUP_MEASURE, ID_TOOL_RULER},    {ID_TOOL_GROUP_DRAW, ID_TOOL_ARROW}};
    for (const auto& g : groups) {
        // Stays null when no toolbar action carries the group's command, and the assertion after
        // the loop then stops before the button is used.
        QAction* button = nullptr;
        for (QAction* action : m_frame->GetToolBar()->actions())
            if (CommandDispatcher::GetCommandId(action) == g.group)
                button = action;
        ASSERT_NE(button, nullptr) << g.group;
        // The button keeps the command of the tool it currently stands for in this dynamic
        // property. A missing property reads as 0 and would not match.
        EXPECT_EQ(button->property("toolCommand").toUInt(), g.defaultTool) << g.group;
        EXPECT_FALSE(button->icon().isNull()) << g.group;
        ASSERT_NE(button->menu(), nullptr) << g.group;
        for (QAction* entry : button->menu()->actions()) {
            const CommandId id = CommandDispatcher::GetCommandId(entry);
            // Entries whose command belongs to no tool group are passed over, so they may lack an
            // icon.
            if (Tools().FindGroupOfTool(int(id))) {
                EXPECT_FALSE(entry->icon().isNull()) << id;
            }
        }
    }
}

} // namespace
} // namespace tessaro
