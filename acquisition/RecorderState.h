#pragma once
// RecorderState: the states the image recorder's status pane shows, with their texts and colours.
// Values not listed read as RecorderStateStopped.
#include "platform/framework/CString.h"

#include <QColor>

namespace tessaro {

enum RecorderState : int
{
    RecorderStateStopped = 0,     // the recorder does not run
    RecorderStateStarted = 1,     // it runs, not attached to a live document
    RecorderStateArmed = 2,       // attached, waiting for the start trigger
    RecorderStateRecording = 3,   // between the start and the stop trigger
    RecorderStateFramesAfter = 4, // stopped, the frames after are being saved
    RecorderStateError = 6,       // a trigger or the writing failed
};

// "Stopped", "Waiting", "Recording", "Recording P.S." or "Error", translated.
CString GetRecorderStateText(int state);
// Text colour on background colour; the stopped and started states take the system's button colours.
void GetRecorderStateColours(int state, QColor& text, QColor& background);

} // namespace tessaro
