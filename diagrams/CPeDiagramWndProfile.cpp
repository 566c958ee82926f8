/*
 * Shows the profile of one line, and for a cross object manages a second window for its other
 * part. m_windowObject holds the whole object while the model is bound to the part chosen by
 * m_part; where these differ, binding, window info and removal need the handling given here. The
 * part 0 window leads: its UpdateCompanion creates, rebinds or closes the part 1 window. The two
 * point at each other, and the partner's link is cleared before the partner is closed.
 */
#include "diagrams/CPeDiagramWndProfile.h"

#include "analysis/AnaLineObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/CProfCrossObj.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeChartData.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "diagrams/CPeDiagramWindowFactory.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/framework/CmdUI.h"

#include <QMenu>

namespace tessaro {

namespace {
const CPeDiagramWindowFactory<CPeDiagramWndProfile> s_factory(CPeDiagramWndProfile::FactoryKey);
} // namespace

CPeDiagramWndProfile::CPeDiagramWndProfile(ThermoDoc& document, int part)
    : CPeDiagramWindow(document), m_part(part)
{
    m_model = std::make_unique<CPeDiagramProfile>(&GetColorer());
    m_tableObject = std::make_unique<CDiagramTable>(*m_model);
    m_stylerObject = std::make_unique<CDiagramStyler>(*m_model, *m_tableObject);
    SetParts(m_model.get(), m_tableObject.get(), m_stylerObject.get());
    RefreshObjectInView(false, 0);
}

CPeDiagramWndProfile::~CPeDiagramWndProfile()
{
    // The companion of a first line goes with it.
    if (m_companion && m_companion->m_companion == this) {
        // Unlinking first keeps the partner's destructor from calling close on this half-destroyed
        // window. The test holds from either side, so destroying the second window closes the
        // first as well.
        m_companion->m_companion = nullptr;
        m_companion->close();
    }
    SetParts(nullptr, nullptr, nullptr);
}

bool CPeDiagramWndProfile::SupportsOption(int option) const
{
    // Only the part 0 window is stored; a part 1 window is derived from it by UpdateCompanion.
    if (option == DiagramOptionStored)
        return m_part == 0;
    return option == DiagramOptionFollowCurrent || option == DiagramOptionSelectObject;
}

void CPeDiagramWndProfile::BindObject(AnaObject* object)
{
    BindObject(object, 0);
}

void CPeDiagramWndProfile::BindObject(AnaObject* object, int part)
{
    if (!object || !m_model->AcceptsObject(object))
        return;
    // Binding the same part again does nothing, so UpdateCompanion may hand the companion its
    // object repeatedly. The model is tested too, because a window whose model has lost its object
    // must bind again.
    if (object == m_windowObject && part == m_part && m_model->GetBoundObject())
        return;
    // A missing part leaves the earlier binding whole, since the fields and the model change only
    // after this check.
    AnaObject* shown = object->GetPart(part);
    if (!shown)
        return;
    m_windowObject = object;
    m_part = part;
    const ThermoDoc* document = GetDocument();
    static const std::vector<AnaObject*> none;
    m_model->BindObject(shown, document ? const_cast<ThermoDoc*>(document)->GetAnalysisObjects().GetObjects()
                                        : none);
    CPeDiagramWindow::BindObject(shown);
    if (isVisible())
        UpdateCompanion();
}

void CPeDiagramWndProfile::GetWindowInfo(CString* caption, AnaObject** object, int* part) const
{
    if (caption)
        *caption = m_model->GetTypeName();
    // Reports the whole object and not the part on display, so the two windows of a cross give the
    // same object with parts 0 and 1.
    if (object)
        *object = m_windowObject;
    if (part)
        *part = m_part;
}

void CPeDiagramWndProfile::UpdateCompanion()
{
    // Ends the recursion: binding a visible companion calls this method on it, and part 1 must not
    // seek a companion of its own.
    if (m_part != 0)
        return;
    const bool cross = m_windowObject && m_windowObject->GetKind() == CProfCrossObj::Kind &&
                       m_windowObject->GetPartCount() > 1;
    if (cross) {
        if (m_companion) {
            m_companion->BindObject(m_windowObject, 1);
            return;
        }
        if (!GetDocument())
            return;
        auto* companion = new CPeDiagramWndProfile(*GetDocument(), 1);
        companion->BindObject(m_windowObject, 1);
        if (!companion->CreateAndShow(MdiChildFrame::SWP_NOACTIVATE)) {
            delete companion;
            return;
        }
        // Linked only after creation succeeded, so a failed companion deleted above has no partner
        // for its destructor to close.
        companion->m_companion = this;
        m_companion = companion;
        companion->SetTableShown(IsTableShown());
        companion->show();
        return;
    }
    if (m_companion && m_companion->m_companion == this) {
        m_companion->m_companion = nullptr;
        m_companion->close();
    }
    m_companion = nullptr;
}

CPeDiagramWindow* CPeDiagramWndProfile::CreateWindowFor(ThermoDoc& document, AnaObject* object)
{
    if (!m_model->AcceptsObject(object))
        return nullptr;
    auto* window = new CPeDiagramWndProfile(document, 0);
    window->BindObject(object, 0);
    if (!window->CreateAndShow(0)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CPeDiagramWndProfile::AddContextMenuItems(QMenu& menu)
{
    // Added in reverse at position 4, giving separator, Add Cursor, Remove Cursor.
    InsertMenuItemAt(menu, 4,
                     MakeCommandAction(menu, DiagramCommand::RemoveCursor, "S0167", "Remove Cursor"));
    InsertMenuItemAt(menu, 4, MakeCommandAction(menu, DiagramCommand::AddCursor, "S0168", "Add Cursor"));
    InsertMenuItemAt(menu, 4, nullptr);
    // "Temperature Colors" before "Show Details".
    for (QAction* action : menu.actions()) {
        // The place is found by command id, not by position; a menu without Show Details gets no
        // color item.
        if (action->data().toUInt() == DiagramCommand::ShowDetails) {
            menu.insertAction(action, MakeCommandAction(menu, DiagramCommand::TemperatureColors, "M0164",
                                                        "Temperature Colors"));
            break;
        }
    }
}

void CPeDiagramWndProfile::SyncCursors()
{
    if (!GetStyler())
        return;
    GetStyler()->OnCursorChange(nullptr, false);
    SyncLineCursors(*m_model, m_model->GetBoundObject(), m_model->GetCursorFactory());
    GetStyler()->OnCursorChange(nullptr, true);
    GetStyler()->UpdateWindow(this, 0);
}

void CPeDiagramWndProfile::AddCursorAt(const QPoint& point)
{
    DiagramProfileCursor probe(*m_model, AnaLineMarkerPtr());
    AddLineCursorAt(*m_model, probe, point);
}

bool CPeDiagramWndProfile::RemoveCursorAt(const QPoint& point)
{
    return RemoveLineCursorAt(*m_model, point);
}

void CPeDiagramWndProfile::OnCanvasDoubleClick(const QPoint& point)
{
    DiagramProfileCursor probe(*m_model, AnaLineMarkerPtr());
    OnLineCursorDoubleClick(*m_model, probe, point);
}

void CPeDiagramWndProfile::ToggleTemperatureColors()
{
    CPeChart::ChartData* data = GetChartData(m_model->GetBoundObject(), true);
    if (!data)
        return;
    data->temperature_colors = !data->temperature_colors;
    // The flag is kept in the bound part's chart data and the curve has to be recolored to match
    // it; without a main source only the flag changes.
    if (CPeDiagramSourceProf* main = m_model->GetMainProfileSource())
        main->SetCurveColor(data->temperature_colors ? CPeDiagramSourceProf::ColorByTemperature
                                                     : long(CPeDiagram::MainColor));
    GetStyler()->OnDataSourceChange(DiagramChangeAppearance, true);
    GetStyler()->UpdateWindow(this, 1);
    if (GetDocument())
        GetDocument()->SetModifiedFlag(true);
}

void CPeDiagramWndProfile::ReleaseObjects()
{
    CPeDiagramWindow::ReleaseObjects();
    // A null here also switches off the removal branch of HandleWindowMessage.
    m_windowObject = nullptr;
}

bool CPeDiagramWndProfile::HandleWindowMessage(const AppMessage& message)
{
    // Covers the removal of a whole object of which the window shows a part: the message names the
    // whole, which differs from the model's bound object. A part 1 window closes, while the part 0
    // window moves to a replacement or closes when there is none.
    if (message.type == AppMsg::ObjectRemoving && m_windowObject &&
        m_windowObject != m_model->GetBoundObject() &&
        message.DataOf<AppMsg::ObjectRemoving>() == m_windowObject) {
        AnaObject* replacement = FindReplacementObject(m_windowObject);
        if (m_part != 0 || !replacement) {
            close();
            return true;
        }
        BindObject(replacement, 0);
        return true;
    }
    return CPeDiagramWindow::HandleWindowMessage(message);
}

bool CPeDiagramWndProfile::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    const bool update = code == CN_UPDATE_COMMAND_UI;
    switch (id) {
    case DiagramCommand::AddCursor:
    case DiagramCommand::RemoveCursor: {
        DiagramProfileCursor probe(*m_model, AnaLineMarkerPtr());
        OnLineCursorCommand(*m_model, probe, id, update, ui);
        return true;
    }
    case DiagramCommand::TemperatureColors: {
        const bool single = m_model->GetProfileSources().size() == 1;
        if (update) {
            const CPeChart::ChartData* data = GetChartData(m_model->GetBoundObject(), false);
            if (ui) {
                ui->Enable(single);
                // Missing chart data counts as colors on: with one source and no data the item is
                // checked. With two sources it is disabled and unchecked, and the command does
                // nothing.
                ui->SetCheck(single && (!data || data->temperature_colors) ? 1 : 0);
            }
            return true;
        }
        if (single)
            ToggleTemperatureColors();
        return true;
    }
    default:
        return CPeDiagramWindow::OnCmdMsg(id, code, ui);
    }
}

} // namespace tessaro
