// A measured area inside a document follows its own pixel mask: a change of the mask announced
// with its notify flag has the area measured again and announced on the bus; a mask the area no
// longer holds is not listened to.
#include "analysis/AnaHistObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "common/TestImages.h"
#include "document/ThermoDoc.h"
#include "filters/PixelMask.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Counts the change messages that name the area.
class ChangeCounter : public AppMessageSubscriber
{
public:
    explicit ChangeCounter(const AnaObject* object)
        : AppMessageSubscriber(AppMessageList::Normal), m_object(object)
    {
        SetEnabled(1);
    }
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type == AppMsg::ObjectChanged && message.DataOf<AppMsg::ObjectChanged>() == m_object)
            ++count;
    }
    int count = 0;

private:
    const AnaObject* m_object;
};

class AreaMaskInDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 8 x 4 pixels, 20 + x degrees: each column is 4 pixels of one temperature.
        CThermoPtr thermo = test::TemperatureImage(
            8, 4, [](int x, int) { return 20.0 + x; }, test::TemperatureArrays::SourceAndComputed);
        ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1));
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        auto object = std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(0, 0, 8, 4));
        area = object.get();
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        all.full = true;
        document.UpdateObjects(all, {area});
    }

    std::int64_t Counted() const { return area->GetHistogram().GetPixelCount(); }

    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
    AnaHistObj* area = nullptr;
};

TEST_F(AreaMaskInDocumentTest, AChangedMaskIsMeasuredAgainWhenItNotifies)
{
    ASSERT_EQ(Counted(), 32);
    auto mask = std::make_shared<PixelMaskRangeOI>();
    area->SetPixelMask(mask);
    ChangeCounter changes(area);
    struct Case
    {
        int limits;
        double low, high;
        bool notify;
        std::int64_t counted; // pixels measured afterwards
    };
    const Case cases[] = {
        {PixelMaskRangeOI::LimitLow, 24.0, 0.0, true, 16}, // columns 4..7
        {PixelMaskRangeOI::LimitHigh, 0.0, 21.0, true, 8}, // columns 0..1
        {PixelMaskRangeOI::LimitLow, 27.0, 0.0, false, 8}, // silent: measured as before
        {PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh, 22.0, 23.0, true, 8},
        {0, 0.0, -1.0, true, 32}, // unrestricted again
    };
    int notified = 0;
    for (const Case& c : cases) {
        mask->SetRange(document.GetThermo(), c.limits, c.low, c.high, c.notify);
        QCoreApplication::processEvents();
        notified += c.notify ? 1 : 0;
        EXPECT_EQ(Counted(), c.counted) << c.limits << " " << c.low << " " << c.high;
        EXPECT_EQ(changes.count, notified);
    }
}

TEST_F(AreaMaskInDocumentTest, AReplacedMaskIsNoLongerHeard)
{
    auto first = std::make_shared<PixelMaskRangeOI>();
    area->SetPixelMask(first);
    area->SetPixelMask(nullptr);
    ChangeCounter changes(area);
    first->SetRange(document.GetThermo(), PixelMaskRangeOI::LimitLow, 24.0, 0.0, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(Counted(), 32);
}

TEST_F(AreaMaskInDocumentTest, AMaskOutlivingItsAreaNotifiesNobody)
{
    auto mask = std::make_shared<PixelMaskRangeOI>();
    area->SetPixelMask(mask);
    document.GetAnalysisObjects().RemoveIf([this](const AnaObject* object) { return object == area; });
    area = nullptr;
    mask->SetRange(document.GetThermo(), PixelMaskRangeOI::LimitLow, 24.0, 0.0, true); // must not crash
    QCoreApplication::processEvents();
}

} // namespace
} // namespace tessaro
