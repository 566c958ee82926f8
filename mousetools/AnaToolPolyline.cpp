/*
 * Builds an object point by point from left-button gestures. A press creates the object or appends
 * a point, moves drag the grip in m_point, and the release commits the result. The first release
 * with a real shape goes through Complete, which announces the object and records its creation;
 * later ones go through CommitFurtherPoint, which records a change. CanFinish then decides whether
 * the tool lets go of the object, so that the next press starts a new one. m_firstSegmentDone has
 * a meaning only while m_object is set; the press that adds a new object resets it.
 */
#include "mousetools/AnaToolPolyline.h"

#include "analysis/AnaBaseLineObj.h"
#include "analysis/AnaLabelObj.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaProfObj.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"
#include "platform/dravune/ImageTransform.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

namespace {

int ProfileToolId(int kind)
{
    switch (kind) {
    case AnaProfObj::KindPolyline:
        return ID_TOOL_POLYLINE;
    case AnaProfObj::KindHorizontal:
        return ID_TOOL_HORIZONTAL_LINE;
    case AnaProfObj::KindVertical:
        return ID_TOOL_VERTICAL_LINE;
    default:
        return ID_TOOL_FREE_LINE;
    }
}

} // namespace

// The kind doubles as the point mode, so the object stays open for more points only where the kind
// equals PointModeOpen.
AnaToolPolyline::AnaToolPolyline(int kind) : AnaToolPolyline(kind, kind) {}

AnaToolPolyline::AnaToolPolyline(int kind, int pointMode) : m_kind(kind), m_pointMode(pointMode) {}

int AnaToolPolyline::GetToolId() const
{
    return ProfileToolId(m_kind);
}

bool AnaToolPolyline::IsInImage(const QPoint& imagePoint) const
{
    ThermoDoc* document = GetDocument();
    const CThermo* thermo = document ? document->GetThermo() : nullptr;
    return thermo && thermo->GetImageRect().contains(imagePoint);
}

std::unique_ptr<AnaObject> AnaToolPolyline::CreateObject(const QPoint& viewPoint)
{
    const QPoint point = ViewToImagePoint(viewPoint);
    AnaObjectOwner* owner = GetOwner();
    if (!owner || !IsInImage(point))
        return nullptr;
    int kind = m_kind;
    // The horizontal and vertical tools mean the lines as the user sees them.
    if (owner->GetImageTransform().IsAxisSwitch()) {
        // With switched axes a line that looks horizontal runs along an image column, so the two
        // kinds are exchanged. Only the local copy changes; GetToolId still goes by m_kind.
        if (kind == AnaProfObj::KindHorizontal)
            kind = AnaProfObj::KindVertical;
        else if (kind == AnaProfObj::KindVertical)
            kind = AnaProfObj::KindHorizontal;
    }
    auto line = std::make_unique<AnaProfObj>(owner, -1, kind, QRect(point, point));
    // A new line starts without its on-image profile; the setter would announce a line that is
    // not in the collection yet, so it is called only to switch the profile on.
    if (m_onImageProfile)
        line->SetShowOnImageProfile(true);
    return line;
}

bool AnaToolPolyline::CanFinish() const
{
    if (m_pointMode == PointModeOpen || !m_object)
        return false;
    return PointCount() >= 2;
}

int AnaToolPolyline::PointCount() const
{
    const auto* line = dynamic_cast<const AnaBaseLineObj*>(m_object);
    // An object that is not an AnaBaseLineObj counts 0 points, so the CanFinish of this class
    // never reports it finished.
    return line ? static_cast<int>(line->GetPoints().size()) : 0;
}

void AnaToolPolyline::CancelOnAttribute()
{
    if (m_object && m_object->TestAttribute(AnaObject::AttrDegenerate))
        Cancel();
}

void AnaToolPolyline::OnActivate(bool activated)
{
    // Comes before Forget: once the pointer is cleared, a degenerate object could no longer be
    // found and would stay in the document. This runs on activation as well as on leaving.
    CancelOnAttribute();
    m_point = 0;
    Forget();
    AnaToolObject::OnActivate(activated);
}

void AnaToolPolyline::Cancel()
{
    // After the first completion this does nothing, not even set the cancelled flag: the object
    // has been announced and recorded for undo by then.
    if (m_object && !m_firstSegmentDone) {
        SetCancelled(true);
        m_point = 0;
        CancelObject();
    }
}

void AnaToolPolyline::PlacePoint(int handle)
{
    PlacePoint(handle, m_object && handle > 0 ? m_object->GetHandlePosition(handle) : QPoint());
}

void AnaToolPolyline::PlacePoint(int handle, const QPoint& viewPosition)
{
    // The position is kept as the fixed starting point of the drag; handle 0 means that no grip is
    // being placed.
    m_point = handle;
    m_pointPosition = viewPosition;
}

void AnaToolPolyline::AddPoint(const QPoint& viewPoint)
{
    auto* line = dynamic_cast<AnaBaseLineObj*>(m_object);
    if (!line)
        return;
    CollectObjectUpdateArea(m_startArea, line);
    PlacePoint(line->AppendPoint(viewPoint));
    RefreshObject(line, true);
}

void AnaToolPolyline::OnLeftButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureLeft, keyFlags, client);
    ThermoDoc* document = GetDocument();
    if (!document)
        return;
    const QPoint start = Gesture(GestureLeft).start;
    if (!m_object) {
        std::unique_ptr<AnaObject> object = CreateObject(start);
        // The gesture stays active without an object; moves then go to the base class and the
        // release just ends the gesture.
        if (!object)
            return;
        AddObjectToDocument(std::move(object));
        if (!m_object)
            return;
        // Both points lie on the pressed pixel; the drag moves the second one.
        PlacePoint(2);
        CollectObjectUpdateArea(m_startArea, m_object);
        m_firstSegmentDone = false;
        return;
    }
    // Opened before the point is appended, so that undo gets the old shape; CommitFurtherPoint
    // closes it. Before the first completion there is no change to record, since Complete records
    // the whole creation.
    if (m_firstSegmentDone)
        document->GetUndoManager().BeginObjectsChange(ObjectAndLabel());
    AddPoint(start);
}

void AnaToolPolyline::OnPointerMove(unsigned keyFlags, const QPoint& client)
{
    if (!Gesture(GestureLeft).active || !m_object || m_point == 0) {
        AnaToolObject::OnPointerMove(keyFlags, client);
        return;
    }
    RefreshObject(m_object, false);
    // The grip's original position and the press point stay the same throughout the drag. With the
    // press at (102,51) and the pointer at (122,61), the arguments describe a total offset of
    // (20,10), not the step since the last move.
    m_object->MoveHandle(m_point, m_pointPosition, Gesture(GestureLeft).start, ClientToView(client));
    RefreshObject(m_object, true);
}

void AnaToolPolyline::OnLeftButtonUp(unsigned, const QPoint&)
{
    if (!Gesture(GestureLeft).active)
        return;
    if (ThermoDoc* document = GetDocument(); document && m_object) {
        if (m_object->TestAttribute(AnaObject::AttrDegenerate)) {
            // Stays under construction: the next press adds a point.
            document->UpdateObject(m_startArea, m_object);
            m_point = 0;
        } else {
            if (!m_firstSegmentDone)
                Complete();
            else
                CommitFurtherPoint();
            if (CanFinish()) {
                CancelOnAttribute();
                Forget();
            }
        }
    }
    EndGesture(GestureLeft);
}

void AnaToolPolyline::Complete()
{
    ThermoDoc* document = GetDocument();
    document->UpdateObject(m_startArea, m_object);
    RefreshObject(m_object, true);
    // AddObjectToDocument was called without announcing, so listeners first hear of the object
    // here, when it has a real shape.
    m_object->Invalidate();
    SendObjectMessage(AppMsg::ObjectAdded, 0, m_object);
    AttachAutoLabel();
    RecordCreated();
    SetModified();
    m_point = 0;
    m_firstSegmentDone = true;
}

void AnaToolPolyline::CommitFurtherPoint()
{
    ThermoDoc* document = GetDocument();
    const std::vector<AnaObject*> changed = ObjectAndLabel();
    document->UpdateObjects(m_startArea, changed);
    if (ThermoView* view = GetView())
        view->RefreshObjects(changed, true);
    SendObjectMessage(AppMsg::ObjectChanged, ObjectChangeAspect::Shape, m_object);
    // Tested again because a listener to the change notice may have removed either of them.
    if (m_object && m_label) {
        RefreshObject(m_label, false);
        if (auto* label = dynamic_cast<AnaLabelObj*>(m_label))
            label->PlaceAtObject(*m_object);
        SendObjectMessage(AppMsg::ObjectChanged, ObjectChangeAspect::General, m_label);
        RefreshObject(m_label, true);
    }
    // Closed only after the label has moved, so that one undo step covers both the new shape and
    // the label's new place.
    document->GetUndoManager().EndObjectsChange(true);
    SetModified();
    m_point = 0;
}

} // namespace tessaro
