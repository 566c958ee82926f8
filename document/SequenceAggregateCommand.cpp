/*
 * Holds one program-wide handler for the aggregate command and decides when it may run. Run
 * repeats the IsOffered test itself, so callers needn't check first: with no handler, fewer than
 * two frames or a live sequence it does nothing and returns false.
 */
#include "document/SequenceAggregateCommand.h"

#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/LiveAcquisitionService.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"

namespace tessaro {

namespace {

SequenceAggregateCommand::Handler& Installed()
{
    // Built on first use, so a handler can be installed even during static initialisation of
    // another source file.
    static SequenceAggregateCommand::Handler handler;
    return handler;
}

} // namespace

void SequenceAggregateCommand::SetHandler(Handler handler)
{
    Installed() = std::move(handler);
}

bool SequenceAggregateCommand::HasHandler()
{
    return bool(Installed());
}

bool SequenceAggregateCommand::IsLiveSequence(const ThermoDoc& document)
{
    if (CalvetroApp* app = CalvetroApp::Get();
        app && app->GetApplicationMode().GetMode() == CApplicationMode::Realtime)
        return true;
    // The service answers for the current document, the only one there is.
    const LiveAcquisitionService* live = LiveAcquisitionService::Get();
    return live && &document == GetThermoDocInstance() && live->HasLiveSupply();
}

bool SequenceAggregateCommand::IsOffered(const ThermoDoc& document)
{
    return HasHandler() && document.GetImageSequence().GetCount() >= 2 && !IsLiveSequence(document);
}

bool SequenceAggregateCommand::Run(ThermoDoc& document)
{
    if (!IsOffered(document))
        return false;
    // A copy: the handler may replace itself while it runs.
    const Handler handler = Installed();
    handler(document);
    // True only means that the handler was called; its outcome isn't reported.
    return true;
}

} // namespace tessaro
