// The image clipboard dialog: when a switched-off dialog is skipped (and Shift brings it back),
// what it shows for the stored choices and its mode, and what OK and Cancel store.
#include "ClipDialogTestSupport.h"

#include "platform/ostrel/CDialogClipImage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tessaro {
namespace {

using test::ClipDialogTest;

// With both flags set, the dialog shows the format group and the "only with Shift" box "233", and
// DoModal may answer without showing anything. With 0 it has neither part and is shown even when
// ShowClipImageDialog is stored as 0.
constexpr int kCopyMode = CDialogClipImage::ModeFormat | CDialogClipImage::ModeSkippable;
constexpr int kExportMode = 0;

// Finds a control by its object name, which here is a number written as text. A name carried by a
// widget of another class counts as missing too. It throws instead of using ASSERT, because a
// gtest ASSERT only works in functions returning void and this one returns a reference.
template <class Widget>
Widget& Child(QDialog& dialog, const char* name)
{
    auto* child = dialog.findChild<Widget*>(QString::fromLatin1(name));
    if (!child)
        throw std::logic_error(std::string("no control ") + name);
    return *child;
}

TEST_F(ClipDialogTest, ASkippableImageDialogSwitchedOffAnswersAtOnceWithTheStoredChoicesUnlessShiftIsHeld)
{
    struct Case
    {
        int mode;
        int showStored;
        bool shift;
        bool shown;
    };
    // The dialog is skipped only when three things meet: the skippable flag, a stored 0 and no
    // Shift. The first two rows meet all three, with and without the format flag; each later row
    // breaks at least one of them and so expects the dialog.
    const Case cases[] = {
        {kCopyMode, 0, false, false},
        {CDialogClipImage::ModeSkippable, 0, false, false},
        {kCopyMode, 0, true, true},
        {kCopyMode, 1, false, true},
        {CDialogClipImage::ModeFormat, 0, false, true},
        {kExportMode, 0, false, true},
    };
    for (const Case& c : cases) {
        // These values differ from the defaults the Cancel test expects (bitmap, standard
        // placement, scale on), so getters that return them prove that the profile was read.
        Store({{"ClipFormat", 1},
               {"Placement", 3},
               {"IncludeScale", 0},
               {"ShowClipImageDialog", c.showStored}});
        // The fixture's ShiftScope reads this member each time it is asked, so setting it before
        // DoModal is enough.
        m_shiftHeld = c.shift;
        int shown = 0;
        // The player answers Rejected because a skipped dialog answers Accepted; the result then
        // tells the two paths apart as well as the count does.
        const ModalPlayerScope player([&shown](QDialog&) {
            ++shown;
            return int(QDialog::Rejected);
        });
        CDialogClipImage dialog(c.mode);

        const int result = dialog.DoModal();

        EXPECT_EQ(shown, c.shown ? 1 : 0) << c.mode << " " << c.showStored << " " << c.shift;
        EXPECT_EQ(result, c.shown ? QDialog::Rejected : QDialog::Accepted);
        // The getters are checked on both paths: a cancelled dialog still reports the stored
        // choices, just as a skipped one does.
        EXPECT_EQ(dialog.GetFormat(), CDialogClipCommon::FormatMetafile);
        EXPECT_EQ(dialog.GetPlacement(), CDialogClipImage::PlacementEnlarged);
        EXPECT_FALSE(dialog.GetIncludeScale());
    }
}

TEST_F(ClipDialogTest, TheImageDialogShowsTheStoredChoicesAndOnlyThePartsItsModeAsksFor)
{
    // Pairs of stored code and the button that must be checked for it. The code 7 lies outside 0
    // to 3 and falls back to "235", the button that also stands for 2.
    const std::pair<int, const char*> placements[] = {
        {0, "238"}, {1, "236"}, {2, "235"}, {3, "237"}, {7, "235"}};
    for (const auto& [placement, button] : placements) {
        Store({{"ClipFormat", 1}, {"Placement", placement}, {"IncludeScale", 0}, {"ShowClipImageDialog", 1}});
        // The init-capture gives the lambda a plain variable of its own, since C++17 does not let
        // a lambda capture a structured binding directly.
        const ModalPlayerScope player([button = button](QDialog& dialog) {
            EXPECT_TRUE(Child<QRadioButton>(dialog, button).isChecked()) << button;
            EXPECT_TRUE(Child<QRadioButton>(dialog, "232").isChecked());
            EXPECT_FALSE(Child<QCheckBox>(dialog, "407").isChecked());
            EXPECT_FALSE(Child<QCheckBox>(dialog, "233").isChecked());
            return int(QDialog::Accepted);
        });
        CDialogClipImage dialog(kCopyMode);
        ASSERT_EQ(dialog.DoModal(), QDialog::Accepted);
        // After OK the stored 7 comes back as PlacementOriginal, so callers get the placement of
        // the checked button and not the unknown code.
        EXPECT_EQ(dialog.GetPlacement(), placement == 7 ? CDialogClipImage::PlacementOriginal : placement);
    }

    struct Parts
    {
        int mode;
        bool format;
        bool onlyWithShift;
    };
    const Parts parts[] = {
        {kExportMode, false, false},
        {CDialogClipImage::ModeFormat, true, false},
        {CDialogClipImage::ModeSkippable, false, true},
        {kCopyMode, true, true},
    };
    // The dialog with both parts serves as the measure for height. A mode that lacks a part must
    // be lower, which shows that a hidden part leaves no gap in the layout.
    CDialogClipImage full(kCopyMode);
    for (const Parts& p : parts) {
        CDialogClipImage dialog(p.mode);
        // These dialogs are never run, so isVisible() would be false for every control.
        // isVisibleTo() asks whether the control would show once the dialog does.
        EXPECT_EQ(Child<QGroupBox>(dialog, "656").isVisibleTo(&dialog), p.format) << p.mode;
        EXPECT_EQ(Child<QCheckBox>(dialog, "233").isVisibleTo(&dialog), p.onlyWithShift) << p.mode;
        EXPECT_TRUE(Child<QCheckBox>(dialog, "407").isVisibleTo(&dialog));
        if (p.mode != kCopyMode)
            EXPECT_LT(dialog.sizeHint().height(), full.sizeHint().height()) << p.mode;
    }
}

TEST_F(ClipDialogTest, OkStoresTheCheckedPlacementFormatAndScale)
{
    // The button names do not follow the codes: "235" stores 2 while "238" stores 0. Each round
    // starts from what the round before stored, so the player sets every control whose value it
    // wants to see changed.
    const std::pair<const char*, int> buttons[] = {{"235", 2}, {"236", 1}, {"237", 3}, {"238", 0}};
    for (const auto& [button, code] : buttons) {
        const ModalPlayerScope player([button = button](QDialog& dialog) {
            Child<QRadioButton>(dialog, button).setChecked(true);
            Child<QRadioButton>(dialog, "232").setChecked(true);
            Child<QCheckBox>(dialog, "407").setChecked(false);
            return int(QDialog::Accepted);
        });
        CDialogClipImage dialog(kCopyMode);

        ASSERT_EQ(dialog.DoModal(), QDialog::Accepted);

        EXPECT_EQ(dialog.GetPlacement(), code) << button;
        EXPECT_EQ(Stored("Placement"), code) << button;
        EXPECT_EQ(Stored("ClipFormat"), 1);
        EXPECT_EQ(Stored("IncludeScale"), 0);
        // The player leaves box "233" alone and it is still clear. The stored value has the
        // opposite sense: a clear box stores 1, a checked one 0.
        EXPECT_EQ(Stored("ShowClipImageDialog"), 1);
        EXPECT_EQ(dialog.GetFormat(), CDialogClipCommon::FormatMetafile);
        EXPECT_FALSE(dialog.GetIncludeScale());
    }
}

TEST_F(ClipDialogTest, CancelStoresOnlyTheShiftBoxAndClearingItWithShiftBringsTheDialogBack)
{
    int shown = 0;
    // Builds a player for one dialog. The counter is shared by reference across all four dialogs
    // below, while the two arguments are copied, because they are gone by the time the player
    // runs.
    const auto play = [&shown](bool onlyWithShift, int answer) {
        return [&shown, onlyWithShift, answer](QDialog& dialog) {
            ++shown;
            // Each shown dialog picks the enlarged placement, so a Cancel that stored more than
            // the box would leave a Placement behind.
            Child<QRadioButton>(dialog, "237").setChecked(true);
            Child<QCheckBox>(dialog, "233").setChecked(onlyWithShift);
            return answer;
        };
    };
    {
        const ModalPlayerScope player(play(true, QDialog::Rejected));
        CDialogClipImage dialog(kCopyMode);
        EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    }
    EXPECT_EQ(Stored("ShowClipImageDialog"), 0);
    // An empty optional means that the key is absent, which is stricter than finding a default
    // value there.
    EXPECT_EQ(Stored("Placement"), std::nullopt);
    EXPECT_EQ(Stored("ClipFormat"), std::nullopt);
    EXPECT_EQ(Stored("IncludeScale"), std::nullopt);

    // Switched off: the copy takes the defaults at once.
    {
        // The player would also answer Accepted, so the result alone proves nothing here. That the
        // count stays 1 and the placement is not the enlarged one shows that the dialog was
        // skipped.
        const ModalPlayerScope player(play(true, QDialog::Accepted));
        CDialogClipImage dialog(kCopyMode);
        EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(dialog.GetPlacement(), CDialogClipImage::PlacementStandard);
        EXPECT_EQ(dialog.GetFormat(), CDialogClipCommon::FormatBitmap);
        EXPECT_TRUE(dialog.GetIncludeScale());
    }
    // Shift shows it; clearing the box there switches it on for good.
    m_shiftHeld = true;
    {
        const ModalPlayerScope player(play(false, QDialog::Accepted));
        CDialogClipImage dialog(kCopyMode);
        EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
        EXPECT_EQ(shown, 2);
    }
    // Shift is released first, so only the stored 1 can make the fourth dialog appear.
    m_shiftHeld = false;
    {
        const ModalPlayerScope player(play(false, QDialog::Rejected));
        CDialogClipImage dialog(kCopyMode);
        EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
        EXPECT_EQ(shown, 3);
    }
    EXPECT_EQ(Stored("ShowClipImageDialog"), 1);
    // This value comes from the OK in the third dialog; the Cancel after it changed nothing here.
    EXPECT_EQ(Stored("Placement"), CDialogClipImage::PlacementEnlarged);
}

TEST_F(ClipDialogTest, TheExportQuestionIsAlwaysAskedAndItsAnswerIsProposedToTheNextCopy)
{
    // With this 0 stored, a copy would be skipped. The export mode lacks the skippable flag and so
    // ignores it.
    Store({{"ShowClipImageDialog", 0}, {"ClipFormat", 1}});
    {
        const ModalPlayerScope player([](QDialog& dialog) {
            Child<QRadioButton>(dialog, "238").setChecked(true);
            Child<QCheckBox>(dialog, "407").setChecked(false);
            return int(QDialog::Accepted);
        });
        CDialogClipImage dialog(kExportMode);
        ASSERT_EQ(dialog.DoModal(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetPlacement(), CDialogClipImage::PlacementScreen);
    }
    EXPECT_EQ(Stored("Placement"), 0);
    EXPECT_EQ(Stored("IncludeScale"), 0);
    EXPECT_EQ(Stored("ClipFormat"), 1) << "the hidden format keeps its stored value";
    EXPECT_EQ(Stored("ShowClipImageDialog"), 0) << "the hidden box keeps its stored state";

    // The stored 0 still applies to copies, so without Shift the dialog would be skipped and the
    // checks in the player would never run.
    m_shiftHeld = true;
    const ModalPlayerScope player([](QDialog& dialog) {
        EXPECT_TRUE(Child<QRadioButton>(dialog, "238").isChecked());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "407").isChecked());
        return int(QDialog::Rejected);
    });
    CDialogClipImage copy(kCopyMode);
    EXPECT_EQ(copy.DoModal(), QDialog::Rejected);
}

} // namespace
} // namespace tessaro
