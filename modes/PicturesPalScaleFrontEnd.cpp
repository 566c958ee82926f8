/*
 * Links one scale with several pictures in both directions. The host gathers unit and ranges from
 * the pictures for the scale; the front end listens to the scale as a sink and assigns its changes
 * to each picture's own scale. Both ask GetPictures anew each time, so a changed picture list
 * takes effect at the next call.
 */
#include "modes/PicturesPalScaleFrontEnd.h"

#include "app/ScaleDefaults.h"
#include "document/ThermoPicture.h"
#include "modes/ModeImageFiles.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"
#include "platform/norvaly/PalScaleAssigner.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>

namespace tessaro {

std::vector<ThermoPicture*> PicturesPalScaleHost::GetPictures() const
{
    // Calling an empty std::function would throw, so a detached host answers with an empty list.
    return m_pictures ? m_pictures() : std::vector<ThermoPicture*>{};
}

bool PicturesPalScaleHost::HasImage() const
{
    return !GetPictures().empty();
}

CString PicturesPalScaleHost::GetValueUnit() const
{
    const std::vector<ThermoPicture*> pictures = GetPictures();
    return tessaro::ValueUnit(pictures.empty() ? nullptr : pictures.front()->GetThermo());
}

bool PicturesPalScaleHost::GetRange(int rangeType, double& min, double& max)
{
    // A maximum below the minimum marks the union as still empty.
    min = 0.0;
    max = -1.0;
    for (ThermoPicture* picture : GetPictures()) {
        double low = 0.0;
        double high = 0.0;
        if (!GetThermoScaleRange(*picture->GetThermo(), rangeType, low, high))
            continue;
        // Ranges 20..30 and 25..40 join to 20..40. A first range of zero width, such as 5..5,
        // fails this test and is replaced by the next one.
        if (max > min) {
            min = std::min(min, low);
            max = std::max(max, high);
        } else {
            min = low;
            max = high;
        }
    }
    return max > min;
}

PicturesPalScaleFrontEnd::PicturesPalScaleFrontEnd(CRefcountPtr<PicturesPalScaleHost> host,
                                                   bool sharedByImages, CopySender sender)
    : m_host(std::move(host)), m_scale(m_host), m_sharedByImages(sharedByImages), m_sender(sender)
{
    // The defaults are applied before the sink is added, so setting them up does not reach the
    // pictures.
    ScaleDefaults defaults;
    defaults.LoadCurrent();
    defaults.ApplyTo(m_scale);
    m_scale.AddSink(*this);
}

PicturesPalScaleFrontEnd::~PicturesPalScaleFrontEnd()
{
    m_scale.RemoveSink(*this);
}

void PicturesPalScaleFrontEnd::OnPalScaleChanged(PalScale&, unsigned flags, const void* sender)
{
    const void* copySender = m_sender == CopySender::FrontEnd ? this : sender;
    // Only the parts named in `flags` are copied: a pure range change leaves the pictures'
    // palettes alone.
    for (ThermoPicture* picture : m_host->GetPictures())
        PalScaleAssigner(1).Assign(picture->GetPalScale(), m_scale,
                                   (flags & PalScaleEventSink::PaletteChanged) != 0,
                                   (flags & PalScaleEventSink::RangeChanged) != 0, copySender,
                                   NorvalyPaletteDefinition::DefaultsMask);
}

void ApplyPalScaleToPicture(PalScaleFrontEnd& frontEnd, ThermoPicture& picture)
{
    // Copies both parts without waiting for a change event, which only reaches pictures listed at
    // that moment.
    PalScaleAssigner(1).Assign(picture.GetPalScale(), frontEnd.GetPalScale(), true, true, &frontEnd,
                               NorvalyPaletteDefinition::DefaultsMask);
}

void NotifyPalScaleHostChanged(PalScaleFrontEnd& frontEnd)
{
    if (PalScaleHost* host = frontEnd.GetPalScale().GetHost())
        host->NotifyScales(PalScaleEventSink::AllChanged, &frontEnd);
}

} // namespace tessaro
