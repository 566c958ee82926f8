#include "platform/dravune/SystemInfo.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <mutex>

namespace tessaro {

namespace {

// -1: measure; 0 or 1: the answer set by a test.
std::atomic<int> g_override{-1};

std::mutex g_mutex; // guards the cached measurement below
std::chrono::steady_clock::time_point g_measuredAt;
bool g_measured = false;
bool g_low = false;

// Reads MemTotal and MemAvailable (kB) from the kernel; false when they cannot be read.
bool ReadMemoryInfo(long long& totalKb, long long& availableKb)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    totalKb = -1;
    availableKb = -1;
    for (int line = 0; line < 64 && !file.atEnd(); ++line) {
        const QByteArray text = file.readLine(256);
        long long* target = text.startsWith("MemTotal:")       ? &totalKb
                            : text.startsWith("MemAvailable:") ? &availableKb
                                                               : nullptr;
        if (!target)
            continue;
        bool ok = false;
        const long long value = text.mid(text.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok && value >= 0)
            *target = value;
    }
    return totalKb > 0 && availableKb >= 0;
}

} // namespace

bool SystemInfo::IsLowMemory()
{
    if (const int forced = g_override.load(); forced >= 0)
        return forced != 0;
    const auto now = std::chrono::steady_clock::now();
    std::scoped_lock lock(g_mutex);
    if (g_measured && now - g_measuredAt < std::chrono::seconds(1))
        return g_low;
    long long totalKb = 0;
    long long availableKb = 0;
    // Unknown counts as enough: an unreadable figure must not throttle acquisition.
    g_low = ReadMemoryInfo(totalKb, availableKb) && availableKb < std::max(256LL * 1024, totalKb / 20);
    g_measured = true;
    g_measuredAt = now;
    return g_low;
}

void SystemInfo::SetLowMemoryForTesting(std::optional<bool> lowMemory)
{
    g_override.store(lowMemory ? (*lowMemory ? 1 : 0) : -1);
}

} // namespace tessaro
