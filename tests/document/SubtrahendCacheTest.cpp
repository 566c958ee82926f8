// The reference-image cache: registration counts, purging, in-memory references and the
// processed copies it hands out.
#include "document/SubtrahendCache.h"

#include "common/TestImages.h"
#include "filters/AnaFilterList.h"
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
    // Only the pointer is kept here; the fake does not own the cache.
    void SetCache(SubtrahendCache* cache) override { this->cache = cache; }
    AnaFilterList& GetFilterList() override { return filters; }
    // The stamp is taken when the preparation runs, so changing generation later does not alter a
    // copy that was prepared before.
    void PrepareImage(CThermo& thermo) override { thermo.SetRawValueOffset(generation); }

    SubtrahendCache* cache = nullptr;
    AnaFilterList filters;
    // Starts at 1.0 because the offset of an unprocessed raw image reads 0.0, so the two can be
    // told apart.
    double generation = 1.0;
};

// The cache is built on the loader, so it has to be declared after it: members are destroyed in
// reverse order, the cache first and the folder with the image files last.
struct CacheScene
{
    // Writes a raw image of 3 x 2 pixels whose value depends on the column alone: 1000, 1001, 1002
    // in both rows. The file lasts as long as the scene.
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
    // If the surplus release had been stored as -1, the new registration would have brought the
    // count to 0 only and this purge would drop the entry.
    scene.cache.Purge();
    EXPECT_EQ(scene.cache.GetCount(path), 1);
    scene.cache.AddRef(path, false, nullptr);
    scene.cache.Purge();
    // -1 means that there is no entry, while 0 means an entry that nobody has registered at the
    // moment.
    EXPECT_EQ(scene.cache.GetCount(path), -1);

    // Releasing a path never registered creates nothing.
    EXPECT_TRUE(scene.cache.AddRef(scene.Reference("b.irt"), false, nullptr));
    EXPECT_EQ(scene.cache.GetEntryCount(), 0);
}

TEST(SubtrahendCacheTest, PathsDifferingInCaseAreSeparateAndBadFilesAreRefused)
{
    CacheScene scene;
    // Both files get the same content, so nothing but the path can keep the entries apart.
    const CString lower = scene.Reference("ref.irt");
    const CString upper = scene.Reference("REF.irt");
    ASSERT_TRUE(scene.cache.AddRef(lower, true, nullptr));
    ASSERT_TRUE(scene.cache.AddRef(upper, true, nullptr));
    EXPECT_EQ(scene.cache.GetEntryCount(), 2);

    const CString missing(QDir(scene.dir.path()).filePath("missing.irt"));
    CString message;
    EXPECT_FALSE(scene.cache.AddRef(missing, true, &message));
    // The message has the path on its first line; the reason after it is not compared.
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
    // The cache is not told about the new generation by the assignment above; after this call the
    // next GetImage prepares the image again.
    scene.cache.InvalidateAll();
    const CRefcountPtr<CThermo> second = scene.cache.GetImage(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(second->GetRawValueOffset(), 2.0);
    EXPECT_EQ(first->GetRawValueOffset(), 1.0) << "the copy a holder has is not changed under it";
    // The third pixel of the first row has x = 2, so 1000 + 2: the new copy still carries the
    // counts of the file.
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
    // The first in-memory reference is listed under this made-up key. Its count is 0 since AddRef
    // was never called for it.
    EXPECT_EQ(scene.cache.GetCount("?1"), 0);

    scene.cache.Purge();
    EXPECT_EQ(scene.cache.GetEntryCount(), 1);
    // Here the test gives up its hold on the source. The processed copy is still held, which does
    // not keep the entry.
    live = nullptr;
    scene.cache.Purge();
    EXPECT_EQ(scene.cache.GetEntryCount(), 0);
}

} // namespace
} // namespace tessaro
