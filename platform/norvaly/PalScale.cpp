/*
 * Joins a palette definition with a value range and tells the event sinks when either changes. The
 * range comes from the host according to the range type, unless an assigned range is set, which
 * takes precedence until the range type, the custom limits or a load clears it. Definition changes
 * arrive through the handler installed in the constructor; Load mutes that handler to send one
 * combined event.
 */
#include "platform/norvaly/PalScale.h"

#include "platform/norvaly/NorvalyPalette.h"

#include <cmath>

namespace tessaro {

PalScale::PalScale(CRefcountPtr<PalScaleHost> host) : m_host(std::move(host))
{
    if (m_host)
        m_host->Attach(this);
    m_definition.SetChangeHandler([this](unsigned, const void* sender) {
        if (m_muteDefinitionEvents == 0)
            NotifyChanged(PalScaleEventSink::PaletteChanged, sender);
    });
}

PalScale::~PalScale()
{
    if (m_host)
        m_host->Detach(this);
}

void PalScale::GetPalette(NorvalyPalette& out) const
{
    m_definition.BuildPalette(out);
}

void PalScale::GetEnhancedContrastPalette(NorvalyPalette& out) const
{
    GetPalette(out);
    double min = 0.0;
    double max = 0.0;
    // Written as a negation so that NaN limits are rejected along with an empty range, before the
    // division below.
    if (!GetRangeMinMax(min, max) || !(max > min))
        return;
    for (const auto& [index, isotherm] : m_definition.Isotherms()) {
        // In a range of 20 to 40 the value 25 gives 5 / 20 * 255 = 63.75, so entry 63 is coloured.
        // A value equal to max gives 255 and is skipped, which protects the no-value entry.
        const double position = (isotherm.value - min) / (max - min) * NorvalyPalette::LevelCount;
        if (!(position >= 0.0) || position >= NorvalyPalette::LevelCount)
            continue; // outside the range: not visible
        out.SetColor(static_cast<int>(position), isotherm.color);
    }
}

void PalScale::SetRangeType(int rangeType, const void* sender)
{
    // With an assigned range in force, even the same type counts as a change, because the host's
    // range takes over again.
    if (rangeType == m_rangeType && !m_hasAssignedRange)
        return;
    m_rangeType = rangeType;
    m_hasAssignedRange = false;
    NotifyChanged(PalScaleEventSink::RangeChanged, sender);
}

void PalScale::SetCustomMinMax(double min, double max, const void* sender)
{
    if (m_host)
        m_host->SetCustomRange(min, max);
    m_hasAssignedRange = false;
    NotifyChanged(PalScaleEventSink::RangeChanged, sender);
}

bool PalScale::GetRangeMinMax(double& min, double& max) const
{
    if (m_hasAssignedRange) {
        // An assigned range marked invalid means no range at all; the host is not asked.
        if (!m_assignedRangeValid)
            return false;
        min = m_assignedMin;
        max = m_assignedMax;
        return true;
    }
    if (!m_host)
        return false;
    if (m_rangeType == PalScaleHost::RangeCustom) {
        if (m_host->GetCustomRange(min, max))
            return true;
        // Without custom limits from the host, the custom type falls back to the automatic range.
        return m_host->GetRange(PalScaleHost::RangeAutomatic, min, max);
    }
    return m_host->GetRange(m_rangeType, min, max);
}

void PalScale::NotifyChanged(unsigned flags, const void* sender)
{
    m_events.NotifySinks(&PalScaleEventSink::OnPalScaleChanged, *this, flags, sender);
}

PalScalePersistData PalScale::Save() const
{
    PalScalePersistData data;
    data.rangeType = m_rangeType;
    if (m_host)
        m_host->GetCustomRange(data.customMin, data.customMax);
    data.definition = m_definition;
    return data;
}

void PalScale::Load(const PalScalePersistData& data, const void* sender)
{
    // Without the mute, Assign would send its own event while the range is still the old one.
    ++m_muteDefinitionEvents;
    const unsigned paletteParts =
        m_definition.Assign(data.definition, sender, NorvalyPaletteDefinition::PartAll);
    --m_muteDefinitionEvents;
    // Limits that are equal or reversed are not passed on, so the host keeps its custom range.
    if (m_host && data.customMin < data.customMax)
        m_host->SetCustomRange(data.customMin, data.customMax);
    m_rangeType = data.rangeType;
    m_hasAssignedRange = false;
    NotifyChanged(PalScaleEventSink::RangeChanged | (paletteParts ? PalScaleEventSink::PaletteChanged : 0u),
                  sender);
}

void PalScale::SetAssignedRange(bool valid, double min, double max)
{
    // Sends no event, unlike the other range setters.
    m_hasAssignedRange = true;
    m_assignedRangeValid = valid;
    m_assignedMin = min;
    m_assignedMax = max;
}

} // namespace tessaro
