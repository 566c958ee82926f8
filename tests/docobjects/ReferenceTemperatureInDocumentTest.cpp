// The document's reference temperature and its object: switching it on creates exactly one
// reference-temperature object at the image's top-left pixel, switching it off removes it,
// deleting the object switches it off, and an image that carries a reference temperature brings
// it into force when it is shown.
#include "analysis/AnaReferenceTempObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "common/TestImages.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CReferenceTemperature.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaro {
namespace {

std::uint16_t Flat(int, int)
{
    return 25000;
}

std::vector<AnaReferenceTempObj*> ReferenceObjects(ThermoDoc& document)
{
    std::vector<AnaReferenceTempObj*> found;
    for (AnaObject* object : document.GetAnalysisObjects().GetObjects())
        if (auto* reference = dynamic_cast<AnaReferenceTempObj*>(object))
            found.push_back(reference);
    return found;
}

CReferenceTemperature Reference(bool enabled, double temperature)
{
    CReferenceTemperature value;
    value.enabled = enabled;
    value.temperature = temperature;
    return value;
}

TEST(ReferenceTemperatureInDocumentTest, TheObjectFollowsTheEnabledState)
{
    ThermoDoc document;
    ASSERT_TRUE(
        document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(test::RawImage(20, 10, Flat))), 1));
    ASSERT_TRUE(ReferenceObjects(document).empty());

    document.SetReferenceTemperature(Reference(true, 30.0));
    ASSERT_EQ(ReferenceObjects(document).size(), 1u);
    AnaReferenceTempObj* object = ReferenceObjects(document)[0];
    EXPECT_EQ(object->GetPosition(), QPoint(0, 0));
    EXPECT_TRUE(object->GetText().toQString().contains(QStringLiteral("30")));

    document.SetReferenceTemperature(Reference(true, 45.0));
    ASSERT_EQ(ReferenceObjects(document), std::vector<AnaReferenceTempObj*>{object});
    EXPECT_TRUE(object->GetText().toQString().contains(QStringLiteral("45")));

    document.SetReferenceTemperature(Reference(false, 45.0));
    EXPECT_TRUE(ReferenceObjects(document).empty());

    // Deleting the object switches the reference off.
    document.SetReferenceTemperature(Reference(true, 45.0));
    ASSERT_EQ(ReferenceObjects(document).size(), 1u);
    document.GetAnalysisObjects().Remove(ReferenceObjects(document)[0], true, true);
    EXPECT_FALSE(document.GetReferenceTemperature().IsEnabled());
    EXPECT_EQ(document.GetReferenceTemperature().temperature, 45.0);
}

TEST(ReferenceTemperatureInDocumentTest, AnImageCarryingAReferenceTemperatureBringsItIntoForce)
{
    ThermoDoc document;
    CThermoPtr thermo = test::RawImage(20, 10, Flat);
    thermo->SetStoredReferenceTemperature(21.5);
    ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1));
    EXPECT_TRUE(document.GetReferenceTemperature().IsEnabled());
    EXPECT_EQ(document.GetReferenceTemperature().temperature, 21.5);
    EXPECT_EQ(ReferenceObjects(document).size(), 1u);
}

} // namespace
} // namespace tessaro
