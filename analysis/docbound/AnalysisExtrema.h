#pragma once
// The automatic hot- and cold-spot search of a thermal image document. It is the only subscriber
// of the bus's first list, so it sees every message before the others. The search starts inactive:
// while inactive it reacts to nothing. The document reaches it through the factory this library
// registers at start-up (ThermoDocImpl::RegisterExtremaFactory). User-interface thread only.
#include "app/AppMessageSubscriber.h"

namespace tessaro {

class ThermoDoc;

class AnalysisExtrema : public AppMessageSubscriber
{
public:
    explicit AnalysisExtrema(ThermoDoc& document);

    bool IsActive() const { return m_active; }
    void OnAppMessage(const AppMessage& message) override;

private:
    ThermoDoc& m_document;
    bool m_active = false;
};

} // namespace tessaro
