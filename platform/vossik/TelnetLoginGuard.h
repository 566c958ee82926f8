#pragma once
// TelnetLoginGuard: slows the guessing of the telnet daemon's password, per source address. After
// a wrong password the answer is owed for a delay (FirstDelay, doubling with every further wrong
// password from that address up to MaxDelay), and no password from that address is checked before
// the answer to its last wrong one is due: parallel connections guess no faster than one. The
// wrong passwords of an address form a burst until a login from it succeeds or it stays quiet for
// ForgetAfter; only the first wrong password of a burst is to be reported. At most MaxAddresses
// addresses are kept (the one quiet for longest goes first).
//
// Times come from the caller. Not thread-safe: the daemon's thread owns it.
#include <QString>

#include <chrono>
#include <cstddef>
#include <map>

namespace tessaro {

class TelnetLoginGuard
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = std::chrono::milliseconds;

    static constexpr Duration FirstDelay{1000};
    static constexpr Duration MaxDelay{32000};
    static constexpr Duration ForgetAfter{10 * 60 * 1000};
    static constexpr std::size_t MaxAddresses = 4096;

    struct Failure
    {
        Duration delay{0};       // how long the answer to this wrong password is owed
        bool burstStarts = true; // the first wrong password of a burst
    };

    // When a password from the address may be checked: `now`, or the time the answer to its last
    // wrong password is due.
    TimePoint GetCheckTime(const QString& address, TimePoint now) const;
    // Counts a wrong password from the address checked at `now`.
    Failure OnWrongPassword(const QString& address, TimePoint now);
    // A login from the address succeeded: its burst ends.
    void OnLogin(const QString& address);

private:
    struct Entry
    {
        int failures = 0;
        TimePoint last;      // the latest wrong password
        TimePoint checkTime; // no password before this
    };
    static bool IsQuiet(const Entry& entry, TimePoint now) { return now - entry.last >= ForgetAfter; }
    void ForgetQuiet(TimePoint now);

    std::map<QString, Entry> m_addresses;
};

} // namespace tessaro
