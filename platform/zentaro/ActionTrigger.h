#pragma once
// ActionTrigger: an event that starts or stops a recorder: the real-time library's trigger kinds
// ("Instant", "Counter", "ImageHeader", "External", see RealtimeTriggerFactory) and the condition
// triggers of automation, which fire when a named condition triggers. A trigger is made for the
// start or the stop of a recording, and disarmed; Activate arms it with a value that it hands to
// its listener each time it fires, Deactivate disarms it. An armed trigger looks at every
// processing frame the recorder hands it (ProcessFrame) and fires through OnTrigger; a disarmed
// one never informs its listener. A kind may fire inside Activate itself (a start "Instant").
//
// A kind that reads devices (an "External" trigger reads a DAQ input) says so by GetIONeeds; its
// owner hands it the devices with SetIO before arming and keeps them alive while it is armed.
//
// Stored by its id (GetId) and its settings (SerializeSettings); a stored id that the program no
// longer offers is refused when recording starts.
//
// Threads: set up (listener, options, settings, activation) on the user-interface thread while the
// trigger is disarmed. ProcessFrame, OnTrigger and OnTriggerError run on the frame worker thread
// and call the listener there, while the frame's locks are held: an OnTrigger listener
// (ActionTriggerListener) only posts the work to the user-interface thread and returns; it never
// waits for that thread.
//
// Reference counted; ActionTriggerImpl is the base every trigger derives from.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

class QWidget;

namespace tessaro {

class ActionTriggerListener;
class CThermo;
struct ActionIO;
struct ActionIONeeds;
class IStream;
class ProbedThermoImage;

class ActionTrigger : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Replaces the listener (null: none). The caller keeps the listener alive until it replaces it.
    virtual void AlterListener(ActionTriggerListener* listener) = 0;

    // Whether the trigger has options for the user; ShowOptions opens them as a modal window and
    // answers whether the user changed them.
    virtual bool HasOptions() const = 0;
    virtual bool ShowOptions(QWidget* parent) = 0;
    // The stored identity and the name shown in the trigger choosers (it may show the options).
    virtual CString GetId() const = 0;
    virtual CString GetDisplayName() const = 0;
    // Writes the settings into an output stream (IOStream) or reads them back from an input
    // stream (IIStream), whichever the stream is, as the keys of the stream's current block.
    // Malformed settings throw CFormatException and leave the trigger as it was.
    virtual void SerializeSettings(IStream& stream) = 0;

    // Arms the trigger again after it fired, with the value handed to the listener.
    virtual void Rearm(long value) = 0;
    // Arms the trigger with the value handed to the listener when it fires.
    virtual void Activate(long value) = 0;
    virtual void Deactivate() = 0;
    virtual bool IsActive() const = 0;
    // The value given to Activate.
    virtual long GetValue() const = 0;

    // The devices the trigger reads while armed, and where it finds them (borrowed: the caller
    // keeps them alive while the trigger is armed). Set while disarmed.
    virtual ActionIONeeds GetIONeeds() const = 0;
    virtual void SetIO(const ActionIO& io) = 0;

    // Looks at a processing frame given as its probed image (null when there is no image):
    // ProcessFrame with the flag and the probed image's frame.
    virtual void ProcessProbedImage(int recorded, ProbedThermoImage* image) = 0;
    // Looks at a processing frame (null when there is no image) and fires when its event lies in
    // that frame. `recorded` is non-zero when the recorder wrote the frame (the stop trigger learns
    // so; the start trigger always gets 0). The recorder hands each frame once.
    virtual void ProcessFrame(int recorded, CThermo* frame) = 0;
    // Informs the listener that the trigger fired with the value, or of an error; nothing while
    // the trigger is disarmed.
    virtual void OnTrigger(long value) = 0;
    virtual void OnTriggerError(const CString& message) = 0;
};

} // namespace tessaro
