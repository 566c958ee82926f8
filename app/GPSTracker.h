#pragma once
// GPSTracker: the program's GPS receiver. When enabled, it reads NMEA 0183 sentences from the
// configured serial port (a device name such as "ttyUSB0", as the system lists it) and keeps the
// last valid position fix, which live images are stamped with and the settings show.
//
// The settings are stored in the profile section "GPSTracker" ("Enabled", "Port"); a stored value
// that cannot be used reads as disabled or no port and is reported once. The port's speed is the
// per-instance setting "GPSTracker"/"BaudRate" (AppConfig, default 4800 as NMEA 0183 gives).
// A port that cannot be opened is reported in the event log once per settings change; the
// tracker then has no fix until the settings change or the program starts again.
//
// Threads: the reader runs on the user-interface thread (Qt's serial port signals);
// GetCurrentFrame may be called from any thread: m_mutex guards m_frame and m_valid.
#include "platform/framework/CString.h"
#include "platform/norvaly/CGPSFrame.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QSerialPort;

namespace tessaro {

class GPSTracker : public QObject
{
public:
    static constexpr const char* Section = "GPSTracker";
    static constexpr const char* KeyEnabled = "Enabled";
    static constexpr const char* KeyPort = "Port";

    // The tracker, created (and started when enabled) on first use.
    static GPSTracker& Instance();

    GPSTracker();
    ~GPSTracker() override;

    bool IsEnabled() const { return m_enabled; }
    CString GetPort() const { return m_port; }
    // When enabled or port differ from the current settings: stores both, saves them and restarts
    // the reader; otherwise nothing.
    void SetSettings(bool enabled, const CString& port);
    // False when disabled or without a valid fix yet; otherwise the last valid fix.
    bool GetCurrentFrame(CGPSFrame& frame) const;

    // Closes the port (program end); SetSettings opens it again.
    void Close() { Stop(); }

    // Feeds received bytes to the sentence reader (the serial port does; tests too).
    void OnReceived(const QByteArray& bytes);

    // The serial ports of this system, by device name; tests replace the source.
    static QStringList GetAvailablePorts();
    static void SetPortSourceForTesting(std::function<QStringList()> source);
    // Tests that only exercise the settings keep the tracker from opening serial devices.
    static void SetOpenPortsForTesting(bool open);

private:
    void LoadSettings();
    void Restart();
    void Stop();

    std::atomic<bool> m_enabled{false};
    CString m_port;
    std::unique_ptr<QSerialPort> m_serial;
    QByteArray m_line; // the sentence being received
    mutable std::mutex m_mutex;
    CGPSFrame m_frame;    // guarded by m_mutex
    bool m_valid = false; // guarded by m_mutex
};

} // namespace tessaro
