#pragma once
// Helpers of the GPS tests: a pseudo-terminal pair whose far end stands in for a GPS receiver on a
// serial port (the tracker opens the near end by its device name in /dev/pts), sentences with
// their checksums, a clock the tests move by hand, and an event pump with a time limit.
#include "app/GPSTracker.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace tessaro::test {

class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        char name[256] = {};
        if (openpty(&m_receiver, &m_port, name, nullptr, nullptr) != 0)
            return;
        m_path = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal()
    {
        if (m_receiver >= 0)
            ::close(m_receiver);
        if (m_port >= 0)
            ::close(m_port);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsOpen() const { return !m_path.isEmpty(); }
    // The folder and the device name the tracker is given ("/dev/pts", "3").
    QString GetFolder() const { return m_path.section(QLatin1Char('/'), 0, -2); }
    QString GetPortName() const { return m_path.section(QLatin1Char('/'), -1); }

    // What the receiver sends; true when all of it was written.
    bool Send(const QByteArray& bytes) const
    {
        return m_receiver >= 0 &&
               ::write(m_receiver, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    }

private:
    int m_receiver = -1; // the receiver's end
    int m_port = -1;     // the serial port's end, kept open so that the terminal stays
    QString m_path;
};

// The NMEA sentence of the body ("GPGGA,..."), with its checksum and line end.
inline QByteArray NmeaLine(const QByteArray& body)
{
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// A clock in milliseconds that moves only when told.
class ManualClock
{
public:
    GPSTracker::Clock Get()
    {
        return [this] { return m_now.load(); };
    }
    void Advance(std::int64_t ms) { m_now += ms; }

private:
    std::atomic<std::int64_t> m_now{1000000};
};

// Runs the event loop until the condition holds or the limit passes; the condition's last answer.
inline bool PumpEventsUntil(const std::function<bool()>& done, int limitMs = 10000)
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

} // namespace tessaro::test
