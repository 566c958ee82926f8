/*
 * Keeps a line's ordered cursor markers, stores them with its record and repeats marker edits on
 * connected lines of equal shape. The member functions change one line, update its view and post a
 * message through the owner. The free functions at the end find the matching lines first and
 * change the given line last, because the match also compares marker positions and would fail once
 * the line had changed.
 */
#include "analysis/AnaLineObj.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "app/AppMessage.h"
#include "app/AppMessageTypes.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace tessaro {

AnaLineObj::AnaLineObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaBaseLineObj(info, owner, index)
{}

AnaLineObj::AnaLineObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect)
    : AnaBaseLineObj(owner, index, kind, rect)
{}

AnaLineObj::AnaLineObj(AnaObjectOwner* owner, int index, int kind, std::vector<QPoint> points)
    : AnaBaseLineObj(owner, kind, std::move(points))
{
    // The base constructor for points takes no index, so it is set here.
    SetIndex(index);
}

AnaLineObj::~AnaLineObj()
{
    ReleaseMarkers();
}

// Detaches before dropping the references, since a marker that is also held elsewhere lives on and
// would keep a pointer to this line. No view update or message happens here; callers that need
// them add their own.
void AnaLineObj::ReleaseMarkers()
{
    for (AnaLineMarkerPtr& marker : m_markers)
        marker->Detach();
    m_markers.clear();
}

// ---- Markers ---------------------------------------------------------------------------------------

AnaLineMarkerPtr AnaLineObj::GetMarker(std::size_t index) const
{
    return index < m_markers.size() ? m_markers[index] : AnaLineMarkerPtr();
}

int AnaLineObj::FindMarker(const AnaLineMarker* marker) const
{
    // Compares identity, not position, so two markers at the same position keep separate indices.
    for (std::size_t i = 0; i < m_markers.size(); ++i)
        if (m_markers[i].Get() == marker)
            return int(i);
    return -1;
}

std::vector<int> AnaLineObj::GetMarkerPositions() const
{
    std::vector<int> positions;
    positions.reserve(m_markers.size());
    for (const AnaLineMarkerPtr& marker : m_markers)
        positions.push_back(marker->GetPosition());
    return positions;
}

AnaLineMarkerPtr AnaLineObj::AddMarker(int position)
{
    AnaLineMarkerPtr marker(new AnaLineMarker(this, position));
    // The marker joins the list before the message is posted, so its index can already be looked
    // up.
    m_markers.push_back(marker);
    UpdateView();
    PostMarkerMessage(LineMarkerChange::Added);
    return marker;
}

void AnaLineObj::RemoveMarker(AnaLineMarker* marker)
{
    const int index = FindMarker(marker);
    if (index < 0)
        return;
    // Updated while the marker is still listed: GetBoundingRect includes the cross margin only as
    // long as the list is not empty.
    UpdateView();
    // This reference keeps the marker alive for Detach after the erase, which may drop the last
    // other one. Later markers move down one index.
    const AnaLineMarkerPtr removed = m_markers[std::size_t(index)];
    m_markers.erase(m_markers.begin() + index);
    removed->Detach();
    PostMarkerMessage(LineMarkerChange::Removed);
}

void AnaLineObj::ClearMarkers()
{
    UpdateView();
    ReleaseMarkers();
    PostMarkerMessage(LineMarkerChange::AllRemoved);
}

void AnaLineObj::UpdateView()
{
    if (AnaObjectOwner* owner = GetOwner())
        if (AnaObjectView* view = owner->GetView())
            view->UpdateObject(this, false);
}

void AnaLineObj::PostMarkerMessage(int change)
{
    if (AnaObjectOwner* owner = GetOwner())
        owner->PostObjectMessage(AppMsg::LineMarkersChanged, change, this);
}

// ---- Commands and messages ----------------------------------------------------------------------------

bool AnaLineObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    if (command != CommandClearCursors)
        return false;
    textKey = "S0052";
    defaultText = "Clear Cursors";
    state = m_markers.empty() ? AnaCommandDisabled : 0;
    return true;
}

void AnaLineObj::RunCommand(int command)
{
    if (command == CommandClearCursors)
        ClearLineMarkers(*this);
}

void AnaLineObj::OnAppMessage(const AppMessage& message)
{
    if (message.type == AppMsg::CoordinateSystemChanged)
        if (AnaObjectOwner* owner = GetOwner())
            owner->PostObjectMessage(AppMsg::ObjectChanged, ObjectChangeAspect::Geometry, this);
}

// ---- Record -----------------------------------------------------------------------------------------------

void AnaLineObj::Load(IIStream& in)
{
    // SaveBody writes no "markers" key for an empty list, so without this a record lacking the key
    // would leave the old markers in place.
    ReleaseMarkers();
    AnaBaseLineObj::Load(in);
}

void AnaLineObj::SaveBody(IOStream& out) const
{
    AnaBaseLineObj::SaveBody(out);
    if (m_markers.empty())
        return;
    // Four bytes per marker in list order, so three markers take 12 bytes. The order matters
    // because the index pairs markers across connected lines.
    QByteArray data(static_cast<qsizetype>(m_markers.size() * 4), Qt::Uninitialized);
    for (std::size_t i = 0; i < m_markers.size(); ++i)
        qToLittleEndian<std::int32_t>(m_markers[i]->GetPosition(), data.data() + i * 4);
    out.WriteBin("markers", data, 0);
}

bool AnaLineObj::LoadKey(IIStream& in, const CString& key)
{
    if (AnaBaseLineObj::LoadKey(in, key))
        return true;
    if (key != "markers")
        return false;
    const QByteArray data = in.ReadBin();
    in.Check(data.size() % 4 == 0, "markers: 32-bit positions");
    // The limit of 4096 markers equals 16384 bytes of data.
    in.Check(data.size() / 4 <= MaxStoredMarkers, "markers: too many cursor markers");
    // All positions are decoded into a local list before the present markers are released.
    std::vector<int> positions;
    positions.reserve(static_cast<std::size_t>(data.size() / 4));
    for (qsizetype i = 0; i < data.size(); i += 4) {
        const std::int32_t position = qFromLittleEndian<std::int32_t>(data.constData() + i);
        // Both ends, -16777216 and 16777216, are accepted; negative positions are valid.
        in.Check(position >= -MaxMarkerPosition && position <= MaxMarkerPosition,
                 "markers: a position far beyond any line");
        positions.push_back(position);
    }
    // Unlike AddMarker, loading attaches the markers without a view update or message.
    ReleaseMarkers();
    for (int position : positions)
        m_markers.emplace_back(new AnaLineMarker(this, position));
    return true;
}

QRect AnaLineObj::GetBoundingRect() const
{
    const QRect bounds = AnaBaseLineObj::GetBoundingRect();
    if (m_markers.empty())
        return bounds;
    // A cross centred on the edge of the line reaches half its size beyond it, 4 on each side at
    // 96 dpi.
    const int h = GetMarkerCrossHalfSize(GetDpi());
    return bounds.adjusted(-h, -h, h, h);
}

// ---- Synchronised operations
// ----------------------------------------------------------------------------------

bool IsEqualLineShape(const AnaLineObj& a, const AnaLineObj& b)
{
    // Only segment lengths count, not place or direction: a segment from (0,0) to (3,4) matches
    // one from (0,0) to (5,0), as both give 25. Squares keep the comparison in exact integers.
    const std::vector<QPoint>& pa = a.GetPoints();
    const std::vector<QPoint>& pb = b.GetPoints();
    if (pa.size() != pb.size())
        return false;
    for (std::size_t i = 1; i < pa.size(); ++i) {
        const auto squared = [](const QPoint& from, const QPoint& to) {
            // Widened before subtracting, so distant coordinates cannot overflow int.
            const long long dx = (long long)(to.x()) - from.x();
            const long long dy = (long long)(to.y()) - from.y();
            return dx * dx + dy * dy;
        };
        if (squared(pa[i - 1], pa[i]) != squared(pb[i - 1], pb[i]))
            return false;
    }
    // Equal marker lists ensure that an index names the same cursor on both lines.
    return a.GetMarkerPositions() == b.GetMarkerPositions();
}

std::vector<AnaLineObj*> CollectLineCounterparts(AnaLineObj& line)
{
    std::vector<AnaLineObj*> counterparts;
    AnaObjectOwner* owner = line.GetOwner();
    if (!owner)
        return counterparts;
    std::vector<AnaObject*> lines;
    for (AnaObject* object : owner->GetObjects())
        if (IsLineObject(object))
            lines.push_back(object);
    std::vector<AnaObject*> connected;
    CollectConnectedObjects(lines, &line, connected);
    for (AnaObject* object : connected) {
        // The line itself is left out because the callers change it separately, after its
        // counterparts.
        auto* other = dynamic_cast<AnaLineObj*>(object);
        // A line connected both ways is in the set twice; it is changed once.
        if (!other || other == &line ||
            std::find(counterparts.begin(), counterparts.end(), other) != counterparts.end())
            continue;
        if (IsEqualLineShape(line, *other))
            counterparts.push_back(other);
    }
    return counterparts;
}

AnaLineMarkerPtr AddLineMarker(AnaLineObj& line, int position)
{
    // The range is evaluated once, before any marker is added, so the set stays fixed during the
    // loop.
    for (AnaLineObj* other : CollectLineCounterparts(line))
        other->AddMarker(position);
    return line.AddMarker(position);
}

void RemoveLineMarker(AnaLineObj& line, AnaLineMarker* marker)
{
    if (!marker)
        return;
    // Read before any removal, since a removed marker is detached and reports -1.
    const int index = marker->GetIndex();
    if (index >= 0)
        for (AnaLineObj* other : CollectLineCounterparts(line))
            if (AnaLineMarkerPtr own = other->GetMarker(std::size_t(index)))
                other->RemoveMarker(own);
    line.RemoveMarker(marker);
}

void ClearLineMarkers(AnaLineObj& line)
{
    for (AnaLineObj* other : CollectLineCounterparts(line))
        other->ClearMarkers();
    line.ClearMarkers();
}

void MoveLineMarker(AnaLineMarker& marker, int position)
{
    // A detached marker has no line and index -1, so only its own position changes. Otherwise,
    // with markers at 10 and 40, moving index 1 to 55 first gives each counterpart 10 and 55, then
    // this line, and the lists match again for the next edit.
    AnaLineObj* line = marker.GetLine();
    const int index = marker.GetIndex();
    if (line && index >= 0)
        for (AnaLineObj* other : CollectLineCounterparts(*line))
            if (AnaLineMarkerPtr own = other->GetMarker(std::size_t(index)))
                own->SetPosition(position);
    marker.SetPosition(position);
}

} // namespace tessaro
