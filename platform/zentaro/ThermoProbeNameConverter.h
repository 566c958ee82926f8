#pragma once
// ThermoProbeNameConverter: turns probe names between their internal form (the type part as
// scripts and stored settings write it) and their display form, and tells the probe type of an
// internal name. Only read after construction, so one converter serves every thread.
#include "platform/framework/CString.h"

namespace tessaro {

class ThermoProbeNameConverter
{
public:
    virtual ~ThermoProbeNameConverter() = default;
    // The probe type (e_ThermoProbeType) of an internal name; false when the type part is no
    // internal type name.
    virtual bool ParseKind(const CString& name, int& type) const = 0;
    // The display form of an internal name; a text that is no probe name comes back unchanged.
    virtual CString ToDisplayName(const CString& name) const = 0;
    // The internal form of a display name; a text that is no probe name comes back unchanged.
    virtual CString ToInternalName(const CString& name) const = 0;
    // The text of a measurement code shown to the user.
    virtual CString MeasurementDisplayName(int code) const = 0;
};

} // namespace tessaro
