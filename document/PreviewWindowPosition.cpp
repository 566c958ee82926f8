/*
 * Saves and restores where a preview picture stood, keyed by the picture's path. A loaded place
 * goes to the open window that shows the path; otherwise it waits in a program-wide map until
 * ApplyTo hands it to a window. Each waiting place is used once.
 */
#include "document/PreviewWindowPosition.h"

#include "document/PreviewPictureWindow.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

namespace {

const IPersistentImpl<PreviewWindowPosition>::Factory s_factory(PreviewWindowPosition::PersistKey);

} // namespace

void PreviewWindowPosition::SaveImpl(IOStream& out) const
{
    out.WriteStr("picture_path", m_path);
    out.BeginBlock("wmm_place");
    m_place.Save(out);
    out.EndBlock();
}

void PreviewWindowPosition::BeforeLoadImpl(IIStream&)
{
    m_path.Empty();
    m_place = WindowPlaceInfo();
}

bool PreviewWindowPosition::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "picture_path") {
        m_path = in.ReadStr();
        return true;
    }
    if (key == "wmm_place") {
        in.EnterBlock();
        m_place.Load(in);
        // Scaling needs the place already loaded. A stream without a DPI value counts as 96.
        m_place.ScaleFromDpi(in.GetUserData("DPI", 96).toInt());
        return true;
    }
    return false;
}

void PreviewWindowPosition::Apply() const
{
    PreviewPictureWindow* window = FindPreviewPictureWindowByPath(m_path);
    if (window && window->HasFrame())
        window->ApplyPlace(m_place);
    else
        PendingPreviewPlaces::Instance().Store(m_path, m_place);
}

PendingPreviewPlaces& PendingPreviewPlaces::Instance()
{
    static PendingPreviewPlaces places;
    return places;
}

void PendingPreviewPlaces::Store(const CString& path, const WindowPlaceInfo& place)
{
    m_places[path] = place;
}

void PendingPreviewPlaces::ApplyTo(PreviewPictureWindow& window)
{
    if (m_places.empty())
        return;
    auto it = m_places.find(window.GetShownPath());
    if (it == m_places.end())
        it = m_places.begin();
    // Copied out first, because the erase would leave a reference into the entry dangling. The
    // entry is gone before ApplyPlace runs, so it can't be handed out twice.
    const WindowPlaceInfo place = it->second;
    m_places.erase(it);
    window.ApplyPlace(place);
}

} // namespace tessaro
