/*
 * Carries an analysis object from its creation to the point where the tool lets go of it. Adding
 * passes ownership to the document's collection and leaves raw pointers in m_object and m_label,
 * which the bus handler clears when the document announces a removal. Derived tools add the
 * object, attach its label, record both for undo and then forget them, in that order; cancelling
 * removes both instead. Picture updates and announcements go out along the way, so listeners can
 * run in the middle of a step.
 */
#include "mousetools/AnaToolObject.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"

namespace tessaro {

AnaToolObject::AnaToolObject() : AppMessageSubscriber(AppMessageList::Normal)
{
    SetEnabled(1);
}

AnaToolObject::~AnaToolObject() = default;

std::unique_ptr<AnaObject> AnaToolObject::CreateObject(const QPoint&)
{
    return nullptr;
}

void AnaToolObject::Cancel()
{
    // The cancelled flag is set even when nothing is under construction.
    SetCancelled(true);
    if (m_object)
        CancelObject();
}

void AnaToolObject::OnRightButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureRight, keyFlags, client);
}

void AnaToolObject::OnRightButtonUp(unsigned, const QPoint&)
{
    EndGesture(GestureRight);
}

void AnaToolObject::OnContextMenuAt(const QPoint&, bool)
{
    SetConsumed();
    SwitchTool(ID_TOOL_SELECTION);
}

bool AnaToolObject::OnSetCursor(const QPoint&)
{
    if (ThermoView* view = GetView())
        view->setCursor(Qt::CrossCursor);
    return true;
}

void AnaToolObject::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::ObjectRemoving)
        return;
    const AnaObject* removed = message.DataOf<AppMsg::ObjectRemoving>();
    // The two pointers are tested separately: removing only the label leaves the object under
    // construction, and the other way round.
    if (removed && removed == m_object)
        m_object = nullptr;
    if (removed && removed == m_label)
        m_label = nullptr;
}

AnaObjectOwner* AnaToolObject::GetOwner() const
{
    ThermoDoc* document = GetDocument();
    return document ? GetDocumentObjectOwner(*document) : nullptr;
}

QPoint AnaToolObject::ViewToImagePoint(const QPoint& viewPoint) const
{
    ThermoView* view = GetView();
    return view ? view->ViewToImage(viewPoint) : viewPoint;
}

void AnaToolObject::AddObjectToDocument(std::unique_ptr<AnaObject> object, bool announce)
{
    ThermoDoc* document = GetDocument();
    if (!document || !object)
        return;
    AnalysisObjects& objects = document->GetAnalysisObjects();
    // Taken before the move below, which leaves the unique_ptr empty.
    m_object = object.get();
    m_label = nullptr;
    objects.Add(std::move(object));
    document->UpdateObject(ObjectsUpdateArea(), m_object);
    if (announce) {
        m_object->Invalidate();
        SendObjectMessage(AppMsg::ObjectAdded, 0, m_object);
    }
    // A listener may have removed the object during the calls above; OnAppMessage has then cleared
    // the pointer.
    if (!m_object)
        return;
    // The old selection is marked while it still exists; the second call covers the new one and
    // redraws.
    RefreshSelection(false);
    objects.SetCurrentObject(m_object, true, true);
    RefreshSelection(true);
}

void AnaToolObject::AttachAutoLabel()
{
    ThermoDoc* document = GetDocument();
    if (!document || !m_object)
        return;
    std::unique_ptr<AnaObject> label = m_object->GetAutoLabel();
    if (!label)
        return;
    AnalysisObjects& objects = document->GetAnalysisObjects();
    m_label = label.get();
    m_label->Invalidate();
    objects.Add(std::move(label));
    document->UpdateObject(ObjectsUpdateArea(), m_label);
    SendObjectMessage(AppMsg::ObjectAdded, 0, m_label);
    RefreshSelection(false);
    if (m_object)
        objects.SetCurrentObject(m_object, false, false);
    RefreshSelection(true);
}

void AnaToolObject::RecordCreated()
{
    // Must run after AttachAutoLabel, so that one undo record covers object and label, and before
    // Forget, after which the list is empty and nothing is recorded.
    const std::vector<AnaObject*> created = ObjectAndLabel();
    if (ThermoDoc* document = GetDocument(); document && !created.empty())
        document->GetUndoManager().AddObjectsCreated(created);
}

void AnaToolObject::CancelObject()
{
    ThermoDoc* document = GetDocument();
    // The list is copied first because Forget clears the members it is built from. Area and view
    // marks are collected while the objects still exist; RemoveRange deletes them, so the final
    // update gets the area and an empty object list.
    const std::vector<AnaObject*> doomed = ObjectAndLabel();
    Forget();
    if (!document || doomed.empty())
        return;
    ObjectsUpdateArea area;
    CollectObjectsUpdateArea(area, doomed);
    if (ThermoView* view = GetView())
        view->RefreshObjects(doomed, false);
    document->GetAnalysisObjects().RemoveRange(doomed, true);
    document->UpdateObjects(area, {});
}

void AnaToolObject::Forget()
{
    m_object = nullptr;
    m_label = nullptr;
}

std::vector<AnaObject*> AnaToolObject::ObjectAndLabel() const
{
    std::vector<AnaObject*> objects;
    if (m_object)
        objects.push_back(m_object);
    if (m_label)
        objects.push_back(m_label);
    return objects;
}

void AnaToolObject::RefreshSelection(bool redrawNow) const
{
    ThermoView* view = GetView();
    AnalysisObjects* objects = GetAnalysisObjects();
    if (view && objects)
        view->RefreshObjects(objects->GetSelection(), redrawNow);
}

void AnaToolObject::RefreshObject(AnaObject* object, bool redrawNow) const
{
    if (ThermoView* view = GetView(); view && object)
        view->RefreshObject(object, redrawNow);
}

void AnaToolObject::SetModified() const
{
    if (ThermoDoc* document = GetDocument())
        document->SetModifiedFlag(true);
}

} // namespace tessaro
