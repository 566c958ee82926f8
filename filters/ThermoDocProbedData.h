#pragma once
// What the filters' outside access needs of the thermal probes (the named measurements over the
// analysis objects of a document), which live in a higher subsystem: a probed view of a
// document's data (ThermoDocProbedData), a probed image made from it (ProbedThermoImage, giving a
// ThermoProbe per object) and the holder a prober is made with (ThermoDocProbeTempBuffer). The
// probe subsystem installs the function that makes probed images (SetProbedThermoDocFactory);
// until one is installed CreateProbedThermoDoc answers null, so no measurement can be read and the
// scripts that need one apply nothing.
//
// Threads: a probed view and its probed images are used by one thread at a time; the buffers'
// reference counts are thread-safe.
#include "filters/FilterOutsideAccess.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tessaro {

class AnaFilterList;
class AnaFilterObject;
class AnaObject;
class CCorrectParameterSet;
class CThermo;
class ExtremaState;
class PixelMaskRangeOI;
struct CReferenceTemperature;
struct FilterWorkspace;
struct NorvalyAutomationState;

// What probed documents are made with, and a second holder made on demand for a prober inside a
// probe (a filter reading a measurement while an object is evaluated). A probed document computes
// its private picture from the image itself and keeps no values here.
class ThermoDocProbeTempBuffer : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The second holder, created on the first call.
    CRefcountPtr<ThermoDocProbeTempBuffer> GetSecond();

private:
    std::mutex m_mutex; // guards m_second
    CRefcountPtr<ThermoDocProbeTempBuffer> m_second;
};

// Everything that changes the numbers of one thermogram's measurements: the image, the super-frame
// mask, the correction parameters, the temperature range of interest, the reference temperature,
// the image's filter list and the host it is bound to, the measurable analysis objects (clones of
// the spots, lines and areas, owned by the probed data), the automatic hot/cold-spot settings and
// an attached automation state. Reference counted (its counts are thread-safe, so it may be
// released on any thread).
class ThermoDocProbedData : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // A new probed data of the same implementation over the same data.
    virtual CRefcountPtr<ThermoDocProbedData> Clone() const = 0;
    // The thermogram measured; may be empty.
    virtual CRefcountPtr<CThermo> GetThermo() = 0;
    // What the pixels show; this program has one mode, 0.
    virtual int GetPixelValueMode() = 0;
    virtual std::uint32_t GetSuperFrameMask() = 0;
    // The correction parameters the image is measured with (emissivity, ambient and the atmosphere
    // path); null when there are none.
    virtual const CCorrectParameterSet* GetCorrectParameterSet() = 0;
    // The temperature range of interest that restricts the pixels measured areas take and the
    // hot/cold-spot search; null when there is none.
    virtual std::shared_ptr<PixelMaskRangeOI> GetImageRangeOI() = 0;
    // The reference temperature; null when there is none.
    virtual const CReferenceTemperature* GetReferenceTemperature() = 0;
    // The image's filter list and the work buffers it is bound to.
    virtual AnaFilterList& GetFilters() = 0;
    virtual FilterWorkspace* GetFilterHost() = 0;
    // The measurable analysis objects in collection order, as clones owned by the probed data.
    virtual const std::vector<AnaObject*>& GetAnalysisObjects() = 0;
    // The automatic hot/cold-spot search settings; null when there are none.
    virtual const ExtremaState* GetExtrema() = 0;
    // The automation state attached to the data, or null.
    virtual NorvalyAutomationState* GetAutomationState() = 0;
    // The measurable object that a measurement key names (FindAnalysisObjectByKey over
    // GetAnalysisObjects), as the filters see it; null when there is none.
    virtual AnaFilterObject* FindObjectByKey(const FilterMeasurementId& key) = 0;
    // The label text of each of GetAnalysisObjects() (GetLabelText(false)), made once, for data
    // whose objects never change; null where they may change (the caller labels them itself).
    virtual const std::vector<CString>* GetObjectLabels() { return nullptr; }

protected:
    ~ThermoDocProbedData() override = default;
};

using ProbedThermoDocFactory = CRefcountPtr<ProbedThermoImage> (*)(ThermoDocProbedData& data, CThermo& image,
                                                                   ThermoDocProbeTempBuffer& buffer,
                                                                   int flags);
// Installs (or with null removes) the maker of probed images; set once at start-up.
void SetProbedThermoDocFactory(ProbedThermoDocFactory factory);
// A probed image of the data for the image, or null (no maker installed, or it failed).
CRefcountPtr<ProbedThermoImage> CreateProbedThermoDoc(ThermoDocProbedData& data, CThermo& image,
                                                      ThermoDocProbeTempBuffer& buffer, int flags);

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
    CRefcountPtr<ThermoDocProbedData> m_data;
    CRefcountPtr<CThermo> m_image;
    CRefcountPtr<ThermoDocProbeTempBuffer> m_buffer;
    bool m_disabled;
    CRefcountPtr<ProbedThermoImage> m_probed;
};

} // namespace tessaro
