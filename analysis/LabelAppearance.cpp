/*
 * Keeps one default label appearance in memory and mirrors it in the settings. GetLabelDefaults
 * loads it on first call and hands out a reference to the shared object, so a change through that
 * reference affects later callers, while only SaveLabelDefaults writes to the settings.
 */
#include "analysis/LabelAppearance.h"

#include "platform/dravune/WinAppRegistry.h"

#include <climits>
#include <cmath>

namespace tessaro {

namespace {

constexpr const char* kSection = "CONFIG\\Labels";
constexpr int kMinScalePercent = 20;
constexpr int kMaxScalePercent = 500;

// Keeps all 32 bits in a signed setting: opaque red, 0xFFFF0000, is stored as -65536, and the cast
// through std::uint32_t on reading restores it.
int ColorValue(QRgb color)
{
    return int(std::uint32_t(color));
}

} // namespace

int LabelAppearance::GetScalePercent() const
{
    return int(std::lround(scale * 100.0));
}

bool IsEqual(const LabelAppearance& a, const LabelAppearance& b, bool withShowLabel)
{
    // Scales are compared as whole percentages, so 1.0 and 1.001 are equal.
    return a.showArrow == b.showArrow && a.arrowColor == b.arrowColor && a.fillColor == b.fillColor &&
           a.textColor == b.textColor && a.GetScalePercent() == b.GetScalePercent() &&
           (!withShowLabel || a.showLabel == b.showLabel);
}

LabelAppearance& GetLabelDefaults()
{
    // The fallbacks here differ from the struct's initial values: a red arrow, white text and a
    // fully transparent fill.
    static LabelAppearance defaults = [] {
        const WinAppRegistry registry{CString(kSection)};
        LabelAppearance appearance;
        appearance.showLabel = registry.GetCheckedInt("ShowLabel", 1, 0, 1) != 0;
        appearance.showArrow = registry.GetCheckedInt("ShowArrow", 1, 0, 1) != 0;
        appearance.arrowColor = QRgb(
            std::uint32_t(registry.GetCheckedInt("ArrowColor", ColorValue(0xFFFF0000), INT_MIN, INT_MAX)));
        appearance.fillColor = QRgb(std::uint32_t(registry.GetCheckedInt("FillColor", 0, INT_MIN, INT_MAX)));
        appearance.textColor = QRgb(
            std::uint32_t(registry.GetCheckedInt("TextColor", ColorValue(0xFFFFFFFF), INT_MIN, INT_MAX)));
        appearance.SetScalePercent(registry.GetCheckedInt("Scale", 100, kMinScalePercent, kMaxScalePercent));
        return appearance;
    }();
    return defaults;
}

bool SaveLabelDefaults(const LabelAppearance& appearance)
{
    // The new default applies in memory even if writing fails below.
    GetLabelDefaults() = appearance;
    WinAppRegistry registry{CString(kSection)};
    bool ok = registry.SetInt("ShowLabel", appearance.showLabel ? 1 : 0);
    // The call stands before `&& ok`, so the remaining values are still written after one fails.
    ok = registry.SetInt("ShowArrow", appearance.showArrow ? 1 : 0) && ok;
    ok = registry.SetInt("ArrowColor", ColorValue(appearance.arrowColor)) && ok;
    ok = registry.SetInt("FillColor", ColorValue(appearance.fillColor)) && ok;
    ok = registry.SetInt("TextColor", ColorValue(appearance.textColor)) && ok;
    ok = registry.SetInt("Scale", appearance.GetScalePercent()) && ok;
    return ok;
}

} // namespace tessaro
