/*
 * Plots a freely chosen set of object values over the frames. A choice arrives from the dialog,
 * from a stored collection, from a single bound object or from another window's curves, and each
 * of these goes through ApplySelectionToWindow, which updates model, callback and styler. A loaded
 * choice waits in m_pending until RestoreBinding applies it. The model holds the current choice,
 * and saving or duplicating the window reads it back from there.
 */
#include "diagrams/CPeTrendWndMixed.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "diagrams/CDialogTrendingObjects.h"
#include "diagrams/CPeDiagramWindowFactory.h"
#include "diagrams/CPeTrendCursor.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/dravune/IIStream.h"
#include "platform/framework/CmdUI.h"

#include <QMenu>

namespace tessaro {

namespace {
const CPeDiagramWindowFactory<CPeTrendWndMixed> s_factory(CPeTrendWndMixed::FactoryKey);
} // namespace

CPeTrendWndMixed::CPeTrendWndMixed(ThermoDoc& document, bool pointsOnly) : CPeTrendWindow(document)
{
    m_model = std::make_unique<CPeTrendMixed>(document, &GetColorer(), pointsOnly);
    // The table refers to the model and the styler to both, so they are built in this order; the
    // members' declaration order destroys them in reverse.
    m_tableObject = std::make_unique<CDiagramTable>(*m_model);
    m_stylerObject = std::make_unique<CDiagramStyler>(*m_model, *m_tableObject);
    SetParts(m_model.get(), m_tableObject.get(), m_stylerObject.get());
}

CPeTrendWndMixed::~CPeTrendWndMixed()
{
    SetParts(nullptr, nullptr, nullptr);
}

bool CPeTrendWndMixed::SupportsOption(int option) const
{
    return option == DiagramOptionStored;
}

bool CPeTrendWndMixed::CreateAndShow(unsigned flags)
{
    // Without a main source there is nothing to plot, so the method stops before it adds a cursor.
    // Curves must therefore be applied before this call.
    if (!m_model->GetSourceList().GetMainSource())
        return false;
    AddTrendCursor(*m_model);
    MoveCursorToFrame(GetDocument() ? GetDocument()->GetCurrentFrame() : 0);
    return CPeTrendWindow::CreateAndShow(flags);
}

bool CPeTrendWndMixed::RestoreBinding(unsigned flags)
{
    if (!CanRestoreOverSequence() || m_pending.IsEmpty())
        return false;
    ApplySelectionToWindow(m_pending);
    SetTimeAxisType(GetStoredTimeAxisType());
    // The stored choice is used up here, so a second call finds it empty and returns false instead
    // of overwriting a choice the user has made since.
    m_pending.Clear();
    return CreateAndPlaceStored(flags);
}

void CPeTrendWndMixed::BindObject(AnaObject* object)
{
    CPeTrendSelectedObjects selection;
    selection.SelectValue(CPeTrendSelectedObjects::KeyOf(object), 0);
    ApplySelectionToWindow(selection);
}

void CPeTrendWndMixed::GetWindowInfo(CString* caption, AnaObject** object, int* part) const
{
    if (caption)
        *caption = m_model->GetTypeName();
    if (object)
        *object = m_model->GetBoundObject();
    if (part)
        *part = 0;
}

void CPeTrendWndMixed::ApplySelectionToWindow(const CPeTrendSelectedObjects& selection)
{
    m_model->ApplySelection(selection);
    // The callback is set after each selection, on the collector the model holds at that moment.
    if (TrendDataCollectorMultiObject* collector = m_model->GetCollector())
        collector->SetPlottingEnded([this] { OnPlottingEnded(); });
    GetStyler()->OnDataSourceChange(DiagramChangeValues, true);
    // New and restored windows get their selection before they are created; caption and window are
    // refreshed only once the window exists.
    if (IsCreated()) {
        UpdateCaption();
        GetStyler()->UpdateWindow(this, 0);
    }
}

CPeDiagramWindow* CPeTrendWndMixed::CreateWindowFor(ThermoDoc& document, AnaObject*)
{
    // MakeWindow is virtual, so a derived window duplicates itself as its own kind. Until
    // release() the pointer owns the window and deletes it if showing fails.
    std::unique_ptr<CPeTrendWndMixed> window = MakeWindow(document);
    CPeTrendSelectedObjects selection;
    m_model->CollectSelection(selection);
    window->ApplySelectionToWindow(selection);
    if (!window->CreateAndShow(0))
        return nullptr;
    // The workspace holds the shown window from here on.
    return window.release();
}

std::unique_ptr<CPeTrendWndMixed> CPeTrendWndMixed::MakeWindow(ThermoDoc& document) const
{
    return std::make_unique<CPeTrendWndMixed>(document, m_model->IsPointsOnly());
}

void CPeTrendWndMixed::AddContextMenuItems(QMenu& menu)
{
    CPeTrendWindow::AddContextMenuItems(menu);
    menu.addSeparator();
    menu.addAction(MakeCommandAction(menu, DiagramCommand::SelectTrendObjects, "M0196", "Select Objects"));
}

bool CPeTrendWndMixed::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    if (id != DiagramCommand::SelectTrendObjects)
        return CPeTrendWindow::OnCmdMsg(id, code, ui);
    // An update request only sets the menu item's state and must not open the dialog.
    if (code == CN_UPDATE_COMMAND_UI) {
        if (ui)
            ui->Enable(GetDocument() != nullptr);
        return true;
    }
    // A cancelled dialog leaves the document unmarked; an accepted one changes what SaveImpl
    // writes.
    if (SelectObjects())
        MarkModified();
    return true;
}

bool CPeTrendWndMixed::SelectObjects()
{
    ThermoDoc* document = GetDocument();
    if (!document)
        return false;
    CDialogTrendingObjects dialog(*document, m_model->IsPointsOnly(), this);
    // This is a reference into the dialog, so filling it before exec() preselects the current
    // curves.
    CPeTrendSelectedObjects& selection = dialog.GetSelection();
    m_model->CollectSelection(selection);
    // With no curves yet, a points-only window preselects value 0 of every spot: three spots in
    // the document give three selected curves. Other windows start with an empty choice.
    if (selection.IsEmpty() && m_model->IsPointsOnly()) {
        std::vector<AnaObject*> spots;
        for (AnaObject* object : document->GetAnalysisObjects().GetObjects())
            if (IsSpotObject(object))
                spots.push_back(object);
        selection.SelectObjectsWithValues(spots, {0});
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ApplySelectionToWindow(dialog.GetSelection());
    return true;
}

void CPeTrendWndMixed::SaveImpl(IOStream& out) const
{
    CPeTrendWindow::SaveImpl(out);
    CPeTrendSelectedObjects selection;
    m_model->CollectSelection(selection);
    selection.Save(out);
}

bool CPeTrendWndMixed::LoadImpl(IIStream& in, const CString& key)
{
    // The key is that of the selection itself, matching what SaveImpl writes. The choice is only
    // kept here, and no curves are made until RestoreBinding.
    if (key == m_pending.GetPersistID()) {
        m_pending.Clear();
        m_pending.Load(in);
        return true;
    }
    return CPeTrendWindow::LoadImpl(in, key);
}

} // namespace tessaro
