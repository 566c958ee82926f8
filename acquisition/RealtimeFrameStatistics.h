#pragma once
// RealtimeFrameStatistics: the rates of live acquisition for the status pane, the automation
// status dialog and the image recorder: frames delivered to the window, per camera, shown, and
// processing frames selected by the worker and delivered. Rates appear after 4 s of frames and
// are announced (OnFrameStatistics) at most every 2000 ms. With the text formatters of the rates.
// User-interface thread only.
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/FrameRateUnit.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class RealtimeSupply;
class ThermoImageSource;

// The rates passed with OnFrameStatistics, in frames per second (0 until computed).
struct RealtimeFrameRates
{
    double delivered = 0;
    std::vector<double> perCamera; // by image source index
    double shown = 0;
    double processingSelection = 0;
    double processingDelivered = 0;
};

class RealtimeFrameStatistics
{
public:
    static constexpr double MinimumSpanSeconds = 4.0;
    static constexpr int AnnounceIntervalMs = 2000;

    explicit RealtimeFrameStatistics(RealtimeSupply& supply);

    void Reset();
    void OnFrameDelivered(const CThermo& frame, bool processing, bool shown);
    void Update();
    void CopyRates(RealtimeFrameRates& rates) const { rates = m_rates; }

private:
    struct Counter
    {
        int count = 0;
        double first = 0; // UTC seconds
        double last = 0;
        std::int64_t lastCameraStamp = 0; // per-camera counters only
        void Add(double time);
        void Clear() { *this = Counter(); }
        bool Spans(double seconds) const { return count > 1 && last - first >= seconds; }
        double Rate(double elapsedSeconds) const;
    };

    bool UpdateDeliveredRates();
    bool UpdateProcessingRates();
    void TakeProcessingBaseline();

    RealtimeSupply& m_supply;
    CDateTime m_startTime;
    Counter m_delivered;  // A
    Counter m_processing; // B
    Counter m_shown;      // C
    std::vector<Counter> m_cameras;
    CTickCounter m_ticks1;
    CTickCounter m_ticks2;
    CTickCounter m_ticks3;
    bool m_haveBaseline = false;
    unsigned m_baselineCount = 0;
    CDateTime m_baselineTime;
    RealtimeFrameRates m_rates;
};

// True when the source (or one of its cameras) reports corrupted frames (property 5 non-zero).
bool HasCorruptedFrames(const ThermoImageSource& source);

// "Requested frame rate: <rate with unit>".
CString FormatRequestedFrameRate(double rate, e_FrameRateUnit unit);
// "Processing frame rate: <selection rate in the unit>", or "--" in place of the rate.
CString FormatProcessingFrameRate(const RealtimeFrameRates* rates, e_FrameRateUnit unit);
// The acquisition and display texts of the status pane.
void FormatAcquisitionRates(bool hide, const RealtimeFrameRates* rates, e_FrameRateUnit unit,
                            CString& acquisition, CString& display);

} // namespace tessaro
