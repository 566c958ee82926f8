/*
 * Exercises subtracting one thermal image from another, first as plain array arithmetic and then
 * through a document fed with image files. The fixture writes two files to a temporary folder but
 * loads neither, so each test decides when the images arrive. Slot 0 holds the image subtracted
 * from, slot 1 the image subtracted, and slot 2 the difference, which exists once both are loaded.
 * The later tests build on that state: linked selections limit the computed region, and saving,
 * closing and the save commands depend on whether a difference exists and was saved.
 */
#include "ModeTestSupport.h"
#include "app/CommandIds.h"
#include "modes/CSubtractDoc.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandTarget.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/NoValue.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::DialogChoosers;
using test::MessageBoxAnswerer;
using test::WriteTemperatureImage;

constexpr int kWidth = 16;
constexpr int kHeight = 12;

// Reads the row-major result array without a bounds check: on a 16-wide picture (5, 8) is element
// 8 * 16 + 5 = 133. A no-value pixel remains recognizable to IsNoValue after the conversion.
double ValueAt(const ThermoPicture& picture, int x, int y)
{
    return FromPixel(picture.GetThermo()->GetResultArray()[y * picture.GetWidth() + x]);
}

class SubtractDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(m_folder.isValid());
        // first(x, y) = 20 + x, second(x, y) = 10 + y / 4, one pixel of the second missing.
        m_first = WriteTemperatureImage(m_folder, "first.irt", kWidth, kHeight,
                                        [](int x, int) { return 20.0 + x; });
        // Quarter steps are exact in binary floating point, which lets the tests compare
        // differences for equality. The NaN is written as the missing pixel at (3, 2).
        m_second = WriteTemperatureImage(m_folder, "second.irt", kWidth, kHeight, [](int x, int y) {
            return x == 3 && y == 2 ? std::nan("") : 10.0 + y / 4.0;
        });
        m_document.SetMaximumClientSize(QSize(1000, 800));
    }

    // Declared before the document and therefore destroyed after it, so the image files outlast
    // the document that loaded them.
    QTemporaryDir m_folder;
    CString m_first;
    CString m_second;
    CSubtractDoc m_document;
};

TEST(SubtractValuesTest, DifferencesInsideRegionsReadOnlyPartnersInsideTheSecondImage)
{
    // 4 x 3 images: first = 10 * index, second = index.
    std::vector<PixelValue> first(12);
    std::vector<PixelValue> second(12);
    for (int i = 0; i < 12; ++i) {
        // Index i differs by 10i - i = 9i when both images are read at the same place, so a wrong
        // partner pixel shows up as a wrong number.
        first[std::size_t(i)] = 10.0f * i;
        second[std::size_t(i)] = PixelValue(i);
    }
    second[5] = PixelNoValue;
    // Null regions mean the whole image is subtracted: index 4 gives 40 - 4 = 36.
    const std::vector<double> whole = CSubtractDoc::ComputeValues(first.data(), second.data(), 4, 3, nullptr);
    EXPECT_DOUBLE_EQ(whole[4], 36.0);
    EXPECT_TRUE(IsNoValue(whole[5])); // missing in either image: missing in the difference

    struct Case
    {
        const char* name;
        // Rectangles are left, top, right, bottom in pixels, with right and bottom excluded; p
        // lies on the first image and q on the second. For "second shifted left", p covers indices
        // 2 and 3 and q covers 0 and 1, giving 20 - 0 = 20 and 30 - 1 = 29. In "partner outside",
        // index 9 pairs with 11 for 90 - 11 = 79, while index 10 would pair with column 4 of a
        // 4-wide image and becomes no-value. Pixels outside p stay 0.
        SubtractRect p;
        SubtractRect q;
        std::vector<double> expected; // NaN stands for the no-value marker
    };
    const double none = std::nan("");
    const std::vector<Case> cases = {
        {"same place", {1, 1, 3, 2}, {1, 1, 3, 2}, {0, 0, 0, 0, 0, none, 54, 0, 0, 0, 0, 0}},
        {"second shifted left", {2, 0, 4, 1}, {0, 0, 2, 1}, {0, 0, 20, 29, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Clipping leaves the second rectangle one column short: its partner is not read.
        {"partner outside", {1, 2, 3, 3}, {3, 2, 5, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 79, none, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<std::pair<SubtractRect, SubtractRect>> regions{{c.p, c.q}};
        const std::vector<double> result =
            CSubtractDoc::ComputeValues(first.data(), second.data(), 4, 3, &regions);
        for (std::size_t i = 0; i < result.size(); ++i) {
            // NaN is unequal even to itself, so a missing pixel needs its own check instead of a
            // comparison.
            if (std::isnan(c.expected[i]))
                EXPECT_TRUE(IsNoValue(result[i])) << c.name << " at " << i;
            else
                EXPECT_DOUBLE_EQ(result[i], c.expected[i]) << c.name << " at " << i;
        }
    }
}

TEST_F(SubtractDocTest, TwoImagesGiveTheirDifferenceWithMissingPixelsMissing)
{
    ASSERT_TRUE(m_document.LoadImage(m_first, 0));
    // One image alone yields neither a difference nor selections.
    EXPECT_EQ(m_document.GetPicture(2), nullptr);
    EXPECT_EQ(m_document.GetTracker(0), nullptr);
    ASSERT_TRUE(m_document.LoadImage(m_second, 1));
    const ThermoPicturePtr difference = m_document.GetPicture(2);
    ASSERT_TRUE(difference);
    // At (5, 8) the first image holds 20 + 5 = 25 and the second 10 + 8 / 4 = 12.
    EXPECT_DOUBLE_EQ(ValueAt(*difference, 5, 8), 25.0 - 12.0);
    EXPECT_TRUE(IsNoValue(ValueAt(*difference, 3, 2)));
    ASSERT_NE(m_document.GetTracker(0), nullptr);
    EXPECT_EQ(m_document.GetTracker(0)->GetPartner(), m_document.GetTracker(1));
    EXPECT_EQ(m_document.GetResultName(), CString("first_sub_second.irt"));
    // The difference shows on its own range, symmetric around 0.
    double low = 0.0;
    double high = 0.0;
    ASSERT_TRUE(m_document.GetResultFrontEnd().GetPalScale().GetRangeMinMax(low, high));
    EXPECT_DOUBLE_EQ(low, -high);
    // The largest difference is 35 - 10 = 25, in the last column of the top rows, so a symmetric
    // range has to reach at least that far.
    EXPECT_GE(high, 25.0);
}

TEST_F(SubtractDocTest, UnusableImagesAreRefusedWithAMessageAndChangeNothing)
{
    ASSERT_TRUE(m_document.LoadImage(m_first, 0));
    const CString small = WriteTemperatureImage(m_folder, "small.irt", 8, 8, test::Constant(20.0));
    const CString broken = CString(m_folder.filePath("broken.irt"));
    {
        // The inner scope closes the file, which flushes its bytes to disk before the document
        // tries to read it.
        QFile file(broken.toQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    // Has to exist before the refused loads, because it collects the text of each message they
    // show.
    MessageBoxAnswerer answerer;
    EXPECT_FALSE(m_document.LoadImage(small, 1));
    EXPECT_FALSE(m_document.LoadImage(broken, 1));
    ASSERT_EQ(answerer.texts.size(), 2);
    EXPECT_EQ(answerer.texts[0], "The selected image cannot be used. It differs in the format or size.");
    // A refused image leaves its slot empty and the image in the other slot in place.
    EXPECT_EQ(m_document.GetPicture(1), nullptr);
    EXPECT_EQ(m_document.GetPicture(0)->GetPath(), m_first);
}

TEST_F(SubtractDocTest, SelectedRectanglesSubtractOnlyInsideAndKeepZeroOutside)
{
    ASSERT_TRUE(m_document.LoadImage(m_first, 0));
    ASSERT_TRUE(m_document.LoadImage(m_second, 1));
    SubtractRect first;
    SubtractRect second;
    SubtractRect difference;
    // Selections are placed in the coordinates in which the images are laid out, not in image
    // pixels, so the layout rectangles are needed first.
    m_document.GetImageRects(first, second, difference);
    // The left half of the first image against the right half of the second.
    const int half = first.Width() / 2;
    m_document.GetTracker(0)->SetRect({first.left, first.top, first.left + half, first.bottom});
    m_document.GetTracker(1)->SetRect({second.left + half, second.top, second.right, second.bottom});
    // In this mode only selected pixels are subtracted. Columns 0 to 7 of the first image pair
    // with columns 8 to 15 of the second; as the second varies only with y, (7, 11) gives 27 -
    // 12.75. Columns 8 to 15 of the result lie outside the selection and stay 0.
    m_document.SetRegionMode(1);
    const ThermoPicturePtr result = m_document.GetPicture(2);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(ValueAt(*result, 0, 4), 20.0 - 11.0);
    EXPECT_DOUBLE_EQ(ValueAt(*result, 7, 11), 27.0 - 12.75);
    EXPECT_DOUBLE_EQ(ValueAt(*result, 8, 4), 0.0);
    EXPECT_DOUBLE_EQ(ValueAt(*result, 15, 0), 0.0);

    // A new first image keeps the selections and computes again.
    const CString hotter =
        WriteTemperatureImage(m_folder, "hotter.irt", kWidth, kHeight, test::Constant(50.0));
    // The pointer is kept to show that the tracker object itself survives the exchange, not merely
    // an equal rectangle.
    SubtractRegionTracker* tracker = m_document.GetTracker(0);
    ASSERT_TRUE(m_document.LoadImage(hotter, 0));
    EXPECT_EQ(m_document.GetTracker(0), tracker);
    EXPECT_DOUBLE_EQ(ValueAt(*m_document.GetPicture(2), 0, 4), 50.0 - 11.0);
}

TEST_F(SubtractDocTest, TheSavedDifferenceReopensWithItsTemperatures)
{
    ASSERT_TRUE(m_document.LoadImage(m_first, 0));
    ASSERT_TRUE(m_document.LoadImage(m_second, 1));
    const CString target = CString(m_folder.filePath("result.irt"));
    // Answers the save dialog with the target path and counts how often it was asked.
    DialogChoosers choosers({}, target);

    m_document.SaveResult(CString()); // Save As asks, with the proposed name
    EXPECT_EQ(choosers.saved, 1);
    EXPECT_EQ(choosers.proposedName, CString("first_sub_second.irt"));
    EXPECT_TRUE(m_document.IsResultSaved());
    EXPECT_EQ(m_document.GetResultPath(), target);
    // The count stays at 1 because a non-empty path is written to directly, without a dialog.
    m_document.SaveResult(m_document.GetResultPath()); // Save writes to the stored path
    EXPECT_EQ(choosers.saved, 1);
    EXPECT_TRUE(m_document.QuerySaveResult()); // saved: closing does not ask

    const CThermoPtr reopened = CNorvaly::LoadImage(target);
    ASSERT_TRUE(reopened);
    // The temperatures are allocated before the result array of the reopened image is read.
    reopened->AllocTemps(false, true);
    EXPECT_NEAR(reopened->GetResultArray()[8 * kWidth + 5], 13.0, 1e-6);
    EXPECT_TRUE(IsNoValue(reopened->GetResultArray()[2 * kWidth + 3]));
    EXPECT_EQ(reopened->GetMessageText(), CString("Subtracted image"));
    // Saving must leave no temporary file next to the target.
    EXPECT_FALSE(QDir(m_folder.path()).entryList(QDir::Files).join(' ').contains(".tmp"));
}

TEST_F(SubtractDocTest, AFailedSaveShowsTheErrorAndForgetsThePath)
{
    ASSERT_TRUE(m_document.LoadImage(m_first, 0));
    ASSERT_TRUE(m_document.LoadImage(m_second, 1));
    MessageBoxAnswerer answerer;
    // The parent folders were never created, so the file cannot be written.
    EXPECT_FALSE(m_document.OnSaveDocument(CString(m_folder.filePath("missing/folder/result.irt"))));
    EXPECT_EQ(answerer.texts.size(), 1);
    // With the path empty, a later save through it asks for a name again instead of retrying the
    // failed location.
    EXPECT_TRUE(m_document.GetResultPath().IsEmpty());
    EXPECT_FALSE(m_document.IsResultSaved());
}

TEST_F(SubtractDocTest, ClosingAsksOnlyForAnUnsavedDifference)
{
    // Without images there is nothing to lose, so closing is allowed before any answerer is set
    // up.
    EXPECT_TRUE(m_document.QuerySaveResult());
    ASSERT_TRUE(m_document.LoadImage(m_first, 0));
    ASSERT_TRUE(m_document.LoadImage(m_second, 1));
    {
        // Cancel returns false, which keeps the document open; No, further down, returns true and
        // lets the difference go. The scope ends this answerer before the next one is created.
        MessageBoxAnswerer cancel(QMessageBox::Cancel);
        EXPECT_FALSE(m_document.QuerySaveResult());
        EXPECT_EQ(cancel.texts, QStringList{"Save the resulting picture?"});
    }
    MessageBoxAnswerer no(QMessageBox::No);
    EXPECT_TRUE(m_document.QuerySaveResult());
}

TEST_F(SubtractDocTest, SaveCommandsNeedADifference)
{
    // Asks for a command's state as the user interface would, through an update message. A command
    // the document leaves untouched counts as disabled.
    const auto enabled = [this](CommandId id) {
        CmdUI ui(id);
        m_document.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui.GetEnabled().value_or(false);
    };
    ASSERT_TRUE(m_document.LoadImage(m_first, 0));
    EXPECT_FALSE(enabled(ID_MODE_SAVE));
    ASSERT_TRUE(m_document.LoadImage(m_second, 1));
    EXPECT_TRUE(enabled(ID_MODE_SAVE));
    EXPECT_TRUE(enabled(ID_MODE_SAVE_AS));
}

TEST_F(SubtractDocTest, AnUnchangedDpiLeavesTheSelectionsAlone)
{
    ASSERT_TRUE(m_document.LoadImage(m_first, 0));
    ASSERT_TRUE(m_document.LoadImage(m_second, 1));
    const SubtractRect before = m_document.GetTracker(0)->GetRect();
    // 96 is the resolution the document already has, so nothing may be rescaled; going to 192
    // doubles the selection's coordinates.
    m_document.SetDpi(96);
    EXPECT_EQ(m_document.GetTracker(0)->GetRect(), before);
    m_document.SetDpi(192);
    EXPECT_EQ(m_document.GetTracker(0)->GetRect().left, before.left * 2);
}

TEST(SubtractResultNameTest, NamesWithoutExtensionKeepTheirStem)
{
    QTemporaryDir folder;
    // Written with its extension and then renamed, to get a valid image whose name has no dot.
    const CString written = WriteTemperatureImage(folder, "a.irt", 4, 4, test::Constant(1.0));
    const CString a(folder.filePath("a"));
    ASSERT_TRUE(QFile::rename(written.toQString(), a.toQString()));
    const CString b = WriteTemperatureImage(folder, "b.v2.irt", 4, 4, test::Constant(1.0));
    CSubtractDoc document;
    ASSERT_TRUE(document.LoadImage(a, 0));
    // With one image loaded the result name is just that image's stem. Once the second arrives,
    // only its last suffix counts as the extension, so the inner ".v2" survives.
    EXPECT_EQ(document.GetResultName(), CString("a"));
    ASSERT_TRUE(document.LoadImage(b, 1));
    EXPECT_EQ(document.GetResultName(), CString("a_sub_b.v2.irt"));
}

} // namespace
} // namespace tessaro
