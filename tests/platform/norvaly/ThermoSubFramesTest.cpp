// Super-frame images: the raw signal combined from the selected sub-frames, the selection in
// unsigned arithmetic up to 32 sub-frames, and sub-frames kept by the program's own files.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/norvaly/ThermoRecord.h"

#include "common/TestData.h"
#include "common/TestImages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

// The list holds one count per pixel and must match the pixel count of the image, otherwise
// SetSubFrames refuses it.
ThermoSubFrame SubFrame(double time, std::vector<std::uint16_t> counts)
{
    ThermoSubFrame subFrame;
    subFrame.timeMicroseconds = time;
    subFrame.raw.Adopt(std::move(counts));
    return subFrame;
}

// A 3 x 1 image of three sub-frames (counts of about 30 °C); the third pixel is saturated in the
// second sub-frame.
CThermoPtr ThreeSubFrames(std::uint32_t mask)
{
    CThermoPtr image = CThermo::Create(3, 1);
    image->SetSubFrames({SubFrame(0, {9100, 9200, 9300}), SubFrame(250, {9110, 9201, 0xFFFF}),
                         SubFrame(500, {9130, 9202, 9330})},
                        mask);
    return image;
}

std::vector<std::uint16_t> Raw(const CThermo& image)
{
    return std::vector<std::uint16_t>(image.RawData(), image.RawData() + image.PixelCount());
}

TEST(ThermoSubFrames, TheSelectedSubFramesAreCombinedPerPixel)
{
    struct Case
    {
        std::uint32_t mask;
        std::vector<std::uint16_t> raw;
    };
    // Each pixel is the rounded mean of its selected counts that are not 0xFFFF. For mask 0 the
    // first is (9100 + 9110 + 9130) / 3 = 9113.3, so 9113, and the third is (9300 + 9330) / 2 =
    // 9315. Mask 0b110 gives 9201.5 for the second, rounded up to 9202. Bits beyond the existing
    // sub-frames are ignored, and if none remains, all sub-frames are used.
    const Case cases[] = {
        {0, {9113, 9201, 9315}},          // all: means, the saturated count left out
        {0b001, {9100, 9200, 9300}},      // one sub-frame alone
        {0b010, {9110, 9201, 0xFFFF}},    // only saturated counts: saturated
        {0b011, {9105, 9201, 9300}},      // 9200.5 rounds up
        {0b110, {9120, 9202, 9330}},      //
        {0b1000, {9113, 9201, 9315}},     // no existing sub-frame selected: all
        {0xFFFFFFFF, {9113, 9201, 9315}}, // every bit
    };
    for (const Case& c : cases) {
        CThermoPtr image = ThreeSubFrames(c.mask);
        EXPECT_EQ(Raw(*image), c.raw) << "mask " << c.mask;
        // The mask is kept as it was set, even when it falls back to all sub-frames or has bits
        // beyond them.
        EXPECT_EQ(image->GetSubFrameMask(), c.mask);
    }
}

TEST(ThermoSubFrames, ChangingTheMaskRecomputesTheValuesAndLeavesCopiesAlone)
{
    CThermoPtr image = ThreeSubFrames(0);
    // The temperatures have to exist before the mask changes, so that the test can see them
    // recomputed and not merely computed for the first time.
    image->AllocTemps(false, true);
    // Taken while the mask is still 0, so the copy must keep the means of all three sub-frames
    // after the image changes.
    CThermoPtr copy = image->Clone(false, false);
    const double before = image->GetResultArray()[0];
    image->SetSubFrameMask(0b100);
    EXPECT_EQ(Raw(*image), (std::vector<std::uint16_t>{9130, 9202, 9330}));
    // The first pixel rises from the mean 9113 to 9130, and a higher count is a higher
    // temperature.
    EXPECT_GT(image->GetResultArray()[0], before);
    // The array holds temperatures rounded to a pixel value, so the exact one is rounded the same
    // way before comparing.
    EXPECT_EQ(image->GetResultArray()[0], ToPixel(image->T(0, 0)));
    EXPECT_EQ(Raw(*copy), (std::vector<std::uint16_t>{9113, 9201, 9315}));
    EXPECT_EQ(copy->GetSubFrameCount(), 3);
    EXPECT_EQ(copy->GetSubFrameTimes(), (std::vector<double>{0, 250, 500}));
}

TEST(ThermoSubFrames, APlainImageCountsAsOneSubFrame)
{
    CThermoPtr image = CThermo::Create(3, 1);
    EXPECT_EQ(image->GetSubFrameCount(), 1);
    EXPECT_FALSE(image->HasSubFrames());
    EXPECT_TRUE(image->GetSubFrameTimes().empty());
    image->SetSubFrameMask(2); // nothing to combine: the signal stays
    EXPECT_EQ(Raw(*image), (std::vector<std::uint16_t>{0, 0, 0}));
}

TEST(ThermoSubFrames, TheMaskOfAllSubFramesIsSafeUpToThirtyTwo)
{
    // The mask for n is the lowest n bits, for example 4 gives 15. Shifting a 32-bit value by 32
    // is undefined in C++, so counts from 32 on can't use the plain shift; 40 gives all 32 bits,
    // as 32 does.
    const std::pair<int, std::uint32_t> cases[] = {{0, 0u},           {1, 1u},           {4, 15u},
                                                   {31, 0x7FFFFFFFu}, {32, 0xFFFFFFFFu}, {40, 0xFFFFFFFFu}};
    for (const auto& [count, mask] : cases)
        EXPECT_EQ(CThermo::AllSubFramesMask(count), mask) << count;
}

TEST(ThermoSubFrames, SubFramesThatDoNotFitTheImageAreRefused)
{
    CThermoPtr image = CThermo::Create(3, 1);
    // The first sub-frame fits and the second is one count short, so checking only the first would
    // not be enough.
    EXPECT_THROW(image->SetSubFrames({SubFrame(0, {1, 2, 3}), SubFrame(0, {1, 2})}), CException);
    std::vector<ThermoSubFrame> tooMany;
    for (int i = 0; i < CThermo::MaxSubFrames + 1; ++i)
        tooMany.push_back(SubFrame(i, {1, 2, 3}));
    EXPECT_THROW(image->SetSubFrames(std::move(tooMany)), CException);
    // Counts and sizes fit here, so the refusal comes from the image type alone: sub-frames
    // combine into a raw signal, which a temperature image is not made from.
    CThermoPtr temperatures = CThermo::Create(3, 1, CThermo::TypeTemperature);
    EXPECT_THROW(temperatures->SetSubFrames({SubFrame(0, {1, 2, 3}), SubFrame(0, {1, 2, 3})}), CException);
    // The refused calls must leave nothing behind, not even the sub-frame that fitted.
    EXPECT_FALSE(image->HasSubFrames());
}

TEST(ThermoSubFrames, ThirtyTwoSubFramesAreCombinedAndSelectedByTheTopBit)
{
    CThermoPtr image = CThermo::Create(1, 1);
    std::vector<ThermoSubFrame> subFrames;
    for (int i = 0; i < 32; ++i)
        subFrames.push_back(SubFrame(i, {std::uint16_t(1000 + i)}));
    // Bit 31 selects the last sub-frame, 1000 + 31 = 1031. In signed arithmetic this bit would be
    // the sign, hence the unsigned mask.
    image->SetSubFrames(std::move(subFrames), 0x80000000u);
    EXPECT_EQ(image->RawData()[0], 1031);
    image->SetSubFrameMask(0);
    EXPECT_EQ(image->RawData()[0], 1016); // mean 1015.5 rounds up
}

TEST(ThermoSubFrames, SubFramesTimesAndMaskSurviveTheImageFileWithEitherCodec)
{
    CThermoPtr rotor = SyntheticScenes::RotorSubFrames(40, 30, 4);
    // Selects sub-frames 0 and 2. A mask other than the default 0 is needed, or its loss in the
    // file would go unnoticed.
    rotor->SetSubFrameMask(0b0101);
    for (ThermoRecord::Codec codec : {ThermoRecord::CodecZlib, ThermoRecord::CodecZstd}) {
        QByteArray record;
        ThermoRecord::Write(*rotor, record, 0, 6, codec);
        CThermoPtr read = ThermoRecord::Read(record.constData(), record.size(), 0);
        ASSERT_EQ(read->GetSubFrameCount(), 4);
        EXPECT_EQ(read->GetSubFrameTimes(), (std::vector<double>{0, 250, 500, 750}));
        EXPECT_EQ(read->GetSubFrameMask(), 0b0101u);
        EXPECT_EQ(Raw(*read), Raw(*rotor));
        // The combined signal depends only on the selected sub-frames, so damage to 1 and 3 would
        // show only in this comparison of the separate counts.
        for (int i = 0; i < 4; ++i) {
            const auto& a = rotor->GetSubFrames()[std::size_t(i)].raw;
            const auto& b = read->GetSubFrames()[std::size_t(i)].raw;
            EXPECT_TRUE(std::equal(a.data(), a.data() + a.size(), b.data())) << i;
        }
    }
    // The same image once more by way of a file on disk and the general loader, not by the record
    // functions alone.
    QTemporaryDir dir;
    const CString path = test::WriteImageFile(QDir(dir.path()), "rotor.irt", *rotor);
    CThermoPtr loaded = CNorvaly::LoadImage(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetSubFrameCount(), 4);
    EXPECT_EQ(Raw(*loaded), Raw(*rotor));
}

TEST(ThermoSubFrames, TheBundledSuperFrameSampleHoldsFourTimedSubFrames)
{
    CThermoPtr sample = CNorvaly::LoadImage(CString(test::SamplePath("rotor-subframes.irt")));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->GetSubFrameTimes(), (std::vector<double>{0, 250, 500, 750}));
    // The sample is compared with a scene generated now, so a change to what RotorSubFrames
    // produces breaks this test until the sample is made again.
    EXPECT_EQ(Raw(*sample), Raw(*SyntheticScenes::RotorSubFrames(240, 180, 4)));
}

TEST(ThermoSubFrames, BrokenSubFrameChunksAreRefused)
{
    CThermoPtr rotor = SyntheticScenes::RotorSubFrames(8, 6, 2);
    QByteArray record;
    ThermoRecord::Write(*rotor, record, 0, 6, ThermoRecord::CodecZstd);
    // Finds the chunk by its tag; the body, from which the offsets below count, starts 8 bytes
    // after it. The assertion also stops the test if the tag is missing, when the position would
    // be -1.
    const qsizetype at = record.indexOf("SUBF");
    ASSERT_GT(at, 0);
    struct Case
    {
        const char* name;
        qsizetype offset; // from the chunk's body
        std::uint8_t value;
    };
    // A single byte differs in each case. A count of 1 is refused as well as 33, since a chunk
    // holds at least two sub-frames. The offsets follow the chunk's layout and must move with it.
    const Case cases[] = {
        {"one sub-frame", 4, 1},        // the count
        {"too many", 4, 33},            //
        {"unknown compression", 16, 7}, // the first sub-frame's codec byte
        {"corrupt block", 24, 0xEE},    // inside the first compressed block
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the damage doesn't add up and each refusal has one
        // cause.
        QByteArray broken = record;
        broken[at + 8 + c.offset] = char(c.value);
        EXPECT_THROW(ThermoRecord::Read(broken.constData(), broken.size(), 0), CFormatException) << c.name;
    }
}

} // namespace
} // namespace tessaro
