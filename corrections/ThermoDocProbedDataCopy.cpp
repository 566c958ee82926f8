/*
 * Builds a document snapshot by copying plain values and rebinding whatever would refer to the
 * live document: filters are cloned onto the snapshot's own workspace, objects onto its own owner.
 * Both constructors take the image first, because the correction parameters and the filter list
 * are made against it. Labels are the one part made later, on the first request.
 */
#include "corrections/ThermoDocProbedDataCopy.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjectKey.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnalysisExtrema.h"
#include "document/DocCorrectParameterScope.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocRangeOI.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

ThermoDocProbedDataCopy::ThermoDocProbedDataCopy(ThermoDoc* document)
{
    if (!document)
        return;
    m_image = document->GetThermo();
    m_superFrameMask = document->GetSuperFrameMask();
    // Recreate needs an image to work on; without one the parameters stay as default-constructed.
    if (m_image)
        m_correctParameters.Recreate(*m_image,
                                     DocCorrectParameterScope::GetDocumentParameters(*document, *m_image), 1);
    m_rangeOI = CopyRange(ThermoDocRangeOI::Of(*document).get());
    m_referenceTemperature = document->GetReferenceTemperature();
    m_filters.CloneFrom(document->GetFilters(), m_image.Get());
    CloneObjects(document->GetAnalysisObjects().GetObjects());
    // A document without this extension leaves m_extrema at its default state.
    if (const AnalysisExtrema* extrema = document->GetExtension<AnalysisExtrema>())
        m_extrema = extrema->GetState();
}

// The base is default-constructed, not copied, so none of the other snapshot's base state carries
// over.
ThermoDocProbedDataCopy::ThermoDocProbedDataCopy(const ThermoDocProbedDataCopy& other)
    : ThermoDocProbedData(), m_image(other.m_image)
{
    if (!m_image)
        return;
    m_superFrameMask = other.m_superFrameMask;
    m_correctParameters.Recreate(*m_image, other.m_correctParameters, 1);
    m_rangeOI = CopyRange(other.m_rangeOI.get());
    m_referenceTemperature = other.m_referenceTemperature;
    m_filters.CloneFrom(other.m_filters, m_image.Get());
    CloneObjects(other.m_objects);
    m_extrema = other.m_extrema;
}

ThermoDocProbedDataCopy::~ThermoDocProbedDataCopy()
{
    // The clones' filter lists are bound to the host; they go before it.
    m_objects.clear();
    // m_owner is declared after m_clones, so implicit destruction would end the owner first;
    // clearing here lets the clones go while it still exists.
    m_clones.clear();
    m_filters.RemoveAll();
}

CRefcountPtr<ThermoDocProbedData> ThermoDocProbedDataCopy::Clone() const
{
    return new ThermoDocProbedDataCopy(*this);
}

AnaFilterObject* ThermoDocProbedDataCopy::FindObjectByKey(const FilterMeasurementId& key)
{
    return FindAnalysisObjectByKey(key, m_objects);
}

const std::vector<CString>* ThermoDocProbedDataCopy::GetObjectLabels()
{
    std::call_once(m_labelsMade, [this] {
        m_labels.reserve(m_objects.size());
        for (const AnaObject* object : m_objects)
            m_labels.push_back(object->GetLabelText(false));
    });
    return &m_labels;
}

std::shared_ptr<PixelMaskRangeOI> ThermoDocProbedDataCopy::CopyRange(const PixelMaskRangeOI* source)
{
    // A plain range: the document's own one shows its limits in the document's palette, the copy
    // belongs to no document.
    return source ? std::make_shared<PixelMaskRangeOI>(*source) : std::make_shared<PixelMaskRangeOI>();
}

void ThermoDocProbedDataCopy::CloneObjects(const std::vector<AnaObject*>& sources)
{
    m_objects.clear();
    CloneAnalysisObjects(m_clones, sources, m_owner);
    for (const auto& clone : m_clones) {
        // The probes read an area's statistics; no one shows a copy's histogram.
        if (auto* area = dynamic_cast<AnaHistObj*>(clone.get()))
            area->SetBinsCounted(false);
        // Raw pointers in the order of m_clones, which owns the objects; changing m_clones without
        // rebuilding this list would leave them dangling.
        m_objects.push_back(clone.get());
    }
}

} // namespace tessaro
