// Aggregating the document's sequence: the kind's check, then a run over the frames of the sample
// sequence file.
#include "modes/SequenceAggregation.h"
#include "common/TestData.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "modes/CSqAggregateAverage.h"
#include "modes/CSqAggregateMax.h"
#include "modes/CSqAggregateMedian.h"
#include "modes/CSqAggregateMin.h"
#include "modes/CSqAggregateThinOut.h"
#include "modes/SqAggregateResolutionEnhance.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CPreSequenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaro {
namespace {

// Puts the sample sequence into a document, so the tests take their frames from there as the
// application does, and not from a list built by hand.
class SequenceAggregationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPreloadImageList frames;
        for (const auto& frame :
             CNorvalySqManager::OpenFrames(CString(test::SamplePath("heating-process.irs"))))
            frames.push_back(CPreloadImagePtr(frame));
        // The median needs at least three frames; with fewer its test would fail for a reason that
        // has nothing to do with the pixels.
        ASSERT_GE(frames.size(), 3u);
        ASSERT_TRUE(m_document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    }
    std::vector<CPreloadImagePtr> Frames() const
    {
        return CSqAggregate::FramesOf(m_document.GetImageSequence());
    }
    // Runs one kind and hands back its thermo, or null after a failure. The check on the message
    // does not stop the test, so callers must test the pointer.
    CThermoPtr Aggregate(const CSqAggregate::ClassInfo& info)
    {
        CString message;
        const CPreloadImagePtr result = SequenceAggregation::Aggregate(Frames(), info, nullptr, 10, &message);
        EXPECT_TRUE(message.IsEmpty()) << message.toQString().toStdString();
        return result ? result->GetThermo() : nullptr;
    }
    ThermoDoc m_document;
};

TEST_F(SequenceAggregationTest, SampleSequenceAggregatesKeepTheirOrderPerPixel)
{
    const CThermoPtr first = Aggregate(CSqAggregateThinOut::GetClassInfo());
    const CThermoPtr minimum = Aggregate(CSqAggregateMin::GetClassInfo());
    const CThermoPtr maximum = Aggregate(CSqAggregateMax::GetClassInfo());
    const CThermoPtr average = Aggregate(CSqAggregateAverage::GetClassInfo());
    const CThermoPtr median = Aggregate(CSqAggregateMedian::GetClassInfo());
    ASSERT_TRUE(first && minimum && maximum && average && median);
    const CThermoPtr frame0 = m_document.GetImageSequence().GetImage(0)->GetThermo();
    // The sizes have to agree first, because std::equal reads that many counts from both buffers.
    ASSERT_EQ(first->PixelCount(), frame0->PixelCount());
    EXPECT_TRUE(std::equal(first->RawData(), first->RawData() + first->PixelCount(), frame0->RawData()));
    const CThermo& low = *minimum;
    const CThermo& high = *maximum;
    const CThermo& mean = *average;
    const CThermo& middle = *median;
    ASSERT_TRUE(low.HasRawData());
    bool spread = false;
    for (qint64 p = 0; p < low.PixelCount(); ++p) {
        // The mean's counts are truncated, but the bound still holds: the minimum is a whole
        // number, so cutting off a fraction cannot take the mean below it.
        ASSERT_LE(low.RawData()[p], mean.RawData()[p]) << p;
        ASSERT_LE(mean.RawData()[p], high.RawData()[p]) << p;
        ASSERT_LE(low.RawData()[p], middle.RawData()[p]) << p;
        ASSERT_LE(middle.RawData()[p], high.RawData()[p]) << p;
        // One pixel that differs between the extremes is enough. Without this, identical frames
        // would satisfy all four comparisons above.
        spread = spread || low.RawData()[p] < high.RawData()[p];
    }
    EXPECT_TRUE(spread) << "the sample heats up";
}

TEST_F(SequenceAggregationTest, TheKindsCheckRefusesBeforeAnyRun)
{
    CString message;
    // Calling the aggregate class directly would interleave frames without phases. Going through
    // SequenceAggregation, the kind's check comes first, and its message is what the caller gets.
    EXPECT_FALSE(SequenceAggregation::Aggregate(Frames(), SqAggregateResolutionEnhance::GetClassInfo(),
                                                nullptr, 1, &message));
    EXPECT_EQ(message.toQString(),
              "This sequence does not have resolution enhancement data. (RE microscan).");
}

} // namespace
} // namespace tessaro
