#pragma once
// The check every codec parameter file must pass (the fuzz target and the corpus test share it):
// for each codec the reader gives a section name that is the file's or the default, and only pairs
// with a non-empty key that stand in the file. Anything else throws std::logic_error.
#include "platform/vossik/VideoServerCodecs.h"

#include <QByteArray>
#include <cstddef>

#include <stdexcept>

namespace tessaro::test {

// The number of parameters read for all codecs together.
inline std::size_t ReadCodecParameterFile(const QByteArray& data)
{
    std::size_t count = 0;
    for (const e_VideoServerCodecId codec : AllVideoServerCodecIds(false)) {
        const CodecSection section = ParseCodecParameters(data, codec);
        if (section.name.IsEmpty())
            throw std::logic_error("a codec without a section name");
        if (section.name != GetDefaultCodecName(codec) && !data.contains(section.name.GetString()))
            throw std::logic_error("a section name that the file does not hold");
        for (const auto& [key, value] : section.parameters) {
            if (key.IsEmpty() || key.Find('=') >= 0 || key.Find('\n') >= 0 || value.Find('\n') >= 0)
                throw std::logic_error("a parameter that is no key = value line");
            if (!data.contains(key.GetString()))
                throw std::logic_error("a key that the file does not hold");
        }
        count += section.parameters.size();
    }
    return count;
}

} // namespace tessaro::test
