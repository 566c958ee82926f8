#pragma once
// ThermoProbe: one named measurement source over one thermogram (a spot, line or area by its
// label, the difference of two objects, all objects of one family, the metadata of a sub-image or
// the state of an automation condition), asked for values by measurement code
// (e_ThermoProbeMeasurement). ThermoProbeConvertBase adds what a name converter needs of a probe
// kind: matching its type name and converting the object part of a name between its internal and
// display forms.
//
// A probe belongs to the probed image that handed it out and is used by one thread at a time.
#include "platform/framework/CString.h"

namespace tessaro {

class ThermoProbe
{
public:
    virtual ~ThermoProbe() = default;
    // The probe type (e_ThermoProbeType).
    virtual int GetType() const = 0;
    // The display name: JoinProbeName(object name, display type name); the display type name
    // alone while unbound.
    virtual CString GetName() const = 0;
    // The object part of the name; empty while unbound.
    virtual CString GetObjectName() const = 0;
    // The code a caller uses when it names no measurement.
    virtual int GetDefaultMeasurement() const = 0;
    // Whether GetValue answers the code.
    virtual bool IsMeasurementSupported(int code) const = 0;
    // The value of the code; false when the code is not answered (object probes then give 0).
    virtual bool GetValue(int code, double& value) const = 0;
};

class ThermoProbeConvertBase : public ThermoProbe
{
public:
    // True when the text equals the internal type name ignoring case; hands out the display type
    // name (when `display` is given).
    virtual bool MatchInternalName(const CString& text, CString* display) const = 0;
    // True when the text equals the display type name ignoring case; hands out the internal one.
    virtual bool MatchDisplayName(const CString& text, CString* internal) const = 0;
    // Convert the object part of a name; false when the kind does not know the text.
    virtual bool QualifierToDisplay(const CString& text, CString& display) const = 0;
    virtual bool QualifierToInternal(const CString& text, CString& internal) const = 0;
};

} // namespace tessaro
