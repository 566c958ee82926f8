/*
 * Tests the composition document and its composer on small images written to a temporary folder.
 * Pictures are added to CComposeDoc in an order that is also their stacking order, moved by
 * offsets, and combined either by saving the document or by an ImageComposer built on its picture
 * list. The composer is run in a fixed order: Analyze, then Compose, then GetValues. Further tests
 * send commands to the document as a menu would, and change the shared scale to see the change
 * arrive at each picture.
 */
#include "ModeTestSupport.h"
#include "app/CommandIds.h"
#include "modes/CComposeDoc.h"
#include "modes/ImageComposer.h"
#include "platform/framework/CmdUI.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/NoValue.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::DialogChoosers;
using test::MessageBoxAnswerer;
using test::WriteTemperatureImage;

// Writes a w x h image of one temperature whose calibration range is `rangeMin`..150 °C and whose
// message names it.
CString WriteUniform(const QTemporaryDir& folder, const QString& name, int width, int height, double value,
                     double rangeMin = -20.0)
{
    CThermoPtr thermo = test::TemperatureImage(width, height, test::Constant(value),
                                               test::TemperatureArrays::SourceAndComputed);
    // This is a local copy, so the new lower limit takes effect only through SetCalibration.
    CThermoCalibration calibration = thermo->GetCalibration();
    calibration.RangeMin = rangeMin;
    thermo->SetCalibration(calibration);
    // The file name travels as the message, so a composed result shows which source its metadata
    // came from.
    thermo->SetMessageText(CString(name));
    return test::WriteImageFile(QDir(folder.path()), name, *thermo);
}

// Loads the file again, so the checks see what was really written and not what the document holds.
// Values come row by row: pixel (x, y) is at y * width + x.
std::vector<double> ReopenedValues(const CString& path, int& width, int& height, CString& message)
{
    const CThermoPtr thermo = CNorvaly::LoadImage(path);
    thermo->AllocTemps(false, true);
    width = thermo->GetWidth();
    height = thermo->GetHeight();
    message = thermo->GetMessageText();
    // Copied out because the loaded image goes out of scope on return.
    return std::vector<double>(thermo->GetResultArray(), thermo->GetResultArray() + thermo->PixelCount());
}

class ComposeDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The two images differ in size and temperature on purpose: side by side they leave a
        // corner that neither covers, and each pixel tells which image it came from.
        m_a = WriteUniform(m_folder, "a.irt", 4, 3, 30.0);
        m_b = WriteUniform(m_folder, "b.irt", 5, 2, 20.0);
    }

    void Place(int index, QPoint offset)
    {
        // A failed assertion here leaves only this helper; the test is marked as failed but goes
        // on with the old offset.
        ASSERT_TRUE(m_document.SetPictureOffset(*m_document.GetPictures()[std::size_t(index)], offset));
    }

    QTemporaryDir m_folder;
    CString m_a;
    CString m_b;
    CComposeDoc m_document;
};

TEST_F(ComposeDocTest, ImagesSideBySideFillACanvasWhoseGapHoldsTheSmallestTemperature)
{
    m_document.AddImages({m_a.toQString(), m_b.toQString(), m_folder.filePath("missing.irt")});
    ASSERT_EQ(m_document.GetPictures().size(), 2u); // the missing file is skipped
    Place(1, QPoint(4, 0));
    // The width is 4 + 5 = 9 and the height is the larger of 3 and 2.
    EXPECT_EQ(m_document.ComputeCanvasSize(), QSize(9, 3));

    const CString target(m_folder.filePath("composed.irt"));
    ASSERT_TRUE(m_document.OnSaveDocument(target));
    EXPECT_TRUE(m_document.IsSaved());
    int width = 0;
    int height = 0;
    CString message;
    const std::vector<double> values = ReopenedValues(target, width, height, message);
    ASSERT_EQ(width, 9);
    ASSERT_EQ(height, 3);
    EXPECT_NEAR(values[0], 30.0, 1e-6);
    // Index 4 is column 4 of the top row, the first pixel of the second image.
    EXPECT_NEAR(values[4], 20.0, 1e-6);
    EXPECT_NEAR(values[2 * 9 + 6], 20.0, 1e-6); // below the second image: the smallest temperature
}

TEST_F(ComposeDocTest, TheLaterImageWinsWhereImagesOverlapAndTheCanvasStartsAtTheSmallestOffset)
{
    const CString c = WriteUniform(m_folder, "c.irt", 4, 3, 40.0);
    m_document.AddImages({m_a.toQString(), c.toQString()});
    // With these offsets the first image covers x 10 to 13 and y 5 to 7, the second x 12 to 15 and
    // y 6 to 8. Together they span x 10 to 15 and y 5 to 8, which is the 6 x 4 box expected below.
    Place(0, QPoint(10, 5));
    Place(1, QPoint(12, 6));
    ImageComposer composer(m_document.GetPictures());
    ASSERT_TRUE(composer.Analyze());
    EXPECT_EQ(composer.GetBoundingBox(), QRect(10, 5, 6, 4));
    ASSERT_TRUE(composer.Compose());
    const std::vector<double>& values = composer.GetValues();
    // Canvas pixel (2, 1) lies at (12, 6) in offset coordinates, because the box starts at (10,
    // 5). That is the corner of the second image and also inside the first.
    EXPECT_DOUBLE_EQ(values[1 * 6 + 2], 40.0); // overlap: the later picture
    EXPECT_DOUBLE_EQ(values[0], 30.0);
    // Canvas pixel (0, 3) lies at (10, 8): below the first image and left of the second.
    EXPECT_DOUBLE_EQ(values[3 * 6 + 0], 30.0); // uncovered: the smallest temperature

    // Bringing the first to the front makes it win.
    m_document.MoveToEnd(m_document.GetPictures().front().Get());
    // A new composer is built from the reordered list; the first one has already composed the old
    // order.
    ImageComposer again(m_document.GetPictures());
    ASSERT_TRUE(again.Analyze());
    ASSERT_TRUE(again.Compose());
    EXPECT_DOUBLE_EQ(again.GetValues()[1 * 6 + 2], 30.0);
}

TEST_F(ComposeDocTest, TheResultTakesTheMetadataOfTheWidestMeasuringRange)
{
    struct Case
    {
        double firstRangeMin;
        double secondRangeMin;
        const char* expected;
    };
    // The upper limit is 150 in both files. In the first case the spans are 170 and 190, so the
    // second image wins; in the second case both are 170 and the earlier image is kept.
    for (const Case& c : {Case{-20.0, -40.0, "wide2.irt"}, Case{-20.0, -20.0, "wide1.irt"}}) {
        const CString first = WriteUniform(m_folder, "wide1.irt", 3, 3, 30.0, c.firstRangeMin);
        const CString second = WriteUniform(m_folder, "wide2.irt", 3, 3, 30.0, c.secondRangeMin);
        // A fresh document for each case, since the fixture's one would keep the pictures of the
        // case before.
        CComposeDoc document;
        document.AddImages({first.toQString(), second.toQString()});
        ImageComposer composer(document.GetPictures());
        ASSERT_TRUE(composer.Analyze());
        const CThermoPtr result = composer.Compose();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->GetMessageText(), CString(c.expected));
    }
}

TEST_F(ComposeDocTest, OversizedCanvasesAreRefused)
{
    m_document.AddImages({m_a.toQString(), m_b.toQString()});
    ComposedPicture& picture = *m_document.GetPictures().back();
    // The second image is 5 pixels wide, so this offset would end one pixel past the limit, while
    // MaxCanvasSide - 5 below ends exactly on it and is accepted.
    EXPECT_FALSE(m_document.SetPictureOffset(picture, QPoint(CComposeDoc::MaxCanvasSide - 4, 0)));
    EXPECT_FALSE(m_document.SetPictureOffset(picture, QPoint(0, CComposeDoc::MaxCanvasSide)));
    // A refused offset leaves the picture where it was.
    EXPECT_EQ(picture.GetOffset(), QPoint(0, 0));
    ASSERT_TRUE(m_document.SetPictureOffset(picture, QPoint(CComposeDoc::MaxCanvasSide - 5, 0)));

    // Too large for an image: the save is refused before the canvas is allocated.
    MessageBoxAnswerer answerer;
    const CString target(m_folder.filePath("huge.irt"));
    EXPECT_FALSE(m_document.OnSaveDocument(target));
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts[0].startsWith("An error happened during image composition."));
    EXPECT_FALSE(QFile::exists(target.toQString()));
    EXPECT_FALSE(m_document.IsSaved());
}

TEST_F(ComposeDocTest, FileCommandsNeedTwoImagesAndClosingAsksOnlyThen)
{
    // Asks for the command state as a menu does. A command whose state nobody sets counts as
    // disabled here, so a true result means that the document enabled it.
    const auto enabled = [this](CommandId id) {
        CmdUI ui(id);
        m_document.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui.GetEnabled().value_or(false);
    };
    EXPECT_FALSE(enabled(ID_COMPOSE_DELETE_ACTIVE));
    m_document.AddImages({m_a.toQString()});
    EXPECT_FALSE(enabled(ID_MODE_SAVE));
    EXPECT_TRUE(enabled(ID_COMPOSE_DELETE_ACTIVE));
    EXPECT_TRUE(m_document.QuerySaveResult()); // one image: never asks
    m_document.AddImages({m_b.toQString()});
    EXPECT_TRUE(enabled(ID_MODE_SAVE));
    EXPECT_TRUE(enabled(ID_MODE_SAVE_AS));

    // Yes with a cancelled save dialog keeps the window open.
    DialogChoosers cancelled({}, CString());
    MessageBoxAnswerer yes(QMessageBox::Yes);
    EXPECT_FALSE(m_document.QuerySaveResult());
    // One save dialog was shown, so the refusal comes from its cancellation and not from the
    // question itself.
    EXPECT_EQ(cancelled.saved, 1);
}

TEST_F(ComposeDocTest, TheSaveCommandAsksOnceThenWritesToTheSamePath)
{
    m_document.AddImages({m_a.toQString(), m_b.toQString()});
    const CString target(m_folder.filePath("saved.irt"));
    DialogChoosers choosers({}, target);
    ASSERT_TRUE(m_document.OnCmdMsg(ID_MODE_SAVE, CN_COMMAND, nullptr));
    EXPECT_EQ(choosers.saved, 1);
    EXPECT_EQ(m_document.GetPathName(), target);
    // Marks the document as unsaved but keeps its path, so the next save has work to do and needs
    // no dialog.
    m_document.ClearSaved();
    ASSERT_TRUE(m_document.OnCmdMsg(ID_MODE_SAVE, CN_COMMAND, nullptr));
    // The count stays at 1 because the stored path was used again; Save As below asks even though
    // a path is known.
    EXPECT_EQ(choosers.saved, 1);
    EXPECT_TRUE(m_document.IsSaved());
    ASSERT_TRUE(m_document.OnCmdMsg(ID_MODE_SAVE_AS, CN_COMMAND, nullptr));
    EXPECT_EQ(choosers.saved, 2);
}

TEST_F(ComposeDocTest, TheSharedScaleCoversEveryImageAndReachesEachPicture)
{
    // Rises from 30 to 33 over columns 0 to 3, so the two images together have different lower and
    // upper ends.
    const CString rising =
        WriteTemperatureImage(m_folder, "rising.irt", 4, 3, [](int x, int) { return 30.0 + x; });
    m_document.AddImages({m_b.toQString(), rising.toQString()});
    struct Case
    {
        int rangeType;
        double low;
        double high;
    };
    // A uniform image's automatic range is widened to the narrowest span (0.5 K).
    for (const Case& c :
         {Case{PalScaleHost::RangeAutomatic, 19.75, 33.0}, Case{PalScaleHost::RangePreset, -20.0, 150.0}}) {
        // In the automatic case the uniform 20 degree image becomes 19.75 to 20.25, and joined
        // with 30 to 33 this gives 19.75 to 33. The preset case gives -20 to 150, the calibration
        // limits WriteUniform sets.
        double low = 0.0;
        double high = 0.0;
        ASSERT_TRUE(m_document.GetFrontEnd().GetHost().GetRange(c.rangeType, low, high)) << c.rangeType;
        EXPECT_NEAR(low, c.low, 1e-6) << c.rangeType;
        EXPECT_NEAR(high, c.high, 1e-6) << c.rangeType;
    }
    // A custom range given on the scale is the host's stored range and reaches every picture.
    m_document.GetFrontEnd().GetPalScale().SetRangeType(PalScaleHost::RangeCustom);
    m_document.GetFrontEnd().GetPalScale().SetCustomMinMax(25.0, 28.0);
    double stored[2] = {0.0, 0.0};
    ASSERT_TRUE(m_document.GetFrontEnd().GetHost().GetStoredRange(stored[0], stored[1]));
    EXPECT_EQ(stored[1], 28.0);
    for (const ComposedPicturePtr& picture : m_document.GetPictures()) {
        double low = 0.0;
        double high = 0.0;
        ASSERT_TRUE(picture->GetPalScale().GetRangeMinMax(low, high));
        EXPECT_DOUBLE_EQ(low, 25.0);
        EXPECT_DOUBLE_EQ(high, 28.0);
    }
    // The name is changed directly in the palette definition, so the change is announced by hand
    // on the next line before the pictures are checked.
    m_document.GetFrontEnd().GetPalScale().GetPaletteDefinition().SetPaletteName("Midgray");
    m_document.GetFrontEnd().GetPalScale().NotifyChanged(PalScaleEventSink::PaletteChanged, nullptr);
    for (const ComposedPicturePtr& picture : m_document.GetPictures())
        EXPECT_EQ(picture->GetPalScale().GetPaletteDefinition().GetPaletteName(), CString("Midgray"));
}

} // namespace
} // namespace tessaro
