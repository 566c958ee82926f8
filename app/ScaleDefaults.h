#pragma once
// ScaleDefaults: the palette and range a new image's palette scale starts from, stored in the
// profile section "CONFIG\Scale". One global record holds the current defaults (read from the
// profile on first use), together with the two "remember" flags: when RememberLastPalette or
// RememberLastRange is set, the palette or range the user last chose becomes the default of the
// next images (in memory; only the settings page writes the profile).
// Range types: 0 preset, 1 automatic, 3 custom (a stored 2 is kept as it is).
// Threads: user-interface thread only (the global record has no lock).
#include "platform/norvaly/NorvalyPaletteDefinition.h"

namespace tessaro {

class PalScale;

class ScaleDefaults
{
public:
    static constexpr const char* Section = "CONFIG\\Scale";
    static constexpr const char* KeyPaletteName = "PaletteName";
    static constexpr const char* KeyPaletteSteps = "PaletteSteps";
    static constexpr const char* KeyContrastEnhMethod = "ContrastEnhMethod";
    static constexpr const char* KeyRange = "Range";
    static constexpr const char* KeyCustomMin = "CustomMin";
    static constexpr const char* KeyCustomMax = "CustomMax";
    static constexpr const char* KeyRememberLastPalette = "RememberLastPalette";
    static constexpr const char* KeyRememberLastRange = "RememberLastRange";

    // Range type 1, custom range 0 .. 100, an empty palette definition.
    ScaleDefaults() = default;

    int rangeType = 1;
    double customMin = 0.0;
    double customMax = 100.0;
    NorvalyPaletteDefinition definition;

    // Reads the record from the profile (the definition starts from its DefaultInit); a range type
    // outside 0 .. 3 is clamped, a custom minimum not below the maximum reads as 0 .. 100. Values
    // that cannot be used (an unknown palette or contrast method, steps that are no band count,
    // malformed numbers) keep the definition's default; each such value is reported once.
    void LoadFromProfile();
    // LoadFromProfile and the two remember flags into the global flags.
    void LoadGlobal();
    // The global defaults (read from the profile the first time) copied into this record.
    void LoadCurrent();
    // Copies range type, custom limits and the palette definition (mask 159).
    void Assign(const ScaleDefaults& other);
    // Gives the scale this record's palette definition (mask 159) and range type; for the custom
    // type also the custom limits. No sender.
    void ApplyTo(PalScale& scale) const;
    // Takes the scale's palette definition (with `palette`) and its range type and the custom
    // limits its host holds (with `range`).
    void CopyFrom(const PalScale& scale, bool palette, bool range);
    // Writes the record and the global remember flags into the profile; false when it cannot be
    // saved.
    bool SaveToProfile() const;

    // The global defaults, read from the profile on first use.
    static ScaleDefaults& Global();
    static bool IsRememberLastPalette();
    static bool IsRememberLastRange();
    // Makes `defaults` the global defaults (counted as loaded) with the two remember flags.
    static void SetGlobal(const ScaleDefaults& defaults, bool rememberLastPalette, bool rememberLastRange);
    // Forgets the global defaults: the next use reads the profile again.
    static void ResetGlobal();
};

// Stores the palette and range of a scale the user has just changed as the defaults of the next
// images, as far as the remember flags allow (palette when `paletteChanged` and
// RememberLastPalette, range when `rangeChanged` and RememberLastRange). Memory only.
void RememberScaleSettings(const PalScale& scale, bool paletteChanged, bool rangeChanged);

} // namespace tessaro
