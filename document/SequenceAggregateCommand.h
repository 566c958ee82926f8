#pragma once
// SequenceAggregateCommand: the document's "Aggregate ..." command. Aggregation belongs to the
// sequence tools, a subsystem above the document; it installs the handler at start-up. Without a
// handler the command stays disabled. User-interface thread only.
#include <functional>

namespace tessaro {

class ThermoDoc;

class SequenceAggregateCommand
{
public:
    using Handler = std::function<void(ThermoDoc& document)>;

    // Installs the handler (an empty one removes it).
    static void SetHandler(Handler handler);
    static bool HasHandler();
    // Runs the handler on the document; false without one.
    static bool Run(ThermoDoc& document);
};

} // namespace tessaro
