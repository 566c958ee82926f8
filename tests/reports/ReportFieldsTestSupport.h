#pragma once
// Fixtures of the report field tests: analysis objects whose measurements, label texts and
// connections a test sets, an object owner that hands them a thermal image, and a scope that
// shows temperatures in another unit.
#include "analysis/AnaObjectTestSupport.h"

#include "analysis/AnaObject.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/quillet/CReportFieldValueCollection.h"

#include <ostream>
#include <vector>

namespace tessaro::test {

// An owner whose objects measure on `thermo` (their correction parameters are the image's).
class ThermoObjectOwner : public TestObjectOwner
{
public:
    ThermoObjectOwner() : thermo(CThermo::Create(4, 3, CThermo::TypeTemperature)) {}
    CThermo* GetThermo() override { return thermo.Get(); }

    CThermoPtr thermo;
};

// An object of any kind with the measurements and label text it is given.
class FakeObject : public AnaObject
{
public:
    FakeObject(AnaObjectOwner* owner, int kind, int index, const char* label, double maximum)
        : AnaObject(owner, index, kind, QRect(1, 1, 1, 1)), m_label(label), m_maximum(maximum)
    {}
    void SetMinMaxAvg(double minimum, double maximum, double average)
    {
        m_minimum = minimum;
        m_maximum = maximum;
        m_average = average;
    }
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override
    {
        minimum = m_minimum;
        maximum = m_maximum;
        average = m_average;
    }
    CString GetLabelText(bool) const override { return m_label; }

private:
    CString m_label;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    double m_average = 0.0;
};

// Shows temperatures in the unit with one decimal while it lives.
class DisplayUnitScope
{
public:
    explicit DisplayUnitScope(TemperatureUnit unit)
        : m_unit(TempUnitConv::Instance().GetUnit()), m_precision(TempUnitConv::Instance().GetPrecision())
    {
        TempUnitConv::Instance().SetUnit(unit);
        TempUnitConv::Instance().SetPrecision(1);
    }
    ~DisplayUnitScope()
    {
        TempUnitConv::Instance().SetUnit(m_unit);
        TempUnitConv::Instance().SetPrecision(m_precision);
    }
    DisplayUnitScope(const DisplayUnitScope&) = delete;
    DisplayUnitScope& operator=(const DisplayUnitScope&) = delete;

private:
    TemperatureUnit m_unit;
    int m_precision;
};

// The entries of one key, in collection order, as (position, index, caption, value).
struct KeyedValue
{
    int position;
    int index;
    CString caption;
    CString value;
    friend bool operator==(const KeyedValue&, const KeyedValue&) = default;
};

inline std::vector<KeyedValue> ValuesOf(const CReportFieldValueCollection& values, const char* key)
{
    std::vector<KeyedValue> out;
    for (const CReportFieldValueCollection::Entry& entry : values.GetEntries())
        if (entry.key == key)
            out.push_back(
                {entry.framePosition, entry.index, entry.value.GetCaption(), entry.value.GetValue()});
    return out;
}

inline void PrintTo(const KeyedValue& value, std::ostream* out)
{
    *out << "{" << value.position << ", " << value.index << ", \"" << value.caption.GetString() << "\", \""
         << value.value.GetString() << "\"}";
}

} // namespace tessaro::test
