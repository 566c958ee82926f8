#pragma once
// ImageRecorderEventSink: what an image recorder (ImageRecorder) tells its listeners (the unattended
// image recorder, which relays it to the status pane). Every operation takes the recorder first,
// runs on the user-interface thread and does nothing by default.
#include "platform/framework/CString.h"

namespace tessaro {

class ImageRecorder;

class ImageRecorderEventSink
{
public:
    virtual ~ImageRecorderEventSink() = default;

    // At the end of a successful attach to a live document.
    virtual void OnRecorderAttached(ImageRecorder* /*recorder*/) {}
    // At the end of a detach.
    virtual void OnRecorderDetached(ImageRecorder* /*recorder*/) {}
    // The start trigger was handled.
    virtual void OnRecordingStarted(ImageRecorder* /*recorder*/) {}
    // The stop trigger was handled; framesAfter: frames after the stop are still being saved.
    virtual void OnRecordingStopped(ImageRecorder* /*recorder*/, bool /*framesAfter*/) {}
    // The last frame after the stop was saved.
    virtual void OnRecordingFinished(ImageRecorder* /*recorder*/) {}
    // A sequence file or frame folder was opened (its path) or closed (empty).
    virtual void OnWritingLocation(ImageRecorder* /*recorder*/, const CString& /*path*/) {}
    // The recording rate in frames per second: estimated until the saver has measured one.
    virtual void OnRecordingFrameRate(ImageRecorder* /*recorder*/, double /*framesPerSecond*/) {}
    // A trigger or the collector reported an error; the recording goes on.
    virtual void OnRecorderError(ImageRecorder* /*recorder*/, const CString& /*text*/) {}
};

} // namespace tessaro
