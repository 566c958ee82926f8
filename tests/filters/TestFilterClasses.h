/*
 * Gives the filter tests real AnaFilter classes whose effect on the pixels is easy to work out by
 * hand. The accessor functions own the class objects, the registrars enter them in the filter
 * class registry, and Create() picks the filter type from the class id. Whole-image and per-object
 * runs all end in the virtual ApplyToRect(), which logs the run and then writes the same values to
 * the working and result arrays inside the clipped rectangle.
 */
#pragma once
// Filter classes for the tests: a shift filter (adds a constant to the values it filters) under
// several class ids and priorities, and a correction filter (class id 0) that computes the values
// from the image's data with its own correction parameters. Each run appends "key:shift" to
// TestFilterRunLog().
#include "filters/AnaFilter.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassRegistry.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"

#include <QStringList>

namespace tessaro::test {

// The static local of an inline function is one object for the whole program, so all test sources
// share this list. Entries stay until a caller clears them.
inline QStringList& TestFilterRunLog()
{
    static QStringList log;
    return log;
}

class TestFilterClass final : public AnaFilter::ClassInfo
{
public:
    TestFilterClass(int id, int priority, const char* key) : m_id(id), m_priority(priority), m_key(key) {}
    int GetId() const override { return m_id; }
    int GetPriority() const override { return m_priority; }
    void GetKey(CString& key) const override { key = m_key; }
    // Defined after the filter classes, because it constructs them.
    CRefcountPtr<AnaFilter> Create(QWidget*, const QRect*, FilterOutsideAccess*) const override;

private:
    int m_id;
    int m_priority;
    CString m_key;
};

class TestShiftFilter : public AnaFilter
{
public:
    explicit TestShiftFilter(const ClassInfo& info, double shift = 0.0) : AnaFilter(info), m_shift(shift) {}

    double shift() const { return m_shift; }
    void SetShift(double shift)
    {
        m_shift = shift;
        NotifyChanged();
    }
    // Unlike SetShift(), this setter and the two below it do not call NotifyChanged().
    void SetBorder(int border) { m_border = border; }
    void SetNonRadiometric(bool value) { m_nonRadiometric = value; }
    void SetMeasurementIndex(int index) { m_measurementIndex = index; }

    int GetBorder() const override { return m_border; }
    bool IsNonRadiometric() const override { return m_nonRadiometric; }
    void GetName(CString& name) const override { name = "Test shift"; }
    // With the default index of -1 the filter depends on nothing. Otherwise mode 1 answers true
    // without looking at the id, and other modes need a non-null id with the same object index.
    // The probe type is not compared, so index 2 matches an area and a line alike.
    bool DependsOnMeasurement(int mode, const FilterMeasurementId* id) const override
    {
        if (m_measurementIndex < 0)
            return false;
        return mode == 1 || (id && id->objectIndex == m_measurementIndex);
    }

protected:
    // The non-radiometric flag and the measurement index are not written, so a loaded filter
    // starts with their defaults. The keys must stay the same as in LoadParameter().
    void SaveParameters(IOStream& out) const override
    {
        out.WriteDbl("shift", m_shift);
        out.WriteInt("border", m_border);
    }
    bool LoadParameter(IIStream& in, const CString& key) override
    {
        if (key == "shift")
            m_shift = in.ReadDbl();
        else if (key == "border")
            m_border = in.ReadInt();
        else
            return false;
        return true;
    }
    // A shift of 2.0 under the key test_shift is logged as "test_shift:2", with "(parent)" added
    // when the context is not applying the filter's own run.
    void Log(FilterApplyContext& context)
    {
        TestFilterRunLog().append(QString("%1:%2%3")
                                      .arg(GetClassKey().GetString())
                                      .arg(m_shift)
                                      .arg(context.IsApplyingOwn() ? "" : "(parent)"));
    }
    void ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                      FilterApplyContext& context) override
    {
        ApplyToRect(QRect(0, 0, width, height), working, result, width, height, context);
    }
    virtual void ApplyToRect(const QRect& rect, PixelValue* working, PixelValue* result, int width,
                             int height, FilterApplyContext& context)
    {
        // Logged before clipping, so a run whose rectangle lies outside the image still leaves an
        // entry.
        Log(context);
        // Clipping keeps the index y * width + x inside the arrays.
        const QRect area = rect.intersected(QRect(0, 0, width, height));
        // QRect's bottom() and right() are the last row and column inside it, hence <=. For an
        // empty rectangle they lie before the start and the loops do not run.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // Changes the working array in place, so shifts add up over runs: 20 with a shift
                // of 1.5 becomes 21.5, then 23.
                working[y * width + x] += m_shift;
                result[y * width + x] = working[y * width + x];
            }
        }
    }
    void ApplyToSpot(AnaFilterObject& object, PixelValue* w, PixelValue* r, int width, int height,
                     FilterApplyContext& context) override
    {
        ApplyToRect(object.GetRect(), w, r, width, height, context);
    }
    void ApplyToArea(AnaFilterObject& object, PixelValue* w, PixelValue* r, int width, int height,
                     FilterApplyContext& context) override
    {
        ApplyToRect(object.GetRect(), w, r, width, height, context);
    }
    // Shifts the line's whole rectangle, not just the pixels along the line.
    void ApplyToLine(AnaFilterObject& object, PixelValue* w, PixelValue* r, int width, int height,
                     FilterApplyContext& context) override
    {
        ApplyToRect(object.GetRect(), w, r, width, height, context);
    }

private:
    double m_shift;
    int m_border = 0;
    bool m_nonRadiometric = false;
    int m_measurementIndex = -1;
};

// Class id 0: computes the values from the image's data with its own parameter set, leaving the
// image's own parameters as they are.
class TestCorrectionFilter final : public TestShiftFilter
{
public:
    explicit TestCorrectionFilter(const ClassInfo& info) : TestShiftFilter(info) {}
    CCorrectParameterSet& Parameters() { return m_parameters; }
    // Points into the filter, so it is valid only while the filter lives.
    const CCorrectParameterSet* GetCorrectParameterSet() const override { return &m_parameters; }

protected:
    // Replaces the base version, so shift and border are not saved, and LoadParameter() below does
    // not accept them either.
    void SaveParameters(IOStream& out) const override
    {
        out.WriteDbl("emissivity", m_parameters.GetEmissivity());
    }
    bool LoadParameter(IIStream& in, const CString& key) override
    {
        if (key != "emissivity")
            return false;
        m_parameters.SetEmissivity(in.ReadDbl());
        return true;
    }
    void ApplyToRect(const QRect& rect, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override
    {
        Log(context);
        // The parameters are set on a clone, because setting them on the context's image would
        // change it for everyone else using it.
        CThermoPtr copy = context.GetImage().Clone(false, true);
        copy->SetCorrectParameterSet(m_parameters);
        const QRect area = rect.intersected(QRect(0, 0, width, height));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // Overwrites the working value instead of adding to it, so whatever earlier
                // filters left in this rectangle is lost.
                working[y * width + x] = copy->T(x, y);
                result[y * width + x] = working[y * width + x];
            }
        }
    }

private:
    CCorrectParameterSet m_parameters;
};

// The static local is built on first call, so the registrars below can use it whatever the order
// of static initialisation.
inline const TestFilterClass& TestCorrectionClass()
{
    static const TestFilterClass info(0, 1000, "test_correction");
    return info;
}
inline const TestFilterClass& TestShiftClass()
{
    static const TestFilterClass info(1, 0, "test_shift");
    return info;
}
inline const TestFilterClass& TestOffsetClass()
{
    static const TestFilterClass info(4, 200, "test_offset");
    return info;
}
inline const TestFilterClass& TestSubtractClass()
{
    static const TestFilterClass info(10, 900, "test_subtract");
    return info;
}

inline CRefcountPtr<AnaFilter> TestFilterClass::Create(QWidget*, const QRect*, FilterOutsideAccess*) const
{
    if (m_id == 0)
        return new TestCorrectionFilter(*this);
    return new TestShiftFilter(*this);
}

// A const variable at namespace scope would otherwise be separate in each source that includes
// this header, and each copy would register the class again; inline makes it one object.
inline const FilterClassRegistrar testCorrectionRegistrar{TestCorrectionClass()};
inline const FilterClassRegistrar testShiftRegistrar{TestShiftClass()};
inline const FilterClassRegistrar testOffsetRegistrar{TestOffsetClass()};
inline const FilterClassRegistrar testSubtractRegistrar{TestSubtractClass()};

// Makes a shift filter whatever the class id, even 0, where Create() would give a correction
// filter.
inline CRefcountPtr<TestShiftFilter> MakeShift(const TestFilterClass& info, double shift)
{
    return new TestShiftFilter(info, shift);
}

} // namespace tessaro::test
