#pragma once
// ThermoDocLiveSource: the live source of a thermal image document, kept in the document's
// extension list (id "live_source"): it owns the document's RealtimeSupply, if any.
//
// SetRealtimeSupply (document, supply or null), when the supply differs from the owned one: stops
// the owned supply, announces LiveSourceDetaching (sender: the document), stores the new one,
// destroys the old one and, when the new one is not null, announces LiveSourceAttached. So a
// listener following the document (ThermoDocRealtimeSupply) sees the old supply stop and detaches
// before it is destroyed. While a supply is being constructed (RealtimeSupply::IsChangeInProgress)
// the owned supply is neither replaced nor dropped: the call refuses and answers false.
// User-interface thread only.
#include "document/ThermoDocExtension.h"
#include "platform/framework/CString.h"

#include <memory>

namespace tessaro {

class RealtimeSupply;
class ThermoDoc;

class ThermoDocLiveSource : public ThermoDocExtension
{
public:
    static constexpr const char* ExtensionId = "live_source";

    explicit ThermoDocLiveSource(ThermoDoc& document);
    // Stops and destroys the supply with the document.
    ~ThermoDocLiveSource() override;

    RealtimeSupply* Get() const { return m_supply.get(); }
    bool Set(std::unique_ptr<RealtimeSupply> supply);

    // The document's extension, or null when the acquisition library is not part of the program.
    static ThermoDocLiveSource* Of(const ThermoDoc& document);

private:
    ThermoDoc& m_document;
    std::unique_ptr<RealtimeSupply> m_supply;
};

// The document's live supply, or null.
RealtimeSupply* GetRealtimeSupply(const ThermoDoc& document);
// See ThermoDocLiveSource above; false when refused (a supply change in progress, or no extension).
bool SetRealtimeSupply(ThermoDoc& document, std::unique_ptr<RealtimeSupply> supply);

} // namespace tessaro
