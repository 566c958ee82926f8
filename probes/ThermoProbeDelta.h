#pragma once
// ThermoProbeDelta (type 3): the difference of two object probes, named by the short captions of
// the two objects joined by "-" (the spot labelled 3 and the area labelled 2: "delta 3-A2"). It
// supports a code when both sides support it and answers value(A) - value(B).
#include "probes/ThermoProbeObject.h"

#include <memory>

namespace tessaro {

class ProbedThermoDoc;

class ThermoProbeDelta final : public ThermoProbeObjectBase
{
public:
    explicit ThermoProbeDelta(CThermo* image);
    ~ThermoProbeDelta() override;

    int GetType() const override;
    CString GetName() const override;
    CString GetObjectName() const override;
    int GetDefaultMeasurement() const override;
    bool IsMeasurementSupported(int code) const override;
    bool GetValue(int code, double& value) const override;
    CString GetInternalTypeName() const override;
    CString GetDisplayTypeName() const override;

    // Binds the objects whose short captions the object part names; a half that names no object
    // leaves its side unbound. A part that does not split into two non-empty halves leaves the
    // objects as they were and both probes unbound.
    void BindByName(const CString& objectPart, ProbedThermoDoc& doc);
    // The n-th connection over all objects (object, connected object); beyond the last nothing
    // changes.
    void BindByIndex(int index, ProbedThermoDoc& doc);
    // Whether a full name is a delta of two object kinds; its sides become the kinds' prototypes.
    bool ParseOnly(const CString& name);
    // The number of connections over all objects of the data.
    static int CountConnections(ProbedThermoDoc& doc);

    // The two halves of a delta's object part at its first "-", trimmed; false unless both are
    // non-empty.
    static bool SplitDeltaName(const CString& objectPart, CString& first, CString& second);

private:
    void Bind(AnaObject* a, AnaObject* b, ProbedThermoDoc& doc);

    AnaObject* m_objectA = nullptr;
    AnaObject* m_objectB = nullptr;
    const ThermoProbe* m_probeA = nullptr;
    const ThermoProbe* m_probeB = nullptr;
    std::unique_ptr<ThermoProbeObjectSpot> m_spotPrototype;
    std::unique_ptr<ThermoProbeObjectLine> m_linePrototype;
    std::unique_ptr<ThermoProbeObjectArea> m_areaPrototype;
};

} // namespace tessaro
