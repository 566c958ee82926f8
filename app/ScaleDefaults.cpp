/*
 * Holds the palette and range defaults for colour scales, with one shared instance for the whole
 * program and two flags that say whether a user's changes should become the new defaults. The
 * shared state is read from the profile on first use; ApplyTo and CopyFrom carry settings to and
 * from a PalScale. RememberScaleSettings and SetGlobal change only the state in memory, and
 * SaveToProfile has to be called to keep it.
 */
#include "app/ScaleDefaults.h"

#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"

#include <algorithm>
#include <optional>

namespace tessaro {

namespace {

// The initial flag values match the defaults LoadGlobal uses for missing values, and ResetGlobal
// restores them.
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

// LoadGlobal writes the flags through GlobalState, not through this function; calling this one
// there would recurse, since loaded is still false at that point.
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
    // Starts from the built-in definition, so a value refused below leaves its default in place.
    definition.DefaultInit();
    const CString paletteName = registry.GetString(KeyPaletteName, CString());
    // An empty name keeps the default palette silently; only an unknown one is reported.
    if (NorvalyPalette::IsKnownName(paletteName))
        definition.SetPaletteName(paletteName);
    else if (!paletteName.IsEmpty())
        registry.ReportProblem(KeyPaletteName, QStringLiteral("names no palette"),
                               definition.GetPaletteName().toQString());
    // 0 leaves the definition's own steps alone. 1 passes the range check but is refused, so the
    // smallest band count is 2.
    const int steps = registry.GetCheckedInt(KeyPaletteSteps, 0, 0, NorvalyPalette::LevelCount - 1);
    if (steps == 1)
        registry.ReportProblem(KeyPaletteSteps, QStringLiteral("is no band count"), QStringLiteral("0"));
    else if (steps != 0)
        definition.SetColorSteps(steps);
    ContrastEnhancement contrast;
    if (ContrastEnhancement::FromString(registry.GetString(KeyContrastEnhMethod, CString()),
                                        ContrastEnhancement::DefaultParameter, contrast))
        definition.SetContrastEnhancement(contrast);
    else
        registry.ReportProblem(KeyContrastEnhMethod, QStringLiteral("names no contrast enhancement"),
                               ContrastEnhancement::ToString(ContrastEnhancement::methodNone).toQString());
    const std::optional<int> range = registry.FindInt(KeyRange, QStringLiteral("1"));
    // Clamps instead of falling back to the default: 7 becomes 3 and -1 becomes 0, while a missing
    // value gives 1.
    rangeType = std::clamp(range.value_or(1), 0, 3);
    if (range && rangeType != *range)
        registry.ReportProblem(KeyRange, QStringLiteral("is out of the range 0 to 3"),
                               QString::number(rangeType));
    customMin = registry.GetCheckedDouble(KeyCustomMin, 0.0);
    customMax = registry.GetCheckedDouble(KeyCustomMax, 100.0);
    // Written as a negation so that NaN is caught as well. Both limits are replaced together: a
    // minimum of 150 with a maximum of 120 gives 0 to 100, not a mix of stored and default values.
    if (!(customMin < customMax)) {
        registry.ReportProblem(KeyCustomMin, QStringLiteral("is not below the maximum %1").arg(customMax),
                               QStringLiteral("the range 0 to 100"));
        customMin = 0.0;
        customMax = 100.0;
    }
}

// The flags go to the shared state whichever object this is called on.
void ScaleDefaults::LoadGlobal()
{
    LoadFromProfile();
    const WinAppRegistry registry(Section, 1);
    GlobalScaleDefaults& state = GlobalState();
    state.rememberLastPalette = registry.GetCheckedInt(KeyRememberLastPalette, 1, 0, 1) != 0;
    state.rememberLastRange = registry.GetCheckedInt(KeyRememberLastRange, 0, 0, 1) != 0;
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
    // Copies just the parts of the definition selected by DefaultsMask, as ApplyTo and CopyFrom
    // do.
    definition.Assign(other.definition, nullptr, NorvalyPaletteDefinition::DefaultsMask);
}

void ScaleDefaults::ApplyTo(PalScale& scale) const
{
    scale.GetPaletteDefinition().Assign(definition, nullptr, NorvalyPaletteDefinition::DefaultsMask);
    scale.SetRangeType(rangeType, nullptr);
    // The custom limits are handed over only for a custom range; otherwise the scale's own stay
    // untouched.
    if (rangeType == PalScaleHost::RangeCustom)
        scale.SetCustomMinMax(customMin, customMax, nullptr);
}

void ScaleDefaults::CopyFrom(const PalScale& scale, bool palette, bool range)
{
    if (palette)
        definition.Assign(scale.GetPaletteDefinition(), nullptr, NorvalyPaletteDefinition::DefaultsMask);
    if (range) {
        rangeType = scale.GetRangeType();
        // Without a host the range type is still taken, and the custom limits keep their earlier
        // values.
        if (const PalScaleHost* host = scale.GetHost())
            host->GetCustomRange(customMin, customMax);
    }
}

// The palette and range come from this object but the flags from the shared state as it stands, so
// that state has to be loaded or set beforehand.
bool ScaleDefaults::SaveToProfile() const
{
    WinAppRegistry registry(Section, 1);
    const GlobalScaleDefaults& state = GlobalState();
    bool saved = registry.SetInt(KeyRememberLastPalette, state.rememberLastPalette ? 1 : 0);
    saved = registry.SetInt(KeyRememberLastRange, state.rememberLastRange ? 1 : 0) && saved;
    saved = registry.SetString(KeyPaletteName, definition.GetPaletteName()) && saved;
    saved = registry.SetInt(KeyPaletteSteps, definition.GetColorSteps()) && saved;
    saved =
        registry.SetString(KeyContrastEnhMethod,
                           ContrastEnhancement::ToString(definition.GetContrastEnhancement().GetMethod())) &&
        saved;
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
    // Passing Global() itself is fine, as Assign returns early for the same object.
    state.current.Assign(defaults);
    state.rememberLastPalette = rememberLastPalette;
    state.rememberLastRange = rememberLastRange;
    // Marks the state as loaded, so that a later first use does not overwrite it from the profile.
    state.loaded = true;
}

// Clears the loaded mark too, so the next access reads the profile again.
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
    // A part is copied only if it changed and its flag is on. With the initial flags, a palette
    // change is remembered and a range change is not.
    state.current.CopyFrom(scale, paletteChanged && state.rememberLastPalette,
                           rangeChanged && state.rememberLastRange);
}

} // namespace tessaro
