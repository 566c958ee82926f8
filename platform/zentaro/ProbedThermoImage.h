#pragma once
// ProbedThermoImage: an image measured through named probes. Callers ask for a probe by name, by
// type and object name, or by type and index, then ask the probe for values by measurement code.
// A returned probe belongs to the probed image and stays valid until the next call on the same
// probed image that binds a probe of the same kind.
//
// Reference counted (thread-safe counts); used by one thread at a time.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

class CThermo;
class ThermoProbe;
class ThermoProbeNameConverter;

class ProbedThermoImage : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The probed image; null when there is none.
    virtual CThermo* GetThermo() = 0;
    // The probe of the type (e_ThermoProbeType) for an object name; null when there is none.
    virtual ThermoProbe* FindProbeOfType(int type, const CString& objectName) = 0;
    // The probe of the type with that 0-based index; null when there is none.
    virtual ThermoProbe* GetProbe(int type, int index) = 0;
    // The probe with that full internal name, bound and ready to measure; null when none.
    virtual ThermoProbe* FindProbe(const CString& name) = 0;
    // Appends the codes the named probe supports, in increasing order; false when the name is no
    // probe.
    virtual bool GetProbeMeasurements(const CString& name, std::vector<int>& codes) = 0;
    // The default code of the named probe (when `code` is given); false when the name is no probe.
    virtual bool GetProbeDefaultMeasurement(const CString& name, int* code) = 0;
    // The number of probes of the type.
    virtual int GetProbeCount(int type) = 0;
    virtual const ThermoProbeNameConverter& GetNameConverter() = 0;
};

} // namespace tessaro
