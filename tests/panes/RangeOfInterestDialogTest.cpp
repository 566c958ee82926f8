// The image command "Range of Interest ...": its dialog sets the document's range (low limit,
// high limit, both or none), refuses values that are not numbers or limits in the wrong order,
// and a single limit survives the analysis collection.
#include "panes/RangeOfInterestDialog.h"

#include "PanesTestSupport.h"
#include "app/CommandIds.h"
#include "document/CCollection.h"
#include "document/ThermoCommandTarget.h"
#include "document/ThermoDocRangeOI.h"
#include "document/ThermoViewTestSupport.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ModalRunner.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Works through the frame's command routing, not on a dialog built by the test: Run plays the
// entries into the modal dialog while the command is executing, and Range then reads back what the
// document holds. The two are kept apart so that a case can also check the range after a refusal.
class RangeOfInterestDialogTest : public test::ImageWindowFixture
{
protected:
    // Runs the command with the user's entries: each limit on with its text, or off (null).
    bool Run(const char* low, const char* high)
    {
        // Stays false if the dialog never opens, so a command that shows nothing counts as not
        // accepted.
        bool accepted = false;
        // The player has to be in place before the command is sent, because the dialog opens, gets
        // its entries and ends inside OnCmdMsg.
        const ModalPlayerScope player(PlayDialog<RangeOfInterestDialog>([&](RangeOfInterestDialog& dialog) {
            const std::pair<const char*, const char*> rows[] = {{"Low", low}, {"High", high}};
            for (const auto& [name, text] : rows) {
                // The widgets are looked up by object name: the low row needs a check box
                // "LowLimit" and an edit "LowValue". Renaming them in the dialog breaks this
                // lookup.
                dialog.findChild<QCheckBox*>(QString::fromLatin1(name) + "Limit")
                    ->setChecked(text != nullptr);
                if (text)
                    dialog.findChild<QLineEdit*>(QString::fromLatin1(name) + "Value")->setText(text);
            }
            // accept() checks the entries and may refuse them, so the outcome is read from
            // result() afterwards.
            dialog.accept();
            accepted = dialog.result() == QDialog::Accepted;
            return dialog.result();
        }));
        // True means the command was handled, which holds for refused entries too; whether they
        // were taken is told by the return value.
        EXPECT_TRUE(m_frame->OnCmdMsg(ID_RANGE_OF_INTEREST, CN_COMMAND, nullptr));
        return accepted;
    }
    // Returns the limits in force as PixelMaskRangeOI bits, 0 for none, and fills in both ends.
    int Range(double& low, double& high)
    {
        return ThermoDocRangeOI::Of(*m_document)->GetRange(m_document->GetThermo(), low, high);
    }
};

TEST_F(RangeOfInterestDialogTest, TheCommandSetsTheDocumentsRange)
{
    OpenImage();
    CmdUI ui(ID_RANGE_OF_INTEREST);
    ASSERT_TRUE(m_frame->OnCmdMsg(ID_RANGE_OF_INTEREST, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(true));
    struct Case
    {
        const char* low;
        const char* high;
        int limits;
        double expectLow, expectHigh;
    };
    // A single limit comes back at both ends: "30" alone gives low = high = 30, and just the
    // returned bit tells which side it restricts. With no limit the ends are inverted, 0 and -1.
    const Case cases[] = {
        {"30", nullptr, PixelMaskRangeOI::LimitLow, 30.0, 30.0},
        {nullptr, "45.5", PixelMaskRangeOI::LimitHigh, 45.5, 45.5},
        {"25", "40", PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh, 25.0, 40.0},
        {nullptr, nullptr, 0, 0.0, -1.0},
    };
    // The cases share one document, so each replaces the range of the one before; the last must
    // clear both limits left by "25" and "40".
    for (const Case& c : cases) {
        // Cleared for each case, so that the flag found set below comes from this run.
        m_document->SetModifiedFlag(false);
        ASSERT_TRUE(Run(c.low, c.high));
        double low = 0.0;
        double high = 0.0;
        EXPECT_EQ(Range(low, high), c.limits);
        EXPECT_NEAR(low, c.expectLow, 1e-9);
        EXPECT_NEAR(high, c.expectHigh, 1e-9);
        EXPECT_EQ(ThermoDocRangeOI::Of(*m_document)->IsUnrestricted(), c.limits == 0);
        EXPECT_TRUE(m_document->IsModified());
    }
}

TEST_F(RangeOfInterestDialogTest, ASingleLimitIsKeptByTheCollection)
{
    OpenImage();
    ASSERT_TRUE(Run(nullptr, "35"));
    CStreamMemory stream;
    ASSERT_TRUE(m_document->GetCollection().SaveStream(stream));
    // Drops the live range, so the 35 found at the end can only have come from the stream.
    ThermoDocRangeOI::Of(*m_document)->Reset();
    CStreamMemory input(stream.GetData());
    CString root;
    // The root key stands in front of the collection's data and has to be read before LoadStream
    // takes over.
    ASSERT_TRUE(input.ReadKey(root));
    ASSERT_TRUE(m_document->GetCollection().LoadStream(input));
    double low = 0.0;
    double high = 0.0;
    EXPECT_EQ(Range(low, high), PixelMaskRangeOI::LimitHigh);
    EXPECT_NEAR(high, 35.0, 1e-9);
}

TEST_F(RangeOfInterestDialogTest, BadEntriesAreRefusedAndTheRangeStays)
{
    OpenImage();
    // A valid range first, so that a refusal has something to leave untouched.
    ASSERT_TRUE(Run("20", "30"));
    // Not a number, low above high, and equal limits: 25 to 25 is refused as well, so low must be
    // strictly below high.
    for (const auto& [low, high] : {std::pair{"warm", "30"}, std::pair{"30", "20"}, std::pair{"25", "25"}}) {
        test::NextMessageBox box;
        EXPECT_FALSE(Run(low, high)) << low << " " << high;
        EXPECT_TRUE(box.seen);
        double a = 0.0;
        double b = 0.0;
        // 3 is both limit bits together.
        EXPECT_EQ(Range(a, b), 3);
        EXPECT_NEAR(a, 20.0, 1e-9);
        EXPECT_NEAR(b, 30.0, 1e-9);
    }
}

TEST(ImageCommandTest, ACommandIsRegisteredOnce)
{
    const ThermoCommandTarget::ImageCommand command{[](ThermoView&, ThermoDoc*) {}, {}};
    EXPECT_FALSE(ThermoCommandTarget::AddImageCommand(ID_RANGE_OF_INTEREST, command)); // taken
    EXPECT_FALSE(ThermoCommandTarget::AddImageCommand(ID_ALARM_RANGE, {}));            // nothing to run
}

// The panes and the object commands below them enter the image commands that live above the
// document; the view answers exactly these through the registry.
TEST(ImageCommandTest, TheRegistryHoldsThePanesAndObjectImageCommands)
{
    // The comparison below is exact, so registering another image command means adding its id
    // here.
    std::vector<CommandId> expected = {ID_RANGE_OF_INTEREST,   ID_LOAD_EMISSIVITY_MAP, ID_DELETE_SELECTION,
                                       ID_DELETE_ALL_OBJECTS,  ID_DELETE_SPOTS,        ID_DELETE_LINES,
                                       ID_DELETE_AREAS,        ID_DELETE_RULERS,       ID_DELETE_MEASURES,
                                       ID_DELETE_DRAW_OBJECTS};
    // The registry returns its ids in ascending order, while the list above is written for
    // reading.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ThermoCommandTarget::GetImageCommandIds(), expected);
}

} // namespace
} // namespace tessaro
