#pragma once
// ProbedThermoImageByMeasurements: the probe vocabulary over a list of recorded measurements (a
// trend file's, an unattended trend recording's). Its probes are exactly the probe names of the
// list, each with the codes recorded for it; it has no image and measures nothing, and answers
// what needs only names and codes (types, display names, supported and default codes).
//
// The object is its own single probe: GetProbe and FindProbe select an entry and return the
// object, which then answers as that entry until the next selection.
//
// Names are compared exactly (letter case included) when the list is read and by FindProbe, so
// names in other letter case are other probes; GetProbeMeasurements and
// GetProbeDefaultMeasurement ignore letter case and answer the first matching entry.
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "probes/ProbedByThermoDocNameConverter.h"

#include <vector>

namespace tessaro {

class ProbedThermoImageByMeasurements final : public ProbedThermoImage, public ThermoProbe
{
public:
    // One entry per distinct name in order of first appearance; each measurement appends its code
    // to its name's entry (also a code already there).
    explicit ProbedThermoImageByMeasurements(const std::vector<ThermoProbeMeasurementId>& measurements);

    // ProbedThermoImage
    CThermo* GetThermo() override { return nullptr; }
    ThermoProbe* FindProbeOfType(int, const CString&) override { return nullptr; }
    // The index-th entry (from 0) whose name is of the type.
    ThermoProbe* GetProbe(int type, int index) override;
    ThermoProbe* FindProbe(const CString& name) override;
    // Replaces the codes with those of the first entry of the name.
    bool GetProbeMeasurements(const CString& name, std::vector<int>& codes) override;
    // The first code of the first entry of the name that has codes.
    bool GetProbeDefaultMeasurement(const CString& name, int* code) override;
    int GetProbeCount(int type) override;
    const ThermoProbeNameConverter& GetNameConverter() override { return m_converter; }

    // ThermoProbe: the selected entry.
    // The type of the entry's name; the area type when its type part is no internal type name.
    int GetType() const override;
    CString GetName() const override;
    // The text after the last blank of the entry's name; empty when it has none.
    CString GetObjectName() const override;
    // The entry's first code; 0 when it has none.
    int GetDefaultMeasurement() const override;
    bool IsMeasurementSupported(int code) const override;
    // Nothing is measured: always false.
    bool GetValue(int code, double& value) const override;

private:
    struct Entry
    {
        CString name;
        std::vector<int> codes;
    };

    bool IsOfType(const Entry& entry, int type) const;
    ThermoProbe* Select(const Entry& entry);

    ProbedByThermoDocNameConverter m_converter;
    std::vector<Entry> m_entries;
    CString m_currentName;
    std::vector<int> m_currentCodes;
};

CRefcountPtr<ProbedThermoImageByMeasurements>
CreateProbedThermoImageByMeasurements(const std::vector<ThermoProbeMeasurementId>& measurements);

} // namespace tessaro
