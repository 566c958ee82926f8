/*
 * Carries out the left drag from press to release. The object drags share one path: Begin notes
 * the area the objects cover and opens the undo record, Move hands the pointer to the subclass's
 * Shift, and Finish commits or puts back. Shift works from the rectangles and points stored at the
 * press, not from the previous step, so errors do not add up. The tool's m_updateArea carries
 * areas from one call to the next, while the list of objects is built afresh each time. The band
 * drag touches no object before its release.
 */
#include "mousetools/AnaToolSelectDrag.h"

#include "analysis/AnaLabelObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"

#include <algorithm>
#include <cstdlib>

namespace tessaro {

// ---- Moving, reshaping, copying ---------------------------------------------------------------

void AnaToolSelect::ObjectsDrag::Begin()
{
    std::vector<AnaObject*> moving;
    m_tool.BuildObjectsToMove(moving);
    // Keeps the area at the starting place. Without live updates it stays in m_updateArea until
    // Finish adds the final place, so both are recomputed together.
    CollectObjectsUpdateArea(m_tool.m_updateArea, moving);
    BeginRecord(moving);
}

void AnaToolSelect::ObjectsDrag::Move(const QPoint& p)
{
    ThermoView* view = m_tool.GetView();
    ThermoDoc* document = m_tool.GetDocument();
    if (!view || !document)
        return;
    std::vector<AnaObject*> moving;
    m_tool.BuildObjectsToMove(moving);
    // The two refreshes must enclose Shift: this one deals with the old place, the one at the end
    // with the new.
    view->RefreshObjects(moving, false);
    const bool live = m_tool.IsLiveUpdatePermitted(moving);
    if (live)
        CollectObjectsUpdateArea(m_tool.m_updateArea, moving);
    // The flag only goes up: a later step that moves nothing does not take back an earlier change.
    if (Shift(moving, p))
        Left().moved = true;
    // A live step collects the area on both sides of Shift, because the picture changes where the
    // objects were as well as where they are now.
    if (live) {
        CollectObjectsUpdateArea(m_tool.m_updateArea, moving);
        document->UpdateObjects(m_tool.m_updateArea, moving);
        m_tool.m_updateArea.Clear();
        // Parameter 1 tells receivers that a grip is dragged, 0 that whole objects move.
        for (AnaObject* object : moving)
            m_tool.SendObjectMessage(AppMsg::ObjectDragging, Left().handle != 0 ? 1 : 0, object);
    }
    view->RefreshObjects(moving, true);
}

void AnaToolSelect::ObjectsDrag::Finish(const QPoint& p)
{
    AnaToolGesture& left = Left();
    ThermoView* view = m_tool.GetView();
    ThermoDoc* document = m_tool.GetDocument();
    if (!view || !document)
        return;
    // A release on the starting point counts as no change even when moved is set, since the
    // pointer may have gone away and come back.
    if (m_tool.m_cancelled || p == left.start) {
        PutBack();
        m_tool.m_updateArea.Clear();
        return;
    }
    std::vector<AnaObject*> moving;
    m_tool.BuildObjectsToMove(moving);
    // After live steps the area is empty and this collects the final place alone; otherwise it
    // joins the area kept since Begin.
    CollectObjectsUpdateArea(m_tool.m_updateArea, moving);
    document->UpdateObjects(m_tool.m_updateArea, moving);
    m_tool.m_updateArea.Clear();
    for (AnaObject* object : moving)
        m_tool.SendObjectMessage(AppMsg::ObjectChanged, left.handle != 0 ? 1 : 0, object);
    view->RefreshObjects(moving, true);
    // With moved false the record is dropped, so objects that refuse to move leave no undo step.
    // CopyDrag's override ignores the flag and records its copy either way.
    EndRecord(moving, left.moved);
    if (left.moved)
        document->SetModifiedFlag(true);
}

void AnaToolSelect::ObjectsDrag::BeginRecord(const std::vector<AnaObject*>& moving)
{
    if (ThermoDoc* document = m_tool.GetDocument())
        document->GetUndoManager().BeginObjectsChange(moving);
}

void AnaToolSelect::ObjectsDrag::EndRecord(const std::vector<AnaObject*>&, bool moved)
{
    if (ThermoDoc* document = m_tool.GetDocument())
        document->GetUndoManager().EndObjectsChange(moved);
}

void AnaToolSelect::ObjectsDrag::PutBack()
{
    // The objects stand where they started (Escape moved them back): the record is dropped.
    EndRecord({}, false);
}

bool AnaToolSelect::MoveDrag::Shift(const std::vector<AnaObject*>& moving, const QPoint& p)
{
    const AnaToolGesture& left = Left();
    AnalysisObjects* collection = m_tool.GetAnalysisObjects();
    // Rectangles and objects are paired by index, so a list whose length no longer matches moves
    // nothing.
    if (!collection || moving.size() != left.startRects.size())
        return false;
    bool moved = false;
    // Labels that move with their object are taken out of the walk.
    std::vector<AnaObject*> walk = moving;
    // With {A, A's label, B}, A finds its label at 1 and clears that slot. A moves from
    // startRects[0], the label from startRects[1], the loop skips slot 1, and B moves from
    // startRects[2]. Clearing the slot instead of erasing it keeps the indexes in step.
    for (std::size_t i = 0; i < walk.size(); ++i) {
        AnaObject* object = walk[i];
        if (!object)
            continue;
        AnaObject* label = collection->FindLabel(object);
        // The list's size stands for "label not in the list"; such a label is not moved here.
        std::size_t labelAt = walk.size();
        if (label)
            for (std::size_t j = 0; j < walk.size(); ++j)
                if (j != i && walk[j] == label) {
                    labelAt = j;
                    walk[j] = nullptr;
                    break;
                }
        if (object->TestAttribute(AnaObject::AttrMovable) &&
            object->MoveBy(left.startRects[i], left.start, p)) {
            moved = true;
            if (labelAt < walk.size())
                label->MoveBy(left.startRects[labelAt], left.start, p);
        }
    }
    return moved;
}

void AnaToolSelect::ReshapeDrag::Begin()
{
    AnaToolGesture& left = Left();
    // The gesture must have an object, as the pointer is used unchecked.
    left.object->BeginHandleDrag(left.handle);
    ObjectsDrag::Begin();
}

// Ignores the list and changes the gesture's object; the callers still use the list, with the
// label in it, for redrawing and recomputing.
bool AnaToolSelect::ReshapeDrag::Shift(const std::vector<AnaObject*>&, const QPoint& p)
{
    AnaToolGesture& left = Left();
    AnalysisObjects* collection = m_tool.GetAnalysisObjects();
    if (!collection || !left.object->TestAttribute(AnaObject::AttrMovable) ||
        !left.object->MoveHandle(left.handle, left.handlePosition, left.start, p))
        return false;
    // A reshape gives no common offset to move the label by, so it is placed anew from the
    // object's present shape.
    if (auto* label = dynamic_cast<AnaLabelObj*>(collection->FindLabel(left.object))) {
        label->PlaceAtObject(*left.object);
        label->Invalidate();
    }
    return true;
}

// The checks and the clone come before the first change, so a false return leaves the collection,
// selection and gesture as they were.
bool AnaToolSelect::CopyDrag::MakeCopy()
{
    AnaToolGesture& left = Left();
    AnalysisObjects* objects = m_tool.GetAnalysisObjects();
    ThermoDoc* document = m_tool.GetDocument();
    ThermoView* view = m_tool.GetView();
    AnaObject* source = left.object;
    if (!objects || !document || !view || !source)
        return false;
    std::unique_ptr<AnaObject> clone = source->Clone(source->GetOwner());
    if (!clone)
        return false;
    // Taken before the move below, which passes ownership to the collection and empties clone.
    AnaObject* copy = clone.get();
    copy->Connect(source, true);
    copy->SetIndex(-1);
    objects->Add(std::move(clone));
    document->UpdateObject(ObjectsUpdateArea(), copy);
    m_tool.SendObjectMessage(AppMsg::ObjectAdded, 0, copy);
    m_tool.SendObjectMessage(AppMsg::ObjectsLinked, 0, copy);
    m_tool.SendObjectMessage(AppMsg::ObjectsLinked, 1, source);
    view->RefreshObjects(objects->GetSelection(), false);
    objects->SetCurrentObject(copy, true, true);
    view->RefreshObjects(objects->GetSelection(), true);
    left.object = copy;
    left.copyMade = true;
    m_tool.m_copying = true;
    // One rectangle for the one selected object: MoveDrag::Shift refuses to move when the counts
    // differ.
    left.startRects = {copy->GetRect()};
    return true;
}

void AnaToolSelect::CopyDrag::BeginRecord(const std::vector<AnaObject*>&)
{
    // The copy is recorded as created when it is dropped.
}

void AnaToolSelect::CopyDrag::EndRecord(const std::vector<AnaObject*>& moving, bool)
{
    if (ThermoDoc* document = m_tool.GetDocument())
        document->GetUndoManager().AddObjectsCreated(moving);
    m_tool.m_copying = false;
    // Follows the copy's own record, and needs the gesture to still point to the copy.
    m_tool.LabelCopy(Left().object);
}

// Does not go through EndRecord, which would record the copy as created and label it.
void AnaToolSelect::CopyDrag::PutBack()
{
    // The copy goes again.
    AnalysisObjects* collection = m_tool.GetAnalysisObjects();
    ThermoView* view = m_tool.GetView();
    // The gesture does not own the copy, so its pointer is dropped before the collection removes
    // the object. The list then comes from the selection, which MakeCopy set to the copy alone.
    Left().object = nullptr;
    std::vector<AnaObject*> moving;
    m_tool.BuildObjectsToMove(moving);
    if (view)
        view->RefreshObjects(moving, false);
    if (collection)
        collection->RemoveRange(moving, true);
    m_tool.m_copying = false;
}

// ---- Rubber band -------------------------------------------------------------------------------

void AnaToolSelect::BandDrag::Begin()
{
    if (ThermoView* view = m_tool.GetView())
        view->BeginSelection(QRect(Left().start, QSize(0, 0)), 0);
}

void AnaToolSelect::BandDrag::Move(const QPoint& p)
{
    // Built from two corners, the rectangle is not normalised: a drag from x 100 to x 40 has width
    // -59, as Qt counts both corners.
    if (ThermoView* view = m_tool.GetView())
        view->ChangeSelection(QRect(Left().start, p));
}

void AnaToolSelect::BandDrag::Finish(const QPoint& p)
{
    ThermoView* view = m_tool.GetView();
    if (!view)
        return;
    // Comes before the cancel test, so the band also ends after Escape.
    view->EndSelection();
    const QPoint start = Left().start;
    // Here the band is normalised: from (100, 80) to (40, 120) it starts at (40, 80) and measures
    // 60 by 40.
    if (!m_tool.m_cancelled)
        m_tool.SelectByBand(QRect(QPoint(std::min(start.x(), p.x()), std::min(start.y(), p.y())),
                                  QSize(std::abs(p.x() - start.x()), std::abs(p.y() - start.y()))));
}

} // namespace tessaro
