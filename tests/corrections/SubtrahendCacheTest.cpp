// The reference-image cache: registration counts, purging, in-memory references and the
// processed copies it hands out.
#include "corrections/SubtrahendCache.h"

#include "common/TestImages.h"
#include "corrections/ThermoDocSubtrahendCache.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByMap.h"
#include "platform/norvaly/CThermo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A document side that marks every image it prepares with the current generation (its raw
// offset), so that a test sees which settings a processed copy carries.
class MarkingLoader : public SubtrahendLoaderData
{
public:
    void SetCache(SubtrahendCache* cache) override { this->cache = cache; }
    AnaFilterList& GetFilterList() override { return filters; }
    std::uint32_t GetSubFrameMask() override { return 0; }
    void PrepareImage(CThermo& thermo) override { thermo.SetRawValueOffset(generation); }

    SubtrahendCache* cache = nullptr;
    AnaFilterList filters;
    double generation = 1.0;
};

struct CacheScene
{
    CString Reference(const char* name)
    {
        return test::WriteImageFile(
            QDir(dir.path()), QString::fromUtf8(name),
            *test::RawImage(3, 2, [](int x, int) { return std::uint16_t(1000 + x); }));
    }
    QTemporaryDir dir;
    MarkingLoader loader;
    SubtrahendCache cache{loader};
};

TEST(SubtrahendCacheTest, CountsNeverGoBelowZeroAndPurgeDropsUnusedEntries)
{
    CacheScene scene;
    const CString path = scene.Reference("a.irt");
    ASSERT_TRUE(scene.cache.AddRef(path, true, nullptr));
    ASSERT_TRUE(scene.cache.AddRef(path, true, nullptr));
    EXPECT_TRUE(scene.cache.AddRef(path, false, nullptr));
    EXPECT_TRUE(scene.cache.AddRef(path, false, nullptr));
    EXPECT_EQ(scene.cache.GetCount(path), 0);
    // A surplus release is answered but leaves the count at 0.
    EXPECT_TRUE(scene.cache.AddRef(path, false, nullptr));
    EXPECT_EQ(scene.cache.GetCount(path), 0);
    // So a new registration makes the entry used again.
    ASSERT_TRUE(scene.cache.AddRef(path, true, nullptr));
    scene.cache.Purge();
    EXPECT_EQ(scene.cache.GetCount(path), 1);
    scene.cache.AddRef(path, false, nullptr);
    scene.cache.Purge();
    EXPECT_EQ(scene.cache.GetCount(path), -1);

    // Releasing a path never registered creates nothing.
    EXPECT_TRUE(scene.cache.AddRef(scene.Reference("b.irt"), false, nullptr));
    EXPECT_EQ(scene.cache.GetEntryCount(), 0);
}

TEST(SubtrahendCacheTest, PathsDifferingInCaseAreSeparateAndBadFilesAreRefused)
{
    CacheScene scene;
    const CString lower = scene.Reference("ref.irt");
    const CString upper = scene.Reference("REF.irt");
    ASSERT_TRUE(scene.cache.AddRef(lower, true, nullptr));
    ASSERT_TRUE(scene.cache.AddRef(upper, true, nullptr));
    EXPECT_EQ(scene.cache.GetEntryCount(), 2);

    const CString missing(QDir(scene.dir.path()).filePath("missing.irt"));
    CString message;
    EXPECT_FALSE(scene.cache.AddRef(missing, true, &message));
    EXPECT_TRUE(message.toQString().startsWith(missing.toQString() + "\n"));
    EXPECT_EQ(scene.cache.GetCount(missing), -1);
}

TEST(SubtrahendCacheTest, InvalidationReprocessesIntoAFreshCopyAndLeavesTheHeldOneAlone)
{
    CacheScene scene;
    const CString path = scene.Reference("a.irt");
    ASSERT_TRUE(scene.cache.AddRef(path, true, nullptr));
    const CRefcountPtr<CThermo> first = scene.cache.GetImage(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetRawValueOffset(), 1.0);
    EXPECT_EQ(scene.cache.GetImage(path).Get(), first.Get()) << "processed once";

    scene.loader.generation = 2.0;
    scene.cache.InvalidateAll();
    const CRefcountPtr<CThermo> second = scene.cache.GetImage(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(second->GetRawValueOffset(), 2.0);
    EXPECT_EQ(first->GetRawValueOffset(), 1.0) << "the copy a holder has is not changed under it";
    EXPECT_EQ(second->RawData()[2], 1002);
}

TEST(SubtrahendCacheTest, InMemoryReferenceLivesWhileItsThermogramIsHeld)
{
    CacheScene scene;
    CThermoPtr live = test::RawImage(2, 2, [](int, int) { return std::uint16_t(500); });
    const CRefcountPtr<CThermo> processed = scene.cache.GetImageFor(live.Get());
    ASSERT_TRUE(processed);
    EXPECT_NE(processed.Get(), live.Get());
    EXPECT_EQ(live->GetRawValueOffset(), 0.0) << "the given thermogram is never changed";
    EXPECT_EQ(scene.cache.GetImageFor(live.Get()).Get(), processed.Get());
    EXPECT_EQ(scene.cache.GetEntryCount(), 1);
    EXPECT_EQ(scene.cache.GetCount("?1"), 0);

    scene.cache.Purge();
    EXPECT_EQ(scene.cache.GetEntryCount(), 1);
    live = nullptr;
    scene.cache.Purge();
    EXPECT_EQ(scene.cache.GetEntryCount(), 0);
}

// Processing a reference runs the document's emissivity correction (its per-pixel map included)
// without running the document's filter: that one keeps the ranges of the document's image.
TEST(SubtrahendCacheTest, ProcessingLeavesTheDocumentsEmissivityFilterAlone)
{
    CacheScene scene;
    const CRefcountPtr<AnaFilter> filter =
        AnaFilterEmissivity::GetClassInfo().CreateForImage(nullptr, nullptr, nullptr, nullptr);
    auto* emissivity = dynamic_cast<AnaFilterEmissivity*>(filter.Get());
    ASSERT_TRUE(emissivity);
    emissivity->SetDynamicEA(new CDynamicEAByMap({0.5, 0.6, 0.7, 0.8, 0.9, 0.95}, {}, "map.emi"));
    scene.loader.filters.Add(emissivity);
    const CThermoPtr documentImage = test::RawImage(4, 4, [](int, int) { return std::uint16_t(1000); });
    double before[2] = {};
    emissivity->GetEmissivityRange(before[0], before[1], *documentImage);

    const CString path = scene.Reference("a.irt");
    ASSERT_TRUE(scene.cache.AddRef(path, true, nullptr));
    const CRefcountPtr<CThermo> processed = scene.cache.GetImage(path);
    ASSERT_TRUE(processed && processed->HasResultArray());
    double after[2] = {};
    emissivity->GetEmissivityRange(after[0], after[1], *documentImage);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    // The reference itself is corrected with the map: pixel 0 with 0.5, pixel 5 with 0.95.
    EXPECT_NEAR(processed->GetResultArray()[0], processed->TemperatureAt(0, 0, 0.5, processed->GetAmbient()),
                1e-9);
    EXPECT_NEAR(processed->GetResultArray()[5], processed->TemperatureAt(2, 1, 0.95, processed->GetAmbient()),
                1e-9);
}

// A 2 x 1 image of `count` sub-frames; sub-frame i holds the counts 1000 + i and 2000 + i.
CThermoPtr SubFrameImage(int count)
{
    CThermoPtr image = CThermo::Create(2, 1);
    std::vector<ThermoSubFrame> subFrames(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        subFrames[std::size_t(i)].raw.Adopt({std::uint16_t(1000 + i), std::uint16_t(2000 + i)});
    image->SetSubFrames(std::move(subFrames));
    return image;
}

// A super-frame reference image of the subtraction combines the sub-frames the user selected for
// the document, not those its own file stored, and follows a later change of the selection.
TEST(ThermoDocSuperFrameTest, AReferenceImageFollowsTheDocumentsMask)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages({test::InMemoryFrame("a", SubFrameImage(4))},
                                                         WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    document.SetSuperFrameMask(0b1000);
    CThermoPtr reference = SubFrameImage(4);
    reference->SetSubFrameMask(0b0001);
    ASSERT_EQ(reference->RawData()[0], 1000);

    SubtrahendCache& cache = *ThermoDocSubtrahendCache::Of(document);
    CRefcountPtr<CThermo> processed = cache.GetImageFor(reference.Get());
    ASSERT_TRUE(processed);
    EXPECT_EQ(processed->RawData()[0], 1003);
    EXPECT_EQ(processed->RawData()[1], 2003);

    document.SetSuperFrameMask(0b0110);
    processed = cache.GetImageFor(reference.Get());
    ASSERT_TRUE(processed);
    EXPECT_EQ(processed->RawData()[0], 1002); // mean of 1001 and 1002, rounded
    EXPECT_EQ(reference->RawData()[0], 1000) << "the given reference is not changed";
}

} // namespace
} // namespace tessaro
