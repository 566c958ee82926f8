#pragma once
// UnattendedTrendRecorderEventSink: the listener of the unattended trend recorder (the trend
// recorder status pane). Every operation does nothing by default; user-interface thread.
#include "platform/framework/CString.h"

namespace tessaro {

class UnattendedTrendRecorder;

class UnattendedTrendRecorderEventSink
{
public:
    virtual ~UnattendedTrendRecorderEventSink() = default;

    // A trend recorder was made for the live document.
    virtual void OnTrendRecorderAttached(UnattendedTrendRecorder* /*recorder*/) {}
    // It was deleted (the live source went, or the recorder stopped).
    virtual void OnTrendRecorderDetached(UnattendedTrendRecorder* /*recorder*/) {}
    virtual void OnTrendRecordingStarted(UnattendedTrendRecorder* /*recorder*/) {}
    // The trend recording ended; failed when writing failed.
    virtual void OnTrendRecordingStopped(UnattendedTrendRecorder* /*recorder*/, bool /*failed*/) {}
    // The trend file now written.
    virtual void OnWritingLocation(UnattendedTrendRecorder* /*recorder*/, const CString& /*path*/) {}
};

} // namespace tessaro
