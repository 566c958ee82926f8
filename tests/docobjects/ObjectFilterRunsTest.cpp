// Analysis objects of a document are measured through their own filter lists: an object with its
// own correction parameters reads its pixels with them, an object without takes the image's,
// and changing an object's or the image's parameters recomputes the object.
#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "common/RadiometryReference.h"
#include "common/TestImages.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// An area over a rectangle that takes its pixels into the picture and measures its top-left one.
class MeasuredArea : public AnaObject
{
public:
    MeasuredArea(AnaObjectOwner* owner, const QRect& rect) : AnaObject(owner, -1, AnaFamilyArea, rect) {}
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override
    {
        const QRect area = GetRect().intersected(QRect(0, 0, width, height));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                target[y * width + x] = source[y * width + x];
    }
    void Calculate(CThermo& image) override
    {
        ++calculations;
        value = FromPixel(image.GetResultArray()[GetRect().top() * image.GetWidth() + GetRect().left()]);
    }
    double value = 0.0;
    int calculations = 0;
};

class ObjectFilterRunsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CThermoPtr thermo = test::RawImage(8, 6, [](int, int) { return std::uint16_t(25000); });
        ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1));
        AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        auto made = std::make_unique<MeasuredArea>(owner, QRect(2, 2, 3, 2));
        area = made.get();
        document.GetAnalysisObjects().Add(std::move(made));
    }

    void SetEmissivity(AnaObject* object, double emissivity, double ambient)
    {
        const AnaFilter* image = document.GetFilters().GetEmissivityFilter();
        ASSERT_NE(image, nullptr);
        CCorrectParameterSet set = *image->GetCorrectParameterSet();
        set.SetEmissivity(emissivity);
        set.SetAmbient(ambient);
        ASSERT_TRUE(ThermoDocCorrection(document, object).Apply(set, ThermoDocCorrection::FlagUndo));
    }

    ThermoDoc document;
    MeasuredArea* area = nullptr;
};

TEST_F(ObjectFilterRunsTest, AnObjectWithoutOwnParametersTakesTheImagesAndFollowsTheirChanges)
{
    SetEmissivity(nullptr, 0.7, 30.0);
    EXPECT_NEAR(area->value, test::AsStored(test::ReferenceTemperature(25000, 0.7, 30.0)), 1e-6);
    SetEmissivity(nullptr, 0.9, 10.0);
    EXPECT_NEAR(area->value, test::AsStored(test::ReferenceTemperature(25000, 0.9, 10.0)), 1e-6);
}

TEST_F(ObjectFilterRunsTest, AnObjectWithItsOwnParametersIsMeasuredWithThemAndOnlyItsPixelsChange)
{
    SetEmissivity(nullptr, 0.95, 20.0);
    const int before = area->calculations;
    SetEmissivity(area, 0.5, 40.0);
    EXPECT_GT(area->calculations, before);
    EXPECT_NE(dynamic_cast<AnaFilterEmissivity*>(area->GetFilters()->GetEmissivityFilter()), nullptr);
    EXPECT_NEAR(area->value, test::AsStored(test::ReferenceTemperature(25000, 0.5, 40.0)), 1e-6);
    const ThermoPicture* picture = document.GetPicture();
    EXPECT_NEAR(picture->GetValueAt({3, 3}), test::AsStored(test::ReferenceTemperature(25000, 0.5, 40.0)), 1e-6);
    EXPECT_NEAR(picture->GetValueAt({0, 0}), test::AsStored(test::ReferenceTemperature(25000, 0.95, 20.0)), 1e-6);

    // A change of the image's parameters leaves the object's own.
    SetEmissivity(nullptr, 0.8, 20.0);
    EXPECT_NEAR(area->value, test::AsStored(test::ReferenceTemperature(25000, 0.5, 40.0)), 1e-6);
    EXPECT_NEAR(document.GetPicture()->GetValueAt({7, 5}), test::AsStored(test::ReferenceTemperature(25000, 0.8, 20.0)), 1e-6);

    // Removing the object's filter gives it the image's again.
    ASSERT_TRUE(ThermoDocCorrection(document, area)
                    .Apply(CCorrectParameterSet(), ThermoDocCorrection::FlagRemoveFilter));
    EXPECT_NEAR(area->value, test::AsStored(test::ReferenceTemperature(25000, 0.8, 20.0)), 1e-6);
}

} // namespace
} // namespace tessaro
