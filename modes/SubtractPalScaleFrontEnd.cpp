#include "modes/SubtractPalScaleFrontEnd.h"

#include "app/ScaleDefaults.h"
#include "modes/CSubtractDoc.h"
#include "modes/ModeImageFiles.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"
#include "platform/norvaly/PalScaleAssigner.h"
#include "platform/norvaly/ValueText.h"

namespace tessaro {

bool SubtractPalScaleHost::HasImage() const
{
    return m_document && (m_document->GetPicture(0) || m_document->GetPicture(1));
}

CString SubtractPalScaleHost::GetValueUnit() const
{
    for (int index = 0; m_document && index < 2; ++index)
        if (const ThermoPicturePtr picture = m_document->GetPicture(index))
            return tessaro::ValueUnit(picture->GetThermo());
    return tessaro::ValueUnit(nullptr);
}

bool SubtractPalScaleHost::GetRange(int rangeType, double& min, double& max)
{
    min = 0.0;
    max = -1.0;
    for (int index = 0; m_document && index < 2; ++index) {
        const ThermoPicturePtr picture = m_document->GetPicture(index);
        double low = 0.0;
        double high = 0.0;
        if (!picture || !GetThermoScaleRange(*picture->GetThermo(), rangeType, low, high))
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

SubtractPalScaleFrontEnd::SubtractPalScaleFrontEnd(CSubtractDoc* document)
    : m_document(document), m_host(new SubtractPalScaleHost(document)), m_scale(m_host)
{
    ScaleDefaults defaults;
    defaults.LoadCurrent();
    defaults.ApplyTo(m_scale);
    m_scale.AddSink(*this);
}

SubtractPalScaleFrontEnd::~SubtractPalScaleFrontEnd()
{
    m_scale.RemoveSink(*this);
}

void SubtractPalScaleFrontEnd::DetachDocument()
{
    m_document = nullptr;
    m_host->DetachDocument();
}

void SubtractPalScaleFrontEnd::OnPalScaleChanged(PalScale&, unsigned flags, const void* sender)
{
    for (int index = 0; m_document && index < 2; ++index)
        if (const ThermoPicturePtr picture = m_document->GetPicture(index))
            PalScaleAssigner(1).Assign(picture->GetPalScale(), m_scale,
                                       (flags & PalScaleEventSink::PaletteChanged) != 0,
                                       (flags & PalScaleEventSink::RangeChanged) != 0, sender,
                                       NorvalyPaletteDefinition::DefaultsMask);
}

} // namespace tessaro
