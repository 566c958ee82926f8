// The camera and lens tables: records read in the C locale and checked, bad lines skipped and
// reported, an image's camera and lens found through its metadata, and the shipped table readable.
#include "platform/norvaly/NorvalyCameras.h"

#include "platform/norvaly/CThermo.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A lens line carries no camera id and joins the last camera above it, so camera 7 owns both
// lenses and camera 8 must load with none. Fields of a lens line run from the horizontal field of
// view (24) over two distances (0.5 and -1) to the id (11) and the name.
constexpr char kTable[] = "# comment\n"
                          "camera;7;Lab Cam;320;240\n"
                          "lens;24;18;0.5;-1;11;24 deg\n"
                          "lens;6.4;4.8;0.08;0.08;12;Close-up\n"
                          "\n"
                          "camera;8;Empty Cam;640;480\n";

TEST(NorvalyCamerasTest, ATableIsReadWithItsCamerasAndLenses)
{
    std::vector<CString> problems;
    const NorvalyCameraTable table = NorvalyCameraTable::Parse(kTable, &problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(table.GetCameras().size(), 2u);
    const NorvalyCamera* camera = table.Find(7);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name, CString("Lab Cam"));
    EXPECT_EQ(camera->width, 320);
    ASSERT_EQ(camera->lenses.size(), 2u);
    EXPECT_DOUBLE_EQ(camera->lenses[1].horizontalFov, 6.4);
    // Close-up gives 0.08 for both distances and so counts as fixed; the other lens starts at 0.5
    // with -1 as its second distance and does not.
    EXPECT_TRUE(camera->lenses[1].IsFixedDistance());
    EXPECT_FALSE(camera->lenses[0].IsFixedDistance());
    EXPECT_EQ(camera->lenses[0].id, 11);
    EXPECT_TRUE(table.Find(8)->lenses.empty());
    // An unknown id gives a null pointer, so a caller has to test the result before using it.
    EXPECT_EQ(table.Find(9), nullptr);
}

// Each case line follows a camera with one good base lens, so the lens count tells what became of
// it: 2 when it was taken, 1 when it was dropped. A dropped line costs exactly one problem and
// leaves the camera and lens read before it intact.
TEST(NorvalyCamerasTest, BrokenLinesAreSkippedAndReported)
{
    struct Case
    {
        const char* line;
        std::size_t lenses; // lenses of camera 1 afterwards
    };
    const Case cases[] = {
        {"lens;24;18;0.5;-1;11;ok", 2},
        {"lens;24,5;18;0.5;-1;11;comma", 1}, // not the C locale
        {"lens;0;18;0.5;-1;11;no fov", 1},   // field of view out of range
        {"lens;180;18;0.5;-1;11;flat", 1},
        {"lens;24;18;-2;-1;11;negative", 1}, // distances 0 or more, -1 only as second
        {"lens;24;18;0.5;-3;11;negative", 1},
        {"lens;24;18;0.5;-1;1000000;big id", 1},
        {"lens;24;18;0.5;-1;11;", 1},    // no name
        {"lens;24;18;0.5;-1;11;a;b", 1}, // too many fields
        {"lens;nan;18;0.5;-1;11;nan", 1},
        {"lens;24;18;inf;-1;11;inf", 1},
        {"lens;24;18;0.5;-1;11;bell\x07", 1}, // control character
        {"camera;1;Again;320;240", 1},        // a second camera 1 is refused
        {"oops;1", 1},
    };
    for (const Case& c : cases) {
        std::vector<CString> problems;
        const QByteArray text = QByteArray("camera;1;Cam;320;240\nlens;20;15;1;-1;1;base\n") + c.line + "\n";
        const NorvalyCameraTable table = NorvalyCameraTable::Parse(text, &problems);
        ASSERT_NE(table.Find(1), nullptr) << c.line;
        EXPECT_EQ(table.Find(1)->lenses.size(), c.lenses) << c.line;
        EXPECT_EQ(problems.size(), c.lenses == 2 ? 0u : 1u) << c.line;
    }
    // A lens under a refused camera is refused too, instead of joining the camera above.
    std::vector<CString> problems;
    // Camera 2 is refused for its width of 0, which leaves the lens below it without a camera.
    // That makes two problems, one for each refused line.
    const NorvalyCameraTable table = NorvalyCameraTable::Parse(
        "camera;1;Cam;320;240\ncamera;2;Bad;0;240\nlens;20;15;1;-1;1;orphan\n", &problems);
    EXPECT_TRUE(table.Find(1)->lenses.empty());
    EXPECT_EQ(problems.size(), 2u);
}

TEST(NorvalyCamerasTest, AnImageNamesItsCameraAndLensInItsMetadata)
{
    const NorvalyCameraTable table = NorvalyCameraTable::Parse(kTable);
    CThermoPtr image = CThermo::Create(4, 3);
    // A new image names no camera, and the lookup answers with null instead of picking a default.
    EXPECT_EQ(table.FindForImage(*image), nullptr);
    image->SetMetadata({{QStringLiteral("Camera"), QStringLiteral("lab cam")}});
    ASSERT_EQ(table.FindForImage(*image), table.Find(7));                      // by name, ignoring case
    image->SetMetadataValue(QStringLiteral("camera_id"), QStringLiteral("8")); // the id wins
    EXPECT_EQ(table.FindForImage(*image), table.Find(8));
    // An id that is not a number ends the search: the name "lab cam" is still set and would match
    // camera 7, but it is not used as a fallback.
    image->SetMetadataValue(QStringLiteral("camera_id"), QStringLiteral("x"));
    EXPECT_EQ(table.FindForImage(*image), nullptr);

    const NorvalyCamera& camera = *table.Find(7);
    NorvalyLens lens;
    // The image names no lens yet, so the call reports false even though the camera has lenses to
    // offer.
    EXPECT_FALSE(NorvalyCameraTable::ReadImageLens(*image, camera, lens));
    image->SetMetadataValue(QStringLiteral("Lens"), QStringLiteral("Close-up"));
    ASSERT_TRUE(NorvalyCameraTable::ReadImageLens(*image, camera, lens));
    EXPECT_TRUE(lens.SameOptics(camera.lenses[1]));
    // A lens_record holds a whole lens in the field order of a table line, without the leading
    // word. It wins over the "Lens" name that is still set, and its lens need not be in the table:
    // no lens there has id 99.
    image->SetMetadataValue(QStringLiteral("lens_record"), QStringLiteral("30;22.5;1;-1;99;Own lens"));
    ASSERT_TRUE(NorvalyCameraTable::ReadImageLens(*image, camera, lens));
    EXPECT_EQ(lens.id, 99);
    EXPECT_EQ(lens.name, CString("Own lens"));
    // A record with too few fields makes the call fail; it does not fall back to the Close-up lens
    // that "Lens" still names.
    image->SetMetadataValue(QStringLiteral("lens_record"), QStringLiteral("30;22.5"));
    EXPECT_FALSE(NorvalyCameraTable::ReadImageLens(*image, camera, lens));
}

TEST(NorvalyCamerasTest, TheShippedTableReadsWithoutProblems)
{
    QFile file(QStringLiteral(CALVETRO_SOURCE_DIR "/resources/share/cameras.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<CString> problems;
    const NorvalyCameraTable table = NorvalyCameraTable::Parse(file.readAll(), &problems);
    // Every problem becomes a failure of its own with its text, so one run shows all the bad lines
    // of the table.
    for (const CString& problem : problems)
        ADD_FAILURE() << problem.GetString();
    EXPECT_GE(table.GetCameras().size(), 2u);
    // The sample house-wall image names "TV 320" and its "24 deg" lens.
    CThermoPtr image = CThermo::Create(4, 3);
    image->SetMetadata({{QStringLiteral("Camera"), QStringLiteral("TV 320")},
                        {QStringLiteral("Lens"), QStringLiteral("24 deg")}});
    const NorvalyCamera* camera = table.FindForImage(*image);
    // Stops the test on null, because the camera is dereferenced below.
    ASSERT_NE(camera, nullptr);
    NorvalyLens lens;
    EXPECT_TRUE(NorvalyCameraTable::ReadImageLens(*image, *camera, lens));
}

} // namespace
} // namespace tessaro
