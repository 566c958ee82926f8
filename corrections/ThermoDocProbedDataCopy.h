#pragma once
// ThermoDocProbedDataCopy: a snapshot of a thermal image document's probed data taken at one
// moment: the image reference, the super-frame mask, the document's correction parameters, a copy
// of its temperature range of interest, the reference temperature, a deep copy of the image's
// filter list bound to a workspace of its own, clones of the measurable analysis objects and the
// hot/cold-spot settings. It never changes afterwards, so one other thread at a time may read it
// while the document goes on changing. Built on the user-interface thread.
#include "analysis/ExtremaState.h"
#include "corrections/AnaObjectOwnerProbedThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterWorkspace.h"
#include "filters/PixelMask.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/CThermo.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tessaro {

class ThermoDoc;

class ThermoDocProbedDataCopy final : public ThermoDocProbedData
{
public:
    // A snapshot of the document; without one, no image, no filters, no objects, default
    // correction parameters and an empty range of interest.
    explicit ThermoDocProbedDataCopy(ThermoDoc* document);
    // The same image; every other item copied from the other snapshot.
    ThermoDocProbedDataCopy(const ThermoDocProbedDataCopy& other);
    ThermoDocProbedDataCopy& operator=(const ThermoDocProbedDataCopy&) = delete;

    CRefcountPtr<ThermoDocProbedData> Clone() const override;
    CRefcountPtr<CThermo> GetThermo() override { return m_image; }
    int GetPixelValueMode() override { return 0; }
    std::uint32_t GetSuperFrameMask() override { return m_superFrameMask; }
    const CCorrectParameterSet* GetCorrectParameterSet() override { return &m_correctParameters; }
    std::shared_ptr<PixelMaskRangeOI> GetImageRangeOI() override { return m_rangeOI; }
    const CReferenceTemperature* GetReferenceTemperature() override { return &m_referenceTemperature; }
    AnaFilterList& GetFilters() override { return m_filters; }
    FilterWorkspace* GetFilterHost() override { return &m_filterHost; }
    const std::vector<AnaObject*>& GetAnalysisObjects() override { return m_objects; }
    const ExtremaState* GetExtrema() override { return &m_extrema; }
    NorvalyAutomationState* GetAutomationState() override { return nullptr; }
    AnaFilterObject* FindObjectByKey(const FilterMeasurementId& key) override;
    // The clones never change: their labels are made on the first call and kept.
    const std::vector<CString>* GetObjectLabels() override;

private:
    ~ThermoDocProbedDataCopy() override;
    void CloneObjects(const std::vector<AnaObject*>& sources);
    // A range of interest of the snapshot's own with the bounds of `source` (empty without one).
    static std::shared_ptr<PixelMaskRangeOI> CopyRange(const PixelMaskRangeOI* source);

    CRefcountPtr<CThermo> m_image;
    std::uint32_t m_superFrameMask = 0;
    CCorrectParameterSet m_correctParameters;
    std::shared_ptr<PixelMaskRangeOI> m_rangeOI = std::make_shared<PixelMaskRangeOI>(); // never null
    CReferenceTemperature m_referenceTemperature;
    FilterWorkspace m_filterHost;
    AnaFilterList m_filters{&m_filterHost};
    std::vector<std::unique_ptr<AnaObject>> m_clones;
    std::vector<AnaObject*> m_objects; // m_clones, as the probes read them
    ExtremaState m_extrema;
    AnaObjectOwnerProbedThermoDoc m_owner{*this};
    std::once_flag m_labelsMade;
    std::vector<CString> m_labels; // written once, under m_labelsMade
};

} // namespace tessaro
