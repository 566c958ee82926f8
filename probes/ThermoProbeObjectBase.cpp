/*
 * Translates probe type names between internal and display form by comparing a text with one of
 * the subclass's two names and handing back the other.
 */
#include "probes/ThermoProbeObjectBase.h"

namespace tessaro {

bool ThermoProbeObjectBase::MatchInternalName(const CString& text, CString* display) const
{
    if (text.CompareNoCase(GetInternalTypeName()) != 0)
        return false;
    // Written only on a match; callers that just test the name pass null.
    if (display)
        *display = GetDisplayTypeName();
    return true;
}

bool ThermoProbeObjectBase::MatchDisplayName(const CString& text, CString* internal) const
{
    if (text.CompareNoCase(GetDisplayTypeName()) != 0)
        return false;
    if (internal)
        *internal = GetInternalTypeName();
    return true;
}

bool ThermoProbeObjectBase::QualifierToDisplay(const CString& text, CString& display) const
{
    display = text;
    return true;
}

bool ThermoProbeObjectBase::QualifierToInternal(const CString& text, CString& internal) const
{
    internal = text;
    return true;
}

} // namespace tessaro
