#include "modes/ComposePalScaleFrontEnd.h"

#include "app/ScaleDefaults.h"
#include "document/ThermoPicture.h"
#include "modes/CComposeDoc.h"
#include "modes/ModeImageFiles.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"
#include "platform/norvaly/PalScaleAssigner.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>

namespace tessaro {

bool ComposePalScaleHost::HasImage() const
{
    return m_document && !m_document->GetPictures().empty();
}

CString ComposePalScaleHost::GetValueUnit() const
{
    if (!HasImage())
        return tessaro::ValueUnit(nullptr);
    return tessaro::ValueUnit(m_document->GetPictures().front()->GetThermo());
}

bool ComposePalScaleHost::GetRange(int rangeType, double& min, double& max)
{
    min = 0.0;
    max = -1.0;
    if (!m_document)
        return false;
    for (const ComposedPicturePtr& picture : m_document->GetPictures()) {
        double low = 0.0;
        double high = 0.0;
        if (!GetThermoScaleRange(*picture->GetThermo(), rangeType, low, high))
            continue;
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

void ComposePalScaleHost::SetStoredRange(double low, double high)
{
    m_storedLow = low;
    m_storedHigh = high;
}

bool ComposePalScaleHost::GetStoredRange(double& low, double& high) const
{
    low = m_storedLow;
    high = m_storedHigh;
    return high > low;
}

ComposePalScaleFrontEnd::ComposePalScaleFrontEnd(CComposeDoc* document)
    : m_document(document), m_host(new ComposePalScaleHost(document)), m_scale(m_host)
{
    ScaleDefaults defaults;
    defaults.LoadCurrent();
    defaults.ApplyTo(m_scale);
    m_scale.AddSink(*this);
}

ComposePalScaleFrontEnd::~ComposePalScaleFrontEnd()
{
    m_scale.RemoveSink(*this);
}

void ComposePalScaleFrontEnd::DetachDocument()
{
    m_document = nullptr;
    m_host->DetachDocument();
}

void ComposePalScaleFrontEnd::OnPalScaleChanged(PalScale&, unsigned flags, const void*)
{
    if (!m_document)
        return;
    for (const ComposedPicturePtr& picture : m_document->GetPictures())
        PalScaleAssigner(1).Assign(
            picture->GetPalScale(), m_scale, (flags & PalScaleEventSink::PaletteChanged) != 0,
            (flags & PalScaleEventSink::RangeChanged) != 0, this, NorvalyPaletteDefinition::DefaultsMask);
}

void ApplyPalScaleToPicture(PalScaleFrontEnd& frontEnd, ThermoPicture& picture)
{
    PalScaleAssigner(1).Assign(picture.GetPalScale(), frontEnd.GetPalScale(), true, true, &frontEnd,
                               NorvalyPaletteDefinition::DefaultsMask);
}

void NotifyPalScaleHostChanged(PalScaleFrontEnd& frontEnd)
{
    if (PalScaleHost* host = frontEnd.GetPalScale().GetHost())
        host->NotifyScales(PalScaleEventSink::AllChanged, &frontEnd);
}

} // namespace tessaro
