// The pictures of the mouse tools: their cursors and the icons of their commands.
#include "ToolWindowTestSupport.h"

#include "analysis/tools/AnaToolCursorPictures.h"
#include "analysis/tools/AnaToolCursors.h"
#include "analysis/tools/AnaToolSet.h"
#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// One pixel that is not fully transparent is enough. A null image has no rows, so it counts as
// drawing nothing.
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
    // The searched square includes both borders, so a reach of 1 covers 3 x 3 pixels. It may stick
    // out of the image when the point is near an edge, hence the valid() check before each read.
    // The threshold of 128 leaves out faint edge pixels.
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
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        const QImage image = cursor.pixmap().toImage();
        ASSERT_FALSE(image.isNull()) << id;
        // The pixmap may carry the screen's pixel ratio; the hot spot is in device-independent pixels.
        const qreal ratio = cursor.pixmap().devicePixelRatio();
        // On a screen with ratio 2 the pixmap has 64 x 64 pixels and still counts as 32 x 32. A
        // hot spot of (5, 5) is then pixel (10, 10), so it must be scaled before it is looked up
        // in the image.
        EXPECT_EQ(QSizeF(image.size()) / ratio, QSizeF(32, 32)) << id;
        const QPoint hotSpot = (QPointF(cursor.hotSpot()) * ratio).toPoint();
        EXPECT_TRUE(OpaqueNear(image, hotSpot, 1)) << "hot spot of cursor " << id << " is off its picture";
    }
    // The same cursor again comes from the cache, identical.
    EXPECT_EQ(GetAnaToolCursor(AnaToolCursorZoom).pixmap().cacheKey(),
              GetAnaToolCursor(AnaToolCursorZoom).pixmap().cacheKey());
}

TEST(AnaToolPicturesTest, AnUnknownCursorHasNoPicture)
{
    for (const int id : {0, 336}) {
        // Starts as true, so that the check below fails if the function leaves the flag untouched.
        bool found = true;
        EXPECT_EQ(GetAnaToolCursorPicture(id, found).shape(), Qt::ArrowCursor);
        EXPECT_FALSE(found);
    }
}

TEST(AnaToolPicturesTest, EveryToolHasADrawableIconForItsMenuItemAndGroupButton)
{
    const AnaToolSet set;
    // With an empty set the loop would check nothing and the test would pass.
    ASSERT_FALSE(set.GetTools().empty());
    for (const auto& tool : set.GetTools()) {
        // A tool's id doubles as the id of its command, which is what finds the icon.
        const QIcon icon = CommandBarDefinitions::Builtin().Icon(CommandId(tool->GetToolId()));
        ASSERT_FALSE(icon.isNull()) << tool->GetToolId();
        EXPECT_TRUE(DrawsSomething(icon.pixmap(16, 16).toImage())) << "icon of " << tool->GetToolId();
    }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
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
        QTest::mouseMove(m_view, QPoint(30, 30));
        // Cursors cannot be compared by picture directly, but the cache hands out the same pixmap
        // each time, so equal cache keys mean the same cursor.
        EXPECT_EQ(m_view->cursor().pixmap().cacheKey(), GetAnaToolCursor(c.cursor).pixmap().cacheKey())
            << c.tool;
    }
}

} // namespace
} // namespace tessaro
