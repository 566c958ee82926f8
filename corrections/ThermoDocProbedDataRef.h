#pragma once
// ThermoDocProbedDataRef: the live probed view of a thermal image document. Every question is
// forwarded to the document when it is asked; only the clones of the measurable analysis objects
// are kept, rebuilt on the first request after the bus reports a change of objects in any
// document. It may carry an automation state (the condition states of the automation setup) for
// the condition-state probes.
//
// The creator guarantees that the document outlives the view. User-interface thread only (it
// reads the live document and listens to the bus).
#include "app/AppMessageSubscriber.h"
#include "corrections/AnaObjectOwnerProbedThermoDoc.h"
#include "filters/ThermoDocProbedData.h"

#include <memory>
#include <vector>

namespace tessaro {

class ThermoDoc;

class ThermoDocProbedDataRef final : public ThermoDocProbedData, public AppMessageSubscriber
{
public:
    // With `attachAutomationState` a new automation state is attached, filled with the condition
    // states of the automation setup (GetConditionStates).
    ThermoDocProbedDataRef(ThermoDoc& document, bool attachAutomationState);
    // The same document and automation state, a fresh owner and no clones yet.
    ThermoDocProbedDataRef(const ThermoDocProbedDataRef& other);
    ThermoDocProbedDataRef& operator=(const ThermoDocProbedDataRef&) = delete;

    CRefcountPtr<ThermoDocProbedData> Clone() const override;
    CRefcountPtr<CThermo> GetThermo() override;
    int GetPixelValueMode() override { return 0; }
    std::uint32_t GetSuperFrameMask() override;
    // The document's correction parameters (those of its image emissivity filter, else the
    // image's own); null without an image.
    const CCorrectParameterSet* GetCorrectParameterSet() override;
    // The document's own range of interest.
    std::shared_ptr<PixelMaskRangeOI> GetImageRangeOI() override;
    const CReferenceTemperature* GetReferenceTemperature() override;
    AnaFilterList& GetFilters() override;
    FilterWorkspace* GetFilterHost() override;
    const std::vector<AnaObject*>& GetAnalysisObjects() override;
    const ExtremaState* GetExtrema() override;
    NorvalyAutomationState* GetAutomationState() override;
    AnaFilterObject* FindObjectByKey(const FilterMeasurementId& key) override;

    // Marks the clones stale on the messages that change which objects exist or what they
    // measure: 13, 15, 27, 32, 37, and 28 with aspect 0, 1, 2, 3 or 5, from any document.
    void OnAppMessage(const AppMessage& message) override;

    bool IsObjectsCached() const { return m_objectsCached; }

private:
    ~ThermoDocProbedDataRef() override;

    ThermoDoc& m_document;
    AnaObjectOwnerProbedThermoDoc m_owner;
    bool m_objectsCached = false;
    std::vector<std::unique_ptr<AnaObject>> m_clones;
    std::vector<AnaObject*> m_objects; // m_clones, as the probes read them
    std::shared_ptr<NorvalyAutomationState> m_automationState;
};

} // namespace tessaro
