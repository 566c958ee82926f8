#pragma once
// ThermoProbeObjectBase: a probe kind with an internal and a display type name (every kind but the
// group). Its type name matches ignoring letter case; the object part of its names is the same in
// both forms.
#include "platform/zentaro/ThermoProbe.h"

namespace tessaro {

class ThermoProbeObjectBase : public ThermoProbeConvertBase
{
public:
    // The type name scripts and stored settings use, and the one shown to the user.
    virtual CString GetInternalTypeName() const = 0;
    virtual CString GetDisplayTypeName() const = 0;
    // Re-reads the bound object's results into the probe.
    virtual void Update() {}

    bool MatchInternalName(const CString& text, CString* display) const override;
    bool MatchDisplayName(const CString& text, CString* internal) const override;
    bool QualifierToDisplay(const CString& text, CString& display) const override;
    bool QualifierToInternal(const CString& text, CString& internal) const override;
};

} // namespace tessaro
