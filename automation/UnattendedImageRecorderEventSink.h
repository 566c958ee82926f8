#pragma once
// UnattendedImageRecorderEventSink: what the unattended image recorder tells its listeners (the
// status pane): every event of its image recorder (ImageRecorderEventSink, relayed with the same
// arguments), then its own start and stop. User-interface thread; every operation does nothing by
// default.
#include "acquisition/ImageRecorderEventSink.h"

namespace tessaro {

class UnattendedImageRecorderEventSink : public ImageRecorderEventSink
{
public:
    // The recorder was made (it attaches when a live document is there or comes).
    virtual void OnUnattendedRecorderStarted(ImageRecorder* /*recorder*/) {}
    // The recorder is about to go; null when a start failed.
    virtual void OnUnattendedRecorderStopped(ImageRecorder* /*recorder*/) {}
};

} // namespace tessaro
