#pragma once
// The filters' access to a live thermal image document (FilterOutsideAccessDoc), for one command
// or one picture update on the user-interface thread, and what it keeps in the document: a probed
// view of the document (ThermoDocProbedDataRef) and the temperature buffers the probing uses,
// held by the document extension OutsideAccessDocUserData ("FilterOutsideAccessDoc") and made on
// first use. Measurements are read through a probed image made once per access object.
// User-interface thread only.
#include "corrections/ThermoDocProbedDataRef.h"
#include "document/ThermoDocExtension.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/dravune/RefCount.h"

#include <QPointer>

namespace tessaro {

class ThermoDoc;

class OutsideAccessDocUserData final : public ThermoDocExtension
{
public:
    static constexpr const char* ExtensionId = "FilterOutsideAccessDoc";
    explicit OutsideAccessDocUserData(ThermoDoc& document) : m_document(document) {}

    // Makes both parts on the first call; false when either is missing.
    bool Get(CRefcountPtr<ThermoDocProbedDataRef>& data, CRefcountPtr<ThermoDocProbeTempBuffer>& buffer);

private:
    ThermoDoc& m_document;
    CRefcountPtr<ThermoDocProbedDataRef> m_data;
    CRefcountPtr<ThermoDocProbeTempBuffer> m_buffer;
};

class FilterOutsideAccessDoc final : public FilterOutsideAccess
{
public:
    FilterOutsideAccessDoc(ThermoDoc& document, CThermo* image);
    ~FilterOutsideAccessDoc() override;

    // The document's probed view and buffer, made on first use; false when the document keeps none.
    bool GetDocProbedData(CRefcountPtr<ThermoDocProbedDataRef>& data,
                          CRefcountPtr<ThermoDocProbeTempBuffer>& buffer);

    CThermo* GetThermo() override;
    bool GetMeasurementValue(const FilterMeasurementId& id, double* value) override;
    bool TemperaturesToImageValues(const FilterMeasurementId& id, const double* temperatures, int count,
                                   double* imageValues) override;

private:
    QPointer<ThermoDoc> m_document;
    CRefcountPtr<CThermo> m_image;
    CRefcountPtr<ProbedThermoImage> m_probed;
};

} // namespace tessaro
