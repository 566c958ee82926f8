/*
 * Turns one multi-camera frame into a set of panel images and then into a single composed frame.
 * UpdatePanels must run first: it records what the frame offers each panel and decides which
 * panels take it. BuildComposedImage then passes this object to the layout, which can query it
 * through the list methods. The two vectors keep equal length, and m_shown carries images over
 * from frame to frame, so a panel that does not update keeps its last one.
 */
#include "automation/ImageRecomposerImpl.h"

#include "platform/norvaly/CNorvalyTypeComposition.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/CompositeThermoLayout.h"
#include "platform/zentaro/ActionConditionSet.h"

namespace tessaro {

QSize ImageRecomposerImpl::GetImageSize(int index) const
{
    // A panel with no source image reports the default size, which is itself empty until a first
    // camera image was seen.
    if (index < 0 || index >= int(m_items.size()) || !m_items[std::size_t(index)].source)
        return m_defaultSize;
    const CThermo& source = *m_items[std::size_t(index)].source;
    return QSize(source.GetWidth(), source.GetHeight());
}

CThermo* ImageRecomposerImpl::GetImage(int index) const
{
    if (index < 0 || index >= int(m_shown.size()))
        return nullptr;
    return m_shown[std::size_t(index)].Get();
}

int ImageRecomposerImpl::GetItemInfo(int index, bool* update, CString* name) const
{
    // An index out of range returns the panel count and leaves the outputs untouched: with 4
    // panels, -1 gives 4.
    if (index < 0 || index >= int(m_items.size()))
        return int(m_items.size());
    const Item& item = m_items[std::size_t(index)];
    if (update)
        *update = item.update;
    if (name)
        *name = item.name;
    return index;
}

int ImageRecomposerImpl::GetImageSourceIndex(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        return index;
    return m_items[std::size_t(index)].sourceIndex;
}

void ImageRecomposerImpl::Reset()
{
    Clear();
    m_defaultSize = QSize();
}

void ImageRecomposerImpl::Clear()
{
    m_items.clear();
    m_shown.clear();
}

void ImageRecomposerImpl::UpdatePanels(const ImageRecomposerLayout& layout, CThermo& input,
                                       const std::vector<NorvalyConditionState>* states)
{
    const std::size_t count = layout.panels.size();
    // Resizing keeps the existing entries, which is what lets m_shown hold older images; added
    // panels start blank.
    m_items.resize(count);
    m_shown.resize(count);
    const CompositeThermo cameras(input);
    for (std::size_t i = 0; i < count; ++i) {
        const ImageRecomposerPanel& panel = layout.panels[i];
        Item& item = m_items[i];
        item.source = CThermoPtr(cameras.GetImage(panel.sourceIndex));
        // Only a state of exactly 1 lets a conditional panel update; other values hold the present
        // image.
        item.update = !states || panel.updateCondition.IsEmpty() ||
                      GetConditionState(*states, panel.updateCondition) == 1;
        item.name = panel.name;
        item.sourceIndex = panel.sourceIndex;
        if (m_defaultSize.isEmpty() && item.source)
            m_defaultSize = QSize(item.source->GetWidth(), item.source->GetHeight());
    }
    // A second pass, in display order. With three updating panels where the second clears the
    // others, the first is set and then blanked, the second stays, and the third is blanked and
    // never reached.
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_items[i].update)
            continue;
        m_shown[i] = m_items[i].source;
        if (states && layout.panels[i].clearOthers) {
            for (std::size_t j = 0; j < count; ++j)
                if (j != i)
                    m_shown[j] = nullptr;
            break; // the panels after it are not updated in this frame
        }
    }
}

CThermoPtr ImageRecomposerImpl::BuildComposedImage(int imagesInRow, CThermo& input) const
{
    CThermoPtr composed = CThermo::Create();
    CompositeThermoLayout layout;
    if (!layout.LayoutSimple(imagesInRow, *this) ||
        !CNorvalyTypeComposition::CreateFromNorvalyImages(*composed, layout, 0))
        return CThermoPtr(&input);
    // The composed frame is a new object, so text, time, acquisition stamp and GPS data must be
    // carried over from the input.
    composed->SetMessageText(input.GetMessageText());
    composed->SetUTCDateTime(input.UTCDateTime());
    composed->SetAcquisitionStamp(input.GetAcquisitionStamp());
    composed->SetGPSFrame(input.GetGPSFrame());
    return composed;
}

} // namespace tessaro
