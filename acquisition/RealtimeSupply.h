#pragma once
// RealtimeSupply: turns a connected camera into live images of the thermal image document. It
// owns the camera's image source, the live-frame worker (RealtimeSupplyThread), the acquisition
// health watch (while running) and the frame statistics. It is a hidden window object on the
// user-interface thread: after each idle tick it drains the worker's queue for at most 100 ms,
// decides per frame whether it is shown (throttled between MinDisplayIntervalMs and
// MaxDisplayIntervalMs) and whether it is measured now, delivers every frame to the live document
// (processing frames into the document's sequence, trimmed to BufferLengthInFrames; the others
// only shown) and tells its listeners of every step.
//
// The live document owns its supply (SetRealtimeSupply in ThermoDocLiveSource.h); at most one
// exists per document, and Create replaces the previous one.
//
// Listeners (RealtimeSupplyEventSink) register through the supply's AddSink and RemoveSink, which
// enter them in two thread-safe event sources: the worker's (OnProcessFrame and OnFrameProcessed,
// on the worker thread under that source's lock) and the user-interface thread's (every other
// operation, the supply's own base). Each has its own lock, so the display drain never waits for a
// worker pass that evaluates automation. A worker listener must never wait for the user-interface
// thread (no blocking queued call, no modal window); it hands work over with RunLater only. A
// listener that throws is reported and the frame still goes to the other listeners, the next
// passes and the document. The supply itself reaches the user-interface thread only through
// posted window messages (RealtimeSupplyWindowEvent).
//
// Creating or destroying a supply is not re-entrant: while a supply is being constructed (it
// pumps events for up to 10 s waiting for the first frame) IsChangeInProgress is true, Create
// refuses, and SetRealtimeSupply refuses to replace or drop a supply, so no command (Disconnect,
// a project load, a telnet request) can pull the ground from under the waiting constructor.
// User input is held back during that wait.
#include "acquisition/ImageRecomposer.h"
#include "acquisition/RealtimeFrameStatistics.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "acquisition/RealtimeSupplyParameters.h"
#include "acquisition/RealtimeSupplyThread.h"
#include "app/AppMessageSender.h"
#include "app/AppMessageSubscriber.h"
#include "document/FrameNameGenerator.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/MedianFrameRate.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QTimer;

namespace tessaro {

class Project;
class RealtimeSupplyHealth;

class RealtimeSupply : public QObject,
                       public EventSourceT<RealtimeSupplyEventSink>,
                       public AppMessageSubscriber
{
public:
    // Delivery flags of DeliverToDocument.
    static constexpr int DeliverShow = 1;
    static constexpr int DeliverMeasure = 2;
    static constexpr int DeliverAppend = 4;
    static constexpr int DrainBudgetMs = 100;
    static constexpr int FirstFrameTimeoutMs = 10000;
    static constexpr int IdleTimerMs = 10;

    // Makes the supply of the current document (replacing its present supply), or of the
    // document its first frame creates when there is none. Throws CCustomException when the source
    // is missing or not connected, when a supply is being made already, or when the camera does
    // not start or sends nothing usable within 10 s. The returned supply is owned by its document;
    // null when no document could take it (the supply is then gone).
    static RealtimeSupply* Create(RealtimeSupplyParameters parameters);
    // True while a supply is being constructed (see the header comment).
    static bool IsChangeInProgress();

    // Starts acquisition and waits for the first frame; throws as Create. Prefer Create.
    RealtimeSupply(RealtimeSupplyParameters parameters, ThermoDoc* document);
    ~RealtimeSupply() override;
    RealtimeSupply(const RealtimeSupply&) = delete;
    RealtimeSupply& operator=(const RealtimeSupply&) = delete;

    // Registers the listener in both event sources (see above); RemoveSink takes it out of both
    // and, called outside the worker, returns once a worker pass in progress has ended.
    void AddSink(RealtimeSupplyEventSink& sink) const;
    void RemoveSink(RealtimeSupplyEventSink& sink) const;
    // Tells the worker listeners of one step of a frame (OnProcessFrame or OnFrameProcessed);
    // worker thread. A failing listener is reported; the others are still told.
    void NotifyWorkerSinks(void (RealtimeSupplyEventSink::*operation)(RealtimeSupply*, ProcessFrameArgs*),
                           ProcessFrameArgs& args);

    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    bool IsLiveDisplay() const { return m_liveDisplay; }
    // Hold (false) and Resume (true) of the picture.
    void SetLiveDisplay(bool liveDisplay);
    // False when all five equal the stored ones; else stores them and restarts a running supply.
    // The frames to average are clamped to 1..10 first (as at construction).
    bool SetFrameRates(double frameRate, e_FrameRateUnit frameRateUnit, double processingFrameRate,
                       e_FrameRateUnit processingFrameRateUnit, int framesToAverage);
    // False for n <= 0 or the stored value; the document is trimmed at its next processing frame.
    bool SetBufferLength(int frames);
    // Applies the project's camera-link settings: SetFrameRates, then SetBufferLength.
    void ReloadCameraLinkSettings(const Project& project);
    bool IsConnectionHealthy() const;
    void ClearFrameQueue() { m_thread.ClearQueue(); }

    ThermoImageSource* GetImageSource() const { return m_parameters.source.get(); }
    const RealtimeSupplyParameters& GetParameters() const { return m_parameters; }
    const ImageRecomposerPtr& GetImageRecomposer() const { return m_recomposer; }
    ThermoDoc* GetDocument() const { return m_document.data(); }
    // The document is going away: the supply forgets it (its owner, the document, destroys it next).
    void ForgetDocument() { m_document = nullptr; }
    RealtimeSupplyThread& GetThread() { return m_thread; }
    const RealtimeSupplyThread& GetThread() const { return m_thread; }
    RealtimeFrameStatistics& GetStatistics() { return m_statistics; }
    RealtimeSupplyHealth* GetHealth() const { return m_health.get(); }
    double GetAcquisitionFps() const;
    double GetProcessingFps() const;
    unsigned GetMaxDisplayIntervalMs() const { return m_maxDisplayIntervalMs; }
    unsigned GetMinDisplayIntervalMs() const { return m_minDisplayIntervalMs; }
    int GetFramesDelivered() const { return m_framesDelivered; }

    // Delivery to the live document (the flags above); true when the document took the frame.
    bool DeliverToDocument(const CThermoPtr& frame, int flags, CRefcountPtr<CPreMemoryImage>& image);
    bool PrepareDocument(const CRefcountPtr<CPreMemoryImage>& image);
    void TrimDocumentFrames();
    bool CreateDocument(const CRefcountPtr<CPreMemoryImage>& image);

    void OnAppMessage(const AppMessage& message) override;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void WaitForFirstFrame();
    void OnFrameReady();
    void OnImagerEvent();
    void RunIdleProcessing();
    void DeliverDrained(CThermoPtr frame, bool nextWaiting, std::int64_t elapsedMs);
    void SetApplicationMode(int mode, bool flag);
    void StartIdleTimer();
    void EndSettingsAdjustment(const AppMessage& message);

    // The worker's listeners: the same as the base source's, with a lock of its own.
    EventSourceT<RealtimeSupplyEventSink> m_workerSinks{true};
    RealtimeSupplyThread m_thread;
    RealtimeFrameStatistics m_statistics;
    RealtimeSupplyParameters m_parameters;
    ImageRecomposerPtr m_recomposer;
    QPointer<ThermoDoc> m_document;
    FrameNameGenerator m_frameNames;
    std::unique_ptr<RealtimeSupplyHealth> m_health;
    MedianFrameRate m_deliveryRate{30, 2.0};
    bool m_running = false;
    bool m_liveDisplay = false;
    int m_idleTicks = 1000;
    int m_deferredMessages = 0;
    unsigned m_maxDisplayIntervalMs = 250;
    unsigned m_minDisplayIntervalMs = 20;
    CTickCounter m_sinceShown;
    CTickCounter m_sinceMeasured;
    int m_framesDelivered = 0;
    int m_idleTimer = 0;           // the idle timer (117 of the design), 0 when not running
    AppMessageSender m_idleSender; // announces idle ticks when no application object runs
};

} // namespace tessaro
