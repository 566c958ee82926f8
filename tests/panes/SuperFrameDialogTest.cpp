// The super-frame pane: one checkable item per sub-frame with its time, the checks following the
// document's mask, checks written back into the mask, and an unchanged picture leaving the list
// alone.
#include "PanesTestSupport.h"

#include "app/AppMessageTypes.h"
#include "panes/SuperFrameDialog.h"
#include "platform/norvaly/SyntheticScenes.h"

#include "common/QtPrinters.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A document showing a 2 x 1 image of sub-frames with the times given (none: without times).
std::unique_ptr<ThermoDoc> SubFrameDocument(const std::vector<double>& times, int count)
{
    // Two pixels are enough: the first differs between sub-frames and shows which of them went
    // into the picture, the second is the same in all.
    CThermoPtr image = CThermo::Create(2, 1);
    std::vector<ThermoSubFrame> subFrames(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Sub-frames beyond the given times get 0, which the list shows without a time.
        subFrames[std::size_t(i)].timeMicroseconds =
            std::size_t(i) < times.size() ? times[std::size_t(i)] : 0.0;
        // Pixel 0 is 1000 in the first sub-frame, 1010 in the second, 1020 in the third.
        subFrames[std::size_t(i)].raw.Adopt({std::uint16_t(1000 + 10 * i), std::uint16_t(2000)});
    }
    image->SetSubFrames(std::move(subFrames));
    // The second frame is a clone with the same sub-frames, so a test can change the picture
    // without changing the list's content.
    return test::OpenFrames(
        {test::InMemoryFrame("a", image), test::InMemoryFrame("b", image->Clone(false, false))},
        WorkflowKindSequence);
}

// Joins text and check state per row, so one comparison covers count, order, names and checks.
QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text() + (list.item(i)->checkState() == Qt::Checked ? " [x]" : " [ ]");
    return items;
}

TEST(SuperFrameDialogTest, EverySubFrameIsListedWithItsTimeAndCheckedWhileTheMaskIsUnset)
{
    // The dialog exists before the document because it is never handed one; it learns of it from
    // the bus.
    SuperFrameDialog dialog;
    auto document = SubFrameDocument({0, 250, 500.5}, 4);
    EXPECT_TRUE(SuperFrameDialog::HasSubFrames(document.get()));
    EXPECT_EQ(dialog.GetDocument(), document.get());
    EXPECT_EQ(Items(*dialog.GetList()),
              QStringList({"Frame A [x]", QString::fromUtf8("Frame B - 250 µs [x]"),
                           QString::fromUtf8("Frame C - 500.5 µs [x]"), "Frame D [x]"}));
    // Closing must drop both the items and the pointer, as the document is about to go.
    test::CloseDocument(document);
    EXPECT_EQ(dialog.GetList()->count(), 0);
    EXPECT_EQ(dialog.GetDocument(), nullptr);
}

TEST(SuperFrameDialogTest, ChecksBecomeTheDocumentsMaskAndNoCheckMeansAll)
{
    SuperFrameDialog dialog;
    auto document = SubFrameDocument({}, 3);
    EXPECT_EQ(Items(*dialog.GetList()), QStringList({"Frame A [x]", "Frame B [x]", "Frame C [x]"}));
    // Bit 0 is Frame A, so unchecking it leaves 0b110, and pixel 0 becomes the mean of 1010 and
    // 1020.
    dialog.GetList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(document->GetSuperFrameMask(), 0b110u);
    EXPECT_EQ(document->GetThermo()->RawData()[0], 1015); // sub-frames B and C
    dialog.GetList()->item(1)->setCheckState(Qt::Unchecked);
    dialog.GetList()->item(2)->setCheckState(Qt::Unchecked);
    // The list may show no check at all, but a mask of 0 would leave nothing to average, so the
    // document gets all three bits: (1000 + 1010 + 1020) / 3 = 1010.
    EXPECT_EQ(dialog.GetShownMask(), 0u);
    EXPECT_EQ(document->GetSuperFrameMask(), 0b111u);
    EXPECT_EQ(document->GetThermo()->RawData()[0], 1010);
}

TEST(SuperFrameDialogTest, ANewPictureOfTheSameSubFramesLeavesTheListAlone)
{
    SuperFrameDialog dialog;
    auto document = SubFrameDocument({10, 20}, 2);
    dialog.GetList()->item(1)->setCheckState(Qt::Unchecked);
    // The same pointer after the frame change proves that the item was kept and not built anew
    // with equal text.
    QListWidgetItem* first = dialog.GetList()->item(0);
    ASSERT_TRUE(document->SelectFrame(1));
    EXPECT_EQ(dialog.GetList()->item(0), first);
    EXPECT_EQ(Items(*dialog.GetList()), QStringList({QString::fromUtf8("Frame A - 10 µs [x]"),
                                                     QString::fromUtf8("Frame B - 20 µs [ ]")}));
}

TEST(SuperFrameDialogTest, ImagesWithoutSubFramesOfferNone)
{
    SuperFrameDialog dialog;
    // Such an image still fills one row, so the row count cannot tell whether there are
    // sub-frames; HasSubFrames can, and it takes null as none.
    auto document = test::OpenDocument({"plain"});
    EXPECT_FALSE(SuperFrameDialog::HasSubFrames(document.get()));
    EXPECT_FALSE(SuperFrameDialog::HasSubFrames(nullptr));
    EXPECT_EQ(dialog.GetList()->count(), 1); // the one image of one sub-frame
    EXPECT_EQ(dialog.GetList()->item(0)->text(), QStringLiteral("Frame A"));
}

} // namespace
} // namespace tessaro
