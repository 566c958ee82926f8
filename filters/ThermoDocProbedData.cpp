/*
 * Gives filters access to measurements through a probed image made by an installed factory, and
 * converts temperatures under an object's correction parameters. FilterOutsideAccessProbedData
 * makes its probed image on the first read, using the second buffer holder, and keeps it for later
 * reads. ReadProbedMeasurement and ConvertTemperaturesForObject do the actual work and hold no
 * state of their own.
 */
#include "filters/ThermoDocProbedData.h"

#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/CorrectParameterScope.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <atomic>
#include <optional>

namespace tessaro {

namespace {

std::atomic<ProbedThermoDocFactory>& Factory()
{
    // A function-local static is initialised on first use, so a factory can be installed even
    // during static initialisation.
    static std::atomic<ProbedThermoDocFactory> factory{nullptr};
    return factory;
}

} // namespace

CRefcountPtr<ThermoDocProbeTempBuffer> ThermoDocProbeTempBuffer::GetSecond()
{
    const std::scoped_lock lock(m_mutex);
    // Made on demand because a holder that created its second in the constructor would recurse
    // without end. The lock keeps two threads from each making one.
    if (!m_second)
        m_second = new ThermoDocProbeTempBuffer;
    return m_second;
}

void SetProbedThermoDocFactory(ProbedThermoDocFactory factory)
{
    Factory().store(factory);
}

CRefcountPtr<ProbedThermoImage> CreateProbedThermoDoc(ThermoDocProbedData& data, CThermo& image,
                                                      ThermoDocProbeTempBuffer& buffer, int flags)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces the factory in between.
    const ProbedThermoDocFactory factory = Factory().load();
    return factory ? factory(data, image, buffer, flags) : nullptr;
}

bool ReadProbedMeasurement(CThermo* image, ProbedThermoImage* probed, const FilterMeasurementId& id,
                           double* value)
{
    if (!image || !probed)
        return false;
    const int measurement = MeasurementCodeForUnit(id.measurement, image->IsTemperatureSelected());
    const ThermoProbe* probe = probed->GetProbe(id.probeType, id.objectIndex);
    double read = 0.0;
    if (!probe || !probe->GetValue(measurement, read))
        return false;
    // Written only on success; a null `value` just asks whether the measurement can be read.
    if (value)
        *value = read;
    return true;
}

bool ConvertTemperaturesForObject(ThermoDocProbedData& data, CThermo& image, const FilterMeasurementId& id,
                                  const double* temperatures, int count, double* imageValues)
{
    AnaFilterObject* object = data.FindObjectByKey(id);
    if (!object)
        return false;
    const AnaFilter* emissivity = FindEffectiveEmissivityFilter(object, data.GetFilters());
    const CCorrectParameterSet* parameters = emissivity ? emissivity->GetCorrectParameterSet() : nullptr;
    // Declared outside the condition so that the parameters stay applied through the conversion
    // loop. Without an emissivity filter or its parameters, T2I works with what the image already
    // has.
    std::optional<CorrectParameterScope> scope;
    if (parameters)
        scope.emplace(image, *parameters, CorrectParameterScope::Arrays::Keep);
    // With either array null nothing is converted, and the answer only tells that the object
    // exists.
    if (temperatures && imageValues)
        for (int i = 0; i < count; ++i)
            imageValues[i] = image.T2I(temperatures[i]);
    return true;
}

FilterOutsideAccessProbedData::FilterOutsideAccessProbedData(ThermoDocProbedData* data, CThermo* image,
                                                             ThermoDocProbeTempBuffer* buffer, bool disabled)
    : m_data(data), m_image(image), m_buffer(buffer), m_disabled(disabled)
{}

// Defined here, where CThermo is a complete type; the header only forward-declares it.
FilterOutsideAccessProbedData::~FilterOutsideAccessProbedData() = default;

CThermo* FilterOutsideAccessProbedData::GetThermo()
{
    return m_image.Get();
}

bool FilterOutsideAccessProbedData::GetMeasurementValue(const FilterMeasurementId& id, double* value)
{
    if (m_disabled || !m_image || !m_buffer || !m_data)
        return false;
    if (!m_probed) {
        // Its own buffers, so that probing here does not disturb the holder's.
        const CRefcountPtr<ThermoDocProbeTempBuffer> second = m_buffer->GetSecond();
        // If no image could be made, m_probed stays null and the next read tries again.
        m_probed = CreateProbedThermoDoc(*m_data, *m_image, *second, 7);
    }
    return ReadProbedMeasurement(m_image.Get(), m_probed.Get(), id, value);
}

bool FilterOutsideAccessProbedData::TemperaturesToImageValues(const FilterMeasurementId& id,
                                                              const double* temperatures, int count,
                                                              double* imageValues)
{
    if (!m_data || !m_image)
        return false;
    return ConvertTemperaturesForObject(*m_data, *m_image, id, temperatures, count, imageValues);
}

} // namespace tessaro
