// Emissivity-map files read as pictures: the layer chosen by the type to load, the file type found
// by its first bytes, and the maps that are no pictures refused.
#include "platform/norvaly/CNorvalyTypeCMap.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A version-2 map for a width x height image: emissivity x 1000 = 500 + pixel index, background
// kelvin x 10 = 2932 + pixel index (when `backgrounds`).
QByteArray Map(int width, int height, int region = -1, int count = -1, int backgrounds = -1)
{
    // Layout: a length byte and the tag, four 32-bit fields (the last is the region size), the
    // region bytes, then two blocks that each hold a 32-bit count and that many 16-bit values.
    // Map(4, 3) takes 27 + 4 + 24 + 4 + 24 = 83 bytes.
    QByteArray bytes;
    auto i32 = [&](std::int32_t v) {
        char raw[4];
        qToLittleEndian(v, raw);
        bytes.append(raw, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        char raw[2];
        qToLittleEndian(v, raw);
        bytes.append(raw, 2);
    };
    // A negative count means one value per pixel; a given one can contradict the image size, as 11
    // does for 4 x 3.
    const int n = count < 0 ? width * height : count;
    // The tag's length goes before it: "EMIS_MAP_2" has 10 characters.
    bytes.append(char(10));
    bytes.append("EMIS_MAP_2");
    i32(1);
    i32(width);
    i32(height);
    // The default -1 is written as it stands and no region bytes follow; 24 is followed by 24 zero
    // bytes.
    i32(region);
    if (region >= 0)
        bytes.append(QByteArray(region, '\0'));
    i32(n);
    for (int k = 0; k < n; ++k)
        u16(std::uint16_t(500 + k));
    // Without a count of its own the background block is as long as the emissivity block. With 0
    // only the count is written.
    const int b = backgrounds < 0 ? n : backgrounds;
    i32(b);
    for (int k = 0; k < b; ++k)
        u16(std::uint16_t(2932 + k));
    return bytes;
}

TEST(CNorvalyTypeCMapTest, EachLayerIsAPictureOfItsValues)
{
    const QByteArray bytes = Map(4, 3);
    CThermoPtr emissivity = CNorvalyTypeCMap::Decode(bytes, CNorvalyTypeCMap::LayerEmissivity);
    ASSERT_EQ(emissivity->GetWidth(), 4);
    ASSERT_EQ(emissivity->GetHeight(), 3);
    ASSERT_TRUE(emissivity->AllocTemps(true, true));
    EXPECT_FALSE(emissivity->IsTemperatureSupported());
    // Pixel 0 is stored as 500 and pixel 11 as 511, which divided by 1000 give 0.5 and 0.511.
    EXPECT_NEAR(emissivity->GetResultArray()[0], 0.5, 1e-6);
    EXPECT_NEAR(emissivity->GetResultArray()[11], 0.511, 1e-6);
    EXPECT_EQ(CNorvalyTypeCMap::GetMapLayer(emissivity.Get()), CNorvalyTypeCMap::LayerEmissivity);

    CThermoPtr background = CNorvalyTypeCMap::Decode(bytes, CNorvalyTypeCMap::LayerBackground);
    ASSERT_TRUE(background->AllocTemps(true, true));
    EXPECT_TRUE(background->IsTemperatureSupported());
    EXPECT_NEAR(background->GetResultArray()[0], 293.2 - 273.15, 1e-4); // kelvin x 10 into degrees
    EXPECT_NEAR(background->GetResultArray()[5], 293.7 - 273.15, 1e-4);
    EXPECT_EQ(CNorvalyTypeCMap::GetMapLayer(background.Get()), CNorvalyTypeCMap::LayerBackground);
    // A thermogram that came from no map has no layer, which is told by -1.
    EXPECT_EQ(CNorvalyTypeCMap::GetMapLayer(CThermo::Create(2, 2).Get()), -1);
}

TEST(CNorvalyTypeCMapTest, MapsThatAreNoPicturesAreRefused)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int layer;
    };
    const QByteArray whole = Map(4, 3);
    // Layer 0 is the emissivity, 1 the background. In a whole 4 x 3 map the emissivities start at
    // byte 31, so 40 bytes end halfway through the fifth value; dropping the last byte breaks only
    // the last background. The older tag is split after \x08 because the E would otherwise be read
    // as another hex digit.
    const Case cases[] = {
        {"a map of an area", Map(4, 3, 24), 0},
        {"fewer values than pixels", Map(4, 3, -1, 11), 0},
        {"no background for the background layer", Map(4, 3, -1, -1, 0), 1},
        {"a background count that differs", Map(4, 3, -1, -1, 5), 0},
        {"cut in the emissivities", whole.left(40), 0},
        {"cut in the backgrounds", whole.left(whole.size() - 1), 1},
        {"an empty image", Map(0, 3), 0},
        {"an image over the limits", Map(CThermo::MaxSide + 1, 1, -1, 0, 0), 0},
        {"the older format",
         QByteArray("\x08"
                    "EMIS_MAP") +
             QByteArray(40, '\0'),
         0},
        {"nothing", QByteArray(), 0},
    };
    for (const Case& c : cases)
        EXPECT_THROW(CNorvalyTypeCMap::Decode(c.bytes, c.layer), CException) << c.what;
    // A map without background still shows its emissivity layer.
    EXPECT_NO_THROW(CNorvalyTypeCMap::Decode(Map(4, 3, -1, -1, 0), 0));
}

TEST(CNorvalyTypeCMapTest, TheImageLibraryOpensAMapFileAsTheLayerToLoad)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("wall.map")));
    const CString area(dir.filePath(QStringLiteral("area.map")));
    for (const auto& [file, bytes] : {std::pair{path, Map(4, 3)}, std::pair{area, Map(4, 3, 24)}}) {
        // The file object ends with each pass, which closes the file and flushes its bytes before
        // the checks below open it by path.
        QFile out(file.toQString());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    EXPECT_EQ(CNorvaly::GetType(path), CNorvaly::TypeEmissivityMap);
    EXPECT_TRUE(CNorvaly::IsThermoPicture(path));
    EXPECT_FALSE(CNorvaly::IsThermoPicture(area));

    // The layer is a static setting, not an argument of LoadImage, so it must be set before each
    // load. The same path loaded twice then gives two different pictures.
    CNorvalyTypeCMap::SetTypeToLoad(CNorvalyTypeCMap::LayerBackground);
    CThermoPtr background = CNorvaly::LoadImage(path);
    CNorvalyTypeCMap::SetTypeToLoad(CNorvalyTypeCMap::LayerEmissivity);
    CThermoPtr emissivity = CNorvaly::LoadImage(path);
    EXPECT_EQ(CNorvalyTypeCMap::GetMapLayer(background.Get()), CNorvalyTypeCMap::LayerBackground);
    EXPECT_EQ(CNorvalyTypeCMap::GetMapLayer(emissivity.Get()), CNorvalyTypeCMap::LayerEmissivity);
    EXPECT_EQ(CNorvalyTypeCMap::GetTypeToLoad(), CNorvalyTypeCMap::LayerEmissivity);
}

} // namespace
} // namespace tessaro
