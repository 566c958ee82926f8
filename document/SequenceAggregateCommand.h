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
    // Whether the document's frames come from a camera: the program shows live images (the live
    // display running or held) or the document has a live supply. Such a sequence changes under
    // the run and closing it for the result would drop the camera.
    static bool IsLiveSequence(const ThermoDoc& document);
    // Whether the command is offered for the document: a handler is installed and the sequence
    // has at least two frames (every aggregate needs two) and is not live.
    static bool IsOffered(const ThermoDoc& document);
    // Runs the handler on the document when the command is offered for it; false otherwise.
    static bool Run(ThermoDoc& document);
};

} // namespace tessaro
