// Emissivity-map files installed on the document's image.
#include "corrections/EmisMap.h"

#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByMap.h"
#include "platform/norvaly/CThermo.h"
#include "tests/common/UnfitFiles.h"
#include "tests/filters/EmisMapInputs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A document with a 4 x 3 frame, 12 pixels, together with a temporary folder for map files.
// QTemporaryDir deletes the folder when the fixture goes.
struct MapDocument
{
    MapDocument()
    {
        CThermoPtr thermo = test::RawImageOfTemperatures(4, 3, [](int x, int) { return 20.0 + x; });
        thermo->UpdateContentFlags();
        CPreloadImageList frames{test::InMemoryFrame("a", thermo)};
        loaded = document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) &&
                 document.SelectFrameNoLeave(0);
    }
    CString Write(const QByteArray& bytes)
    {
        // The counter gives each file its own name, map1.emp, map2.emp and so on, so a second map
        // does not overwrite the first.
        const QString path = folder.filePath(QStringLiteral("map%1.emp").arg(++files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return CString(path);
    }
    int Type() const { return document.GetThermo()->GetImageType(); }
    // Null when there is no emissivity filter, when it has no dynamic source, or when that source
    // is not a map. The pointer does not own the map and is only good while the filter holds it,
    // so tests fetch it again after each load.
    const CDynamicEAByMap* Installed()
    {
        auto* filter = dynamic_cast<AnaFilterEmissivity*>(document.GetFilters().GetEmissivityFilter());
        IDynamicEAPtr source;
        if (!filter || !filter->GetDynamicEA(source))
            return nullptr;
        return dynamic_cast<const CDynamicEAByMap*>(source.Get());
    }
    ThermoDoc document;
    QTemporaryDir folder;
    int files = 0;
    bool loaded = false;
};

TEST(EmisMap, FittingMapIsInstalledWithTheChosenLayers)
{
    MapDocument d;
    ASSERT_TRUE(d.loaded);
    EmisMap map(d.document);
    // The map fits: 4 x 3 with 12 values in each layer. The two flags passed to Load() choose the
    // emissivity and the background layer.
    const CString path = d.Write(test::MapVersion2(d.Type(), 4, 3, 12, 800, 12, 3032));
    ASSERT_TRUE(map.Load(path, true, false)) << map.GetLastError().toQString().toStdString();
    const CDynamicEAByMap* installed = d.Installed();
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed->HasEmissivity());
    EXPECT_FALSE(installed->HasBackground());
    // The file stores 800 for an emissivity of 0.8, so the values are in thousandths.
    EXPECT_DOUBLE_EQ(installed->GetEmissivityArray()[5], 0.8);

    // Loading the same file with the flags swapped must replace the earlier map; the emissivity
    // layer does not linger beside the background.
    ASSERT_TRUE(map.Load(path, false, true));
    installed = d.Installed();
    ASSERT_NE(installed, nullptr);
    EXPECT_FALSE(installed->HasEmissivity());
    EXPECT_TRUE(installed->HasBackground());
}

TEST(EmisMap, MapsThatDoNotFitAreRefusedWithTheirMessage)
{
    // Each case breaks one condition for a 12-pixel image: 5 background values against 12, 11
    // values for 12 pixels, and a map that agrees with itself, 5 x 3 = 15, but is wider than the
    // image.
    const struct
    {
        const char* name;
        int width;
        int count;
        int backgroundCount;
        const char* message;
    } cases[] = {
        {"background count differs", 4, 12, 5, "Not an emissivity map file"},
        {"fewer values than pixels", 4, 11, 0, "Image size does not correspond"},
        {"other width", 5, 15, 0, "Not an emissivity map file"},
    };
    for (const auto& c : cases) {
        MapDocument d;
        ASSERT_TRUE(d.loaded);
        EmisMap map(d.document);
        EXPECT_FALSE(map.Load(
            d.Write(test::MapVersion2(d.Type(), c.width, 3, c.count, 900, c.backgroundCount)), true, true))
            << c.name;
        // Only the beginning is compared, which leaves room for details after the fixed wording.
        EXPECT_TRUE(map.GetLastError().toQString().startsWith(QString::fromUtf8(c.message))) << c.name;
        EXPECT_EQ(d.Installed(), nullptr) << c.name;
    }
    MapDocument d;
    EmisMap map(d.document);
    EXPECT_FALSE(map.Load(CString(d.folder.filePath("missing")), true, true));
    EXPECT_TRUE(map.GetLastError().toQString().contains("missing"));
}

TEST(EmisMap, LegacyMapWithAZeroValueIsRefused)
{
    MapDocument d;
    ASSERT_TRUE(d.loaded);
    test::MapBytes good;
    test::MapBytes bad;
    // Both files start with the same header and differ in one value alone, the fifth, so the
    // refusal can only come from that zero.
    good.Tag("EMIS_MAP").Int(d.Type()).Int(-1).Int(12);
    bad.Tag("EMIS_MAP").Int(d.Type()).Int(-1).Int(12);
    for (int i = 0; i < 12; ++i) {
        good.Double(0.9);
        bad.Double(i == 4 ? 0.0 : 0.9);
    }
    EmisMap map(d.document);
    EXPECT_FALSE(map.Load(d.Write(bad.Bytes()), true, true));
    EXPECT_EQ(d.Installed(), nullptr);
    // Loading the good file through the same EmisMap also shows that a refusal does not block a
    // later load.
    EXPECT_TRUE(map.Load(d.Write(good.Bytes()), true, true));
}

class EmisMapUnfitTest : public ::testing::TestWithParam<test::Unfit>
{};

INSTANTIATE_TEST_SUITE_P(Kinds, EmisMapUnfitTest, ::testing::ValuesIn(test::kUnfitKinds),
                         [](const auto& info) { return test::UnfitName(info.param); });

// Runs once for each kind in kUnfitKinds. The error has to contain the full path, so the user can
// tell which file was meant, and no map may be installed.
TEST_P(EmisMapUnfitTest, AMapNameThatIsNoRegularFileIsRefusedWithItsName)
{
    MapDocument d;
    ASSERT_TRUE(d.loaded);
    const QString path = d.folder.filePath(QStringLiteral("map.emp"));
    ASSERT_TRUE(test::MakeUnfit(GetParam(), path, kMaxEmisMapFileSize));
    EmisMap map(d.document);
    EXPECT_FALSE(map.Load(CString(path), true, true));
    EXPECT_TRUE(map.GetLastError().toQString().contains(path))
        << map.GetLastError().toQString().toStdString();
    EXPECT_EQ(d.Installed(), nullptr);
}

} // namespace
} // namespace tessaro
