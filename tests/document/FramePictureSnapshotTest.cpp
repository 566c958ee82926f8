// Frame pictures made from a snapshot of the document: the same values as the document's own
// pictures under its correction, read through a reader of the snapshot's own (the document's
// file is not touched), and frames that left the sequence since stay readable. A picture whose
// arrays are left to the caller's filter run holds, after that run, what a computed one holds.
#include "document/FramePictureSnapshot.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterOutsideAccessImage.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CPreSequenceImage.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tessaro {
namespace {

bool SameEntries(const PixelValue* a, const PixelValue* b, qint64 count)
{
    return a && b && std::memcmp(a, b, std::size_t(count) * sizeof(PixelValue)) == 0;
}

bool SameResult(ThermoPicture& a, ThermoPicture& b)
{
    const CThermo* x = a.GetThermo();
    const CThermo* y = b.GetThermo();
    return x && y && x->PixelCount() == y->PixelCount() && x->GetResultArray() && y->GetResultArray() &&
           std::memcmp(x->GetResultArray(), y->GetResultArray(),
                       std::size_t(x->PixelCount()) * sizeof(PixelValue)) == 0;
}

TEST(FramePictureSnapshotTest, PicturesEqualTheDocumentsAndComeThroughAReaderOfTheirOwn)
{
    QTemporaryDir folder;
    const CString path =
        test::WriteSequenceFile(QDir(folder.path()), "run.irs", test::FrameSequence(4, [](int k) {
                                    return test::RawImageOfTemperatures(
                                        16, 12, [k](int x, int y) { return 20.0 + k + 0.5 * x + 0.25 * y; });
                                }));
    const auto opened = CNorvalySqManager::OpenFrames(path);
    CPreloadImageList frames(opened.begin(), opened.end());
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    CCorrectParameterSet set;
    set.SetEmissivity(0.8);
    ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, 0));

    FramePictureSnapshot snapshot = FramePictureSnapshot::Take(document);
    ASSERT_EQ(snapshot.GetCount(), 4);
    const std::shared_ptr<CNorvalySequenceFile>& documentFile = opened[2]->GetFile();
    const qint64 documentReads = documentFile->GetReadCount();
    CRefcountPtr<ThermoPicture> copied = snapshot.CreatePicture(2, NorvalyLoadContext{});
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(documentFile->GetReadCount(), documentReads);
    EXPECT_DOUBLE_EQ(copied->GetThermo()->GetCorrectParameterSet().GetEmissivity(), 0.8);
    CRefcountPtr<ThermoPicture> own = document.CreateFramePicture(2, NorvalyLoadContext{});
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(SameResult(*copied, *own));

    // Frames that left the sequence stay readable; indices outside give nothing.
    document.GetImageSequence().RemoveImages(1, 3);
    EXPECT_NE(snapshot.CreatePicture(3, NorvalyLoadContext{}), nullptr);
    for (const int outside : {-1, 4})
        EXPECT_EQ(snapshot.CreatePicture(outside, NorvalyLoadContext{}), nullptr);

    // A frame that cannot be read gives no picture.
    test::DamageSequenceFrame(path, 1);
    EXPECT_EQ(FramePictureSnapshot(frames, 0, std::nullopt).CreatePicture(1, NorvalyLoadContext{}), nullptr);
}

// A frame partly without values: its source holds no number on a diagonal pattern and in a
// block at the lower left.
CThermoPtr PartlyValuedFrame(int k)
{
    return test::TemperatureImage(
        40, 30,
        [k](int x, int y) {
            if ((x * 3 + y * 5 + k) % 7 == 0 || (y >= 20 && x < 10))
                return std::numeric_limits<double>::quiet_NaN();
            return 20.0 + k + 0.5 * x + 0.25 * y;
        },
        test::TemperatureArrays::Source);
}

// Fills freed heap memory of the arrays' size with a value no computation gives, so that an array
// entry left unset and then kept or read shows.
void PoisonFreedMemory(qint64 pixels)
{
    std::vector<std::vector<PixelValue>> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.emplace_back(std::size_t(pixels), -4321.5f);
}

TEST(FramePictureSnapshotTest, APictureLeftToTheFilterRunEndsWithTheValuesOfAComputedOne)
{
    struct Case
    {
        const char* what;
        double emissivity; // a correction applied to the document first; 0 for none
    };
    const Case cases[] = {{"own parameters", 0.0}, {"document correction", 0.8}};
    for (const Case& c : cases) {
        ThermoDoc document;
        CPreloadImageList frames;
        for (int k = 0; k < 3; ++k)
            frames.push_back(test::InMemoryFrame(k == 0   ? "a.irt"
                                                 : k == 1 ? "b.irt"
                                                          : "c.irt",
                                                 PartlyValuedFrame(k)));
        ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence)) << c.what;
        ASSERT_TRUE(document.SelectFrame(0)) << c.what;
        if (c.emissivity > 0.0) {
            CCorrectParameterSet set;
            set.SetEmissivity(c.emissivity);
            ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, 0)) << c.what;
        }
        // The run whose first filter writes every entry of the arrays itself.
        ASSERT_NE(dynamic_cast<const AnaFilterEmissivity*>(document.GetFilters().GetAt(0)), nullptr)
            << c.what;
        FramePictureSnapshot snapshot = FramePictureSnapshot::Take(document);
        for (int frame = 0; frame < 3; ++frame) {
            const auto run = [&](ThermoPicture& picture) {
                AnaFilterList filters;
                filters.CloneFrom(document.GetFilters(), document.GetThermo());
                FilterOutsideAccessImage access(picture.GetThermo());
                picture.UpdateFilters({}, filters, access, true, 0);
            };
            PoisonFreedMemory(40 * 30);
            CRefcountPtr<ThermoPicture> left = snapshot.CreatePicture(frame, NorvalyLoadContext{}, false);
            ASSERT_NE(left, nullptr) << c.what;
            run(*left);
            PoisonFreedMemory(40 * 30);
            CRefcountPtr<ThermoPicture> computed = snapshot.CreatePicture(frame, NorvalyLoadContext{}, true);
            ASSERT_NE(computed, nullptr) << c.what;
            {
                // Computed at once: every entry of both arrays holds the picture's own value.
                const CThermo& thermo = *computed->GetThermo();
                std::vector<double> values(std::size_t(thermo.PixelCount()));
                thermo.Calculate(values.data(), thermo.GetImageRect());
                std::vector<PixelValue> expected(values.size());
                std::transform(values.begin(), values.end(), expected.begin(), ToPixel);
                EXPECT_TRUE(SameEntries(thermo.GetWorkingArray(), expected.data(), thermo.PixelCount()))
                    << c.what << " frame " << frame;
                EXPECT_TRUE(SameEntries(thermo.GetResultArray(), expected.data(), thermo.PixelCount()))
                    << c.what << " frame " << frame;
            }
            run(*computed);

            const CThermo& a = *left->GetThermo();
            const CThermo& b = *computed->GetThermo();
            ASSERT_EQ(a.PixelCount(), b.PixelCount()) << c.what;
            EXPECT_TRUE(SameEntries(a.GetWorkingArray(), b.GetWorkingArray(), a.PixelCount()))
                << c.what << " frame " << frame;
            EXPECT_TRUE(SameEntries(a.GetResultArray(), b.GetResultArray(), a.PixelCount()))
                << c.what << " frame " << frame;
            // The pixels without a value hold the no-value marker, all others a temperature.
            int noValue = 0;
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 40; ++x) {
                    const bool none = (x * 3 + y * 5 + frame) % 7 == 0 || (y >= 20 && x < 10);
                    const double v = FromPixel(a.GetResultArray()[y * 40 + x]);
                    EXPECT_EQ(IsNoValue(v), none) << c.what << " frame " << frame << " at " << x << "," << y;
                    if (!none)
                        EXPECT_TRUE(std::isfinite(v) && v > 0.0) << c.what << " at " << x << "," << y;
                    noValue += IsNoValue(v) ? 1 : 0;
                }
            }
            EXPECT_GT(noValue, 200) << c.what;
            // The document's own frame holds the same.
            ASSERT_TRUE(document.SelectFrame(frame)) << c.what;
            EXPECT_TRUE(
                SameEntries(a.GetResultArray(), document.GetThermo()->GetResultArray(), a.PixelCount()))
                << c.what << " frame " << frame;
        }
    }
}

} // namespace
} // namespace tessaro
