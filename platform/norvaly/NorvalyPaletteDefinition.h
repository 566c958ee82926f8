#pragma once
// NorvalyPaletteDefinition: what a palette scale shows besides its range: the palette name, the
// number of colour steps, inversion and the isotherms (values marked in a colour of their own,
// e.g. the limits of the range of interest or the dew point).
//
// Parts of a definition, as bits of a part mask (Assign copies the parts the mask selects; a
// palette scale's "remembered defaults" use mask 159, which leaves the isotherms out):
//   0x01 palette name, 0x02 colour steps, 0x04 inversion, 0x10 contrast enhancement, 0x20 isotherms.
// Every change reports the changed parts and the sender to the change handler (the owning palette
// scale turns that into a palette event).
#include "platform/framework/CString.h"
#include "platform/norvaly/ContrastEnhancement.h"

#include <QRgb>

#include <functional>
#include <map>

namespace tessaro {

class NorvalyPalette;

class NorvalyPaletteDefinition
{
public:
    enum Part : unsigned
    {
        PartName = 0x01,
        PartSteps = 0x02,
        PartInverted = 0x04,
        PartContrast = 0x10,
        PartIsotherms = 0x20,
        PartAll = 0xFFFF,
    };
    static constexpr unsigned DefaultsMask = 159;
    static constexpr int IsothermCount = 8;

    struct Isotherm
    {
        double value = 0.0; // in the thermogram's working unit
        QRgb color = 0;
        friend bool operator==(const Isotherm&, const Isotherm&) = default;
    };

    using ChangeHandler = std::function<void(unsigned parts, const void* sender)>;

    NorvalyPaletteDefinition();
    // Copies the values only; the change handler stays with each object.
    NorvalyPaletteDefinition(const NorvalyPaletteDefinition& other);
    NorvalyPaletteDefinition& operator=(const NorvalyPaletteDefinition& other);

    void SetChangeHandler(ChangeHandler handler) { m_onChange = std::move(handler); }

    // Palette "Iron", no steps, not inverted, no contrast enhancement, no isotherms.
    void DefaultInit(const void* sender = nullptr);
    // Copies the parts of `other` that `mask` selects; answers the parts that changed.
    unsigned Assign(const NorvalyPaletteDefinition& other, const void* sender, unsigned mask);

    const CString& GetPaletteName() const { return m_paletteName; }
    // Unknown names are kept as given and shown with the default palette.
    void SetPaletteName(const CString& name, const void* sender = nullptr);
    int GetColorSteps() const { return m_colorSteps; }
    // 0 = a continuous ramp; 2 .. 254 = that many bands.
    void SetColorSteps(int steps, const void* sender = nullptr);
    bool IsInverted() const { return m_inverted; }
    void SetInverted(bool inverted, const void* sender = nullptr);
    const ContrastEnhancement& GetContrastEnhancement() const { return m_contrast; }
    void SetContrastEnhancement(const ContrastEnhancement& contrast, const void* sender = nullptr);

    // Isotherm `index` (0 .. IsothermCount - 1) at `value`, in the isotherm's standard colour.
    void SetIsothermT(int index, double value, const void* sender = nullptr);
    void DeleteIsotherm(int index, const void* sender = nullptr);
    bool GetIsotherm(int index, Isotherm& out) const;
    const std::map<int, Isotherm>& Isotherms() const { return m_isotherms; }
    bool IsWithVisibleIsotherms() const { return !m_isotherms.empty(); }
    static QRgb IsothermColor(int index);

    // The palette of this definition (name, steps, inversion; isotherms are not drawn here).
    void BuildPalette(NorvalyPalette& out) const;

    bool operator==(const NorvalyPaletteDefinition& other) const;

private:
    void Changed(unsigned parts, const void* sender);

    CString m_paletteName;
    int m_colorSteps = 0;
    bool m_inverted = false;
    ContrastEnhancement m_contrast;
    std::map<int, Isotherm> m_isotherms;
    ChangeHandler m_onChange;
};

} // namespace tessaro
