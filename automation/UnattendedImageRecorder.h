#pragma once
// UnattendedImageRecorder: records images in automation mode without a user. While it runs it owns
// one ImageRecorder, attaches it to the live document whenever the document gets a live source (bus
// messages ContentLoaded and LiveSourceAttached) and detaches it when any document is reset or its
// live source goes (ContentReset, LiveSourceDetaching). It relays the recorder's events to its own
// listeners; an error of the recorder is also logged and ends the current recording at once
// (without frames after).
//
// Triggers that read DAQ inputs get the process-control mode's DAQ pool while the recorder runs.
//
// One object lives in the process-control mode (GetUnattendedImageRecorder); automation mode starts
// it (UnattendedImageRecorderAutoStart, or the setup page) and stops it. User-interface thread only;
// trigger firings on other threads reach it through the recorder.
#include "acquisition/ImageRecorderEventSink.h"
#include "acquisition/ImageRecorderParameters.h"
#include "app/AppMessageSubscriber.h"
#include "automation/UnattendedImageRecorderEventSink.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"

#include <memory>
#include <utility>

namespace tessaro {

class DAQDevicePoolHolder;
class ImageRecorder;
class ProcessControlMode;
class SettingsProfile;

class UnattendedImageRecorder final : public AppMessageSubscriber, public ImageRecorderEventSink
{
public:
    explicit UnattendedImageRecorder(ProcessControlMode& mode);
    // Stops listening and deletes a recorder that still runs (no event, no log entry).
    ~UnattendedImageRecorder() override;
    UnattendedImageRecorder(const UnattendedImageRecorder&) = delete;
    UnattendedImageRecorder& operator=(const UnattendedImageRecorder&) = delete;

    const EventSourceT<UnattendedImageRecorderEventSink>& GetEventSource() const { return m_events; }

    // Makes the recorder and attaches it to the current document when that has a live supply.
    // Throws CCustomException: "Image recorder is already running.", a trigger's devices that
    // cannot be had, or the reason the attach failed (then nothing runs).
    void Start(const ImageRecorderParameters& parameters);
    // Detaches and deletes the recorder; nothing when none runs.
    void Stop();
    bool IsRunning() const { return m_recorder != nullptr; }
    ImageRecorder* GetRecorder() const { return m_recorder.get(); }

    void OnAppMessage(const AppMessage& message) override;

    // ImageRecorderEventSink: relayed.
    void OnRecorderAttached(ImageRecorder* recorder) override;
    void OnRecorderDetached(ImageRecorder* recorder) override;
    void OnRecordingStarted(ImageRecorder* recorder) override;
    void OnRecordingStopped(ImageRecorder* recorder, bool framesAfter) override;
    void OnRecordingFinished(ImageRecorder* recorder) override;
    void OnWritingLocation(ImageRecorder* recorder, const CString& path) override;
    void OnRecordingFrameRate(ImageRecorder* recorder, double framesPerSecond) override;
    void OnRecorderError(ImageRecorder* recorder, const CString& text) override;

private:
    template <class... Params, class... Args>
    void Relay(void (ImageRecorderEventSink::*operation)(Params...), Args&&... args)
    {
        using Operation = void (UnattendedImageRecorderEventSink::*)(Params...);
        m_events.NotifySinks(static_cast<Operation>(operation), std::forward<Args>(args)...);
    }
    // Hands the DAQ pool to the triggers that read inputs.
    void ProvideTriggerDevices(const ImageRecorderParameters& parameters);

    ProcessControlMode& m_mode;
    EventSourceT<UnattendedImageRecorderEventSink> m_events;
    std::unique_ptr<DAQDevicePoolHolder> m_daqPool; // while a running recorder's triggers read inputs
    std::unique_ptr<ImageRecorder> m_recorder;
};

// The automatic start with the process-control mode's recorder and the current project's section.
bool UnattendedImageRecorderAutoStart();
// Reads the settings from the section (null: none); when recording is enabled, makes the parameters
// and the triggers with their stored options and starts the recorder. False when the location is
// invalid (a warning box says so) or the start failed (logged: "Image recorder auto-start failed.
// Error:\n'<reason>'"); true otherwise, also when recording is not enabled.
bool UnattendedImageRecorderAutoStart(UnattendedImageRecorder& recorder,
                                      const CRefcountPtr<SettingsProfile>& section);

} // namespace tessaro
