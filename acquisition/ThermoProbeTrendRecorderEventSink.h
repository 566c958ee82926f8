#pragma once
// ThermoProbeTrendRecorderEventSink: the listener of a trend recorder. All operations do nothing
// by default; user-interface thread.
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

class ThermoProbeTrendRecorder;

// A live frame the recorder's engine saw.
struct ThermoProbeTrendFrameInfo
{
    CThermoPtr frame;
    bool measured = false;
};

class ThermoProbeTrendRecorderEventSink
{
public:
    virtual ~ThermoProbeTrendRecorderEventSink() = default;

    // A trend file was opened (at the start and at every announced roll-over); the path has its
    // extension.
    virtual void OnTrendFileOpened(ThermoProbeTrendRecorder* /*recorder*/, const CString& /*path*/) {}
    // Recording ended; failed when writing failed.
    virtual void OnTrendRecordingStopped(ThermoProbeTrendRecorder* /*recorder*/, bool /*failed*/) {}
    virtual void OnTrendFrame(ThermoProbeTrendRecorder* /*recorder*/,
                              const ThermoProbeTrendFrameInfo& /*info*/)
    {}
};

} // namespace tessaro
