/*
 * Checks resolution enhancement, where at least four low-resolution frames of one recording are
 * merged into an image of twice the width and height. MicroscanFrame builds raw frames with the
 * series and phase marks that decide where their pixels go. Frames wraps them for an
 * ImageSequence, which the tests of Check need, while Preloaded wraps them for a direct call of
 * Aggregate. Expected pixel lists are written row by row over the finer grid, so a value tells
 * which frame and pixel it came from. The last test calls the enhancer itself, with no aggregate
 * around it.
 */
#include "SqAggregateTestSupport.h"

#include "common/QtPrinters.h"
#include "document/ImageSequence.h"
#include "modes/SqAggregateResolutionEnhance.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvalyp/ZelmoraResolutionEnhancer.h"
#include "platform/norvalyp/ZelmoraSequenceResolutionEnhancer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using ::testing::ElementsAre;

// A 2 x 1 raw frame of the series with the phase (-1: no phase), both pixels `base` + x.
CThermoPtr MicroscanFrame(std::uint64_t series, int phase, int base, int width = 2, int height = 1)
{
    // The value also grows by 10 per row: base 10 at 2 x 2 gives 10, 11, 20, 21.
    CThermoPtr thermo =
        test::RawImage(width, height, [base](int x, int y) { return std::uint16_t(base + x + 10 * y); });
    // Series 0 stands for a frame without the mark, so no test frame can carry a literal 0 as its
    // series.
    if (series != 0)
        thermo->SetMetadataValue(ZelmoraResolutionEnhancer::SeriesKey(), QString::number(series));
    // Phase 0 is a real phase, which is why a negative number has to mean "no mark" here.
    if (phase >= 0)
        thermo->SetMetadataValue(ZelmoraResolutionEnhancer::PhaseKey(), QString::number(phase));
    return thermo;
}

CPreloadImageList Frames(const std::vector<CThermoPtr>& thermos)
{
    CPreloadImageList frames;
    // Frames are named after their position ("0", "1", ...). The temporary QByteArray lives to the
    // end of the statement, so the name pointer is valid during the call but not beyond it.
    for (std::size_t i = 0; i < thermos.size(); ++i)
        frames.push_back(test::InMemoryFrame(QByteArray::number(qulonglong(i)).constData(), thermos[i]));
    return frames;
}

// One sequence with the verdict and the exact text Check has to give; the text stays empty when
// the sequence is suitable.
struct CheckCase
{
    const char* name;
    std::vector<CThermoPtr> frames;
    bool suitable;
    QString message;
};

TEST(ResolutionEnhance, CheckTellsWhyASequenceCannotBeEnhanced)
{
    const QString noData = "This sequence does not have resolution enhancement data. (RE microscan).";
    // The three rows after the good one each spoil it in a single way: a frame dropped, frame 3
    // from series 8, frame 2 without a series. In the last row a phase mark on the fifth frame
    // does not make up for its lack in the first four.
    const std::vector<CheckCase> cases = {
        {"four phases",
         {MicroscanFrame(7, 0, 0), MicroscanFrame(7, 1, 0), MicroscanFrame(7, 2, 0), MicroscanFrame(7, 3, 0)},
         true,
         ""},
        {"three frames",
         {MicroscanFrame(7, 0, 0), MicroscanFrame(7, 1, 0), MicroscanFrame(7, 2, 0)},
         false,
         "There are not enough images in the sequence."},
        {"two recordings",
         {MicroscanFrame(7, 0, 0), MicroscanFrame(7, 1, 0), MicroscanFrame(8, 2, 0), MicroscanFrame(7, 3, 0)},
         false,
         "Resolution of this sequence cannot be enhanced."},
        {"a frame of no recording",
         {MicroscanFrame(7, 0, 0), MicroscanFrame(0, 1, 0), MicroscanFrame(7, 2, 0), MicroscanFrame(7, 3, 0)},
         false,
         noData},
        {"no phases in the first four",
         {MicroscanFrame(7, -1, 0), MicroscanFrame(7, -1, 0), MicroscanFrame(7, -1, 0),
          MicroscanFrame(7, -1, 0), MicroscanFrame(7, 0, 0)},
         false,
         noData},
    };
    for (const CheckCase& c : cases) {
        // A new sequence per case keeps the frames of one case from being counted in the next.
        ImageSequence sequence;
        ASSERT_TRUE(sequence.AppendImages(Frames(c.frames), WorkflowKindSequence)) << c.name;
        CString message;
        EXPECT_EQ(SqAggregateResolutionEnhance::GetClassInfo().Create()->Check(sequence, &message),
                  c.suitable)
            << c.name;
        EXPECT_EQ(message.toQString(), c.message) << c.name;
    }
}

TEST(ResolutionEnhance, CompoundFramesFailTheCheck)
{
    CThermoPtr compound = MicroscanFrame(7, 0, 0);
    // The flag is added to the ones already set, so nothing else about the frame changes. The
    // frame also repeats phase 0, leaving phase 1 out, yet the compound flag is what the message
    // must report.
    compound->SetFlags2(compound->GetFlags2() | CThermo::Flag2Compound);
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(
        Frames({MicroscanFrame(7, 0, 0), compound, MicroscanFrame(7, 2, 0), MicroscanFrame(7, 3, 0)}),
        WorkflowKindSequence));
    CString message;
    EXPECT_FALSE(SqAggregateResolutionEnhance::GetClassInfo().Create()->Check(sequence, &message));
    EXPECT_EQ(message.toQString(), "Compound images cannot be aggregated.");
}

// Keeps the order of the thermos, which matters when frames without phases are placed by their
// position.
std::vector<CPreloadImagePtr> Preloaded(const std::vector<CThermoPtr>& thermos)
{
    std::vector<CPreloadImagePtr> frames;
    for (const CThermoPtr& thermo : thermos)
        frames.push_back(CPreloadImagePtr(CPreMemoryImage::Create(thermo)));
    return frames;
}

TEST(ResolutionEnhance, EachPhaseLandsOnItsCornerOfTheFinerGridAndRepeatsAreAveraged)
{
    // Phases 0..3 with values 100.., 200.., 300.., 400..; phase 0 twice (100 and 110: mean 105).
    const std::vector<CThermoPtr> thermos = {MicroscanFrame(7, 0, 100), MicroscanFrame(7, 1, 200),
                                             MicroscanFrame(7, 2, 300), MicroscanFrame(7, 3, 400),
                                             MicroscanFrame(7, 0, 110)};
    const CRefcountPtr<CPreloadImage> result =
        SqAggregateResolutionEnhance::GetClassInfo().Create()->Aggregate(Preloaded(thermos), nullptr, 1);
    ASSERT_TRUE(result);
    const CThermoPtr thermo = result->GetThermo();
    ASSERT_EQ(thermo->GetWidth(), 4);
    ASSERT_EQ(thermo->GetHeight(), 2);
    // Phase 0 goes to the top left of each 2 x 2 cell, 1 to the top right, 2 to the bottom left
    // and 3 to the bottom right. The second pixel of phase 0 is the mean of 101 and 111, hence
    // 106.
    EXPECT_THAT(test::ValuesOf(*thermo), ElementsAre(105, 200, 106, 201, 300, 400, 301, 401));
    // The sources all carry both marks, so they must not reach the result along with other
    // metadata.
    EXPECT_FALSE(ZelmoraResolutionEnhancer::IsWithMicroscan(*thermo)) << "the result is no microscan frame";
}

TEST(ResolutionEnhance, WithoutEveryPhaseTheFirstFourFramesAreInterleaved)
{
    // No phase marks: the enhancer declines, frame k fills row k / 2, column k % 2 of each cell.
    const std::vector<CThermoPtr> thermos = {MicroscanFrame(7, -1, 10, 2, 2), MicroscanFrame(7, -1, 20, 2, 2),
                                             MicroscanFrame(7, -1, 30, 2, 2), MicroscanFrame(7, -1, 40, 2, 2),
                                             MicroscanFrame(7, -1, 50, 2, 2)};
    const CRefcountPtr<CPreloadImage> result =
        SqAggregateResolutionEnhance::GetClassInfo().Create()->Aggregate(Preloaded(thermos), nullptr, 1);
    ASSERT_TRUE(result);
    // Row 2 takes the second rows of frames 0 and 1 (20, 21 and 30, 31). The closing 50 and 51 are
    // frame 3's second row, 40 + 10 and 41 + 10, not the fifth frame, which stays unused.
    EXPECT_THAT(test::ValuesOf(*result->GetThermo()),
                ElementsAre(10, 20, 11, 21, 30, 40, 31, 41, 20, 30, 21, 31, 40, 50, 41, 51));
}

TEST(ResolutionEnhance, FewerThanFourReadableFramesFailWithAMessage)
{
    test::OnDemandFrame::Counters counters;
    std::vector<CPreloadImagePtr> frames =
        Preloaded({MicroscanFrame(7, -1, 0), MicroscanFrame(7, -1, 0), MicroscanFrame(7, -1, 0)});
    // The list has four entries but the last one yields no thermo, so the limit applies to frames
    // that can be read and not to the length of the list.
    frames.push_back(CPreloadImagePtr(test::OnDemandFrame::Create(nullptr, counters)));
    CString message;
    EXPECT_FALSE(
        SqAggregateResolutionEnhance::GetClassInfo().Create()->Aggregate(frames, nullptr, 1, &message));
    EXPECT_EQ(message.toQString(), "There are not enough images in the sequence.");
}

TEST(ResolutionEnhance, A320By240RecordingYieldsA640By480Image)
{
    std::vector<CThermoPtr> thermos;
    // The largest value is 4000 + 319 + 2390 = 6709, which fits the 16-bit counts.
    for (int phase = 0; phase < 4; ++phase)
        thermos.push_back(MicroscanFrame(99, phase, 1000 * (phase + 1), 320, 240));
    const CRefcountPtr<CPreloadImage> result =
        SqAggregateResolutionEnhance::GetClassInfo().Create()->Aggregate(Preloaded(thermos), nullptr, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetThermo()->GetWidth(), 640);
    EXPECT_EQ(result->GetThermo()->GetHeight(), 480);
}

TEST(ResolutionEnhance, EnhancerLeavesOutNoValueSourcePixels)
{
    std::vector<CThermoPtr> thermos;
    for (int phase = 0; phase < 4; ++phase) {
        // Sources of one pixel make the index in the 2 x 2 result equal to the phase; only phase 1
        // has no value.
        CThermoPtr thermo = test::SourceRow({phase == 1 ? test::NaN : float(phase)});
        ZelmoraResolutionEnhancer::SetMicroscan(*thermo, 5, phase);
        thermos.push_back(thermo);
    }
    // The caller provides the target, already twice as wide and high as a source.
    CThermoPtr result = CThermo::Create(2, 2, CThermo::TypeTemperature);
    ZelmoraSequenceResolutionEnhancer enhancer;
    ASSERT_TRUE(enhancer.CalculateRE(thermos, *result));
    const std::vector<float> values = test::ValuesOf(*result);
    EXPECT_EQ(values[0], 0.0f);
    // NaN compares unequal even to itself, so it needs isnan. The gap stays a gap and is not
    // filled from its neighbours.
    EXPECT_TRUE(std::isnan(values[1]));
    EXPECT_EQ(values[2], 2.0f);
    EXPECT_EQ(values[3], 3.0f);
}

} // namespace
} // namespace tessaro
