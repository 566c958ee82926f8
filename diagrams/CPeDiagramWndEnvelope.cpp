/*
 * Ties an envelope model, its table and its styler to the generic diagram window and turns user
 * input into calls on them. A new object is bound to the model first and then to the base window.
 * Cursor input goes through short-lived probe cursors to the base's line-cursor helpers, while a
 * scan change is set on the model and announced on the document's bus. The base must be given the
 * parts before it uses them and lose them before they are destroyed.
 */
#include "diagrams/CPeDiagramWndEnvelope.h"

#include "analysis/AnaLineObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramWindowFactory.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/framework/CmdUI.h"

#include <QMenu>

namespace tessaro {

namespace {
// Registers during static initialisation under the key that GetPersistID returns, so a stored
// record of this kind leads back to this class.
const CPeDiagramWindowFactory<CPeDiagramWndEnvelope> s_factory(CPeDiagramWndEnvelope::FactoryKey);
} // namespace

CPeDiagramWndEnvelope::CPeDiagramWndEnvelope(ThermoDoc& document) : CPeDiagramWindow(document)
{
    // The table refers to the model and the styler to both, so the model is built first and, by
    // member order, destroyed last.
    m_model = std::make_unique<CPeDiagramEnvelope>(&GetColorer());
    m_tableObject = std::make_unique<CDiagramTable>(*m_model);
    m_stylerObject = std::make_unique<CDiagramStyler>(*m_model, *m_tableObject);
    SetParts(m_model.get(), m_tableObject.get(), m_stylerObject.get());
    RefreshObjectInView(false, 0);
}

CPeDiagramWndEnvelope::~CPeDiagramWndEnvelope()
{
    // The owned parts die before the base destructor runs, so its raw pointers to them are cleared
    // first.
    SetParts(nullptr, nullptr, nullptr);
}

bool CPeDiagramWndEnvelope::SupportsOption(int option) const
{
    return option == DiagramOptionFollowCurrent || option == DiagramOptionSelectObject ||
           option == DiagramOptionStored;
}

void CPeDiagramWndEnvelope::BindObject(AnaObject* object)
{
    if (!m_model->AcceptsObject(object) || !GetDocument())
        return;
    m_model->BindObject(object, GetDocument()->GetAnalysisObjects().GetObjects());
    CPeDiagramWindow::BindObject(object);
}

CPeDiagramWindow* CPeDiagramWndEnvelope::CreateWindowFor(ThermoDoc& document, AnaObject* object)
{
    // The new window's BindObject ignores an unsuitable object without reporting it, so this check
    // keeps an unbound window from being opened.
    if (!m_model->AcceptsObject(object))
        return nullptr;
    auto* window = new CPeDiagramWndEnvelope(document);
    window->BindObject(object);
    if (!window->CreateAndShow(0)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CPeDiagramWndEnvelope::AddContextMenuItems(QMenu& menu)
{
    // Each insertion at position 4 pushes the earlier ones down, so the code runs backwards: the
    // menu reads separator, Horizontal Scan, Vertical Scan, separator, Add Cursor, Remove Cursor.
    InsertMenuItemAt(menu, 4,
                     MakeCommandAction(menu, DiagramCommand::RemoveCursor, "S0167", "Remove Cursor"));
    InsertMenuItemAt(menu, 4, MakeCommandAction(menu, DiagramCommand::AddCursor, "S0168", "Add Cursor"));
    InsertMenuItemAt(menu, 4, nullptr);
    InsertMenuItemAt(menu, 4,
                     MakeCommandAction(menu, DiagramCommand::VerticalScan, "S0178", "Vertical Scan"));
    InsertMenuItemAt(menu, 4,
                     MakeCommandAction(menu, DiagramCommand::HorizontalScan, "S0179", "Horizontal Scan"));
    InsertMenuItemAt(menu, 4, nullptr);
}

void CPeDiagramWndEnvelope::SyncCursors()
{
    if (!GetStyler())
        return;
    GetStyler()->OnCursorChange(nullptr, false);
    SyncLineCursors(*m_model, m_model->GetBoundObject(), m_model->GetCursorFactory());
    GetStyler()->OnCursorChange(nullptr, true);
    GetStyler()->UpdateWindow(this, 0);
}

void CPeDiagramWndEnvelope::AddCursorAt(const QPoint& point)
{
    DiagramEnvelopeCursor probe(*m_model, AnaLineMarkerPtr());
    AddLineCursorAt(*m_model, probe, point);
}

bool CPeDiagramWndEnvelope::RemoveCursorAt(const QPoint& point)
{
    return RemoveLineCursorAt(*m_model, point);
}

void CPeDiagramWndEnvelope::OnCanvasDoubleClick(const QPoint& point)
{
    DiagramEnvelopeCursor probe(*m_model, AnaLineMarkerPtr());
    OnLineCursorDoubleClick(*m_model, probe, point);
}

void CPeDiagramWndEnvelope::SetVerticalScan(bool vertical)
{
    AnaObject* object = m_model->GetBoundObject();
    ThermoDoc* document = GetDocument();
    if (!object || !document)
        return;
    m_model->SetVerticalScan(vertical);
    // Other windows on the same rectangle learn of the switch from this message, which carries the
    // object concerned.
    document->Send<AppMsg::DiagramDisplaySwitched>(0, object);
    document->SetModifiedFlag(true);
}

bool CPeDiagramWndEnvelope::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    const bool update = code == CN_UPDATE_COMMAND_UI;
    switch (id) {
    case DiagramCommand::AddCursor:
    case DiagramCommand::RemoveCursor: {
        DiagramEnvelopeCursor probe(*m_model, AnaLineMarkerPtr());
        OnLineCursorCommand(*m_model, probe, id, update, ui);
        return true;
    }
    case DiagramCommand::VerticalScan:
    case DiagramCommand::HorizontalScan: {
        const bool vertical = id == DiagramCommand::VerticalScan;
        if (update) {
            if (ui) {
                ui->Enable(m_model->GetBoundObject() != nullptr);
                // With vertical scan on, Vertical Scan compares true with true and is checked,
                // while Horizontal Scan compares true with false and is not.
                ui->SetCheck(m_model->GetVerticalScan() == vertical ? 1 : 0);
            }
            return true;
        }
        SetVerticalScan(vertical);
        return true;
    }
    default:
        return CPeDiagramWindow::OnCmdMsg(id, code, ui);
    }
}

} // namespace tessaro
