#pragma once
// An event of a camera (imager) that is not a frame: its connection parameters changed, a message,
// a failure, or a period in which it deliberately delivers no frames (a shutter calibration). The
// driver writes events into the frame buffer beside the frames; the reader takes them in order.
#include "platform/framework/CString.h"

namespace tessaro {

enum e_ImagerEventType : int
{
    // The camera's connection and reconnect parameters changed: a listener may store them anew.
    ImagerEventParametersChanged = 0,
    // Information text of the camera.
    ImagerEventInformation = 1,
    // A warning: the camera goes on delivering.
    ImagerEventWarning = 2,
    // An error of the camera or of its acquisition thread (a frame that could not be made).
    ImagerEventError = 3,
    // The camera stops delivering on purpose for a while (shutter calibration): silence is no loss.
    ImagerEventSuspend = 4,
    // The deliberate pause is over; frames follow.
    ImagerEventResume = 5,
};

struct ImagerEvent
{
    int type = ImagerEventParametersChanged;
    CString text;

    friend bool operator==(const ImagerEvent&, const ImagerEvent&) = default;
};

} // namespace tessaro
