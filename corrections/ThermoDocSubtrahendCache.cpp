/*
 * Ties a SubtrahendCache to a document as an extension registered during static initialisation,
 * which Of finds again by id.
 */
#include "corrections/ThermoDocSubtrahendCache.h"

#include "document/ThermoDoc.h"

namespace tessaro {

namespace {
// Every document built from now on gets its reference-image cache.
const bool registered = ThermoDocExtensions::Register<ThermoDocSubtrahendCache>();
} // namespace

// The cache keeps a reference to m_loader, so m_loader must stay declared before m_cache.
ThermoDocSubtrahendCache::ThermoDocSubtrahendCache(ThermoDoc& document)
    : m_loader(document, document.GetFilters()), m_cache(std::make_shared<SubtrahendCache>(m_loader))
{}

std::shared_ptr<SubtrahendCache> ThermoDocSubtrahendCache::Of(const ThermoDoc& document)
{
    const auto* extension = dynamic_cast<const ThermoDocSubtrahendCache*>(document.GetExtension(ExtensionId));
    return extension ? extension->Get() : nullptr;
}

} // namespace tessaro
