#pragma once
// SequenceAggregation: the "Aggregate ..." command of a sequence document. It asks for the
// aggregate kind (SequenceAggregateDialog), checks the frames, runs the aggregate under a progress
// dialog that can cancel it, and opens the result as the current image in place of the sequence
// (the sequence document closes with its usual save prompts). Failures are shown in a message box.
// Installs itself as the document's handler at start-up. User-interface thread only.
//
// The kind dialog and the progress dialog pump events, during which the document may be closed
// (a window's close box, automation): a run takes the frames and the name it needs before the
// first of them and then holds no reference into the document. It tells the document apart by
// its sequence's serial; once that document is gone the run stops and opens nothing.
#include "modes/CSqAggregate.h"

namespace tessaro {

class ThermoDoc;

class SequenceAggregation
{
public:
    // The aggregate of the frames by `info`: the kind's check first, then the run. `progress`
    // hears the check and the run. Null with `message` when the check or the run refuses, null
    // with an empty message when the run was cancelled or no frame could be read.
    static CPreloadImagePtr Aggregate(const std::vector<CPreloadImagePtr>& frames,
                                      const CSqAggregate::ClassInfo& info, ISqAggregateProgress* progress,
                                      int steps, CString* message);

    // The command: choose, aggregate, open the result. Nothing for a live sequence
    // (SequenceAggregateCommand::IsOffered).
    static void Run(ThermoDoc& document);
};

} // namespace tessaro
