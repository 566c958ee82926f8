// Pixel filters stored in an analysis collection come back with the collection and filter the
// document's picture.
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterMedian.h"
#include "filters/FilterClassTable.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CThermo.h"

#include "common/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessaro {
namespace {

// A collection whose image list holds a 5 x 5 median filter and a memory filter.
QByteArray StoredCollection()
{
    CStreamMemory stream;
    // The root key comes before its block because the reader takes it off the stream with ReadKey
    // and hands the rest to LoadStream.
    stream.WriteKey(CCollection::RootKey);
    stream.BeginBlock();
    stream.WriteInt("version", CCollection::Version);
    stream.WriteKey("image");
    stream.BeginBlock();
    stream.WriteKey("filters");
    stream.BeginBlock();
    stream.WriteKey("filter_median");
    stream.BeginBlock();
    // The window side is stored, so 5 here matches the radius of 2 passed to FastMedianRow below.
    stream.WriteInt("delta", 5);
    stream.EndBlock();
    // The test expects a FilterClassMemory filter from this key, so its spelling must stay as it
    // is.
    stream.WriteKey("filter_memoty");
    stream.BeginBlock();
    stream.WriteInt("action", 1);
    stream.EndBlock();
    stream.EndBlock();
    stream.EndBlock();
    stream.EndBlock();
    return stream.GetData();
}

TEST(PixelFiltersInCollection, StoredFiltersLoadWithTheCollectionAndFilterThePicture)
{
    if (!CNorvaly::IsInitialized())
        CNorvaly::Initialize();
    {
        ThermoDoc document;
        ASSERT_TRUE(document.OnOpenDocument(CString(test::SamplePath("circuit-board.irt"))));
        CThermo* thermo = document.GetThermo();
        ASSERT_NE(thermo, nullptr);
        const int width = thermo->GetWidth();
        const int height = thermo->GetHeight();
        // Copied before any filter is loaded: the reference median has to start from unfiltered
        // values, and the result array is compared again after filtering.
        const std::vector<PixelValue> plain(thermo->GetResultArray(),
                                            thermo->GetResultArray() + thermo->PixelCount());

        CStreamMemory input(StoredCollection());
        CString root;
        ASSERT_TRUE(input.ReadKey(root));
        ASSERT_TRUE(document.GetCollection().LoadStream(input));
        AnaFilterList& filters = document.GetFilters();
        ASSERT_NE(filters.FindByClassId(FilterClassMedian), nullptr);
        ASSERT_NE(filters.FindByClassId(FilterClassMemory), nullptr);

        document.UpdatePictureFilters(true);
        thermo = document.GetThermo();
        std::vector<PixelValue> expected(plain.size());
        // Scratch space for one row, with radius 2 added at both sides: width + 2 * 2.
        std::vector<PixelValue> columns(std::size_t(width) + 4);
        // Each pass fills one row of the reference, starting at y * width.
        for (int y = 0; y < height; ++y)
            FastMedianRow(plain.data(), width, height, 2, y, 0, width,
                          expected.data() + std::size_t(y) * width, columns.data());
        // Differing pixels are counted first, so a broken filter gives one failure instead of one
        // per pixel.
        int differences = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            differences += std::abs(thermo->GetResultArray()[i] - expected[i]) > 1e-9 ? 1 : 0;
        EXPECT_EQ(differences, 0);
        // Without this, a picture that the median leaves unchanged would pass the comparison even
        // if no filter ran.
        EXPECT_NE(expected, plain);
        const FilterWorkspace& workspace = filters.GetWorkspace();
        // The reference holds the median alone, so the memory filter must leave the pixels as they
        // are; its effect shows in the workspace, which takes the picture's size.
        EXPECT_EQ(workspace.memoryWidth, width);
        EXPECT_EQ(workspace.memoryHeight, height);
    }
}

} // namespace
} // namespace tessaro
