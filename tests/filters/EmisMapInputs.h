#pragma once
// Emissivity-map inputs for the tests and the fuzz target: builds map files and feeds arbitrary
// bytes to both readers for a small image.
#include "filters/EmisMapReader.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalyTypeCMap.h"

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <vector>

namespace tessaro::test {

// The image the corpus and the fuzz target read maps for: type 1, 4 x 3 pixels.
inline EmisMapTarget SmallMapTarget()
{
    return EmisMapTarget{1, 4, 3, 1.0};
}

class MapBytes
{
public:
    MapBytes& Tag(const QByteArray& tag)
    {
        m_bytes.append(char(tag.size()));
        m_bytes.append(tag);
        return *this;
    }
    MapBytes& Int(std::int32_t value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 4);
        return *this;
    }
    MapBytes& Word(std::uint16_t value)
    {
        char raw[2];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 2);
        return *this;
    }
    MapBytes& Double(double value)
    {
        char raw[8];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 8);
        return *this;
    }
    MapBytes& Raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A version-2 map without region: `count` emissivities of `value`, and `backgroundCount`
// background values of `kelvinTimes10`.
inline QByteArray MapVersion2(int type, int width, int height, int count, std::uint16_t value,
                              int backgroundCount = 0, std::uint16_t kelvinTimes10 = 2932)
{
    MapBytes map;
    map.Tag("EMIS_MAP_2").Int(type).Int(width).Int(height).Int(-1).Int(count);
    for (int i = 0; i < count; ++i)
        map.Word(value);
    map.Int(backgroundCount);
    for (int i = 0; i < backgroundCount; ++i)
        map.Word(kelvinTimes10);
    return map.Bytes();
}

// Reads the bytes with both readers; answers whether one of them took them. The same bytes are
// also read as the picture of each layer, which must either give an image or refuse them.
inline bool ReadMapInput(const QByteArray& bytes)
{
    for (int layer : {CNorvalyTypeCMap::LayerEmissivity, CNorvalyTypeCMap::LayerBackground}) {
        try {
            CNorvalyTypeCMap::Decode(bytes, layer);
        } catch (const CException&) {
        }
    }
    EmisMapContent content;
    const EmisMapTarget target = SmallMapTarget();
    const bool read =
        ReadEmisMapVersion2(bytes, target, content) || ReadEmisMapVersion1(bytes, target, content);
    return read && content.emissivity.size() == std::size_t(content.count) &&
           (content.background.empty() || content.background.size() == content.emissivity.size());
}

} // namespace tessaro::test
