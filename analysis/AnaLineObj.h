#pragma once
// AnaLineObj: the line object between the point-list objects (AnaBaseLineObj) and the concrete
// line-shaped classes (the profile lines, the cross profile's lines and the area outlines). It adds
// the ordered list of cursor markers (AnaLineMarker), stored under the key "markers", and the
// context command "Clear Cursors". A marker's index in the list is its identity towards the
// diagrams and the connected lines.
//
// The diagrams and the "Clear Cursors" command change markers through the synchronised operations
// below, which apply the same change to every connected line of the same shape (IsEqualLineShape),
// so that all of them show the same cursors. The class is never created on its own.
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
    // A stored record holds at most this many markers, each within this distance of the line's start.
    static constexpr int MaxStoredMarkers = 4096;
    static constexpr int MaxMarkerPosition = 1 << 24;

    AnaLineObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    AnaLineObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect);
    AnaLineObj(AnaObjectOwner* owner, int index, int kind, std::vector<QPoint> points);
    // Lets every marker go (their links to the line are cleared).
    ~AnaLineObj() override;

    // ---- Markers (the members; others use the synchronised operations) ------------------------
    std::size_t GetMarkerCount() const { return m_markers.size(); }
    // The marker at that list index; null when the index is not below the count.
    AnaLineMarkerPtr GetMarker(std::size_t index) const;
    // The list index of the marker, -1 when the line does not hold it.
    int FindMarker(const AnaLineMarker* marker) const;
    // The positions in list order.
    std::vector<int> GetMarkerPositions() const;
    // A new marker at the position, appended; view update and LineMarkerChange::Added.
    AnaLineMarkerPtr AddMarker(int position);
    // Removes the marker when the list holds it (view update, LineMarkerChange::Removed); a marker
    // not in the list changes nothing and announces nothing.
    void RemoveMarker(AnaLineMarker* marker);
    // Lets every marker go; view update and LineMarkerChange::AllRemoved, also when already empty.
    void ClearMarkers();

    // Redraws the line's area through the owner's view (the marker updates use it).
    void UpdateView();
    // Announces a marker change for this line (AppMsg::LineMarkersChanged with the change).
    void PostMarkerMessage(int change);

    // ---- AnaObject ----------------------------------------------------------------------------------
    // Offers only "Clear Cursors" (disabled without markers).
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    // "Clear Cursors" clears the markers here and on every connected line of the same shape.
    void RunCommand(int command) override;
    // A changed coordinate system changes the line's world length: AppMsg::ObjectChanged with
    // ObjectChangeAspect::Geometry for the line.
    void OnAppMessage(const AppMessage& message) override;
    bool ReceivesAppMessages() const override { return true; }
    // The markers are cleared before the record is read.
    void Load(IIStream& in) override;
    // The base-line body, then "markers" (32-bit little-endian positions) when there are any.
    void SaveBody(IOStream& out) const override;
    // The base-line keys first; "markers" replaces the marker list (count and positions checked).
    bool LoadKey(IIStream& in, const CString& key) override;
    // The base extent, widened by the cross half size when there are markers.
    QRect GetBoundingRect() const override;

private:
    void ReleaseMarkers();

    std::vector<AnaLineMarkerPtr> m_markers;
};

// The synchronised marker operations: each applies the change to every counterpart of the line
// (the connected lines of the same shape, each visited once even when connected both ways), then to
// the line itself.
AnaLineMarkerPtr AddLineMarker(AnaLineObj& line, int position);
void RemoveLineMarker(AnaLineObj& line, AnaLineMarker* marker);
void ClearLineMarkers(AnaLineObj& line);
// Moves the marker and the markers at its index on the counterparts of its line.
void MoveLineMarker(AnaLineMarker& marker, int position);
// Same point count, the same squared length of every segment, and the same marker positions.
bool IsEqualLineShape(const AnaLineObj& a, const AnaLineObj& b);
// The counterparts of the line, in the order of the connected set, each once.
std::vector<AnaLineObj*> CollectLineCounterparts(AnaLineObj& line);

} // namespace tessaro
