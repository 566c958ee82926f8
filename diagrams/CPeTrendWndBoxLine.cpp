/*
 * Runs the window of a trend envelope along one line or box object, built from its own model,
 * table and styler. Binding an object gives the model its collector, whose end-of-plotting
 * callback redraws the curves. Commands toggle current-frame curves, switch the scan direction or
 * place a marker on the line, and the cursor then follows that marker through SyncCursors. Curves
 * named in a collection wait in a pending list from LoadImpl until RestoreBinding has an object
 * bound.
 */
#include "diagrams/CPeTrendWndBoxLine.h"

#include "analysis/AnaLineObj.h"
#include "analysis/AnalysisObjects.h"
#include "diagrams/CPeDiagramWindowFactory.h"
#include "diagrams/CPeTrendSourceBoxLines.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/CmdUI.h"

#include <QMenu>

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

// Constructed with the program's static objects. No other code here refers to it, so it can look
// unused, but removing it would take the factory for this window away.
const CPeDiagramWindowFactory<CPeTrendWndBoxLine> s_factory(CPeTrendWndBoxLine::FactoryKey);

// The stored keys of the current-frame curves, by value kind.
constexpr const char* FrameCurveKeys[4] = {"frame_curve_min", "frame_curve_max", "frame_curve_avr",
                                           "frame_curve_val"};

// The profile command falls to the default, as would any unknown one, so callers should pass only
// the four frame curve commands.
int KindOfCommand(CommandId id)
{
    switch (id) {
    case DiagramCommand::FrameCurveMin:
        return CPeTrendSourceBoxLines::KindMinimum;
    case DiagramCommand::FrameCurveAverage:
        return CPeTrendSourceBoxLines::KindAverage;
    case DiagramCommand::FrameCurveMax:
        return CPeTrendSourceBoxLines::KindMaximum;
    default:
        return CPeTrendSourceBoxLines::KindValue;
    }
}

} // namespace

CPeTrendWndBoxLine::CPeTrendWndBoxLine(ThermoDoc& document, AnaObject* object) : CPeDiagramWindow(document)
{
    m_model = std::make_unique<CPeTrendBoxLine>(document, &GetColorer());
    // The table refers to the model, and the styler to both, so they are built in this order. The
    // window owns all three; the base gets plain pointers.
    m_tableObject = std::make_unique<CDiagramTable>(*m_model);
    m_stylerObject = std::make_unique<CDiagramStyler>(*m_model, *m_tableObject);
    SetParts(m_model.get(), m_tableObject.get(), m_stylerObject.get());
    if (object)
        BindObject(object);
}

CPeTrendWndBoxLine::~CPeTrendWndBoxLine()
{
    // The members are destroyed before the base destructor runs, so the base must let go of its
    // pointers first.
    SetParts(nullptr, nullptr, nullptr);
}

bool CPeTrendWndBoxLine::SupportsOption(int option) const
{
    return option == DiagramOptionSelectObject || option == DiagramOptionStored;
}

void CPeTrendWndBoxLine::BindObject(AnaObject* object)
{
    ThermoDoc* document = GetDocument();
    if (!document || !m_model->AcceptsObject(object))
        return;
    m_model->BindObject(object, document->GetAnalysisObjects().GetObjects());
    // The collector is fetched after the model has bound the object. The callback captures this
    // window, so it must not run once the window is gone.
    if (TrendDataCollectorBoxEnvelope* collector = m_model->GetCollector())
        collector->SetPlottingEnded([this] { OnPlottingEnded(); });
    CPeDiagramWindow::BindObject(object);
}

bool CPeTrendWndBoxLine::RestoreBinding(unsigned flags)
{
    if (!CPeDiagramWindow::RestoreBinding(flags))
        return false;
    // The curves are added only once the object is bound. The exchange empties the list, so a
    // second restore doesn't add them again.
    for (const int kind : std::exchange(m_pendingKinds, {}))
        m_model->ToggleCurrentFrameCurve(kind, true);
    if (GetStyler())
        GetStyler()->OnDataSourceChange(DiagramChangeValues, true);
    return true;
}

void CPeTrendWndBoxLine::GetWindowInfo(CString* caption, AnaObject** object, int* part) const
{
    // Each output is optional; a null pointer is simply skipped. The part is reported as 0.
    if (caption)
        *caption = m_model->GetTypeName();
    if (object)
        *object = m_model->GetBoundObject();
    if (part)
        *part = 0;
}

CPeDiagramWindow* CPeTrendWndBoxLine::CreateWindowFor(ThermoDoc& document, AnaObject* object)
{
    if (!m_model->AcceptsObject(object))
        return nullptr;
    auto* window = new CPeTrendWndBoxLine(document, object);
    // If the window cannot be shown, nobody else has received it, so it is deleted here.
    if (!window->CreateAndShow(0)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CPeTrendWndBoxLine::SyncCursors()
{
    if (!GetStyler())
        return;
    // Noted before the cursors are cleared, so that losing the last one still leads to a redraw.
    const bool hadCursor = m_model->GetCursorCount() > 0;
    auto* line = dynamic_cast<AnaLineObj*>(m_model->GetBoundObject());
    GetStyler()->OnCursorChange(nullptr, false);
    // No line, or a line without markers, means no cursor; otherwise the model takes it from the
    // object. The styler calls enclose the change, one before and one after.
    if (!line || line->GetMarkerCount() == 0)
        m_model->ClearCursors();
    else
        m_model->UpdateCursorFromObject();
    GetStyler()->OnCursorChange(nullptr, true);
    if (line || hadCursor)
        GetStyler()->UpdateWindow(this, 0);
}

void CPeTrendWndBoxLine::AddContextMenuItems(QMenu& menu)
{
    const TrendDataCollectorBoxEnvelope* collector = m_model->GetCollector();
    if (!collector)
        return;
    // Each item goes to position 4, so they show in the reverse order of insertion.
    if (collector->HasScanDirection()) {
        InsertMenuItemAt(menu, 4,
                         MakeCommandAction(menu, DiagramCommand::FrameCurveMin, "S0144", "Frame Min"));
        InsertMenuItemAt(
            menu, 4, MakeCommandAction(menu, DiagramCommand::FrameCurveAverage, "S0146", "Frame Average"));
        InsertMenuItemAt(menu, 4,
                         MakeCommandAction(menu, DiagramCommand::FrameCurveMax, "S0145", "Frame Max"));
    } else {
        InsertMenuItemAt(
            menu, 4, MakeCommandAction(menu, DiagramCommand::FrameCurveProfile, "TA000025", "Frame Profile"));
    }
    InsertMenuItemAt(menu, 4, nullptr);
    InsertMenuItemAt(menu, 4,
                     MakeCommandAction(menu, DiagramCommand::ShowTrendCursor, "S0174", "Show Cursor"));
    InsertMenuItemAt(menu, 4, nullptr);
    // With a scan direction the entries read, from position 4 down, Horizontal Scan, Vertical
    // Scan, Show Cursor, Frame Max, Frame Average, Frame Min; without one, Show Cursor and Frame
    // Profile. Null items stand before and between the groups.
    if (collector->HasScanDirection()) {
        InsertMenuItemAt(menu, 4,
                         MakeCommandAction(menu, DiagramCommand::VerticalScan, "S0178", "Vertical Scan"));
        InsertMenuItemAt(menu, 4,
                         MakeCommandAction(menu, DiagramCommand::HorizontalScan, "S0179", "Horizontal Scan"));
        InsertMenuItemAt(menu, 4, nullptr);
    }
}

void CPeTrendWndBoxLine::ToggleFrameCurve(int kind)
{
    // The second argument is the wanted state: true when no current-frame curve of this kind
    // exists yet, false to remove the one that does.
    m_model->ToggleCurrentFrameCurve(kind, m_model->FindCurrentFrameSource(kind) == nullptr);
    if (!GetStyler())
        return;
    GetStyler()->OnDataSourceChange(DiagramChangeValues, true);
    if (IsCreated())
        GetStyler()->UpdateWindow(this, 0);
    MarkModified();
}

void CPeTrendWndBoxLine::SetVerticalScan(bool vertical)
{
    AnaObject* object = m_model->GetBoundObject();
    ThermoDoc* document = GetDocument();
    if (!object || !document)
        return;
    m_model->SetVerticalScan(vertical);
    // Every envelope curve of the object measures again; other windows of the object follow.
    document->Send<AppMsg::DiagramDisplaySwitched>(0, object);
    document->SetModifiedFlag(true);
}

void CPeTrendWndBoxLine::PlaceCursorAt(const QPoint& point)
{
    auto* line = dynamic_cast<AnaLineObj*>(m_model->GetBoundObject());
    if (!line)
        return;
    auto* cursor = dynamic_cast<TrendBoxLineCursor*>(m_model->GetCursor(0));
    // An existing marker is removed and nothing is added, so placing the cursor twice takes it
    // away again. The two refresh calls enclose the removal, phase 0 before it and phase 1 after
    // it.
    if (cursor && cursor->GetMarker()) {
        RefreshObjectInView(true, 0);
        RemoveLineMarker(*line, cursor->GetMarker());
        RefreshObjectInView(true, 1);
        return;
    }
    // The cursor itself follows the new marker (SyncCursors).
    TrendBoxLineCursor probe(*m_model, AnaLineMarkerPtr());
    // The probe is a temporary cursor with an empty marker; it serves only for this call and never
    // joins the model's cursors here.
    AddLineCursorAt(*m_model, probe, point);
}

void CPeTrendWndBoxLine::OnCanvasDoubleClick(const QPoint& point)
{
    if (m_model->IsInField(point))
        PlaceCursorAt(point);
}

void CPeTrendWndBoxLine::OnPlottingEnded()
{
    if (!GetStyler())
        return;
    GetStyler()->OnDataSourceChange(DiagramChangeValues, false);
    // The constructor can already bind an object and set this callback, so a pass may end before
    // the window is created.
    if (IsCreated())
        GetStyler()->UpdateWindow(this, 0);
}

bool CPeTrendWndBoxLine::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    const bool update = code == CN_UPDATE_COMMAND_UI;
    const auto answer = [ui](bool enabled, bool checked) {
        if (ui) {
            ui->Enable(enabled);
            ui->SetCheck(checked ? 1 : 0);
        }
        return true;
    };
    switch (id) {
    case DiagramCommand::FrameCurveMin:
    case DiagramCommand::FrameCurveAverage:
    case DiagramCommand::FrameCurveMax:
    case DiagramCommand::FrameCurveProfile: {
        const int kind = KindOfCommand(id);
        if (update)
            return answer(m_model->GetCollector() != nullptr,
                          m_model->FindCurrentFrameSource(kind) != nullptr);
        ToggleFrameCurve(kind);
        return true;
    }
    case DiagramCommand::VerticalScan:
    case DiagramCommand::HorizontalScan: {
        const bool vertical = id == DiagramCommand::VerticalScan;
        // The two scan commands act as a pair: while an object is bound, exactly one of them is
        // checked.
        if (update)
            return answer(m_model->GetBoundObject() != nullptr, m_model->IsVerticalScan() == vertical);
        SetVerticalScan(vertical);
        return true;
    }
    case DiagramCommand::ShowTrendCursor:
        if (update)
            return answer(m_model->GetBoundObject() != nullptr, m_model->GetCursorCount() > 0);
        // Uses the point of the context menu, so the command adds or removes the marker just as a
        // double click in the field does.
        PlaceCursorAt(GetContextPoint());
        return true;
    default:
        return CPeDiagramWindow::OnCmdMsg(id, code, ui);
    }
}

void CPeTrendWndBoxLine::SaveImpl(IOStream& out) const
{
    CPeDiagramWindow::SaveImpl(out);
    // The kind is also the index into the key table, so the order of the keys must match the Kind
    // constants. All four flags are written, the false ones too.
    for (int kind = 0; kind < 4; ++kind)
        out.WriteBool(FrameCurveKeys[kind], m_model->FindCurrentFrameSource(kind) != nullptr);
}

bool CPeTrendWndBoxLine::LoadImpl(IIStream& in, const CString& key)
{
    for (int kind = 0; kind < 4; ++kind) {
        if (key == FrameCurveKeys[kind]) {
            // The flag is read first, so its value is consumed even when it is false. A kind
            // already waiting isn't added twice.
            if (in.ReadBool() &&
                std::find(m_pendingKinds.begin(), m_pendingKinds.end(), kind) == m_pendingKinds.end())
                m_pendingKinds.push_back(kind);
            return true;
        }
    }
    return CPeDiagramWindow::LoadImpl(in, key);
}

} // namespace tessaro
