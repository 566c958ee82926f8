#pragma once
// Fixtures of the palette-scale front-end and sentry tests: frames with a known temperature
// gradient, an image emissivity filter with its own correction parameters, analysis objects of
// chosen kinds, a recorder of a scale's events, and a guard that gives each test known scale
// defaults and its own profile.
#include "analysis/AnaObject.h"
#include "app/ScaleDefaults.h"
#include "common/TestImages.h"
#include "filters/AnaFilter.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleEventSink.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace tessaro::test {

// Base of the parameter records of table tests: the case's name shows in failures and test names.
struct NamedCase
{
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const NamedCase& value)
{
    return os << value.name;
}

// Test-name generator of the table tests.
struct CaseName
{
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

// An 8 x 6 raw frame whose temperatures (emissivity 1) run from lowC to highC.
inline CPreloadImagePtr GradientFrame(const char* name, double lowC, double highC)
{
    constexpr int Width = 8;
    constexpr int Count = Width * 6;
    return InMemoryFrame(name, RawImageOfTemperatures(Width, 6, [=](int x, int y) {
                             return lowC + (highC - lowC) * (y * Width + x) / (Count - 1);
                         }));
}

// An image emissivity filter (class id 0) that computes with its own correction parameters and
// leaves the values it is given unchanged.
class TestEmissivityClass final : public AnaFilter::ClassInfo
{
public:
    int GetId() const override { return 0; }
    int GetPriority() const override { return 1000; }
    void GetKey(CString& key) const override { key = "scale_test_emissivity"; }
    CRefcountPtr<AnaFilter> Create(QWidget*, const QRect*, FilterOutsideAccess*) const override;
};

class TestEmissivityFilter final : public AnaFilter
{
public:
    explicit TestEmissivityFilter(const ClassInfo& info) : AnaFilter(info) {}
    CCorrectParameterSet& Parameters() { return m_parameters; }
    const CCorrectParameterSet* GetCorrectParameterSet() const override { return &m_parameters; }
    void GetName(CString& name) const override { name = "Test emissivity"; }

protected:
    void ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                      FilterApplyContext&) override
    {
        for (int i = 0; i < width * height; ++i)
            result[i] = working[i];
    }
    void ApplyToSpot(AnaFilterObject&, PixelValue*, PixelValue*, int, int, FilterApplyContext&) override {}
    void ApplyToArea(AnaFilterObject&, PixelValue*, PixelValue*, int, int, FilterApplyContext&) override {}
    void ApplyToLine(AnaFilterObject&, PixelValue*, PixelValue*, int, int, FilterApplyContext&) override {}

private:
    CCorrectParameterSet m_parameters;
};

inline CRefcountPtr<AnaFilter> TestEmissivityClass::Create(QWidget*, const QRect*, FilterOutsideAccess*) const
{
    return new TestEmissivityFilter(*this);
}

inline const TestEmissivityClass& EmissivityClass()
{
    static const TestEmissivityClass info;
    return info;
}

inline CRefcountPtr<TestEmissivityFilter> MakeEmissivityFilter(double emissivity)
{
    CRefcountPtr<TestEmissivityFilter> filter(new TestEmissivityFilter(EmissivityClass()));
    filter->Parameters().SetEmissivity(emissivity);
    return filter;
}

// An analysis object of a kind (1 spot, 2 line, 8 area, 22 label, ...).
class KindObject final : public AnaObject
{
public:
    explicit KindObject(int kind) : AnaObject(nullptr, 1, kind, QRect()) {}
};

// Every event of a scale, with its flags and sender.
class ScaleEventLog : public PalScaleEventSink
{
public:
    struct Entry
    {
        unsigned flags;
        const void* sender;
    };

    explicit ScaleEventLog(const PalScale& scale) : m_scale(scale) { m_scale.AddSink(*this); }
    ~ScaleEventLog() { m_scale.RemoveSink(*this); }
    ScaleEventLog(const ScaleEventLog&) = delete;
    ScaleEventLog& operator=(const ScaleEventLog&) = delete;

    void OnPalScaleChanged(PalScale&, unsigned flags, const void* sender) override
    {
        entries.push_back({flags, sender});
    }
    // The flags of all events or-ed together (0 without events).
    unsigned AllFlags() const
    {
        unsigned flags = 0;
        for (const Entry& entry : entries)
            flags |= entry.flags;
        return flags;
    }

    std::vector<Entry> entries;

private:
    const PalScale& m_scale;
};

// Known global scale defaults (automatic range, palette "Iron", remember the palette only) and a
// profile of the test's own; both are forgotten at the end.
class ScaleDefaultsGuard
{
public:
    ScaleDefaultsGuard()
    {
        WinAppRegistry::SetProfilePath(m_dir.path() + "/Calvetro.ini");
        ScaleDefaults defaults;
        defaults.definition.DefaultInit();
        ScaleDefaults::SetGlobal(defaults, true, false);
    }
    ~ScaleDefaultsGuard()
    {
        ScaleDefaults::ResetGlobal();
        WinAppRegistry::SetProfilePath(QString());
    }
    ScaleDefaultsGuard(const ScaleDefaultsGuard&) = delete;
    ScaleDefaultsGuard& operator=(const ScaleDefaultsGuard&) = delete;

private:
    QTemporaryDir m_dir;
};

} // namespace tessaro::test
