// The document's zoom: the level table, clamping and the smallest usable level, zoom steps between
// and at the levels, the standard zoom, the combo texts, and the announcement of every change.
#include "ZoomTestSupport.h"

#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "common/QtPrinters.h"
#include "document/ThermoDocZoom.h"
#include "platform/framework/View.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tessaro {
namespace {

using test::ShowThermoOfSize;

// Zoom-changed messages sent by one document.
class ZoomMessages : public AppMessageSubscriber
{
public:
    // The document is held by reference and must outlive this subscriber; the tests declare it
    // first.
    explicit ZoomMessages(ThermoDoc& document)
        : AppMessageSubscriber(AppMessageList::Last), m_document(document)
    {
        SetEnabled(1);
    }
    void OnAppMessage(const AppMessage& message) override
    {
        // Both sides are compared as AppMessageSender pointers, since the address of a base part
        // can differ from that of the whole object. Messages of other documents are left out.
        if (message.type == AppMsg::ZoomChanged &&
            message.sender == static_cast<AppMessageSender*>(&m_document))
            params.push_back(message.param);
    }
    std::vector<int> params;

private:
    ThermoDoc& m_document;
};

TEST(ThermoDocZoomTest, HasTheTwelveLevels)
{
    std::vector<int> levels;
    // The walk ends at the first index that is refused, so the table is read without knowing its
    // length; the count is checked separately below.
    for (int index = 0; ThermoDocZoom::IsZoomLevelIndex(index); ++index)
        levels.push_back(ThermoDocZoom::GetZoomLevel(index));
    EXPECT_EQ(levels, (std::vector<int>{10, 25, 50, 75, 100, 150, 200, 300, 400, 600, 1000, 2000}));
    EXPECT_EQ(ThermoDocZoom::GetZoomLevelCount(), 12);
    EXPECT_FALSE(ThermoDocZoom::IsZoomLevelIndex(-1));
    EXPECT_FALSE(ThermoDocZoom::IsZoomLevelIndex(12));
    EXPECT_EQ(ThermoDocZoom::GetMaxZoomPercent(), 2000);
}

TEST(ThermoDocZoomTest, OneZoomPerDocumentLivingWithIt)
{
    ThermoDoc document;
    // Of is asked twice and the addresses are compared: a second call must find the same zoom, not
    // make another. Without an image it starts at 100 %.
    ThermoDocZoom& zoom = ThermoDocZoom::Of(document);
    EXPECT_EQ(&ThermoDocZoom::Of(document), &zoom);
    EXPECT_EQ(&zoom.GetDocument(), &document);
    EXPECT_EQ(zoom.GetZoomPercent(), 100);
    EXPECT_TRUE(zoom.HasZoom());
}

TEST(ThermoDocZoomTest, TooSmallLevelsAreNotUsable)
{
    ThermoDoc document;
    // 10 % maps 320 x 240 to 32 x 24: too low. 25 % gives 80 x 60.
    ShowThermoOfSize(document, 320, 240);
    ThermoDocZoom& zoom = ThermoDocZoom::Of(document);
    EXPECT_EQ(zoom.GetImageTransform().GetImageSize(), QSize(320, 240));
    EXPECT_FALSE(zoom.IsZoomUsable(10));
    EXPECT_TRUE(zoom.IsZoomUsable(25));
    EXPECT_EQ(zoom.GetMinZoomPercent(), 25);

    // The combo lists no 10 % item.
    CString text;
    // Item 0 is the standard zoom and item n stands for level n - 1: item 2 is level 1 (25 %),
    // item 6 is level 5 (150 %), and item 13 would be level 12, which does not exist. Item 1 is
    // level 0, refused here because 10 % is not usable.
    EXPECT_FALSE(zoom.GetComboItemText(1, text));
    ASSERT_TRUE(zoom.GetComboItemText(2, text));
    EXPECT_EQ(text, CString("25%"));
    ASSERT_TRUE(zoom.GetComboItemText(6, text));
    EXPECT_EQ(text, CString("150%"));
    ASSERT_TRUE(zoom.GetComboItemText(0, text));
    EXPECT_EQ(text, CString("Standard"));
    EXPECT_FALSE(zoom.GetComboItemText(13, text));
    EXPECT_FALSE(zoom.GetComboItemText(-1, text));

    // A tiny image is usable at no level: the minimum stays 10.
    ShowThermoOfSize(document, 2, 2);
    // Even 2000 % shows a 2 x 2 image at just 40 x 40, so the search for a usable level finds
    // none.
    EXPECT_EQ(zoom.GetMinZoomPercent(), 10);
}

TEST(ThermoDocZoomTest, SetZoomClampsAndAnnouncesEveryChange)
{
    ThermoDoc document;
    ShowThermoOfSize(document, 320, 240);
    ThermoDocZoom& zoom = ThermoDocZoom::Of(document);
    ZoomMessages messages(document);

    struct Case
    {
        int asked;
        int set;
    };
    // 5000 is cut to the highest level, 1 and -40 are raised to the smallest usable one, and 87
    // stays although it is no level of the table.
    for (const Case c : {Case{5000, 2000}, Case{1, 25}, Case{-40, 25}, Case{87, 87}, Case{2000, 2000}}) {
        zoom.SetZoomPercent(c.asked);
        EXPECT_EQ(zoom.GetZoomPercent(), c.set) << "asked " << c.asked;
    }
    // Five calls give five messages, although the third finds the zoom at 25 already: a set is
    // announced even when the value stays the same.
    EXPECT_EQ(messages.params, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(zoom.Clamp(3000), 2000);
    EXPECT_EQ(zoom.Clamp(20), 25);
    EXPECT_EQ(zoom.Clamp(333), 333);

    // 1.507 is 150.7 %, and the fraction is dropped: rounding would give 151. The factor read back
    // comes from the whole percent.
    zoom.SetZoomFactor(1.507);
    EXPECT_EQ(zoom.GetZoomPercent(), 150);
    EXPECT_DOUBLE_EQ(zoom.GetZoomFactor(), 1.5);
    const auto before = messages.params.size();
    // Not a number has no percent value; the call leaves the zoom alone and sends nothing.
    zoom.SetZoomFactor(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(zoom.GetZoomPercent(), 150);
    EXPECT_EQ(messages.params.size(), before);
}

TEST(ThermoDocZoomTest, ZoomChangesUpdateTheViewsWithTheGeometryHint)
{
    class HintView : public View
    {
    public:
        void OnUpdate(View*, long hint, void*) override { hints.push_back(hint); }
        std::vector<long> hints;
    };
    ThermoDoc document;
    ShowThermoOfSize(document, 320, 240);
    HintView view;
    document.AddView(&view);
    // Forgets whatever updates came with the image and with adding the view, so the list holds
    // those of the zoom change.
    view.hints.clear();
    ThermoDocZoom::Of(document).SetZoomPercent(300);
    EXPECT_EQ(view.hints, (std::vector<long>{HintVisualLayer}));
    // The view is declared after the document and is destroyed first, so it must leave the
    // document's list before the test ends.
    document.RemoveView(&view);
}

TEST(ThermoDocZoomTest, StepsGoToTheNeighbouringLevels)
{
    ThermoDoc document;
    ShowThermoOfSize(document, 320, 240);
    ThermoDocZoom& zoom = ThermoDocZoom::Of(document);
    struct Case
    {
        int current;
        int nextIn;
        int nextOut;
    };
    // 0 means that there is no further step. For this image 25 is the smallest usable level, so
    // nothing lies below it; 87 lies between two levels and goes to 100 or 75.
    const Case cases[] = {
        {2000, 0, 1000}, {87, 100, 75}, {100, 150, 75}, {25, 50, 0}, {30, 50, 25}, {1500, 2000, 1000},
    };
    for (const Case& c : cases) {
        zoom.SetZoomPercent(c.current);
        SCOPED_TRACE(c.current);
        EXPECT_EQ(zoom.GetNextZoomIn(), c.nextIn);
        EXPECT_EQ(zoom.GetNextZoomOut(), c.nextOut);
        EXPECT_EQ(zoom.CanZoomIn(), c.nextIn != 0);
        EXPECT_EQ(zoom.CanZoomOut(), c.nextOut != 0);
    }
    zoom.SetZoomPercent(87);
    zoom.ZoomIn();
    EXPECT_EQ(zoom.GetZoomPercent(), 100);
    // From 100 the two steps out go through 75 to 50.
    zoom.ZoomOut();
    zoom.ZoomOut();
    EXPECT_EQ(zoom.GetZoomPercent(), 50);
    zoom.SetZoomPercent(2000);
    zoom.ZoomIn();
    EXPECT_EQ(zoom.GetZoomPercent(), 2000);
}

TEST(ThermoDocZoomTest, StandardZoomFollowsImageSizeAndResolution)
{
    ThermoDoc document;
    ShowThermoOfSize(document, 320, 240);
    ThermoDocZoom& zoom = ThermoDocZoom::Of(document);
    // The standard zoom grows with the resolution: 200 at 96 dpi becomes 200 * 144 / 96 = 300 at
    // 144 and 250 at 120.
    EXPECT_EQ(zoom.GetStandardZoomPercent(96), 200);
    EXPECT_EQ(zoom.GetStandardZoomPercent(144), 300);
    EXPECT_DOUBLE_EQ(zoom.GetStandardZoomFactor(96), 2.0);
    zoom.SetStandardZoom(120);
    EXPECT_EQ(zoom.GetZoomPercent(), 250);

    ShowThermoOfSize(document, 1280, 960);
    // Four times the width and height of the first image gives a quarter of its standard zoom.
    EXPECT_EQ(zoom.GetStandardZoomPercent(96), 50);
}

TEST(ThermoDocZoomTest, ConvertsBetweenImageAndView)
{
    ThermoDoc document;
    ShowThermoOfSize(document, 320, 240);
    ThermoDocZoom& zoom = ThermoDocZoom::Of(document);
    zoom.SetZoomPercent(200);
    EXPECT_EQ(zoom.GetImageViewRect(), QRect(0, 0, 640, 480));
    EXPECT_EQ(zoom.ImageToView(QPoint(10, 20)), QPoint(20, 40));
    // View pixels 20 and 21 both show image pixel 10, so the division by two rounds down.
    EXPECT_EQ(zoom.ViewToImage(QPoint(21, 41)), QPoint(10, 20));
    EXPECT_EQ(zoom.ImageToViewRect(QRect(1, 2, 3, 4)), QRect(2, 4, 6, 8));
    // View pixels 3 and 4 lie on image pixels 1 and 2, so the result covers both, 2 wide, although
    // the view rectangle is one image pixel in size.
    EXPECT_EQ(zoom.ViewToImageRect(QRect(3, 3, 2, 2)), QRect(1, 1, 2, 2));

    ImageTransform loaded = zoom.GetImageTransform();
    loaded.SetScale(3, 1);
    ZoomMessages messages(document);
    zoom.SetImageTransform(loaded);
    // The scale of the transform becomes the zoom, 3 / 1 being 300 %, and the replacement is
    // announced once, like a zoom change.
    EXPECT_EQ(zoom.GetZoomPercent(), 300);
    EXPECT_EQ(messages.params.size(), 1u);
}

} // namespace
} // namespace tessaro
