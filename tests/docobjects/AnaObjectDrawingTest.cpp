// Analysis objects drawn by the document's drawing pass: outlines, handles of the selection in the
// colours of their state, connection lines between anchors, hidden objects left out, and the
// fitted rendering of the painter.
#include "analysis/AnaObjectTestSupport.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDocZoom.h"
#include "document/ZoomTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::TestBoxObject;

QImage Render(ThermoDoc& document, int options)
{
    QImage image(128, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    ThermoDocDrawContext(document, 96, options).Draw(painter, image.rect());
    return image;
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// How many pixels of the rectangle differ between the two images.
int Changed(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += At(a, x, y) != At(b, x, y) ? 1 : 0;
    return changed;
}

class AnaObjectDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ShowThermoOfSize(document, 64, 48);
        ThermoDocZoom::Of(document).SetZoomPercent(200);
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        background = Render(document, 7);
        AnalysisObjects& objects = document.GetAnalysisObjects();
        objects.Add(std::make_unique<TestBoxObject>(owner, -1, QRect(5, 5, 10, 10)));
        objects.Add(std::make_unique<TestBoxObject>(owner, -1, QRect(30, 20, 10, 10)));
        objects.Add(std::make_unique<TestBoxObject>(owner, -1, QRect(45, 3, 10, 10)));
        current = objects.GetObjects()[0];
        selected = objects.GetObjects()[1];
        hidden = objects.GetObjects()[2];
        hidden->SetHidden(true);
        current->Connect(selected, true);
        hidden->Connect(current, true);
        objects.SetCurrentObject(current, true, false);
        objects.SetSelected(selected, true);
    }

    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
    QImage background;
    AnaObject* current = nullptr;
    AnaObject* selected = nullptr;
    AnaObject* hidden = nullptr;
};

TEST_F(AnaObjectDrawingTest, OutlinesHandlesAndConnectionLinesLandInThePaintedImage)
{
    const QImage drawn = Render(document, 7);
    // Outlines: the object colour's hatched line over a black contour along the top edge (zoom 2).
    int grey = 0;
    for (int x = 10; x < 30; ++x)
        grey += At(drawn, x, 10) == 0xCCCCCC ? 1 : 0;
    EXPECT_GT(grey, 5);
    // Handles (half size 2 around the corner): black inside for the current object, white for
    // another selected one (not one group).
    EXPECT_EQ(At(drawn, 9, 9), 0x000000u);
    EXPECT_EQ(At(drawn, 59, 39), 0xFFFFFFu);
    // The connection line from anchor (20, 20) to anchor (70, 50) crosses the gap between them.
    EXPECT_GT(Changed(drawn, background, QRect(43, 33, 5, 5)), 0);
    // The hidden object is neither drawn nor joined.
    EXPECT_EQ(Changed(drawn, background, QRect(88, 4, 24, 24)), 0);
    EXPECT_EQ(Changed(drawn, background, QRect(50, 12, 20, 4)), 0);
}

TEST_F(AnaObjectDrawingTest, WithoutTheHandleOptionOrTheSelectionNoHandlesAreDrawn)
{
    const QImage plain = Render(document, 0);
    EXPECT_EQ(At(plain, 59, 39), At(background, 59, 39));
    EXPECT_GT(Changed(plain, background, QRect(10, 10, 20, 1)), 5); // the outline stays
    document.GetAnalysisObjects().SetCurrentObject(nullptr, true, false);
    const QImage unselected = Render(document, 7);
    EXPECT_EQ(At(unselected, 59, 39), At(background, 59, 39));
}

TEST_F(AnaObjectDrawingTest, MembersOfOneSelectedGroupGetHalfToneHandles)
{
    for (AnaObject* member : {current, selected})
        member->SetAttachment(PersistentPtr<AnaObjectAttachment>(new AnalysisObjects::group_data(1)));
    document.GetAnalysisObjects().SetCurrentObject(current, true, false);
    const QImage drawn = Render(document, 7);
    EXPECT_EQ(At(drawn, 59, 39), 0x7F7F7Fu);
    EXPECT_EQ(At(drawn, 9, 9), 0x000000u);
}

TEST_F(AnaObjectDrawingTest, TheFittedRenderingOfThePainterCarriesTheObjects)
{
    document.GetAnalysisObjects().SetCurrentObject(nullptr, true, false);
    const QImage withObjects = ThermoDocPainter(document).RenderFitted(QSize(64, 48), Qt::white, 96, 0);
    for (AnaObject* object : {current, selected})
        object->SetHidden(true);
    const QImage without = ThermoDocPainter(document).RenderFitted(QSize(64, 48), Qt::white, 96, 0);
    // At 1:1 the first object's top edge runs along row 5.
    EXPECT_GT(Changed(withObjects, without, QRect(5, 4, 10, 3)), 5);
}

} // namespace
} // namespace tessaro
