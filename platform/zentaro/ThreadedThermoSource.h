#pragma once
// ThreadedThermoSource: the common body of the sources that make their frames themselves (the
// simulated camera and the sequence replay). While acquiring, an acquisition thread of the source
// makes one frame per frame period with ProduceFrame, stamps it as a camera driver does (camera
// time stamp in microseconds, frame counter, camera name, UTC time of delivery) and writes it into
// the frame buffer.
//
// Rate: the rate the frame buffer was reset with (the requested acquisition rate) when it asks
// one, else the source's own rate from its connection parameters; limited to MinFrameRate ..
// MaxFrameRate. When the thread falls behind (a loaded machine) it does not deliver a burst to
// catch up: the schedule restarts from the late frame. The frame times, the camera stamps and the
// calibration pause follow the source's pacer (FramePacer): the monotonic clock unless a test
// sets a pacer of its own.
//
// Delivery modes, for tests and demonstrations of a camera that fails and recovers:
//   Live    frames are made and delivered;
//   Silent  nothing is delivered (a lost camera); frame making pauses;
//   Frozen  the last frame is delivered again and again with its old stamp and counter (a camera
//           whose driver repeats a stale frame).
// A successful ReconnectCamera returns the source to Live. SimulateCalibration raises imager
// event 4, stays silent for the given time, then raises event 5 and goes on.
//
// Failures: every exception of ProduceFrame is caught at the loop boundary; the frame is counted
// as corrupted (property 5), the text becomes the failure text (property 4), and a new text is
// raised once as an imager error event (3). The loop goes on with the next period.
//
// Threads: the controlling-thread operations are those of ThermoImageSource. ProduceFrame and
// everything it calls run on the acquisition thread. The delivery-mode, calibration, event and
// reconnect-failure controls may be called from any thread. Derived classes must call
// StopAcquisition in their destructors (the thread calls their ProduceFrame).
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/FramePacer.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace tessaro {

class ThermoFrameBuffer;

class ThreadedThermoSource : public ThermoImageSource
{
public:
    enum class Delivery
    {
        Live,
        Silent,
        Frozen
    };

    static constexpr double MinFrameRate = 0.001;
    static constexpr double MaxFrameRate = 120.0;

    ~ThreadedThermoSource() override;

    bool Connect(const ThermoSourceParameters& parameters, int flags) override;
    void Disconnect() override;
    bool IsConnected() const override;
    bool GetConnectParameters(ThermoSourceParameters& parameters) const override;
    bool GetReconnectParameters(ThermoSourceParameters& parameters) const override;
    bool GetProperty(int property, QVariant& value) const override;
    bool StartAcquisition(ThermoFrameBuffer& buffer) override;
    void StopAcquisition() override;
    bool IsAcquiring() const override;
    bool ReconnectCamera(const ThermoImageSourceId& camera, const ThermoSourceParameters& parameters,
                         ThermoFrameBuffer& buffer) override;

    // Simulation controls (any thread).
    void SetDelivery(Delivery delivery) { m_delivery = delivery; }
    Delivery GetDelivery() const { return m_delivery.load(); }
    // Raises imager event 4, delivers nothing for the time, then raises event 5.
    void SimulateCalibration(int milliseconds);
    // Writes an imager event into the buffer being filled (nothing when not acquiring).
    void RaiseImagerEvent(int type, const CString& text);
    // The next `count` reconnects fail (a camera that stays away).
    void FailNextReconnects(int count) { m_failReconnects = count; }

    // The rate of the running (or last) acquisition in frames per second.
    double GetFrameRate() const { return m_fps.load(); }
    // Frames made since the source connected (the frame index of the next frame).
    std::uint64_t GetFramesProduced() const { return m_nextIndex.load(); }
    // The camera name (property 3).
    CString GetCameraName() const;
    // Sets what paces the acquisition thread (null: the monotonic clock). Controlling thread,
    // before connecting.
    void SetPacer(std::shared_ptr<FramePacer> pacer);

protected:
    ThreadedThermoSource() = default;

    // Checks the parameters and prepares the camera (controlling thread, not acquiring). Fills
    // the camera name and the source's own rate, and completes the parameters with the values it
    // chose, or gives the reason of a refusal in error.
    virtual bool OnConnect(ThermoSourceParameters& parameters, CString& cameraName, double& ownFps,
                           CString& error) = 0;
    // Called on the controlling thread before the acquisition thread starts, with the rate in use.
    // False (with error) refuses the start.
    virtual bool OnAcquisitionStart(double fps, CString& error);
    // Makes frame `index` (acquisition thread). Null ends delivery for good (the end of a replay
    // without repetition); an exception counts as a corrupted frame.
    virtual CThermoPtr ProduceFrame(std::uint64_t index) = 0;
    // Changes one connection parameter of a connected source (a setting tuned while connected), so
    // that a later connection with GetConnectParameters keeps it. Controlling thread.
    void SetConnectParameter(const CString& name, const CString& value);

private:
    void Run(ThermoFrameBuffer* buffer, double fps, FramePacer& pacer);
    void Tick(ThermoFrameBuffer& buffer, std::int64_t stampMicroseconds, FramePacer::Clock::time_point now);
    void ReportFailure(ThermoFrameBuffer& buffer, const CString& error);
    void SetFailureText(const CString& text);

    mutable std::mutex m_mutex; // guards the members up to m_lastReported
    ThermoSourceParameters m_parameters;
    CString m_cameraName;
    CString m_failureText;
    CString m_lastReported;
    double m_ownFps = 25.0;
    bool m_connected = false;
    ThermoFrameBuffer* m_buffer = nullptr; // the buffer being filled; null when not acquiring
    std::chrono::steady_clock::time_point m_calibrationEnd;
    bool m_calibrating = false;

    std::shared_ptr<FramePacer> m_pacer = std::make_shared<SteadyFramePacer>();
    std::thread m_thread;

    std::atomic<Delivery> m_delivery{Delivery::Live};
    std::atomic<int> m_failReconnects{0};
    std::atomic<double> m_fps{0.0};
    std::atomic<std::uint64_t> m_nextIndex{0};
    std::atomic<std::int64_t> m_corrupted{0};
    std::atomic<bool> m_ended{false};
    // Acquisition thread only.
    CThermoPtr m_lastFrame;
    std::chrono::steady_clock::time_point m_epoch = std::chrono::steady_clock::now();
};

} // namespace tessaro
