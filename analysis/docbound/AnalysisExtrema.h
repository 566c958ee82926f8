#pragma once
// The automatic hot- and cold-spot search of a thermal image document, one of the document's
// extensions (document/ThermoDocExtension.h): this library registers its factory under the id
// AnalysisExtrema::ExtensionId, so every document gets one, reached through
// `document.GetExtension<AnalysisExtrema>()`. It is the only subscriber of the bus's first list,
// so it sees every message before the others. The search starts inactive: while inactive it
// reacts to nothing. User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "document/ThermoDocExtension.h"

namespace tessaro {

class ThermoDoc;

class AnalysisExtrema : public ThermoDocExtension, public AppMessageSubscriber
{
public:
    // The id its factory is registered under.
    static constexpr const char* ExtensionId = "extrema";

    explicit AnalysisExtrema(ThermoDoc& document);

    ThermoDoc& GetDocument() const { return m_document; }
    bool IsActive() const { return m_active; }
    void OnAppMessage(const AppMessage& message) override;

private:
    ThermoDoc& m_document;
    bool m_active = false;
};

} // namespace tessaro
