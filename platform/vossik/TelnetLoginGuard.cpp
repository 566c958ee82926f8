/*
 * Slows repeated password guesses by keeping a failure count and an earliest next check time per
 * address. OnWrongPassword raises them, GetCheckTime reads the time, and OnLogin forgets the
 * address. The caller passes in the current time.
 */
#include "platform/vossik/TelnetLoginGuard.h"

#include <algorithm>

namespace tessaro {

TelnetLoginGuard::TimePoint TelnetLoginGuard::GetCheckTime(const QString& address, TimePoint now) const
{
    // Quiet entries are erased only on a wrong password, so one may still be here and must not
    // delay anyone.
    const auto found = m_addresses.find(address);
    if (found == m_addresses.end() || IsQuiet(found->second, now))
        return now;
    return std::max(now, found->second.checkTime);
}

TelnetLoginGuard::Failure TelnetLoginGuard::OnWrongPassword(const QString& address, TimePoint now)
{
    // Runs before the lookup, so an address gone quiet starts again at FirstDelay.
    ForgetQuiet(now);
    Failure failure;
    auto found = m_addresses.find(address);
    if (found == m_addresses.end()) {
        if (m_addresses.size() >= MaxAddresses) {
            // A full map gives up the address whose last failure is oldest, which keeps its size
            // within MaxAddresses.
            const auto quietest =
                std::min_element(m_addresses.begin(), m_addresses.end(),
                                 [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
            m_addresses.erase(quietest);
        }
        found = m_addresses.emplace(address, Entry()).first;
    } else
        failure.burstStarts = false;
    Entry& entry = found->second;
    // The delay doubles per wrong password; the shift stops once the cap is reached.
    failure.delay = FirstDelay;
    for (int i = 0; i < entry.failures && failure.delay < MaxDelay; ++i)
        failure.delay *= 2;
    failure.delay = std::min(failure.delay, MaxDelay);
    // Counted after the loop: the first failure waits FirstDelay, the third four times that, up to
    // MaxDelay.
    ++entry.failures;
    entry.last = now;
    entry.checkTime = now + failure.delay;
    return failure;
}

void TelnetLoginGuard::OnLogin(const QString& address)
{
    m_addresses.erase(address);
}

void TelnetLoginGuard::ForgetQuiet(TimePoint now)
{
    std::erase_if(m_addresses, [now](const auto& item) { return IsQuiet(item.second, now); });
}

} // namespace tessaro
