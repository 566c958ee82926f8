#pragma once
// ThermoProbeGroup (type 4): an aggregate over every object of one family, named "All" and the
// family's qualifier ("All Points", "All Lines", "All Areas"; shown as "All Spots" ...). A group
// code asks each member for a code and combines the answers by minimum, maximum, mean or sum.
#include "platform/zentaro/ThermoProbe.h"

#include <vector>

namespace tessaro {

class AnaObject;
class CThermo;
class ProbedThermoDoc;

class ThermoProbeGroup final : public ThermoProbeConvertBase
{
public:
    enum Family : int
    {
        Points = 0,
        Lines = 1,
        Areas = 2,
    };

    explicit ThermoProbeGroup(CThermo* image);

    int GetType() const override;
    CString GetName() const override;
    CString GetObjectName() const override;
    int GetDefaultMeasurement() const override;
    bool IsMeasurementSupported(int code) const override;
    bool GetValue(int code, double& value) const override;
    bool MatchInternalName(const CString& text, CString* display) const override;
    bool MatchDisplayName(const CString& text, CString* internal) const override;
    bool QualifierToDisplay(const CString& text, CString& display) const override;
    bool QualifierToInternal(const CString& text, CString& internal) const override;

    // Empties the group and takes the family from a full name's qualifier; false when it names
    // none.
    bool Parse(const CString& name);
    // Binds the family to the probes of its objects among the data's objects.
    void Bind(int family, ProbedThermoDoc& doc);
    // Binds the n-th family present among the objects (points, lines, areas); beyond them the
    // group stays unbound.
    void BindByIndex(int index, ProbedThermoDoc& doc);
    int GetFamily() const { return m_family; }
    // The families present among the objects, in that order.
    static std::vector<int> PresentFamilies(const std::vector<AnaObject*>& objects);

private:
    bool m_temperatureSet;
    bool m_bound = false;
    int m_family = Points;
    std::vector<const ThermoProbe*> m_probes;
};

} // namespace tessaro
