#pragma once
// ThermoProbeMeasurementCache: the histories of automation states (NorvalyAutomationCache) that
// time shifts of conditions and measurements read, one per project name. It makes them on first
// request with the configured record count, lets them keep at least 1.1 times the longest time
// shift asked for (the margin covers frames that arrive a little late), and empties them when the
// setup dialog starts automation. Histories survive a stop of automation mode, so a restart by the
// automatic start continues them.
//
// Before an image sequence removes frames (bus message FramesRemoving), it empties the condition
// states and drops the live extra data of the loaded frames to go, so what the actions attached to
// a frame is released with it.
//
// The record count comes from the per-instance settings: section "ProcessControl", key
// "MeasurementCacheMaxBufferSize" (default 10000), read once at construction.
//
// Threads: GetCache and Clear run on the user-interface thread; the mutex guards only the map.
// The condition monitor writes into the handed-out caches on the live-frame worker thread; they
// lock themselves.
#include "app/AppMessageSubscriber.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/NorvalyAutomationCache.h"

#include <cstdint>
#include <map>
#include <memory>

namespace tessaro {

class ThermoProbeMeasurementCache final : public AppMessageSubscriber
{
public:
    static constexpr const char* SettingsSection = "ProcessControl";
    static constexpr const char* MaxBufferSizeKey = "MeasurementCacheMaxBufferSize";
    static constexpr std::uint32_t DefaultMaxBufferSize = 10000;
    // The factor on the requested time span that a cache keeps.
    static constexpr double PastTimeMargin = 1.1;

    ThermoProbeMeasurementCache();
    ~ThermoProbeMeasurementCache() override;

    // The cache of that name (made when missing), made to keep at least PastTimeMargin times the
    // span; an existing cache only grows.
    void GetCache(const CString& name, const CDateTimeSpan& span,
                  CRefcountPtr<NorvalyAutomationCache>& cache);
    // Empties every cache and forgets them: the next GetCache makes a new one.
    void Clear();
    // The record count new caches are made with.
    std::uint32_t GetMaxBufferSize() const;

    void OnAppMessage(const AppMessage& message) override;

private:
    struct Data
    {
        std::uint32_t maxBufferSize = DefaultMaxBufferSize;
        CMutex mutex;                                                   // guards caches
        std::map<CString, CRefcountPtr<NorvalyAutomationCache>> caches; // by name, ordinal order
    };
    std::unique_ptr<Data> m_data;
};

} // namespace tessaro
