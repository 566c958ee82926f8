// The subtraction filter: its stored parameters, the reference images it registers with the
// current document's cache (and gives back), the subtraction over whole images, parts and
// objects, and its dialog.
#include "corrections/AnaFilterSubtraction.h"

#include "app/CFilePreviewDialog.h"
#include "common/TestImages.h"
#include "corrections/FilterSubtractionDialog.h"
#include "corrections/SubtrahendCache.h"
#include "corrections/ThermoDocSubtrahendCache.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "filters/FilterClassTable.h"
#include "filters/PixelFilterSupport.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CNorvaly.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Constructing the filter already registers its reference files with the current document's cache.
// A file that cannot be registered is not reported here: the filter keeps its parameters but has
// nothing to subtract, which the tests with "/not/registered.irt" rely on.
CRefcountPtr<AnaFilterSubtraction> Make(const CompositeSubtractParams& params)
{
    return new AnaFilterSubtraction(AnaFilterSubtraction::GetClassInfo(), params);
}

// Only the common source is filled in and the individual list keeps its default, so the one
// reference serves the whole image. An empty path is allowed and still gives SourceFile as the
// source.
CompositeSubtractParams CommonFile(const CString& path)
{
    CompositeSubtractParams params;
    params.common.source = SubtractParams::SourceFile;
    params.common.image_path = path;
    return params;
}

// A document showing one frame (6 x 4 unless told), and reference files beside it.
struct Scene
{
    // The result goes into loaded because an ASSERT macro returns from its function and cannot be
    // used in a constructor. Each test has to assert loaded before it goes on. The frame is
    // selected only if appending it worked.
    explicit Scene(int width = 6, int height = 4)
    {
        CPreloadImageList frames{test::InMemoryFrame(
            "a", test::RawImageOfTemperatures(width, height, [](int x, int) { return 20.0 + x; }))};
        loaded = document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) &&
                 document.SelectFrameNoLeave(0);
    }
    // A reference file of width x height pixels measuring celsius(x, y).
    CString Reference(const char* name, int width, int height, const test::PixelValues& celsius)
    {
        const CString path(dir.filePath(QString::fromUtf8(name)));
        CString error;
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value. The
        // path is therefore returned even when saving failed, and the test goes on with that
        // failure recorded.
        EXPECT_TRUE(
            CNorvaly::Save(*test::RawImageOfTemperatures(width, height, celsius), path, nullptr, error))
            << error.GetString();
        return path;
    }
    SubtrahendCache& Cache() { return *ThermoDocSubtrahendCache::Of(document); }

    // Tests create their filters after the Scene, so the filters are destroyed first and can still
    // give their references back to this document's cache.
    ThermoDoc document;
    bool loaded = false;
    QTemporaryDir dir;
};

TEST(SubtractionFilterTest, ParametersAreStoredWholeAndOlderKeysAreRead)
{
    CompositeSubtractParams params;
    // The source is stored as a plain number, so 5 has to come back as 5.
    params.common.source = 5;
    params.individual.resize(4);
    // Entry 2 of 4 is set and its neighbours keep their defaults. The stored form must therefore
    // keep the position of each entry and the length of the list, not just the entries in use.
    params.individual[2] = {SubtractParams::SourceFile, CString("/x/b.irt")};
    CRefcountPtr<AnaFilterSubtraction> filter = Make(params);
    CStreamMemory stream;
    // Save writes only what follows the key, and Load expects the key to have been read already.
    // The test does both itself, in that order.
    stream.WriteKey(CString("filter_subtraction"));
    filter->Save(stream);
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    // The copy starts with default parameters, so the equality below can only come from Load.
    CRefcountPtr<AnaFilterSubtraction> copy = new AnaFilterSubtraction(AnaFilterSubtraction::GetClassInfo());
    copy->Load(stream);
    EXPECT_EQ(copy->GetParams(), params);

    CStreamMemory older;
    older.WriteKey(CString("filter_subtraction"));
    older.BeginBlock();
    // In the older block "frame" supplies the source and "template" the image path, so 2 and
    // "/x/old.irt" become the common parameters. The block also holds "apply_filters", which must
    // not disturb the reading.
    older.WriteInt(CString("frame"), 2);
    older.WriteStr(CString("template"), CString("/x/old.irt"));
    older.WriteBool(CString("apply_filters"), true);
    older.EndBlock();
    older.Rewind();
    ASSERT_TRUE(older.ReadKey(key));
    copy->Load(older);
    EXPECT_EQ(copy->GetParams().common, (SubtractParams{2, CString("/x/old.irt")}));
    // The result is an index into the individual list, and -1 means that no entry has a source.
    EXPECT_EQ(CompositeSubtractParams().FirstIndividualInUse(), -1);
    EXPECT_EQ(params.FirstIndividualInUse(), 2);
    EXPECT_TRUE(IsFilterClassAvailable(FilterClassSubtraction));
}

TEST(SubtractionFilterTest, ReferencesFollowTheParametersAndFailuresTakeNone)
{
    Scene scene;
    ASSERT_TRUE(scene.loaded);
    const CString a = scene.Reference("a.irt", 6, 4, [](int, int) { return 20.0; });
    const CString b = scene.Reference("b.irt", 6, 4, [](int, int) { return 25.0; });
    const CString small = scene.Reference("small.irt", 3, 2, [](int, int) { return 25.0; });
    {
        // The inner scope ends the filter's life before the cache is purged below. A count of 1
        // shows that construction registered the file exactly once.
        CRefcountPtr<AnaFilterSubtraction> filter = Make(CommonFile(a));
        EXPECT_TRUE(filter->IsNonRadiometric());
        EXPECT_EQ(scene.Cache().GetCount(a), 1);

        CString message;
        // A refused change must leave the filter as it was: the message names the path, the old
        // parameters stay, and the count of a is still 1, so it was neither released nor
        // registered a second time.
        EXPECT_FALSE(filter->SetParams(CommonFile(CString("/no/such/file.irt")), &message));
        EXPECT_NE(message.Find("/no/such/file.irt"), -1);
        EXPECT_EQ(filter->GetParams(), CommonFile(a));
        EXPECT_EQ(scene.Cache().GetCount(a), 1);

        // A reference of another size is refused and leaves nothing registered.
        message.Empty();
        EXPECT_FALSE(filter->SetParams(CommonFile(small), &message));
        // The message was emptied before the call, so the size found here comes from this refusal.
        // The frame is 6 x 4 and the file 3 x 2.
        EXPECT_NE(message.Find("3 x 2"), -1);
        // GetCount gives -1 for a path without an entry and 0 for an entry nobody uses, so -1
        // means that the refused file left no unused entry behind either.
        EXPECT_EQ(scene.Cache().GetCount(small), -1);
        EXPECT_EQ(scene.Cache().GetCount(a), 1);

        EXPECT_TRUE(filter->SetParams(CommonFile(b), &message));
        // The old reference is not merely released to 0: its entry is gone when SetParams returns,
        // without a Purge by the test.
        EXPECT_EQ(scene.Cache().GetCount(a), -1);
        EXPECT_EQ(scene.Cache().GetCount(b), 1);

        // An empty path is no source.
        CompositeSubtractParams empty = CommonFile(CString());
        // The change succeeds although the source still says SourceFile. With no reference to
        // subtract, the filter stops reporting itself as non-radiometric.
        EXPECT_TRUE(filter->SetParams(empty, &message));
        EXPECT_FALSE(filter->IsNonRadiometric());
        // The filter takes b again so that it holds a reference when the scope ends. Otherwise the
        // check after the scope would say nothing about the destructor.
        EXPECT_TRUE(filter->SetParams(CommonFile(b), &message));
    }
    // Purge drops only entries whose count is 0, so the entry of b disappears only if the
    // destroyed filter gave its registration back.
    scene.Cache().Purge();
    EXPECT_EQ(scene.Cache().GetCount(b), -1);
}

TEST(SubtractionFilterTest, TheReferenceIsSubtractedOverTheImageAndObjects)
{
    Scene scene;
    ASSERT_TRUE(scene.loaded);
    // The formula gives each of the 24 pixels its own temperature, so a mixed-up row or column
    // shows. Pixel (2, 1) measures 10 + 2 + 10 = 22.
    const CString ref = scene.Reference("r.irt", 6, 4, [](int x, int y) { return 10.0 + x + 10.0 * y; });
    CRefcountPtr<AnaFilterSubtraction> filter = Make(CommonFile(ref));
    // This pointer keeps the processed copy alive while s points into its result array.
    const CRefcountPtr<CThermo> subtrahend = scene.Cache().GetImage(ref);
    ASSERT_TRUE(subtrahend);
    const PixelValue* s = subtrahend->GetResultArray();
    ASSERT_NE(s, nullptr);
    // The saved reference meets the formula only within a tolerance. The exact comparisons below
    // therefore use the values in s, not the formula.
    EXPECT_NEAR(s[1 * 6 + 2], 22.0, 0.2);

    // Both arrays hold the difference over the reference's pixels; on a larger frame the filter
    // leaves the result array beyond them and the working array takes its values, as after every
    // filter.
    for (const auto& [width, height] : {std::pair{6, 4}, std::pair{8, 5}}) {
        // The second size is larger than the 6 x 4 reference in both directions, leaving columns 6
        // and 7 and row 4 without a subtrahend.
        const test::Frame image{width, height, std::vector<PixelValue>(std::size_t(width * height), 100.0)};
        const test::RunArrays run = test::RunFilter(*filter, nullptr, image);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << x << "," << y);
                // The frame and the reference have different row lengths. On the 8 x 5 frame pixel
                // (2, 1) is i = 10, but its subtrahend is s[8].
                const std::size_t i = std::size_t(y * width + x);
                // The difference of two pixel values, rounded once (float subtraction).
                const PixelValue expected =
                    x < 6 && y < 4 ? PixelValue(100.0f - s[y * 6 + x]) : PixelValue(test::kUntouched);
                EXPECT_EQ(run.working[i], expected);
                EXPECT_EQ(run.result[i], expected);
            }
    }

    test::Frame frame{6, 4, std::vector<PixelValue>(24, 100.0)};

    // The last argument of RunFilter sets how far the working array is processed around the
    // object. With 1, the spot at (2, 1) covers columns 1 to 3 and rows 0 to 2. The result array
    // is written at the spot itself.
    test::TestObject spot(AnaFilterObject::FamilySpot, QRect(2, 1, 1, 1));
    test::RunArrays spotRun = test::RunFilter(*filter, &spot, frame, 1);
    EXPECT_EQ(spotRun.result[1 * 6 + 2], PixelValue(100.0f - s[1 * 6 + 2]));
    EXPECT_DOUBLE_EQ(spotRun.result[0], test::kUntouched);
    // Pixel (1, 0) is a corner of the square around the spot, while (5, 3) below lies outside it
    // and keeps its 100.
    EXPECT_EQ(spotRun.working[0 * 6 + 1], PixelValue(100.0f - s[1]));
    EXPECT_DOUBLE_EQ(spotRun.working[3 * 6 + 5], 100.0);

    // Neighbouring line pixels share their squares: each pixel is subtracted once.
    test::TestObject line(AnaFilterObject::FamilyLine, QRect(1, 1, 3, 1));
    line.linePixels = {{1, 1}, {2, 1}, {3, 1}};
    test::RunArrays lineRun = test::RunFilter(*filter, &line, frame, 1);
    // Pixel (2, 2) lies in the squares of all three line pixels. Its subtrahend is about 32, so a
    // single subtraction leaves about 68, while one for each square would leave about 4.
    EXPECT_EQ(lineRun.working[2 * 6 + 2], PixelValue(100.0f - s[2 * 6 + 2]));
    EXPECT_EQ(lineRun.result[1 * 6 + 3], PixelValue(100.0f - s[1 * 6 + 3]));

    test::TestObject area(AnaFilterObject::FamilyArea, QRect(0, 0, 2, 2));
    // With 0 around the object only the area's own 2 x 2 pixels change, so (1, 1) gets its
    // difference and (3, 3) stays at 100.
    test::RunArrays areaRun = test::RunFilter(*filter, &area, frame, 0);
    EXPECT_EQ(areaRun.result[1 * 6 + 1], PixelValue(100.0f - s[1 * 6 + 1]));
    EXPECT_DOUBLE_EQ(areaRun.working[3 * 6 + 3], 100.0);
}

// A reference as wide as the frame covers whole rows, which run as blocks of rows: in a run and in
// an image step, each pixel of the reference's rows gets its difference and the rows below it are
// passed on.
TEST(SubtractionFilterTest, WholeRowsOfAReferenceAreSubtractedInBlocksOfRows)
{
    // The document's frame needs the size of the reference, because a reference of another size is
    // refused. The frames the filter is run on below may differ from it.
    Scene scene(5, 70);
    ASSERT_TRUE(scene.loaded);
    const CString ref = scene.Reference("tall.irt", 5, 70, [](int x, int y) { return 10.0 + x + 0.5 * y; });
    CRefcountPtr<AnaFilterSubtraction> filter = Make(CommonFile(ref));
    const CRefcountPtr<CThermo> subtrahend = scene.Cache().GetImage(ref);
    ASSERT_TRUE(subtrahend);
    const PixelValue* s = subtrahend->GetResultArray();
    ASSERT_NE(s, nullptr);
    // Whole rows, whole rows above rows the reference misses, and rows wider than the reference.
    for (const auto& [width, height] : {std::pair{5, 70}, std::pair{5, 75}, std::pair{7, 70}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const test::Frame image = test::RandomFrame(width, height, 5);
        const test::RunArrays run = test::RunFilter(*filter, nullptr, image);
        // The image step gets its own copy of the input, so that the comparison after the call can
        // show that it was only read.
        std::vector<PixelValue> working = image.values;
        std::vector<PixelValue> output(image.values.size(), test::kUntouched);
        FilterWorkspace workspace;
        AnaFilterList list(&workspace);
        FilterOutsideAccessNull access;
        CThermoPtr frame = CThermo::Create(width, height);
        FilterApplyContext context(list, nullptr, *frame, 0, workspace, access);
        // Without write-back the step reports OutputOnly: the outcome is in the output array and
        // the working array still holds the input.
        EXPECT_EQ(filter->ApplyImage(working.data(), output.data(), false, width, height, context),
                  AnaFilter::ImageStep::OutputOnly);
        EXPECT_EQ(working, image.values);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y * width + x);
                const bool inside = x < 5 && y < 70;
                // The reference's rows are 5 long whatever the frame's width: on the 7 x 70 frame
                // pixel (1, 2) is i = 15 and its subtrahend s[11]. The 0 for pixels outside is
                // never compared.
                const PixelValue difference = inside ? PixelValue(image.values[i] - s[y * 5 + x]) : 0.0f;
                // The two ways differ beyond the reference. A run leaves the result array
                // untouched there and the working array takes that over, while the image step
                // passes the input value on.
                ASSERT_EQ(run.result[i], inside ? difference : PixelValue(test::kUntouched)) << x << "," << y;
                ASSERT_EQ(run.working[i], run.result[i]) << x << "," << y;
                ASSERT_EQ(output[i], inside ? difference : image.values[i]) << x << "," << y;
            }
    }
}

// The image step of a run reads the working array only: over an output array holding anything it
// writes what a run over two equal arrays leaves, everywhere, and the working array only when
// asked to; without a subtrahend it writes nothing.
TEST(SubtractionFilterTest, TheImageStepWritesItsOutputOnce)
{
    Scene scene;
    ASSERT_TRUE(scene.loaded);
    const CString ref = scene.Reference("r.irt", 6, 4, [](int x, int y) { return 10.0 + x + 10.0 * y; });
    CRefcountPtr<AnaFilterSubtraction> filter = Make(CommonFile(ref));
    // This filter has a file source but no registered reference, so its image step must report
    // that nothing changed.
    CRefcountPtr<AnaFilterSubtraction> without = Make(CommonFile(CString("/not/registered.irt")));
    ASSERT_TRUE(filter->HasSingleOutputImageStep());
    // The inputs run from 100 to at most 109.75, so an output pixel the step forgot to write
    // stands out.
    constexpr PixelValue Stale = 12345.0f;
    // The sizes equal the reference, exceed it in both directions, and lie wholly inside it. On 4
    // x 2 the reference's rows are longer than the frame's.
    for (const auto& [width, height] : {std::pair{6, 4}, std::pair{8, 5}, std::pair{4, 2}}) {
        std::vector<PixelValue> input(std::size_t(width * height));
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = PixelValue(100.0 + 0.25 * double(i));
        // Pixel (1, 0) has no value and lies inside the reference for every size. What it must
        // become is taken from the Apply run, not computed here.
        input[1] = PixelNoValue;
        FilterWorkspace workspace;
        AnaFilterList list(&workspace);
        FilterOutsideAccessNull access;
        CThermoPtr image = CThermo::Create(width, height);
        FilterApplyContext context(list, nullptr, *image, 0, workspace, access);
        std::vector<PixelValue> expected = input;
        std::vector<PixelValue> equal = input;
        // Both arrays start as the input. Apply leaves its result array alone beyond the
        // reference, so expected holds the input there, which is what the image step has to write.
        filter->Apply(nullptr, equal.data(), expected.data(), width, height, context);
        for (const bool writeBack : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << width << "x" << height << (writeBack ? " with" : " without") << " write-back");
            std::vector<PixelValue> working = input;
            std::vector<PixelValue> output(input.size(), Stale);
            // The returned value tells the caller which arrays hold the outcome, so it must match
            // the write-back that was asked for.
            EXPECT_EQ(filter->ApplyImage(working.data(), output.data(), writeBack, width, height, context),
                      writeBack ? AnaFilter::ImageStep::Both : AnaFilter::ImageStep::OutputOnly);
            for (std::size_t i = 0; i < input.size(); ++i) {
                EXPECT_TRUE(test::SameValue(output[i], expected[i])) << "output at " << i;
                EXPECT_TRUE(test::SameValue(working[i], writeBack ? expected[i] : input[i]))
                    << "working at " << i;
            }
            std::vector<PixelValue> untouched = working;
            std::vector<PixelValue> stale(input.size(), Stale);
            // After Unchanged the caller has to go on with the working array, since the output
            // array still holds its stale values.
            EXPECT_EQ(without->ApplyImage(untouched.data(), stale.data(), writeBack, width, height, context),
                      AnaFilter::ImageStep::Unchanged);
            EXPECT_EQ(untouched, working);
            EXPECT_EQ(stale, std::vector<PixelValue>(input.size(), Stale));
        }
    }
}

TEST(SubtractionFilterTest, WithoutASubtrahendNothingChanges)
{
    CRefcountPtr<AnaFilterSubtraction> filter = Make(CommonFile(CString("/not/registered.irt")));
    // The parameters name a file source, but the answer depends on whether there is a reference to
    // subtract.
    EXPECT_FALSE(filter->IsNonRadiometric());
    test::Frame frame{4, 3, std::vector<PixelValue>(12, 7.0)};
    const test::RunArrays run = test::RunFilter(*filter, nullptr, frame);
    // The working array keeps its input here. This differs from a frame larger than its reference,
    // where the working array takes over the untouched result values.
    EXPECT_EQ(run.working, frame.values);
    EXPECT_EQ(run.result, std::vector<PixelValue>(12, test::kUntouched));
}

TEST(SubtractionFilterTest, TheDialogOffersOnePagePerPartAndKeepsTheChoice)
{
    FilterSubtractionDialog plain;
    plain.SetPartNames({});
    CompositeSubtractParams params = CommonFile(CString("/x/a.irt"));
    // An individual entry is set although there are no parts, to show that accepting the dialog
    // clears it.
    params.individual = {{SubtractParams::SourceFile, CString("/x/p.irt")}};
    plain.SetParams(params);
    plain.show();
    // A widget counts as visible only once its window is shown, so show() has to come before this
    // check.
    EXPECT_FALSE(plain.GetPerImageCheck()->isVisible());
    EXPECT_EQ(plain.GetPage()->GetPathEdit()->text(), QString("/x/a.irt"));
    plain.accept();
    // Accepting keeps just the kind of source the dialog works with: without parts the individual
    // source is cleared and the common one stays.
    EXPECT_EQ(plain.GetParams().individual[0].source, SubtractParams::SourceNone);
    EXPECT_EQ(plain.GetParams().common.source, SubtractParams::SourceFile);

    FilterSubtractionDialog parts;
    parts.SetPartNames({"left", "right"});
    parts.SetParams(CommonFile(CString("/x/a.irt")));
    parts.show();
    EXPECT_TRUE(parts.GetPerImageCheck()->isVisible());
    // Switching to one image per part makes an entry for each of the two names, and the second
    // part starts with the path of the common image.
    parts.GetPerImageCheck()->click();
    EXPECT_EQ(parts.GetCurrentPage(), 1);
    ASSERT_EQ(parts.GetTabs()->count(), 2);
    // Tab labels count from 1 while tab indexes count from 0, so index 1 reads "2: right".
    EXPECT_EQ(parts.GetTabs()->tabText(1), QString("2: right"));
    EXPECT_EQ(parts.GetParams().individual.size(), 2u);
    EXPECT_EQ(parts.GetParams().individual[1].image_path, CString("/x/a.irt"));

    // Checking the image with an empty path browses at once; cancelling unchecks it again.
    int asked = 0;
    // While this object lives it answers the file dialog in the user's place, with a cancel, and
    // counts how often it was opened. A real modal dialog would hold up the test.
    ModalPlayerScope chooser(PlayDialog<CFilePreviewDialog>([&asked](CFilePreviewDialog&) {
        ++asked;
        return int(QDialog::Rejected);
    }));
    parts.GetTabs()->setCurrentIndex(1);
    // The first click unchecks the image and the second checks it again. The path is still there,
    // so no file dialog opens.
    parts.GetPage()->GetImageCheck()->click();
    parts.GetPage()->GetImageCheck()->click();
    EXPECT_EQ(asked, 0);
    CompositeSubtractParams none;
    FilterSubtractionDialog fresh;
    fresh.SetPartNames({});
    fresh.SetParams(none);
    fresh.show();
    // This page has no path, so the single click opens the file dialog. The cancel leaves the box
    // unchecked and the source at none.
    fresh.GetPage()->GetImageCheck()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fresh.GetPage()->GetImageCheck()->isChecked());
    EXPECT_EQ(fresh.GetParams().common.source, SubtractParams::SourceNone);

    parts.accept();
    // The mirror of the first case: with one image per part, accepting clears the common source.
    EXPECT_EQ(parts.GetParams().common.source, SubtractParams::SourceNone);
}

} // namespace
} // namespace tessaro
