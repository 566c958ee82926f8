#include "automation/ThermoProbeMeasurementCache.h"

#include "app/AppMessageTypes.h"
#include "document/ImageSequence.h"
#include "platform/dravune/AppConfig.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CThermo.h"

#include <algorithm>

namespace tessaro {

namespace {

std::uint32_t ReadMaxBufferSize()
{
    const int configured = AppConfig::GetInt(ThermoProbeMeasurementCache::SettingsSection,
                                             ThermoProbeMeasurementCache::MaxBufferSizeKey,
                                             int(ThermoProbeMeasurementCache::DefaultMaxBufferSize));
    // A count that is not above 0 is a misprint: the default serves.
    return configured > 0 ? std::uint32_t(configured) : ThermoProbeMeasurementCache::DefaultMaxBufferSize;
}

// Empties what automation left on a frame that is about to be removed: the condition states and
// the live extra data (the pending work of actions holds resources until it goes).
void ReleaseAutomationData(CPreloadImage& frame)
{
    // A frame that is not loaded carries no live data; loading it only to clear it would read
    // the disk for nothing.
    if (!frame.IsLoaded())
        return;
    const CThermoPtr image = frame.GetThermo();
    if (!image || !image->GetAutomationState())
        return;
    NorvalyAutomationState state = *image->GetAutomationState();
    state.conditionStates.clear();
    state.extra.reset();
    image->SetAutomationState(std::move(state));
}

} // namespace

ThermoProbeMeasurementCache::ThermoProbeMeasurementCache()
    : AppMessageSubscriber(AppMessageList::Last), m_data(std::make_unique<Data>())
{
    m_data->maxBufferSize = ReadMaxBufferSize();
}

ThermoProbeMeasurementCache::~ThermoProbeMeasurementCache() = default;

void ThermoProbeMeasurementCache::GetCache(const CString& name, const CDateTimeSpan& span,
                                           CRefcountPtr<NorvalyAutomationCache>& cache)
{
    const CLock2 lock(m_data->mutex);
    CRefcountPtr<NorvalyAutomationCache>& entry = m_data->caches[name];
    if (!entry) {
        const int records =
            int(std::min<std::uint32_t>(m_data->maxBufferSize, NorvalyAutomationCache::MaxRecords));
        entry = new NorvalyAutomationCache(records);
    }
    entry->IncreasePastTime(span.GetInSeconds() * PastTimeMargin);
    cache = entry;
}

void ThermoProbeMeasurementCache::Clear()
{
    const CLock2 lock(m_data->mutex);
    for (auto& [name, cache] : m_data->caches)
        if (cache)
            cache->Clear();
    m_data->caches.clear();
}

std::uint32_t ThermoProbeMeasurementCache::GetMaxBufferSize() const
{
    return m_data->maxBufferSize;
}

void ThermoProbeMeasurementCache::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::FramesRemoving)
        return;
    const auto* sequence = dynamic_cast<const ImageSequence*>(message.sender);
    if (!sequence)
        return;
    for (const int index : sequence->GetChangedIndices())
        if (CPreloadImage* frame = sequence->GetImage(index))
            ReleaseAutomationData(*frame);
}

} // namespace tessaro
