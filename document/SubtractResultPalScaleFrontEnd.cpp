/*
 * Keeps a palette scale of its own for a subtraction result and copies it into the picture.
 * Changes arrive through the scale's sink event, and OnPalScaleChanged passes them on.
 */
#include "document/SubtractResultPalScaleFrontEnd.h"

#include "platform/norvaly/NorvalyPaletteDefinition.h"
#include "platform/norvaly/PalScaleAssigner.h"

namespace tessaro {

SubtractResultPalScaleFrontEnd::SubtractResultPalScaleFrontEnd()
    : m_host(new PalScaleHostSingleThermo(nullptr, nullptr)), m_scale(m_host)
{
    m_scale.GetPaletteDefinition().SetPaletteName("Midgray");
    m_scale.SetRangeType(PalScaleHost::RangePreset);
    // Registered last, so the setup above raises no event here.
    m_scale.AddSink(*this);
}

// The sink is removed while the scale still exists, so it cannot call an object being destroyed.
SubtractResultPalScaleFrontEnd::~SubtractResultPalScaleFrontEnd()
{
    m_scale.RemoveSink(*this);
}

void SubtractResultPalScaleFrontEnd::SetPicture(ThermoPicture* picture)
{
    // Must be set before SetThermo, whose event copies into m_picture.
    m_picture = picture;
    // The host tells the scale its data changed; the scale's event copies it into the picture.
    m_host->SetThermo(picture ? picture->GetThermo() : nullptr, this);
    // The event copies just the parts named in its flags; a new picture needs both palette and
    // range.
    if (picture)
        PalScaleAssigner(1).Assign(picture->GetPalScale(), m_scale, true, true, nullptr,
                                   NorvalyPaletteDefinition::DefaultsMask);
}

void SubtractResultPalScaleFrontEnd::OnPalScaleChanged(PalScale&, unsigned flags, const void* sender)
{
    if (!m_picture)
        return;
    PalScaleAssigner(1).Assign(
        m_picture->GetPalScale(), m_scale, (flags & PalScaleEventSink::PaletteChanged) != 0,
        (flags & PalScaleEventSink::RangeChanged) != 0, sender, NorvalyPaletteDefinition::DefaultsMask);
}

} // namespace tessaro
