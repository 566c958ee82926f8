/*
 * Drives the dialogs that pick where recordings go and checks the location each one hands back.
 * Controls are found by their numeric object names, set or clicked as a user would, and the result
 * is read as a pattern, a path or flags. Modal dialogs block their caller, so a player object with
 * a callback has to exist before the call that opens the dialog; the callback then works the
 * dialog from inside and supplies its answer. The tests cover the plain save dialog, the advanced
 * dialog with its naming styles, and the location dialog that opens the advanced one.
 */
#include "tests/common/FileDialogPlayer.h"

#include "acquisition/AdvRecordingLocationDialog.h"
#include "acquisition/RecordingLocationBaseDialog.h"
#include "acquisition/RecordingLocationDialog.h"
#include "app/CFilePreviewDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Reports a missing control by name but still returns null, since the fatal ASSERT macros cannot
// be used in a function that returns a value. Callers use the pointer at once, so that message is
// the clue to a renamed control.
template <class T>
T* Control(const QWidget& dialog, const char* name)
{
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

RecordingLocationPtr DefaultLocation()
{
    RecordingLocationPtr location;
    RecordingLocation::MakeDefault("clip", location);
    return location;
}

// ---- choosing a location --------------------------------------------------------------------

TEST(ChooseRecordingLocationTest, APlainNameIsChosenInTheSaveDialogAndStaysPlain)
{
    QTemporaryDir dir;
    RecordingLocationPtr location = DefaultLocation();
    // The default location has the one-sequence flag set. Clearing it gives the later flag
    // comparison something to detect, should the choice bring the default back.
    location->SetOneSequenceFile(false);
    // The second round starts from the location chosen in the first, so a plain name has to lead
    // to the save dialog again. One name has an extension and one has none; both must end as the
    // bare base name.
    for (const char* chosen : {"first.seq", "second"}) {
        SCOPED_TRACE(chosen);
        QString proposed;
        bool plain = false;
        // The callback runs inside ChooseRecordingLocation and stores what it saw in the locals
        // above. The scope ends with each round, so the next round installs its own player.
        const ModalPlayerScope player(test::PlayFileDialog([&](QFileDialog& dialog) {
            plain = dynamic_cast<CFilePreviewDialog*>(&dialog) != nullptr;
            proposed = test::ProposedFileName(dialog);
            return QStringList{dir.filePath(QString::fromLatin1(chosen))};
        }));
        RecordingLocationPtr chosenLocation;
        ASSERT_TRUE(ChooseRecordingLocation(nullptr, *location, chosenLocation));
        // Also fails when no dialog was opened at all, because the flag starts as false.
        EXPECT_TRUE(plain);
        EXPECT_EQ(proposed.toStdString(),
                  QFileInfo(location->GetDefaultFileName().toQString()).fileName().toStdString());
        ASSERT_TRUE(chosenLocation);
        EXPECT_EQ(chosenLocation->GetFolder().toQString(), dir.path());
        SimplifiedNameBuilderTags tags;
        chosenLocation->ToSimplifiedTags(tags);
        EXPECT_EQ(tags.baseName.toQString(), QFileInfo(QString::fromLatin1(chosen)).completeBaseName());
        // Digits of -1 mean that the pattern has no counter; 0 would mean a counter without a
        // fixed width.
        EXPECT_EQ(tags.counterDigits, -1);
        EXPECT_EQ(chosenLocation->GetFlags(), location->GetFlags());
        location = chosenLocation;
    }
    // Cancel keeps the old location.
    const ModalPlayerScope cancel(test::PlayFileDialog([](QFileDialog&) { return QStringList(); }));
    RecordingLocationPtr none;
    EXPECT_FALSE(ChooseRecordingLocation(nullptr, *location, none));
    // On cancel the output pointer stays empty, so callers must go by the return value before
    // using it.
    EXPECT_FALSE(none);
}

TEST(ChooseRecordingLocationTest, ATaggedNameIsChosenInTheAdvancedDialog)
{
    const RecordingLocation location("/data", "rec_<date>_<counter:3>", 1);
    bool advanced = false;
    const ModalPlayerScope player(
        PlayDialog<AdvRecordingLocationDialog>([&](AdvRecordingLocationDialog& dialog) {
            advanced = true;
            dialog.show();
            // Only the base name is typed over. It contains no tag, so the naming style stays and
            // the date and counter tags follow the new name.
            Control<QLineEdit>(dialog, "378")->setText(QStringLiteral("other"));
            dialog.accept();
            // The player passes this on as the outcome of the modal run, so it must be read after
            // accept has set it.
            return dialog.result();
        }));
    RecordingLocationPtr chosen;
    ASSERT_TRUE(ChooseRecordingLocation(nullptr, location, chosen));
    EXPECT_TRUE(advanced);
    EXPECT_EQ(chosen->GetPattern().str(), "other_<date>_<counter:3>");
    EXPECT_EQ(chosen->GetFlags(), 1);
}

// ---- the advanced dialog --------------------------------------------------------------------

class AdvRecordingLocationDialogTest : public ::testing::Test
{
protected:
    // Opening again destroys the earlier dialog and its controls. The accessors below therefore
    // look a control up on every call, and a pointer kept from before a second Open must not be
    // used.
    void Open(const char* pattern)
    {
        m_dialog = std::make_unique<AdvRecordingLocationDialog>(RecordingLocation("/data/rec", pattern, 1));
        m_dialog->show();
    }
    QLineEdit* Name() const { return Control<QLineEdit>(*m_dialog, "378"); }
    // Styles 0 to 4 are the buttons named 730 to 734: counter; date and counter; date, hour and
    // counter; date and time; custom tags.
    QAbstractButton* Radio(int style) const
    {
        return Control<QRadioButton>(*m_dialog, QByteArray::number(730 + style).constData());
    }
    QCheckBox* FrameTag() const { return Control<QCheckBox>(*m_dialog, "735"); }
    QSpinBox* Digits() const { return Control<QSpinBox>(*m_dialog, "729"); }
    QComboBox* Tags() const { return Control<QComboBox>(*m_dialog, "788"); }
    // Asks for the location the dialog would deliver, which can differ from the typed text, for
    // example by an added counter.
    std::string Pattern() const { return m_dialog->GetLocation()->GetPattern().str(); }
    std::string Sample() const { return Control<QLineEdit>(*m_dialog, "468")->text().toStdString(); }

    std::unique_ptr<AdvRecordingLocationDialog> m_dialog;
};

// Date, hour and counter together are recognised as style 2, while the frame tag is a separate
// check box that combines with it. The pattern must come back unchanged when nothing is touched.
TEST_F(AdvRecordingLocationDialogTest, OpensOnTheSimpleFormOfThePattern)
{
    Open("rec_<frametag>_<date>_<hour>_<counter:5>");
    EXPECT_EQ(Control<QLineEdit>(*m_dialog, "376")->text(), QStringLiteral("/data/rec"));
    EXPECT_EQ(Name()->text(), QStringLiteral("rec"));
    EXPECT_TRUE(Radio(2)->isChecked());
    EXPECT_TRUE(FrameTag()->isChecked());
    EXPECT_EQ(Digits()->value(), 5);
    EXPECT_EQ(Digits()->maximum(), 16);
    EXPECT_FALSE(Digits()->isHidden());
    EXPECT_TRUE(Tags()->isHidden());
    EXPECT_EQ(Pattern(), "rec_<frametag>_<date>_<hour>_<counter:5>");
    // Only the two ends are compared, since the date and hour between them vary. The counter
    // sample starts at 1 and is padded to five digits.
    EXPECT_TRUE(Sample().starts_with("rec_FrameTag_"));
    EXPECT_TRUE(Sample().ends_with("_00001"));
}

TEST_F(AdvRecordingLocationDialogTest, TypingATagSwitchesToCustomTags)
{
    Open("rec_<counter>");
    // The box is ticked first so that the switch to custom tags has something to clear.
    FrameTag()->click();
    ASSERT_TRUE(FrameTag()->isChecked());
    Name()->setText(QStringLiteral("<date>/rec_<time>"));
    EXPECT_TRUE(Radio(4)->isChecked());
    EXPECT_FALSE(FrameTag()->isChecked());
    EXPECT_FALSE(FrameTag()->isEnabled());
    EXPECT_FALSE(Tags()->isHidden());
    EXPECT_TRUE(Digits()->isHidden());
    EXPECT_EQ(Pattern(), "<date>/rec_<time>");
    // Back to a counter: the name shows the pattern without tags.
    Radio(0)->click();
    // Dropping the tags from "<date>/rec_<time>" also drops the slash and underscore that joined
    // them, which leaves "rec".
    EXPECT_EQ(Name()->text(), QStringLiteral("rec"));
    EXPECT_EQ(Pattern(), "rec_<counter>");
    EXPECT_TRUE(FrameTag()->isEnabled());
}

TEST_F(AdvRecordingLocationDialogTest, DateStylesResetTheCounterDigits)
{
    for (const int style : {1, 2}) {
        SCOPED_TRACE(style);
        Open("rec_<counter:4>");
        Radio(style)->click();
        EXPECT_EQ(Digits()->value(), 0);
        EXPECT_EQ(Pattern(), style == 1 ? "rec_<date>_<counter>" : "rec_<date>_<hour>_<counter>");
    }
    // Style 3 has no counter, so the digits are hidden but keep their 4, unlike styles 1 and 2,
    // which set them to 0.
    Open("rec_<counter:4>");
    Radio(3)->click();
    EXPECT_EQ(Digits()->value(), 4);
    EXPECT_TRUE(Digits()->isHidden());
    EXPECT_EQ(Pattern(), "rec_<date>_<time>");
}

// "<date>_rec" would name every recording of a day alike, so a counter is appended to the
// delivered pattern. A pattern that already has one is left as it is, with its two digits.
TEST_F(AdvRecordingLocationDialogTest, ACustomPatternWithoutUniqueNamesGetsACounter)
{
    Open("rec_<counter>");
    Name()->setText(QStringLiteral("<date>_rec"));
    EXPECT_EQ(Pattern(), "<date>_rec_<counter>");
    Name()->setText(QStringLiteral("<date>_rec_<counter:2>"));
    EXPECT_EQ(Pattern(), "<date>_rec_<counter:2>");
}

TEST_F(AdvRecordingLocationDialogTest, TheTagListInsertsTagsAndListsTheProjectAfterALine)
{
    // This order of tags matches none of the simple styles, so the dialog opens on custom tags
    // with the tag list in use.
    Open("<date>_<time>_x");
    QComboBox* tags = Tags();
    ASSERT_GT(tags->count(), 3);
    EXPECT_EQ(tags->itemText(0), QStringLiteral("Select ..."));
    EXPECT_EQ(tags->itemText(tags->count() - 2), QStringLiteral("---"));
    EXPECT_EQ(tags->itemText(tags->count() - 1), QStringLiteral("<project> Project name"));
    // Tags go in at the cursor, so the position is fixed before one is picked.
    Name()->setCursorPosition(0);
    tags->setCurrentIndex(tags->count() - 1);
    // The list jumps back to its prompt. Qt signals only a changed index, so without this the same
    // tag could not be picked twice in a row.
    EXPECT_EQ(tags->currentIndex(), 0);
    EXPECT_EQ(Name()->text(), QStringLiteral("<project><date>_<time>_x"));
    EXPECT_EQ(Pattern(), "<project><date>_<time>_x");
    tags->setCurrentIndex(tags->count() - 2); // the line inserts nothing
    EXPECT_EQ(Name()->text(), QStringLiteral("<project><date>_<time>_x"));
}

// ---- the location dialogs -------------------------------------------------------------------

TEST(RecordingLocationDialogTest, FramesSeparatelyFollowTheOneSequenceFlag)
{
    // The box is the inverse of the flag: with flags 0 it starts ticked and the click sets the
    // flag, with flags 1 it starts clear and the click removes it.
    for (const int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        RecordingLocationDialog dialog(RecordingLocation("/data", "rec_<counter>", flags));
        dialog.show();
        QCheckBox* separately = Control<QCheckBox>(dialog, "459");
        EXPECT_EQ(separately->isChecked(), flags == 0);
        separately->click();
        EXPECT_EQ(dialog.GetLocation()->HasFlag(RecordingLocation::FlagOneSequenceFile), flags == 0);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Sequence"));
    }
    // With this second argument the dialog takes another title and hides the choice of separate
    // frames.
    RecordingLocationDialog trend(RecordingLocation("/data", "rec", 0), 420);
    trend.show();
    EXPECT_TRUE(Control<QCheckBox>(trend, "459")->isHidden());
    EXPECT_EQ(trend.windowTitle(), QStringLiteral("Trend Recording"));
}

TEST(RecordingLocationDialogTest, TheAdvancedButtonTakesTheAdvancedDialogsLocation)
{
    RecordingLocationDialog dialog(RecordingLocation("/data", "rec_<counter>", 1));
    dialog.show();
    // The name field shows a sample, not the pattern: "<counter>" appears as 1, and later
    // "<counter:3>" as 001.
    EXPECT_EQ(Control<QLineEdit>(dialog, "418")->text(), QStringLiteral("rec_1"));
    {
        // The block ends this player before the cancelling one is installed.
        const ModalPlayerScope player(
            PlayDialog<AdvRecordingLocationDialog>([](AdvRecordingLocationDialog& adv) {
                adv.show();
                Control<QLineEdit>(adv, "376")->setText(QStringLiteral("/other"));
                Control<QSpinBox>(adv, "729")->setValue(3);
                adv.accept();
                return adv.result();
            }));
        // The click returns only after the advanced dialog has closed, so the new location can be
        // checked right away.
        Control<QAbstractButton>(dialog, "470")->click();
    }
    EXPECT_EQ(dialog.GetLocation()->GetPathPattern().str(), "/other/rec_<counter:3>");
    EXPECT_EQ(Control<QLineEdit>(dialog, "417")->text(), QStringLiteral("/other"));
    EXPECT_EQ(Control<QLineEdit>(dialog, "418")->text(), QStringLiteral("rec_001"));
    {
        const ModalPlayerScope cancel(PlayDialog<AdvRecordingLocationDialog>(
            [](AdvRecordingLocationDialog&) { return int(QDialog::Rejected); }));
        Control<QAbstractButton>(dialog, "470")->click();
    }
    // The rejected dialog must leave the location accepted earlier in place.
    EXPECT_EQ(dialog.GetLocation()->GetPathPattern().str(), "/other/rec_<counter:3>");
    dialog.EnableLocationControls(false);
    // The names belong to controls of different classes, so they are looked up as plain widgets.
    for (const char* name : {"417", "418", "469", "470"})
        EXPECT_FALSE(Control<QWidget>(dialog, name)->isEnabled()) << name;
}

} // namespace
} // namespace tessaro
