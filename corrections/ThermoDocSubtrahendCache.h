#pragma once
// ThermoDocSubtrahendCache: the reference images of a thermal image document's subtraction
// filters (SubtrahendCache over a SubtrahendLoaderDataThermoDoc of the document's image filter
// list), kept in the document's extension list (id "subtrahend_cache"). The cache is shared so
// that a filter can tell whether the cache it registered with still exists (it holds a weak
// reference); it goes with the document's extensions, before the filter list.
// User-interface thread only.
#include "corrections/SubtrahendCache.h"
#include "document/ThermoDocExtension.h"

#include <memory>

namespace tessaro {

class ThermoDoc;

class ThermoDocSubtrahendCache final : public ThermoDocExtension
{
public:
    static constexpr const char* ExtensionId = "subtrahend_cache";

    explicit ThermoDocSubtrahendCache(ThermoDoc& document);

    const std::shared_ptr<SubtrahendCache>& Get() const { return m_cache; }

    // The document's cache, or null when it has none.
    static std::shared_ptr<SubtrahendCache> Of(const ThermoDoc& document);

private:
    SubtrahendLoaderDataThermoDoc m_loader;
    std::shared_ptr<SubtrahendCache> m_cache;
};

} // namespace tessaro
