// The optics pane: scene and pixel sizes from the chosen camera, lens and distance, fixed-distance
// lenses, Apply only for the image's camera (asking before rulers are deleted), and a document
// that changed while the pane was hidden.
#include "panes/OpticsDialog.h"

#include "InfoPanesTestSupport.h"
#include "PanesTestSupport.h"
#include "analysis/AnaRulerObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "platform/dravune/CCoordinateSystem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace tessaro {
namespace {

// Runs the optics pane against a small camera table of its own, working its child widgets by
// control id as a user would. Opening a document makes the shown pane choose the camera named in
// the image's metadata. Changes of camera, lens, unit or distance then update the result boxes,
// and Apply writes the units per pixel into the document's coordinate system. Close-up has 0.08 in
// both of its distance fields, which makes it the fixed-distance lens of the tests.
constexpr char kTable[] = "camera;7;Lab Cam;320;240\n"
                          "lens;20;15;0.5;-1;11;20 deg\n"
                          "lens;6.4;4.8;0.08;0.08;12;Close-up\n"
                          "camera;8;Other Cam;640;480\n"
                          "lens;30;22;0.5;-1;21;30 deg\n";

class OpticsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table and the dialog's shared state are static, so both are set anew before the pane
        // is made; otherwise one test's choices could reach the next.
        NorvalyCameraTable::SetForTesting(
            std::make_shared<NorvalyCameraTable>(NorvalyCameraTable::Parse(kTable)));
        OpticsDialog::ResetSharedState();
        pane = std::make_unique<OpticsDialog>();
        ASSERT_TRUE(pane->CreatePane(nullptr));
        pane->resize(300, 240);
    }
    void TearDown() override
    {
        // The pane goes first, while the document it may refer to still exists, and the table is
        // taken away last.
        pane.reset();
        document.reset();
        NorvalyCameraTable::SetForTesting(nullptr);
    }
    // A 6 x 4 image taken with the camera (by name).
    void Open(const char* camera)
    {
        test::ImageTraits traits;
        traits.metadata = {{QStringLiteral("Camera"), QString::fromUtf8(camera)}};
        document = test::OpenFrames({test::TraitFrame("a.irt", traits)}, WorkflowKindSingleFrame);
        ASSERT_NE(document, nullptr);
    }
    // Controls carry their decimal id as object name. findChild gives null when the name or the
    // class does not match, so T has to fit the widget.
    template <class T>
    T* Control(int id) const
    {
        return pane->findChild<T*>(QString::number(id));
    }
    void Select(int id, const QString& text)
    {
        auto* box = Control<QComboBox>(id);
        const int index = box->findText(text);
        // findText gives -1 for a missing entry, and setting that index would clear the selection
        // instead of failing.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    QString Text(int id) const { return Control<QLineEdit>(id)->text(); }
    // In Qt, click() does nothing on a disabled button, so this also serves to show that a
    // disabled Apply has no effect.
    void Apply() { Control<QPushButton>(OpticsDialog::ctrlApply)->click(); }
    std::size_t Rulers()
    {
        std::vector<AnaObject*> rulers;
        document->GetAnalysisObjects().Query(
            rulers, [](const AnaObject* object) { return GetAnaObjectFamily(object) == AnaFamilyRuler; });
        return rulers.size();
    }

    std::unique_ptr<OpticsDialog> pane;
    std::unique_ptr<ThermoDoc> document;
};

TEST_F(OpticsDialogTest, TheSceneWidthFollowsTheFieldOfViewAndDistance)
{
    double width = 0.0;
    double height = 0.0;
    // Each side is 2 x distance x tan(half the angle): 20 x tan(10°) is 3.527 and 20 x tan(7.5°)
    // is 2.633.
    OpticsDialog::ComputeScene(20.0, 15.0, 10.0, width, height);
    EXPECT_NEAR(width, 3.53, 0.005);
    EXPECT_NEAR(height, 2.63, 0.005);
}

TEST_F(OpticsDialogTest, ResultsShowFieldOfViewSceneAndPixelSize)
{
    pane->show();
    Open("Lab Cam");
    EXPECT_EQ(Control<QComboBox>(OpticsDialog::ctrlSystem)->currentText(), QStringLiteral("Lab Cam"));
    Select(OpticsDialog::ctrlUnits, QStringLiteral("m"));
    Control<QLineEdit>(OpticsDialog::ctrlDistance)->setText(QStringLiteral("10"));
    EXPECT_EQ(Text(OpticsDialog::ctrlFieldOfView), QStringLiteral("20.0\u00B0 x 15.0\u00B0"));
    EXPECT_EQ(Text(OpticsDialog::ctrlImageSize), QStringLiteral("3.5 x 2.6 m"));
    // The image's own 6 x 4 pixels: the larger of 3.527 / 6 and 2.633 / 4.
    EXPECT_EQ(Text(OpticsDialog::ctrlPixelSize), QStringLiteral("0.6583 m"));
    // Another camera's own image size (640 x 480) serves when it is not the image's camera.
    Select(OpticsDialog::ctrlSystem, QStringLiteral("Other Cam"));
    Control<QLineEdit>(OpticsDialog::ctrlDistance)->setText(QStringLiteral("10"));
    // The 30 x 22 degree lens at 10 m covers 5.359 x 3.888 m; 5.359 / 640 is 0.00837 and 3.888 /
    // 480 is 0.0081, and the larger is shown.
    EXPECT_EQ(Text(OpticsDialog::ctrlPixelSize), QStringLiteral("0.0084 m"));
    // Not a number: the results are emptied.
    Control<QLineEdit>(OpticsDialog::ctrlDistance)->setText(QStringLiteral("ten"));
    EXPECT_TRUE(Text(OpticsDialog::ctrlFieldOfView).isEmpty());
    EXPECT_TRUE(Text(OpticsDialog::ctrlImageSize).isEmpty());
}

TEST_F(OpticsDialogTest, AFixedDistanceLensShowsItsDistanceInTheUnit)
{
    pane->show();
    Open("Lab Cam");
    auto* distance = Control<QLineEdit>(OpticsDialog::ctrlDistance);
    distance->setText(QStringLiteral("3"));
    Select(OpticsDialog::ctrlLens, QStringLiteral("Close-up"));
    // The lens leaves no distance to choose, so the box is locked and shows 0.08 m converted to
    // the unit: 8 in cm.
    EXPECT_FALSE(distance->isEnabled());
    Select(OpticsDialog::ctrlUnits, QStringLiteral("cm"));
    EXPECT_EQ(distance->text(), QStringLiteral("8"));
    Select(OpticsDialog::ctrlUnits, QStringLiteral("m"));
    EXPECT_EQ(distance->text(), QStringLiteral("0.08"));
    // Back to a lens with a range of distances: the distance typed before comes back.
    Select(OpticsDialog::ctrlLens, QStringLiteral("20 deg"));
    EXPECT_TRUE(distance->isEnabled());
    // The 3 returns as it was typed, although the unit was changed twice in between.
    EXPECT_EQ(distance->text(), QStringLiteral("3"));
}

TEST_F(OpticsDialogTest, ApplySetsTheImageCoordinatesOnlyForTheImagesCamera)
{
    pane->show();
    Open("Lab Cam");
    Select(OpticsDialog::ctrlUnits, QStringLiteral("m"));
    Control<QLineEdit>(OpticsDialog::ctrlDistance)->setText(QStringLiteral("10"));

    Select(OpticsDialog::ctrlSystem, QStringLiteral("Other Cam"));
    EXPECT_FALSE(Control<QPushButton>(OpticsDialog::ctrlApply)->isEnabled());
    Apply();
    EXPECT_TRUE(document->GetCoordinateSystem().IsAutomatic());

    Select(OpticsDialog::ctrlSystem, QStringLiteral("Lab Cam"));
    Control<QLineEdit>(OpticsDialog::ctrlDistance)->setText(QStringLiteral("10"));
    ASSERT_TRUE(Control<QPushButton>(OpticsDialog::ctrlApply)->isEnabled());
    // Cleared so that the modified flag checked below can only come from Apply.
    document->SetModifiedFlag(false);
    Apply();
    const CCoordinateSystem& system = document->GetCoordinateSystem();
    EXPECT_EQ(system.GetSelectedUnit(), CCoordinateSystem::unitMeter);
    // Both axes are kept apart here, unlike the pixel size box that shows the larger one: 3.527 /
    // 6 is about 0.588 m and 2.633 / 4 about 0.658 m.
    EXPECT_NEAR(system.GetXUnitsPerPixel(), 2.0 * 10.0 * std::tan(10.0 * M_PI / 180.0) / 6.0, 1e-6);
    EXPECT_NEAR(system.GetYUnitsPerPixel(), 2.0 * 10.0 * std::tan(7.5 * M_PI / 180.0) / 4.0, 1e-6);
    EXPECT_TRUE(document->IsModified());

    // An invalid distance is reported and changes nothing.
    Control<QLineEdit>(OpticsDialog::ctrlDistance)->setText(QStringLiteral("-"));
    // Made before Apply because the message box runs its own event loop inside the click; the
    // helper's timer fires in that loop and closes the box.
    test::NextMessageBox box;
    Apply();
    EXPECT_TRUE(box.seen);
    EXPECT_NE(box.text.indexOf(QStringLiteral("Invalid optics settings")), -1);
}

TEST_F(OpticsDialogTest, RulersAreDeletedOnlyWhenTheUserAgrees)
{
    pane->show();
    Open("Lab Cam");
    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(*document);
    ASSERT_NE(owner, nullptr);
    document->GetAnalysisObjects().Add(
        std::make_unique<AnaRulerObj>(owner, -1, AnaRulerObj::KindHorizontal, QRect(0, 1, 4, 1)));
    ASSERT_EQ(Rulers(), 1u);
    // A copy, since a reference would follow the document and the comparison after No would prove
    // nothing.
    const CCoordinateSystem before = document->GetCoordinateSystem();
    Select(OpticsDialog::ctrlUnits, QStringLiteral("m"));
    Control<QLineEdit>(OpticsDialog::ctrlDistance)->setText(QStringLiteral("10"));
    // No comes first: after Yes the ruler is gone, and there would be nothing left to ask about.
    for (const bool agree : {false, true}) {
        // A new helper for each round, as its timer stops for good after the first box it answers.
        test::NextModal<QMessageBox> answer(
            [agree](QMessageBox& box) { box.button(agree ? QMessageBox::Yes : QMessageBox::No)->click(); });
        Apply();
        EXPECT_TRUE(answer.seen);
        if (!agree) {
            EXPECT_EQ(Rulers(), 1u);
            EXPECT_TRUE(document->GetCoordinateSystem() == before);
        }
    }
    EXPECT_EQ(Rulers(), 0u);
    EXPECT_EQ(document->GetCoordinateSystem().GetSelectedUnit(), CCoordinateSystem::unitMeter);
}

TEST_F(OpticsDialogTest, ADocumentShownWhileHiddenIsTakenWhenThePaneIsShown)
{
    pane->hide();
    Open("Other Cam");
    // Not shown yet: the pane still offers the first camera with lenses.
    EXPECT_EQ(Control<QComboBox>(OpticsDialog::ctrlSystem)->currentText(), QStringLiteral("Lab Cam"));
    // Tells the still hidden pane about the document; the camera is checked only once show() has
    // run. Apply is then enabled because the chosen camera is the image's own.
    EXPECT_TRUE(pane->UpdateForDocument(document.get()));
    pane->show();
    EXPECT_EQ(Control<QComboBox>(OpticsDialog::ctrlSystem)->currentText(), QStringLiteral("Other Cam"));
    EXPECT_TRUE(Control<QPushButton>(OpticsDialog::ctrlApply)->isEnabled());
    // This also leaves the pointer null, so the reset in TearDown has nothing to do. With no
    // document there is nothing to apply to.
    test::CloseDocument(document);
    EXPECT_FALSE(Control<QPushButton>(OpticsDialog::ctrlApply)->isEnabled());
}

} // namespace
} // namespace tessaro
