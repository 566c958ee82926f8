#pragma once
// ThermoDocRangeOI: the temperature range of interest of a thermal image document (ImageRangeOI),
// kept in the document's extension list (id "range_of_interest"). Every document built while the
// document library is linked has one. User-interface thread only.
#include "document/ImageRangeOI.h"
#include "document/ThermoDocExtension.h"

#include <memory>

namespace tessaro {

class ThermoDoc;

class ThermoDocRangeOI final : public ThermoDocExtension
{
public:
    static constexpr const char* ExtensionId = "range_of_interest";

    explicit ThermoDocRangeOI(ThermoDoc& document) : m_range(std::make_shared<ImageRangeOI>(&document)) {}

    // The range (never null); shared with the measured areas that follow it.
    const std::shared_ptr<ImageRangeOI>& Get() const { return m_range; }

    // The document's range, or null when it has none.
    static std::shared_ptr<ImageRangeOI> Of(const ThermoDoc& document);

private:
    std::shared_ptr<ImageRangeOI> m_range;
};

} // namespace tessaro
