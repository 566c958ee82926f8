/*
 * Holds the look of a palette scale as separately tracked parts and builds the colour table from
 * it. Each setter compares first, stores only a real difference and then reports the part's bit
 * and the sender through Changed. Assign does the same for several parts at once, and both
 * assignment and DefaultInit go through it, so they also reach the change handler. BuildPalette
 * works from the stored name, inversion and steps whenever it is called; no colours are cached
 * here.
 */
#include "platform/norvaly/NorvalyPaletteDefinition.h"

#include "platform/norvaly/NorvalyPalette.h"

#include <array>

namespace tessaro {

NorvalyPaletteDefinition::NorvalyPaletteDefinition() : m_paletteName("Iron") {}

NorvalyPaletteDefinition::NorvalyPaletteDefinition(const NorvalyPaletteDefinition& other)
    : m_paletteName(other.m_paletteName), m_colorSteps(other.m_colorSteps), m_inverted(other.m_inverted),
      m_contrast(other.m_contrast), m_isotherms(other.m_isotherms)
{}

NorvalyPaletteDefinition& NorvalyPaletteDefinition::operator=(const NorvalyPaletteDefinition& other)
{
    // Goes through Assign so that this object's own handler hears of the parts that differ, with a
    // null sender. Assigning an object to itself finds no difference and reports nothing.
    Assign(other, nullptr, PartAll);
    return *this;
}

void NorvalyPaletteDefinition::DefaultInit(const void* sender)
{
    Assign(NorvalyPaletteDefinition(), sender, PartAll);
}

unsigned NorvalyPaletteDefinition::Assign(const NorvalyPaletteDefinition& other, const void* sender,
                                          unsigned mask)
{
    unsigned changed = 0;
    if ((mask & PartName) && m_paletteName != other.m_paletteName) {
        m_paletteName = other.m_paletteName;
        changed |= PartName;
    }
    if ((mask & PartSteps) && m_colorSteps != other.m_colorSteps) {
        m_colorSteps = other.m_colorSteps;
        changed |= PartSteps;
    }
    if ((mask & PartInverted) && m_inverted != other.m_inverted) {
        m_inverted = other.m_inverted;
        changed |= PartInverted;
    }
    if ((mask & PartContrast) && m_contrast != other.m_contrast) {
        m_contrast = other.m_contrast;
        changed |= PartContrast;
    }
    if ((mask & PartIsotherms) && m_isotherms != other.m_isotherms) {
        m_isotherms = other.m_isotherms;
        changed |= PartIsotherms;
    }
    // One report after all parts are copied, so the handler sees the finished definition and not a
    // mixture of old and new parts.
    if (changed)
        Changed(changed, sender);
    return changed;
}

void NorvalyPaletteDefinition::SetPaletteName(const CString& name, const void* sender)
{
    // Storing the canonical spelling keeps a mere change of case from counting as a change: "iron"
    // becomes "Iron", which on a default definition raises no event.
    const CString canonical = NorvalyPalette::CanonicalName(name);
    const CString& stored = canonical.IsEmpty() ? name : canonical;
    if (stored == m_paletteName)
        return;
    m_paletteName = stored;
    Changed(PartName, sender);
}

void NorvalyPaletteDefinition::SetColorSteps(int steps, const void* sender)
{
    // Only negative counts are corrected. A value of 1, or of 255 and more, is stored as given,
    // and Quantize then leaves the ramp continuous.
    if (steps < 0)
        steps = 0;
    if (steps == m_colorSteps)
        return;
    m_colorSteps = steps;
    Changed(PartSteps, sender);
}

void NorvalyPaletteDefinition::SetInverted(bool inverted, const void* sender)
{
    if (inverted == m_inverted)
        return;
    m_inverted = inverted;
    Changed(PartInverted, sender);
}

void NorvalyPaletteDefinition::SetContrastEnhancement(const ContrastEnhancement& contrast, const void* sender)
{
    if (contrast == m_contrast)
        return;
    m_contrast = contrast;
    Changed(PartContrast, sender);
}

void NorvalyPaletteDefinition::SetIsothermT(int index, double value, const void* sender)
{
    if (index < 0 || index >= IsothermCount)
        return;
    const Isotherm isotherm{value, IsothermColor(index)};
    // Looked up with find because operator[] would insert an empty isotherm before the comparison.
    auto found = m_isotherms.find(index);
    if (found != m_isotherms.end() && found->second == isotherm)
        return;
    m_isotherms[index] = isotherm;
    Changed(PartIsotherms, sender);
}

void NorvalyPaletteDefinition::DeleteIsotherm(int index, const void* sender)
{
    // An index that holds no isotherm, including one out of range, erases nothing and raises no
    // event.
    if (m_isotherms.erase(index) != 0)
        Changed(PartIsotherms, sender);
}

bool NorvalyPaletteDefinition::GetIsotherm(int index, Isotherm& out) const
{
    auto found = m_isotherms.find(index);
    if (found == m_isotherms.end())
        return false;
    out = found->second;
    return true;
}

QRgb NorvalyPaletteDefinition::IsothermColor(int index)
{
    // 2 and 5 mark the limits of the range of interest, 6 the dew point.
    static constexpr std::array<QRgb, IsothermCount> colors = {
        0xFF00FF00, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF8000, 0xFF8000FF, 0xFFFF00FF, 0xFF0040FF, 0xFFFFFFFF};
    // The remainder keeps every index inside the table: 9 gives the colour of 1.
    return colors[static_cast<size_t>(index) % colors.size()];
}

void NorvalyPaletteDefinition::BuildPalette(NorvalyPalette& out) const
{
    // An unknown name leaves `out` unfilled, so the name of a default definition is rendered
    // instead. m_paletteName itself is not altered.
    if (!NorvalyPalette::FromName(m_paletteName, out))
        NorvalyPalette::FromName(NorvalyPaletteDefinition().m_paletteName, out);
    // Inversion precedes the steps, so the bands are cut from the ramp in its final direction.
    // With 0 steps Quantize changes nothing.
    if (m_inverted)
        out.Invert();
    out.Quantize(m_colorSteps);
}

bool NorvalyPaletteDefinition::operator==(const NorvalyPaletteDefinition& other) const
{
    // Compares the values only; the change handler plays no part.
    return m_paletteName == other.m_paletteName && m_colorSteps == other.m_colorSteps &&
           m_inverted == other.m_inverted && m_contrast == other.m_contrast &&
           m_isotherms == other.m_isotherms;
}

void NorvalyPaletteDefinition::Changed(unsigned parts, const void* sender)
{
    // Calling an empty std::function would throw, and definitions without a handler are normal,
    // such as the temporary in DefaultInit.
    if (m_onChange)
        m_onChange(parts, sender);
}

} // namespace tessaro
