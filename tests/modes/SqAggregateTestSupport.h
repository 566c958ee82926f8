#pragma once
// Frames for the aggregate tests: small images built from a table of values per frame (raw
// counts, or source temperatures where NaN is a no-value pixel), and a frame that loads its
// thermogram only on demand and counts how many such frames are loaded at once.
#include "common/TestImages.h"
#include "modes/CSqAggregate.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CThermo.h"

#include <cmath>
#include <limits>
#include <vector>

namespace tessaro::test {

inline constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A width x 1 frame of raw counts.
inline CThermoPtr RawRow(const std::vector<float>& values)
{
    return RawImage(int(values.size()), 1, [&](int x, int) { return std::uint16_t(values[std::size_t(x)]); });
}

// A width x 1 frame of source temperatures (NaN: no value).
inline CThermoPtr SourceRow(const std::vector<float>& values)
{
    CThermoPtr thermo = CThermo::Create(int(values.size()), 1, CThermo::TypeTemperature);
    std::copy(values.begin(), values.end(), thermo->SourceTemperatures());
    return thermo;
}

// The result's values in a row: the raw signal (the floating-point one where the image has it)
// or the source temperatures.
inline std::vector<float> ValuesOf(const CThermo& thermo)
{
    std::vector<float> values;
    const int width = thermo.GetWidth();
    const int count = int(thermo.PixelCount());
    for (int i = 0; i < count; ++i)
        values.push_back(thermo.HasRawData() ? float(thermo.GetPixelValueD(i % width, i / width))
                                             : thermo.SourceTemperatures()[std::size_t(i)]);
    return values;
}

// A frame that makes its thermogram when asked and drops it on Unload; counts loads.
class OnDemandFrame : public CPreloadImage
{
public:
    struct Counters
    {
        int loadedNow = 0;
        int mostLoaded = 0;
        int loads = 0;
    };
    // `source` null: the frame cannot be read.
    static CRefcountPtr<OnDemandFrame> Create(CThermoPtr source, Counters& counters)
    {
        return CRefcountPtr<OnDemandFrame>(new OnDemandFrame(std::move(source), counters));
    }
    int PreImageClassId() const override { return ClassMemory; }
    CThermoPtr GetThermo() override
    {
        if (!m_source)
            throw CFileException(CString("frame"), CString("unreadable"));
        if (!m_loaded) {
            m_loaded = m_source->Clone(false, false);
            ++m_counters.loads;
            m_counters.mostLoaded = std::max(m_counters.mostLoaded, ++m_counters.loadedNow);
        }
        return m_loaded;
    }
    bool IsLoaded() const override { return bool(m_loaded); }
    void Unload() override
    {
        if (m_loaded) {
            m_loaded = nullptr;
            --m_counters.loadedNow;
        }
    }
    QDateTime GetTime() const override { return {}; }
    CString GetPath() const override { return {}; }

private:
    OnDemandFrame(CThermoPtr source, Counters& counters) : m_source(std::move(source)), m_counters(counters)
    {}
    CThermoPtr m_source;
    CThermoPtr m_loaded;
    Counters& m_counters;
};

// Records the progress a run reports; cancels once `cancelAfter` units were reported (-1: never).
class RecordingProgress : public ISqAggregateProgress
{
public:
    bool Advance(int steps) override
    {
        ++calls;
        total += steps;
        return cancelAfter < 0 || total < cancelAfter;
    }
    int calls = 0;
    int total = 0;
    int cancelAfter = -1;
};

} // namespace tessaro::test
