/*
 * Turns the bytes of a serial port into the latest position fix. The settings choose the port,
 * Restart opens it, and each readyRead signal hands its bytes to OnReceived, which gathers them
 * into lines for ReadNmeaSentence. A valid sentence stores the fix with its time, and
 * GetCurrentFrame copies it out under the mutex as long as it is fresh. Stop closes the port and
 * forgets both the fix and the unfinished line.
 */
#include "app/GPSTracker.h"

#include "app/NmeaSentence.h"
#include "app/SystemLog.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <chrono>

namespace tessaro {

namespace {

constexpr int kDefaultBaudRate = 4800;
// OnReceived lets the buffer grow to 257 bytes, one past this limit, so that the size alone marks
// a line as too long: 256 bytes are still read, 257 are not.
constexpr qsizetype kMaxLine = 256;

std::atomic<bool> g_openPorts{true};

QString& DeviceFolder()
{
    static QString folder;
    return folder;
}

std::function<QStringList()>& PortSource()
{
    static std::function<QStringList()> source;
    return source;
}

} // namespace

GPSTracker& GPSTracker::Instance()
{
    static GPSTracker tracker;
    return tracker;
}

GPSTracker::GPSTracker()
{
    LoadSettings();
    Restart();
}

GPSTracker::~GPSTracker()
{
    Stop();
}

void GPSTracker::LoadSettings()
{
    const WinAppRegistry registry(Section);
    m_enabled = registry.GetCheckedInt(KeyEnabled, 0, 0, 1) != 0;
    const CString port = registry.GetString(KeyPort, CString());
    // The port is a device name of the system's serial ports, never a path.
    if (!port.IsEmpty() && !IsSafeFileName(port.toQString())) {
        registry.ReportProblem(KeyPort, QStringLiteral("is no serial device name"),
                               QStringLiteral("no port"));
        // m_enabled keeps its stored value, so the tracker can be enabled without a port; Restart
        // then opens nothing.
        m_port = CString();
    } else {
        m_port = port;
    }
}

void GPSTracker::SetSettings(bool enabled, const CString& port)
{
    // Going on with unchanged settings would lose the current fix, because Restart begins with
    // Stop.
    if (enabled == m_enabled && port == m_port)
        return;
    m_enabled = enabled;
    m_port = port;
    WinAppRegistry registry(Section);
    // Kept in a variable so that the port is written even when the flag could not be saved.
    const bool saved = registry.SetInt(KeyEnabled, enabled ? 1 : 0);
    if (!registry.SetString(KeyPort, port) || !saved)
        SystemLog::Instance().Error("The GPS settings could not be saved.", CDateTime::GetUTCSystemTime());
    Restart();
}

bool GPSTracker::GetCurrentFrame(CGPSFrame& frame) const
{
    if (!m_enabled)
        return false;
    std::scoped_lock lock(m_mutex);
    // The age is checked at each query, so a fix also expires when the receiver falls silent and
    // OnReceived no longer runs. At 4999 ms it still counts, at 5000 ms it is lost.
    if (!m_valid || NowLocked() - m_fixTime >= FixTimeoutMs)
        return false;
    frame = m_frame;
    return true;
}

std::int64_t GPSTracker::NowLocked() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void GPSTracker::SetClockForTesting(Clock clock)
{
    std::scoped_lock lock(m_mutex);
    m_clock = std::move(clock);
}

void GPSTracker::Stop()
{
    if (m_serial) {
        // Disconnected before closing, so that no further readyRead reaches this object from the
        // old port.
        m_serial->disconnect(this);
        m_serial->close();
        m_serial.reset();
    }
    // Half a line from the old port must not be joined to the first bytes of the next one.
    m_line.clear();
    std::scoped_lock lock(m_mutex);
    ResetLocked();
}

void GPSTracker::ResetLocked()
{
    m_valid = false;
    m_frame = CGPSFrame();
}

void GPSTracker::Restart()
{
    Stop();
    // Stop has already run, so each early return from here on leaves the port closed and no fix.
    if (!m_enabled || m_port.IsEmpty() || !IsSafeFileName(m_port.toQString()) || !g_openPorts)
        return;
    const QString folder = DeviceFolder().isEmpty() ? QStringLiteral("/dev") : DeviceFolder();
    m_serial = std::make_unique<QSerialPort>(folder + QLatin1Char('/') + m_port.toQString());
    m_serial->setBaudRate(AppConfig::GetInt(Section, "BaudRate", kDefaultBaudRate));
    if (!m_serial->open(QIODevice::ReadOnly)) {
        SystemLog::Instance().Warning(CString(QStringLiteral("The GPS receiver on %1 cannot be read: %2")
                                                  .arg(m_port.toQString(), m_serial->errorString())),
                                      CDateTime::GetUTCSystemTime());
        m_serial.reset();
        return;
    }
    connect(m_serial.get(), &QSerialPort::readyRead, this, [this] { OnReceived(m_serial->readAll()); });
}

void GPSTracker::OnReceived(const QByteArray& bytes)
{
    for (const char c : bytes) {
        // Both characters end a line; in "\r\n" the second one meets an empty buffer, which the
        // size check below skips.
        if (c != '\n' && c != '\r') {
            // An over-long line is no sentence: it is dropped up to the next line end.
            if (m_line.size() <= kMaxLine)
                m_line.append(c);
            continue;
        }
        if (!m_line.isEmpty() && m_line.size() <= kMaxLine) {
            std::scoped_lock lock(m_mutex);
            const std::int64_t now = NowLocked();
            // A fix that timed out is not merged with what the receiver says next.
            if (m_valid && now - m_fixTime >= FixTimeoutMs)
                ResetLocked();
            // The sentence is read into a copy of the last fix, so m_frame changes only when the
            // result is Valid.
            CGPSFrame frame = m_frame;
            switch (ReadNmeaSentence(m_line, frame)) {
            case NmeaFix::Valid:
                m_frame = frame;
                m_valid = true;
                m_fixTime = now;
                break;
            case NmeaFix::Lost:
                ResetLocked();
                break;
            // The fix stays, but m_fixTime is not renewed, so such sentences cannot keep an old
            // fix alive.
            case NmeaFix::None:
                break;
            }
        }
        m_line.clear();
    }
}

QStringList GPSTracker::GetAvailablePorts()
{
    if (PortSource())
        return PortSource()();
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(info.portName());
    ports.sort();
    return ports;
}

void GPSTracker::SetPortSourceForTesting(std::function<QStringList()> source)
{
    PortSource() = std::move(source);
}

void GPSTracker::SetOpenPortsForTesting(bool open)
{
    // Only Restart reads this flag; a port that is already open stays open.
    g_openPorts = open;
}

void GPSTracker::SetDeviceFolderForTesting(const QString& folder)
{
    DeviceFolder() = folder;
}

} // namespace tessaro
