/*
 * Gives the filters measurements and temperature conversions from a live document. Static
 * initialisers register the extension that holds the shared probing parts and install the function
 * that makes the access objects. A measurement goes from the access object to the extension for
 * the view and buffer, then to a probed image the object keeps; a conversion uses the view
 * directly.
 */
#include "corrections/FilterOutsideAccessDoc.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocExtensions.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

namespace {

// Every document keeps a holder; its parts are made when an access first needs them.
const bool registered = ThermoDocExtensions::Register(
    OutsideAccessDocUserData::ExtensionId, [](ThermoDoc& document) -> std::unique_ptr<ThermoDocExtension> {
        return std::make_unique<OutsideAccessDocUserData>(document);
    });

// The document's recomputes read measurements through the document's probed view.
std::unique_ptr<FilterOutsideAccess> MakeDocumentOutsideAccess(ThermoDoc& document, CThermo* image)
{
    return std::make_unique<FilterOutsideAccessDoc>(document, image);
}

// The constant exists for its initialiser, which installs the maker during static initialisation;
// its value is not read.
const bool makerInstalled = [] {
    ThermoDoc::SetOutsideAccessMaker(MakeDocumentOutsideAccess);
    return true;
}();

} // namespace

bool OutsideAccessDocUserData::Get(CRefcountPtr<ThermoDocProbedDataRef>& data,
                                   CRefcountPtr<ThermoDocProbeTempBuffer>& buffer)
{
    // Each part is made once and then shared by the access objects of this document.
    if (!m_data)
        m_data = new ThermoDocProbedDataRef(m_document, false);
    if (!m_buffer)
        m_buffer = new ThermoDocProbeTempBuffer;
    data = m_data;
    buffer = m_buffer;
    return data && buffer;
}

FilterOutsideAccessDoc::FilterOutsideAccessDoc(ThermoDoc& document, CThermo* image)
    : m_document(&document), m_image(image)
{}

FilterOutsideAccessDoc::~FilterOutsideAccessDoc() = default;

bool FilterOutsideAccessDoc::GetDocProbedData(CRefcountPtr<ThermoDocProbedDataRef>& data,
                                              CRefcountPtr<ThermoDocProbeTempBuffer>& buffer)
{
    // The QPointer turns null when the document is destroyed, so an access object that outlives it
    // fails here.
    if (!m_document)
        return false;
    auto* holder = dynamic_cast<OutsideAccessDocUserData*>(
        m_document->GetExtension(OutsideAccessDocUserData::ExtensionId));
    return holder && holder->Get(data, buffer);
}

CThermo* FilterOutsideAccessDoc::GetThermo()
{
    return m_image.Get();
}

bool FilterOutsideAccessDoc::GetMeasurementValue(const FilterMeasurementId& id, double* value)
{
    if (!m_image)
        return false;
    // Later measurements reuse this probed image for the life of the object; a failed look-up
    // leaves it null, so the next call tries again.
    if (!m_probed) {
        CRefcountPtr<ThermoDocProbedDataRef> data;
        CRefcountPtr<ThermoDocProbeTempBuffer> buffer;
        if (!GetDocProbedData(data, buffer))
            return false;
        m_probed = CreateProbedThermoDoc(*data, *m_image, *buffer, 7);
    }
    return ReadProbedMeasurement(m_image.Get(), m_probed.Get(), id, value);
}

bool FilterOutsideAccessDoc::TemperaturesToImageValues(const FilterMeasurementId& id,
                                                       const double* temperatures, int count,
                                                       double* imageValues)
{
    CRefcountPtr<ThermoDocProbedDataRef> data;
    CRefcountPtr<ThermoDocProbeTempBuffer> buffer;
    // A conversion needs no probed image and does not make one. This early return leaves
    // imageValues untouched.
    if (!m_image || !GetDocProbedData(data, buffer))
        return false;
    return ConvertTemperaturesForObject(*data, *m_image, id, temperatures, count, imageValues);
}

} // namespace tessaro
