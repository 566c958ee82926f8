#pragma once
// ImageRecorder: records the live frames of the live document between a start trigger and a stop
// trigger. Attached to the document and its live supply (RealtimeSupply), it shows every processing
// frame to its two triggers and hands it to its image collector (ImageCollector), which writes it:
// the start trigger starts a recording, the stop trigger ends it, and with cycling on the start
// trigger is armed again for the next recording.
//
// Order per processing frame: the start trigger looks at it, the collector saves it (while
// recording or while frames after are due), then the stop trigger looks at it, learning whether it
// was recorded. Frames that are not processing frames are neither recorded nor shown to the
// triggers.
//
// Triggers may fire on any thread. The recorder is the triggers' listener through a relay
// (ActionTriggerRelay): a firing on the user-interface thread is handled at once (a start trigger
// that fires inside its Activate starts the recording before Attach returns); a firing on another
// thread reaches the user-interface thread by a queued call that holds a counted reference to the
// trigger. A queued firing whose trigger was disarmed meanwhile (handled already, or the recorder
// detached) is dropped.
//
// Trigger and collector errors are reported through OnRecorderError; recording goes on (the owner
// decides). User-interface thread only, except the trigger relay.
#include "acquisition/ImageCollectorEventSink.h"
#include "acquisition/ImageRecorderEventSink.h"
#include "acquisition/ImageRecorderParameters.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "platform/dravune/EventSource.h"
#include "platform/zentaro/ActionTriggerRelay.h"

#include <memory>

class QObject;

namespace tessaro {

class ImageCollector;
class ThermoDoc;

class ImageRecorder final : public RealtimeSupplyEventSink, public ImageCollectorEventSink
{
public:
    explicit ImageRecorder(const ImageRecorderParameters& parameters);
    // Detaches; queued trigger calls not yet run are dropped.
    ~ImageRecorder() override;
    ImageRecorder(const ImageRecorder&) = delete;
    ImageRecorder& operator=(const ImageRecorder&) = delete;

    const EventSourceT<ImageRecorderEventSink>& GetEventSource() const { return m_events; }
    const ImageRecorderParameters& GetParameters() const { return m_parameters; }

    // Creates the collector for the document and listens to the supply (null: the caller hands the
    // frames to OnFrameDelivered itself), then arms the start trigger. False when the collector
    // cannot be created, with the reason as the last error. An attached recorder detaches first.
    bool Attach(ThermoDoc& document, RealtimeSupply* supply);
    // Disarms both triggers, stops listening and deletes the collector, which ends the recording
    // without frames after and waits for the frames handed to the saver. Nothing when detached.
    void Detach();
    bool IsAttached() const { return m_collector != nullptr; }
    ThermoDoc* GetDocument() const { return m_document; }
    RealtimeSupply* GetSupply() const { return m_supply; }
    ImageCollector* GetCollector() const { return m_collector.get(); }
    const CString& GetLastError() const { return m_lastError; }

    // The start trigger fired: a recording starts (when attached), the start trigger is disarmed
    // and the stop trigger armed again.
    void OnStartTrigger();
    // The stop trigger fired: it is disarmed, the recording ends (frames after when allowed), and
    // with cycling the start trigger is armed again.
    void OnStopTrigger(bool framesAfterAllowed);

    // The trigger handlers of the relay (user-interface thread).
    void OnTriggerMessage(const CRefcountPtr<ActionTrigger>& trigger, long value);
    void OnTriggerError(const CRefcountPtr<ActionTrigger>& trigger, const CString& message);

    // RealtimeSupplyEventSink (user-interface thread).
    void OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* frame) override;
    void OnFrameStatistics(RealtimeSupply* supply, RealtimeFrameRates* rates) override;

    // ImageCollectorEventSink.
    void OnWritingLocation(ImageCollector* collector, const CString& path) override;
    void OnWriteFrameRate(ImageCollector* collector, double framesPerSecond) override;
    void OnFramesAfterDone(ImageCollector* collector) override;
    void OnCollectorError(ImageCollector* collector, const CString& text) override;

private:
    EventSourceT<ImageRecorderEventSink> m_events;
    ImageRecorderParameters m_parameters;
    ThermoDoc* m_document = nullptr;
    RealtimeSupply* m_supply = nullptr;
    std::unique_ptr<ImageCollector> m_collector;
    bool m_rateMeasured = false;
    CString m_lastError;
    // Bounds the life of queued trigger calls (user-interface thread); before the relay.
    std::unique_ptr<QObject> m_window;
    ActionTriggerRelay m_relay;
};

} // namespace tessaro
