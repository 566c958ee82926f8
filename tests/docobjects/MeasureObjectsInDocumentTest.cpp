// Spots, profiles and cross profiles inside a document: the document's filter runs measure them
// with the image's correction parameters over the pixels they cover, and the spot's "Temperature"
// gives it its own emissivity so that it shows the entered temperature.
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/CProfCrossObj.h"
#include "common/RadiometryReference.h"
#include "common/TestImages.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/ostrel/CDialogEnter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaro {
namespace {

// Shows a 40 by 30 image whose raw counts rise by 40 per column and 90 per row, puts measuring
// objects on it and compares their readings with temperatures computed from the same counts. SetUp
// gives the image emissivity 0.9 and ambient 20, the constants Expected repeats, so the two must
// change together. Add has each object measured before it returns. Because counts grow in both
// directions, the coldest and hottest pixels follow from the coordinates.
std::uint16_t Counts(int x, int y)
{
    return std::uint16_t(20000 + 40 * x + 90 * y);
}

class MeasureObjectsInDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CThermoPtr thermo = test::RawImage(40, 30, Counts);
        thermo->UpdateContentFlags(); // as the image files are read: corrected for emissivity
        ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1));
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        const AnaFilter* image = document.GetFilters().GetEmissivityFilter();
        ASSERT_NE(image, nullptr);
        // A copy of the image's set, so its other parameters stay as they were; the null object
        // passed below makes the image itself the target.
        CCorrectParameterSet set = *image->GetCorrectParameterSet();
        set.SetEmissivity(0.9);
        set.SetAmbient(20.0);
        ASSERT_TRUE(ThermoDocCorrection(document, nullptr).Apply(set, ThermoDocCorrection::FlagUndo));
    }

    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        // Taken before the move, which empties the unique pointer; the document's collection owns
        // the object afterwards.
        T* raw = object.get();
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        all.full = true;
        document.UpdateObjects(all, {raw});
        return raw;
    }

    // The reference temperature as the pixel arrays hold it.
    static double Expected(int x, int y)
    {
        return test::AsStored(test::ReferenceTemperature(Counts(x, y), 0.9, 20.0));
    }

    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
};

TEST_F(MeasureObjectsInDocumentTest, SpotsAndProfilesAreMeasuredWithTheImagesParameters)
{
    AnaPointObj* spot = Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(7, 9)));
    EXPECT_NEAR(spot->GetSpotValue(), Expected(7, 9), 1e-6);

    AnaProfObj* profile = Add(
        std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine, std::vector<QPoint>{{2, 3}, {12, 8}}));
    // The line spans 10 columns and 5 rows, and the longer side sets the sample count: 10 + 1 =
    // 11. Its ends hold 20350 and 21200 counts.
    ASSERT_EQ(profile->GetValues().size(), 11u);
    double minimum = 0.0, maximum = 0.0, average = 0.0;
    profile->GetMinMaxAvg(minimum, maximum, average);
    EXPECT_NEAR(minimum, Expected(2, 3), 1e-6);
    EXPECT_NEAR(maximum, Expected(12, 8), 1e-6);
}

TEST_F(MeasureObjectsInDocumentTest, ACrossProfileMeasuresItsWholeRowAndColumn)
{
    CProfCrossObj* cross = Add(std::make_unique<CProfCrossObj>(owner, QPoint(30, 5)));
    ASSERT_EQ(cross->GetHorizontal().GetValues().size(), 40u);
    ASSERT_EQ(cross->GetVertical().GetValues().size(), 30u);
    double minimum = 0.0, maximum = 0.0, average = 0.0;
    cross->GetMinMaxAvg(minimum, maximum, average);
    // Row 5 runs from 20450 to 22010 counts and column 30 from 21200 to 23810, so the minimum lies
    // on the row and the maximum on the column.
    EXPECT_NEAR(minimum, Expected(0, 5), 1e-6);
    EXPECT_NEAR(maximum, Expected(30, 29), 1e-6);
}

TEST_F(MeasureObjectsInDocumentTest, TemperatureGivesTheSpotItsOwnEmissivity)
{
    AnaPointObj* spot = Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(20, 20)));
    const double before = spot->GetSpotValue();
    const double target = before + 15.0;
    // Must be installed before the command runs, since it answers the modal dialog from inside
    // that call.
    ModalRunner::SetPlayer(PlayDialog<CDialogEnter>([target](CDialogEnter& dialog) {
        CString text;
        text.Format("%.2f", target);
        dialog.findChild<QLineEdit*>()->setText(text.toQString());
        return int(QDialog::Accepted);
    }));
    spot->RunCommand(AnaPointObj::CommandTemperature);
    ModalRunner::SetPlayer({});
    ASSERT_NE(spot->GetFilters()->GetEmissivityFilter(), nullptr);
    // Reading 15 degrees more from unchanged counts takes an emissivity below the image's 0.9. The
    // wider tolerance below allows for a target typed with two decimals.
    EXPECT_LT(spot->GetFilters()->GetEmissivityFilter()->GetCorrectParameterSet()->GetEmissivity(), 0.9);
    EXPECT_NEAR(spot->GetSpotValue(), target, 0.05);
    EXPECT_TRUE(document.IsModified());
}

} // namespace
} // namespace tessaro
