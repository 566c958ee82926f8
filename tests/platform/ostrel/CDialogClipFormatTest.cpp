// The format clipboard dialog: Shift brings a switched-off dialog back, and a cancel keeps the
// clicked format for the rest of the run without storing it.
#include "ClipDialogTestSupport.h"

#include "platform/ostrel/CDialogClipFormat.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::ClipDialogTest;

// Plays the user through ModalPlayerScope: while DoModal runs, its callback gets the open dialog,
// finds widgets by their number as object name and returns the dialog's result. The fixture
// supplies the stored settings and the state of Shift, and GetClipFormat then shows which format
// is in force.
TEST_F(ClipDialogTest, AFormatDialogSwitchedOffIsSkippedUnlessShiftIsHeld)
{
    Store({{"ClipFormat", 1}, {"ShowClipDialog", 0}});
    for (const bool shift : {false, true}) {
        m_shiftHeld = shift;
        int shown = 0;
        const ModalPlayerScope player([&shown](QDialog& dialog) {
            ++shown;
            // Button 232 stands for the stored format 1, the metafile; box 233 is ticked because
            // ShowClipDialog is 0.
            EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("232"))->isChecked());
            EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("233"))->isChecked());
            return int(QDialog::Rejected);
        });
        CDialogClipFormat dialog;

        const int result = dialog.DoModal();

        EXPECT_EQ(shown, shift ? 1 : 0);
        // A skipped dialog counts as accepted, so the caller carries on with the stored format.
        EXPECT_EQ(result, shift ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(CDialogClipFormat::GetClipFormat(), CDialogClipFormat::FormatMetafile);
    }
}

TEST_F(ClipDialogTest, CancellingTheFormatDialogKeepsTheClickedFormatForTheRunWithoutStoringIt)
{
    const ModalPlayerScope player([](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("232"))->setChecked(true);
        return int(QDialog::Rejected);
    });
    CDialogClipFormat dialog;

    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);

    EXPECT_EQ(CDialogClipFormat::GetClipFormat(), CDialogClipFormat::FormatMetafile);
    // No value at all means that the cancel wrote neither key.
    EXPECT_EQ(Stored("ClipFormat"), std::nullopt);
    EXPECT_EQ(Stored("ShowClipDialog"), std::nullopt);
}

} // namespace
} // namespace tessaro
