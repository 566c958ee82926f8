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
// The fix is lost (GetCurrentFrame answers false until the next valid fix) when the receiver
// says it has none (RMC status "V", GGA quality 0) or when no valid fix came for FixTimeoutMs.
// The age of a fix is measured on a monotonic clock that tests replace.
//
// Threads: the reader runs on the user-interface thread (Qt's serial port signals);
// GetCurrentFrame may be called from any thread: m_mutex guards m_frame, m_valid, m_fixTime and
// m_clock.
#include "platform/framework/CString.h"
#include "platform/norvaly/CGPSFrame.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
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
    // A fix older than this is lost.
    static constexpr std::int64_t FixTimeoutMs = 5000;
    // Milliseconds on a monotonic clock.
    using Clock = std::function<std::int64_t()>;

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
    // The folder of the serial devices ("/dev"; tests give the folder of a pseudo-terminal, an
    // empty text restores it). Takes effect at the next restart.
    static void SetDeviceFolderForTesting(const QString& folder);
    // Replaces the clock the age of a fix is measured on (null: the steady clock).
    void SetClockForTesting(Clock clock);

private:
    void LoadSettings();
    void Restart();
    void Stop();
    // The lock is held by the caller.
    std::int64_t NowLocked() const;
    void ResetLocked();

    std::atomic<bool> m_enabled{false};
    CString m_port;
    std::unique_ptr<QSerialPort> m_serial;
    QByteArray m_line; // the sentence being received
    mutable std::mutex m_mutex;
    CGPSFrame m_frame;          // guarded by m_mutex
    bool m_valid = false;       // guarded by m_mutex
    std::int64_t m_fixTime = 0; // when m_frame was last valid; guarded by m_mutex
    Clock m_clock;              // guarded by m_mutex
};

} // namespace tessaro
