#pragma once
// What the filters' outside access needs of the thermal probes (the named measurements over the
// analysis objects of a document), which live in a higher subsystem: a probed view of a
// document's data (ThermoDocProbedData), a probed image made from it (ProbedThermoImage, giving a
// ThermoProbe per object) and the temperature buffers the probing works in
// (ThermoDocProbeTempBuffer). The probe subsystem installs the function that makes probed images
// (SetProbedThermoDocFactory); until one is installed CreateProbedThermoDoc answers null, so no
// measurement can be read and the scripts that need one apply nothing.
//
// Threads: a probed view and its probed images are used by one thread at a time; the buffers'
// reference counts are thread-safe.
#include "filters/FilterOutsideAccess.h"
#include "platform/dravune/RefCount.h"

#include <mutex>
#include <vector>

namespace tessaro {

class AnaFilterList;
class AnaFilterObject;
class CThermo;

// Two growable temperature arrays of probed documents, and a second holder made on demand for a
// prober that must not disturb the first one's buffers.
class ThermoDocProbeTempBuffer : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    std::vector<double> temperatures;
    std::vector<double> temperatures2;
    // The second holder, created on the first call.
    CRefcountPtr<ThermoDocProbeTempBuffer> GetSecond();

private:
    std::mutex m_mutex; // guards m_second
    CRefcountPtr<ThermoDocProbeTempBuffer> m_second;
};

// One measurement source of a probed image.
class ThermoProbe : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The probe's value of the measurement (an e_ThermoProbeMeasurement); false when the probe
    // does not support it or has no value.
    virtual bool GetValue(int measurement, double& value) const = 0;
};

// An image measured through probes.
class ProbedThermoImage : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The probe of that type (e_ThermoProbeType) and 0-based index, or null.
    virtual ThermoProbe* GetProbe(int probeType, int index) = 0;
};

// An analysis object as a probe sees it.
struct ThermoProbedObject
{
    AnaFilterObject* object = nullptr;
    int probeType = 0; // e_ThermoProbeType
    int index = 0;     // 0-based among the objects of its type
};

class ThermoDocProbedData
{
public:
    virtual ~ThermoDocProbedData() = default;
    // The image filter list of the probed data.
    virtual AnaFilterList& GetFilters() = 0;
    // The analysis objects of the probed data for an image.
    virtual std::vector<ThermoProbedObject> GetAnalysisObjects(CThermo& image) = 0;
};

using ProbedThermoDocFactory = CRefcountPtr<ProbedThermoImage> (*)(ThermoDocProbedData& data, CThermo& image,
                                                                   ThermoDocProbeTempBuffer& buffer,
                                                                   int flags);
// Installs (or with null removes) the maker of probed images; set once at start-up.
void SetProbedThermoDocFactory(ProbedThermoDocFactory factory);
// A probed image of the data for the image, or null (no maker installed, or it failed).
CRefcountPtr<ProbedThermoImage> CreateProbedThermoDoc(ThermoDocProbedData& data, CThermo& image,
                                                      ThermoDocProbeTempBuffer& buffer, int flags);
// The first object whose probe type and index are the id's, or null.
AnaFilterObject* FindAnalysisObjectByKey(const FilterMeasurementId& id,
                                         const std::vector<ThermoProbedObject>& objects);

// The two steps both outside-access implementations share:
// reads a measurement from a probed image (the signal counterpart when the image shows no
// temperatures); false without image, probed image, probe or value.
bool ReadProbedMeasurement(CThermo* image, ProbedThermoImage* probed, const FilterMeasurementId& id,
                           double* value);
// Converts temperatures into image values under the correction parameters of the emissivity
// filter that applies to the measured object; false when that object is not found.
bool ConvertTemperaturesForObject(ThermoDocProbedData& data, CThermo& image, const FilterMeasurementId& id,
                                  const double* temperatures, int count, double* imageValues);

// FilterOutsideAccess over already probed data (the automation's condition monitor on the live
// worker thread, and probed documents). With its disabled flag set it reads nothing.
class FilterOutsideAccessProbedData final : public FilterOutsideAccess
{
public:
    FilterOutsideAccessProbedData(ThermoDocProbedData* data, CThermo* image, ThermoDocProbeTempBuffer* buffer,
                                  bool disabled);
    ~FilterOutsideAccessProbedData() override;

    CThermo* GetThermo() override;
    bool GetMeasurementValue(const FilterMeasurementId& id, double* value) override;
    bool TemperaturesToImageValues(const FilterMeasurementId& id, const double* temperatures, int count,
                                   double* imageValues) override;

private:
    ThermoDocProbedData* m_data; // not owned
    CRefcountPtr<CThermo> m_image;
    CRefcountPtr<ThermoDocProbeTempBuffer> m_buffer;
    bool m_disabled;
    CRefcountPtr<ProbedThermoImage> m_probed;
};

} // namespace tessaro
