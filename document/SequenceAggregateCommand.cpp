#include "document/SequenceAggregateCommand.h"

namespace tessaro {

namespace {

SequenceAggregateCommand::Handler& Installed()
{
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

bool SequenceAggregateCommand::Run(ThermoDoc& document)
{
    // A copy: the handler may replace itself while it runs.
    const Handler handler = Installed();
    if (!handler)
        return false;
    handler(document);
    return true;
}

} // namespace tessaro
