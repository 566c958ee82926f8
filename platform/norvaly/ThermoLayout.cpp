/*
 * Copying a part copies its counted pointer, not the pixels, so both parts then refer to the same
 * CThermo. A default-built part has a null rectangle and source index 0.
 */
#include "platform/norvaly/ThermoLayout.h"

#include "platform/norvaly/CThermo.h"

namespace tessaro {

ThermoLayout::ThermoLayout() = default;

ThermoLayout::ThermoLayout(CRefcountPtr<CThermo> image, const QRect& rect, int sourceIndex)
    : m_image(std::move(image)), m_rect(rect), m_sourceIndex(sourceIndex)
{}

ThermoLayout::ThermoLayout(const ThermoLayout& other) = default;
ThermoLayout::ThermoLayout(ThermoLayout&& other) = default;
ThermoLayout& ThermoLayout::operator=(const ThermoLayout& other) = default;
ThermoLayout& ThermoLayout::operator=(ThermoLayout&& other) = default;
ThermoLayout::~ThermoLayout() = default;

} // namespace tessaro
