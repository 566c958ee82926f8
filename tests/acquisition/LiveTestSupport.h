#pragma once
// Fixtures of the live-acquisition tests: the core settings of a test (a private settings file),
// a connected simulated camera, an event pump with a time limit, and a listener that records
// what the supply tells it with the moment (steady clock) it was told.
#include "acquisition/RealtimeFrameStatistics.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AppConfig.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThreadedThermoSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <functional>
#include <vector>

namespace tessaro::test {

// Core settings ("[Section]" and "Key=Value" lines) for the lifetime of the object.
class LiveSettings
{
public:
    explicit LiveSettings(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("AppConfig.ini"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        file.close();
        AppConfig::SetFiles({path});
    }
    ~LiveSettings() { AppConfig::SetFiles({}); }
    LiveSettings(const LiveSettings&) = delete;
    LiveSettings& operator=(const LiveSettings&) = delete;

private:
    QTemporaryDir m_dir;
};

// A connected simulated camera of the size and own rate, with its pixel noise in kelvin.
inline ThermoImageSourcePtr ConnectSimulated(int width, int height, double fps, int seed = 7,
                                             double noise = 0.15)
{
    const ThermoImageSourceFactory* factory = RealtimeFactory::Instance().FindSourceFactory("Simulated");
    if (!factory)
        return nullptr;
    ThermoImageSourcePtr source = factory->CreateSource();
    ThermoSourceParameters parameters;
    parameters[CString("Width")] = CString(QString::number(width));
    parameters[CString("Height")] = CString(QString::number(height));
    parameters[CString("FrameRate")] = CString(QString::number(fps));
    parameters[CString("Seed")] = CString(QString::number(seed));
    parameters[CString("Noise")] = CString(QString::number(noise));
    if (!source->Connect(parameters, 0))
        return nullptr;
    return source;
}

inline RealtimeSupplyParameters SupplyParameters(ThermoImageSourcePtr source, double fps,
                                                 double processingFps, int bufferLength)
{
    RealtimeSupplyParameters parameters;
    parameters.source = std::move(source);
    parameters.FrameRate = fps;
    parameters.ProcessingFrameRate = processingFps;
    parameters.BufferLengthInFrames = bufferLength;
    parameters.FramesToAverage = 1;
    return parameters;
}

inline ThreadedThermoSource* SimulatedOf(RealtimeSupply& supply)
{
    return dynamic_cast<ThreadedThermoSource*>(supply.GetImageSource());
}

// Runs the event loop until the condition holds or the limit passes; the condition's last answer.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

// What a listener was told, with the moment.
class RecordingSink : public ThermoDocRealtimeSupplyEventSink
{
public:
    using Clock = std::chrono::steady_clock;
    struct Delivery
    {
        Clock::time_point at;        // when the document had taken it
        Clock::time_point arrivedAt; // when it was taken from the queue (before the display decision)
        bool shown = false;
        bool processing = false;
        int sequenceCount = 0;
        int currentFrame = 0;
    };

    void OnRealtimeSupplyStarted(RealtimeSupply*) override { ++started; }
    void OnRealtimeSupplyStopped(RealtimeSupply*) override { ++stopped; }
    void OnRealtimeSupplyAttached(RealtimeSupply*) override { calls.push_back("attached"); }
    void OnRealtimeSupplyDetached(RealtimeSupply*) override { calls.push_back("detached"); }
    void OnFrameArrived(RealtimeSupply*, CThermoPtr*) override { m_lastArrival = Clock::now(); }
    void OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* frame) override
    {
        Delivery delivery{Clock::now(), m_lastArrival, frame->shown, frame->processing, 0, 0};
        if (ThermoDoc* document = supply->GetDocument()) {
            delivery.sequenceCount = document->GetImageSequence().GetCount();
            delivery.currentFrame = document->GetCurrentFrame();
        }
        deliveries.push_back(delivery);
    }
    void OnCameraLost(RealtimeSupply*) override { ++lost; }
    void OnCameraRestored(RealtimeSupply*) override { ++restored; }
    void OnQueryReconnect(RealtimeSupply*, int*) override { ++queries; }
    void OnFrameStatistics(RealtimeSupply*, RealtimeFrameRates* rates) override
    {
        statistics.push_back(*rates);
    }

    int Count(bool shown) const
    {
        int count = 0;
        for (const Delivery& delivery : deliveries)
            count += delivery.shown == shown ? 1 : 0;
        return count;
    }

    int started = 0;
    int stopped = 0;
    int lost = 0;
    int restored = 0;
    int queries = 0;
    std::vector<const char*> calls;
    std::vector<Delivery> deliveries;
    std::vector<RealtimeFrameRates> statistics;

private:
    Clock::time_point m_lastArrival;
};

} // namespace tessaro::test
