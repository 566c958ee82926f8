#include "app/ScaleDefaults.h"

#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/PalScale.h"

#include <algorithm>

namespace tessaro {

namespace {

struct GlobalScaleDefaults
{
    ScaleDefaults current;
    bool rememberLastPalette = true;
    bool rememberLastRange = false;
    bool loaded = false;
};

GlobalScaleDefaults& GlobalState()
{
    static GlobalScaleDefaults state;
    return state;
}

GlobalScaleDefaults& LoadedGlobalState()
{
    GlobalScaleDefaults& state = GlobalState();
    if (!state.loaded) {
        state.current.LoadGlobal();
        state.loaded = true;
    }
    return state;
}

} // namespace

void ScaleDefaults::LoadFromProfile()
{
    const WinAppRegistry registry(Section, 1);
    definition.DefaultInit();
    const CString paletteName = registry.GetString(KeyPaletteName, CString());
    if (!paletteName.IsEmpty())
        definition.SetPaletteName(paletteName);
    const int steps = registry.GetInt(KeyPaletteSteps, 0);
    if (steps != 0)
        definition.SetColorSteps(steps);
    rangeType = std::clamp(registry.GetInt(KeyRange, 1), 0, 3);
    customMin = registry.GetDouble(KeyCustomMin, 0.0);
    customMax = registry.GetDouble(KeyCustomMax, 100.0);
    if (!(customMin < customMax)) {
        customMin = 0.0;
        customMax = 100.0;
    }
}

void ScaleDefaults::LoadGlobal()
{
    LoadFromProfile();
    const WinAppRegistry registry(Section, 1);
    GlobalScaleDefaults& state = GlobalState();
    state.rememberLastPalette = registry.GetInt(KeyRememberLastPalette, 1) != 0;
    state.rememberLastRange = registry.GetInt(KeyRememberLastRange, 0) != 0;
}

void ScaleDefaults::LoadCurrent()
{
    Assign(LoadedGlobalState().current);
}

void ScaleDefaults::Assign(const ScaleDefaults& other)
{
    if (&other == this)
        return;
    rangeType = other.rangeType;
    customMin = other.customMin;
    customMax = other.customMax;
    definition.Assign(other.definition, nullptr, NorvalyPaletteDefinition::DefaultsMask);
}

void ScaleDefaults::ApplyTo(PalScale& scale) const
{
    scale.GetPaletteDefinition().Assign(definition, nullptr, NorvalyPaletteDefinition::DefaultsMask);
    scale.SetRangeType(rangeType, nullptr);
    if (rangeType == PalScaleHost::RangeCustom)
        scale.SetCustomMinMax(customMin, customMax, nullptr);
}

void ScaleDefaults::CopyFrom(const PalScale& scale, bool palette, bool range)
{
    if (palette)
        definition.Assign(scale.GetPaletteDefinition(), nullptr, NorvalyPaletteDefinition::DefaultsMask);
    if (range) {
        rangeType = scale.GetRangeType();
        if (const PalScaleHost* host = scale.GetHost())
            host->GetCustomRange(customMin, customMax);
    }
}

bool ScaleDefaults::SaveToProfile() const
{
    WinAppRegistry registry(Section, 1);
    const GlobalScaleDefaults& state = GlobalState();
    bool saved = registry.SetInt(KeyRememberLastPalette, state.rememberLastPalette ? 1 : 0);
    saved = registry.SetInt(KeyRememberLastRange, state.rememberLastRange ? 1 : 0) && saved;
    saved = registry.SetString(KeyPaletteName, definition.GetPaletteName()) && saved;
    saved = registry.SetInt(KeyPaletteSteps, definition.GetColorSteps()) && saved;
    saved = registry.SetInt(KeyRange, rangeType) && saved;
    saved = registry.SetDouble(KeyCustomMin, customMin) && saved;
    saved = registry.SetDouble(KeyCustomMax, customMax) && saved;
    return saved;
}

ScaleDefaults& ScaleDefaults::Global()
{
    return LoadedGlobalState().current;
}

bool ScaleDefaults::IsRememberLastPalette()
{
    return LoadedGlobalState().rememberLastPalette;
}

bool ScaleDefaults::IsRememberLastRange()
{
    return LoadedGlobalState().rememberLastRange;
}

void ScaleDefaults::SetGlobal(const ScaleDefaults& defaults, bool rememberLastPalette, bool rememberLastRange)
{
    GlobalScaleDefaults& state = GlobalState();
    state.current.Assign(defaults);
    state.rememberLastPalette = rememberLastPalette;
    state.rememberLastRange = rememberLastRange;
    state.loaded = true;
}

void ScaleDefaults::ResetGlobal()
{
    GlobalScaleDefaults& state = GlobalState();
    state.current = ScaleDefaults();
    state.rememberLastPalette = true;
    state.rememberLastRange = false;
    state.loaded = false;
}

void RememberScaleSettings(const PalScale& scale, bool paletteChanged, bool rangeChanged)
{
    GlobalScaleDefaults& state = LoadedGlobalState();
    state.current.CopyFrom(scale, paletteChanged && state.rememberLastPalette,
                           rangeChanged && state.rememberLastRange);
}

} // namespace tessaro
