/*
 * Converts the limits of a histogram cursor between the internal temperature unit and the stored
 * form, and finds or attaches the settings on an analysis object. BeforeLoadImpl puts the defaults
 * back, and LoadImpl then takes one key at a time, so a key that is absent from the stream leaves
 * its default. Both the kelvin keys and the older Celsius keys end in the same two fields.
 */
#include "diagrams/CPeHistogramCursorData.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/TempUnitConv.h"

#include <cmath>

namespace tessaro {

namespace {
const IPersistentImpl<CPeHistogramCursorData, AnaObjectAttachment>::Factory
    s_cursorDataFactory(CPeHistogramCursorData::FactoryName);

// A stored temperature: finite, else the default.
double ReadTemperature(IIStream& in, double fallback)
{
    const double value = in.ReadDbl();
    return std::isfinite(value) ? value : fallback;
}
} // namespace

CPeHistogramCursorData* CPeHistogramCursorData::Get(AnaObject* object, bool create)
{
    if (!object)
        return nullptr;
    if (auto* data = dynamic_cast<CPeHistogramCursorData*>(object->FindAttachment(FactoryName)))
        return data;
    if (!create)
        return nullptr;
    auto* data = new CPeHistogramCursorData();
    // The attachment owns the new settings from here on; the raw pointer returned is valid only
    // while the object keeps them.
    object->SetAttachment(PersistentPtr<AnaObjectAttachment>(data));
    return data;
}

// The limits are stored with their unit: "TLoU" and "THiU" hold kelvin, whatever unit the user
// shows, so a collection reads the same on every installation.
void CPeHistogramCursorData::SaveImpl(IOStream& out) const
{
    out.WriteDbl("TLoU", TempUnitConv::InternalToKelvin(TLo));
    out.WriteDbl("THiU", TempUnitConv::InternalToKelvin(THi));
    out.WriteBool("show", show);
    out.WriteInt("lo", lo);
    out.WriteInt("hi", hi);
}

void CPeHistogramCursorData::BeforeLoadImpl(IIStream&)
{
    // These values must match the initialisers in the class. A lower limit of 0 with an upper
    // limit of -1 counts as unset.
    TLo = 0.0;
    THi = -1.0;
    show = true;
    lo = 0;
    hi = -1;
}

bool CPeHistogramCursorData::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "TLoU") {
        // The fallback is given in kelvin because the result is converted back: a stored NaN ends
        // as 0 in the internal unit.
        TLo = TempUnitConv::KelvinToInternal(ReadTemperature(in, TempUnitConv::InternalToKelvin(0.0)));
    } else if (key == "THiU") {
        THi = TempUnitConv::KelvinToInternal(ReadTemperature(in, TempUnitConv::InternalToKelvin(-1.0)));
    } else if (key == "TLo") {
        // Older collections: degrees Celsius.
        TLo = TempUnitConv::CelsiusToInternal(ReadTemperature(in, 0.0));
    } else if (key == "THi") {
        THi = TempUnitConv::CelsiusToInternal(ReadTemperature(in, -1.0));
    } else if (key == "show") {
        show = in.ReadBool();
    } else if (key == "lo") {
        lo = in.ReadInt();
    } else if (key == "hi") {
        hi = in.ReadInt();
    } else {
        return false;
    }
    return true;
}

} // namespace tessaro
