#pragma once
// AnaLineObj: the line object between the point-list objects (AnaBaseLineObj) and the rectangle
// outlines (AnaRectObj). It adds the cursor markers of a line (positions in pixels along the
// object), stored under the key "markers", and the context command that clears them.
// User-interface thread only.
#include "analysis/AnaBaseLineObj.h"
#include "analysis/AnaLineMarker.h"

#include <vector>

namespace tessaro {

class AnaLineObj : public AnaBaseLineObj
{
public:
    // Context command that clears the cursor markers.
    static constexpr int CommandClearCursors = 1015;

    AnaLineObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    AnaLineObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect);
    AnaLineObj(AnaObjectOwner* owner, int index, int kind, std::vector<QPoint> points);
    ~AnaLineObj() override;

    const std::vector<AnaLineMarker>& GetMarkers() const { return m_markers; }
    void SetMarkers(std::vector<AnaLineMarker> markers) { m_markers = std::move(markers); }

    // The base-line body, then "markers" (32-bit little-endian positions) when there are any.
    void SaveBody(IOStream& out) const override;
    // The base-line keys first; "markers" replaces the marker list.
    bool LoadKey(IIStream& in, const CString& key) override;
    // A record read into the object replaces its markers, so they start empty.
    void BeforeLoad(IIStream& in) override;
    // Offers only "Clear Cursors" (disabled without markers).
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;

private:
    std::vector<AnaLineMarker> m_markers;
};

} // namespace tessaro
