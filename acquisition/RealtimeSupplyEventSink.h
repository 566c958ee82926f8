#pragma once
// RealtimeSupplyEventSink: the listener interface of a live supply (RealtimeSupply), with the
// records its operations pass. Every operation takes the supply first and does nothing by default.
//
// Threads: OnProcessFrame and OnFrameProcessed run on the live-frame worker thread, every other
// operation on the user-interface thread. Each group is called through an event source of its own
// (the supply registers a listener in both), which holds its lock while the listeners run. A
// listener therefore must never wait for the user-interface thread: no blocking queued call, no
// modal window, no wait on a lock that the user-interface thread may hold while it adds or removes
// listeners or stops the supply. Work meant for the user-interface thread is handed over with
// RunLater (a queued call) only. A listener that throws is reported; the frame still reaches the
// other listeners and the document.
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

class RealtimeSupply;
struct ImagerEvent;
struct RealtimeFrameRates;

// The arguments of the worker-thread passes.
struct ProcessFrameArgs
{
    int pass = 0;        // 0, 1 or 2
    CThermoPtr frame;    // the processed frame
    double delay = 0;    // the processing frame-rate estimator's delay after this frame (seconds)
    double interval = 0; // the median interval between processing frames (seconds; 0 before two)
};

// A frame the live document took.
struct DeliveredFrame
{
    CThermoPtr frame;                            // the processed frame
    double deliveryRate = 0;                     // frames per second reaching the window
    CRefcountPtr<CPreMemoryImage> documentImage; // the image made for the document
    bool shown = false;
    bool processing = false;
};

class RealtimeSupplyEventSink
{
public:
    virtual ~RealtimeSupplyEventSink() = default;

    virtual void OnRealtimeSupplyStarted(RealtimeSupply* /*supply*/) {}
    virtual void OnRealtimeSupplyStopped(RealtimeSupply* /*supply*/) {}
    virtual void OnLiveDisplayChanged(RealtimeSupply* /*supply*/, bool /*liveDisplay*/) {}
    // Worker thread, three times per frame (passes 0, 1, 2).
    virtual void OnProcessFrame(RealtimeSupply* /*supply*/, ProcessFrameArgs* /*args*/) {}
    // Worker thread, once per frame after the passes.
    virtual void OnFrameProcessed(RealtimeSupply* /*supply*/, ProcessFrameArgs* /*args*/) {}
    // Each frame taken from the queue, before the display decision.
    virtual void OnFrameArrived(RealtimeSupply* /*supply*/, CThermoPtr* /*frame*/) {}
    virtual void OnFrameDelivered(RealtimeSupply* /*supply*/, DeliveredFrame* /*frame*/) {}
    virtual void OnCameraLost(RealtimeSupply* /*supply*/) {}
    // Before a reconnect attempt: set *allow non-zero to allow it (preset 0).
    virtual void OnQueryReconnect(RealtimeSupply* /*supply*/, int* /*allow*/) {}
    virtual void OnCameraRestored(RealtimeSupply* /*supply*/) {}
    // At most every 2000 ms.
    virtual void OnFrameStatistics(RealtimeSupply* /*supply*/, RealtimeFrameRates* /*rates*/) {}
    virtual void OnImagerEvent(RealtimeSupply* /*supply*/, ImagerEvent* /*event*/) {}
};

} // namespace tessaro
