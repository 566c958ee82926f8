// The document's range of interest: its isotherms in the palette, and its record in the analysis
// collection (written only when it restricts, cleared by a collection without one).
#include "ThermoDocTestSupport.h"

#include "common/TestImages.h"
#include "document/CCollection.h"
#include "document/ImageRangeOI.h"
#include "document/ImageSequence.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocRangeOI.h"
#include "platform/dravune/CStreamMemory.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Each test gets its own fixture object, so a range set in one test can't reach the next. A fatal
// failure in SetUp keeps the test body from running.
class ImageRangeOITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temperature depends on the column alone: 20.0 at x = 0 up to 27.0 at x = 7. Limits
        // of 22 and 24 therefore cut inside the picture.
        CPreloadImageList frames{
            test::InMemoryFrame("a", test::TemperatureImage(8, 4, [](int x, int) { return 20.0 + x; }))};
        ASSERT_TRUE(m_document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) &&
                    m_document.SelectFrameNoLeave(0));
    }
    ImageRangeOI& Range() { return *ThermoDocRangeOI::Of(m_document); }
    // Asks the palette, not the range object, so it proves that a change of range got through to
    // the display side. The isotherm filled in is dropped; only its presence counts.
    bool HasIsotherm(int index)
    {
        NorvalyPaletteDefinition::Isotherm isotherm;
        return m_document.GetSequencePalScaleFrontEnd().GetPalScale().GetPaletteDefinition().GetIsotherm(
            index, isotherm);
    }
    QByteArray Saved()
    {
        CStreamMemory stream;
        EXPECT_TRUE(m_document.GetCollection().SaveStream(stream));
        return stream.GetData();
    }
    // The root key is taken off the stream first, so LoadStream starts behind it.
    void Load(const QByteArray& data)
    {
        CStreamMemory input(data);
        CString root;
        ASSERT_TRUE(input.ReadKey(root));
        ASSERT_TRUE(m_document.GetCollection().LoadStream(input));
    }

    ThermoDoc m_document;
};

TEST_F(ImageRangeOITest, TheLimitsShowAsIsothermsTwoAndFive)
{
    EXPECT_TRUE(Range().IsUnrestricted());
    // The low value of 0.0 is passed without its flag, so it must not produce an isotherm.
    Range().SetRange(m_document.GetThermo(), PixelMaskRangeOI::LimitHigh, 0.0, 24.0, false);
    EXPECT_FALSE(HasIsotherm(ImageRangeOI::LowIsotherm));
    EXPECT_TRUE(HasIsotherm(ImageRangeOI::HighIsotherm));
    Range().SetRange(m_document.GetThermo(), 3, 22.0, 24.0, false);
    EXPECT_TRUE(HasIsotherm(ImageRangeOI::LowIsotherm));
    Range().Reset();
    EXPECT_FALSE(HasIsotherm(ImageRangeOI::LowIsotherm));
    EXPECT_FALSE(HasIsotherm(ImageRangeOI::HighIsotherm));
}

TEST_F(ImageRangeOITest, TheCollectionKeepsARestrictingRangeOnly)
{
    EXPECT_EQ(Saved().indexOf("range_oi"), -1);
    Range().SetRange(m_document.GetThermo(), 3, 22.0, 24.0, false);
    const QByteArray withRange = Saved();
    EXPECT_NE(withRange.indexOf("pixel_mask_image_roi"), -1);
    // Emptied before loading, so the values checked below can only come from the stream.
    Range().Reset();
    Load(withRange);
    double low = 0.0;
    double high = 0.0;
    // GetRange returns the limit flags and fills in both values; 3 has both limits on.
    EXPECT_EQ(Range().GetRange(m_document.GetThermo(), low, high), 3);
    EXPECT_DOUBLE_EQ(low, 22.0);
    EXPECT_DOUBLE_EQ(high, 24.0);
    EXPECT_TRUE(HasIsotherm(ImageRangeOI::HighIsotherm));

    // A collection without a range clears the range left from before.
    Range().Reset();
    const QByteArray without = Saved();
    Range().SetRange(m_document.GetThermo(), 3, 22.0, 24.0, false);
    Load(without);
    EXPECT_TRUE(Range().IsUnrestricted());
    EXPECT_FALSE(HasIsotherm(ImageRangeOI::LowIsotherm));
}

} // namespace
} // namespace tessaro
