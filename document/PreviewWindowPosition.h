#pragma once
// PreviewWindowPosition: the place of one preview picture window as the analysis collection keeps
// it ("preview_wpos" in the collection's "voluntary_storage"): the path of the picture the window
// showed and the window's place. Applying one read (once the whole collection was read) moves the
// open window that shows that path, or keeps the place in PendingPreviewPlaces for a window opened
// later.
//
// PendingPreviewPlaces: the program-wide map from picture path (exact comparison) to the place a
// window showing it is to take when its frame is created. User-interface thread only.
#include "app/WindowPlaceInfo.h"
#include "platform/dravune/IPersistentImpl.h"
#include "platform/framework/CString.h"

#include <map>

namespace tessaro {

class PreviewPictureWindow;

class PreviewWindowPosition : public IPersistentImpl<PreviewWindowPosition>
{
public:
    using PersistentFamily = PreviewWindowPosition;
    static constexpr const char* PersistKey = "preview_wpos";

    PreviewWindowPosition() = default;
    PreviewWindowPosition(CString path, const WindowPlaceInfo& place)
        : m_path(std::move(path)), m_place(place)
    {}

    const CString& GetPath() const { return m_path; }
    const WindowPlaceInfo& GetPlace() const { return m_place; }
    // Puts the place on the window showing the path, or keeps it pending.
    void Apply() const;

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    CString m_path;
    WindowPlaceInfo m_place;
};

class PendingPreviewPlaces
{
public:
    static PendingPreviewPlaces& Instance();

    // Keeps the place for the path (replacing an earlier one).
    void Store(const CString& path, const WindowPlaceInfo& place);
    // Takes the entry of the window's shown path, else the first entry (smallest path), and puts
    // its place on the window. Nothing with no entry.
    void ApplyTo(PreviewPictureWindow& window);
    bool IsEmpty() const { return m_places.empty(); }
    void Clear() { m_places.clear(); }
    std::size_t GetCount() const { return m_places.size(); }

private:
    std::map<CString, WindowPlaceInfo> m_places;
};

} // namespace tessaro
