#include "analysis/docbound/AnalysisExtrema.h"

#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocImpl.h"

namespace tessaro {

AnalysisExtrema::AnalysisExtrema(ThermoDoc& document)
    : AppMessageSubscriber(AppMessageList::First), m_document(document)
{}

void AnalysisExtrema::OnAppMessage(const AppMessage&)
{
    if (!m_active)
        return;
}

namespace {
// Registers the search with every document created from now on.
const bool registered = [] {
    ThermoDocImpl::RegisterExtremaFactory({[](ThermoDoc& document) { return new AnalysisExtrema(document); },
                                           [](AnalysisExtrema* extrema) { delete extrema; }});
    return true;
}();
} // namespace

} // namespace tessaro
