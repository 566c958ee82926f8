/*
 * Runs the window of a trend over the document's frames: its cursor, sort order, time axis, export
 * and storage. Menu commands and canvas clicks arrive through OnCmdMsg and OnCanvasDoubleClick and
 * change the sources or the sequence, after which the styler is told and the window redrawn.
 * Document messages move the cursor or close the window. The time axis type in force lives in the
 * trend sources; the member only carries the stored type from LoadImpl to RestoreBinding, so
 * loading has to come first.
 */
#include "diagrams/CPeTrendWindow.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeTrend.h"
#include "diagrams/CPeTrendCursor.h"
#include "diagrams/CPeTrendSource.h"
#include "diagrams/DiagramDataExport.h"
#include "document/ImageSequence.h"
#include "document/PreloadImageInfo.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CmdUI.h"
#include "platform/ostrel/CTableFile.h"

#include <QMenu>

#include <exception>

namespace tessaro {

namespace {

// Shared by SaveImpl and LoadImpl; with a different key, the type in collections already stored
// would no longer be found.
constexpr const char* TimeAxisTypeKey = "time_axis_type";

bool IsLiveMode()
{
    return CPeDiagramSourceImpl::GetCurrentApplicationMode() == CApplicationMode::Realtime;
}

} // namespace

CPeTrendWindow::CPeTrendWindow(ThermoDoc& document) : CPeDiagramWindow(document) {}

CPeTrend* CPeTrendWindow::GetTrend() const
{
    // Null both without a diagram and when the diagram is of another type, so callers have to
    // check.
    return dynamic_cast<CPeTrend*>(GetDiagram());
}

CPeTrendCursor* CPeTrendWindow::GetTrendCursor() const
{
    const CPeDiagram* diagram = GetDiagram();
    return diagram ? dynamic_cast<CPeTrendCursor*>(diagram->GetCursor(0)) : nullptr;
}

int CPeTrendWindow::GetTimeAxisType() const
{
    // Only the main source is asked, which is enough as long as the type is set through
    // SetTimeAxisType, since that gives all trend sources the same one.
    const CPeTrendSource* main = GetDiagram() ? CPeTrendSource::GetMainTrendSource(*GetDiagram()) : nullptr;
    return main ? main->GetTimeAxisType() : 0;
}

void CPeTrendWindow::SetTimeAxisType(int type)
{
    if (!GetDiagram())
        return;
    // The sources get the type even before the window exists; only the redraw and the modified
    // mark further down need a created window. Sources of other kinds are passed over.
    for (CPeDiagramSource* source : GetDiagram()->GetSourceList().GetSources())
        if (auto* trendSource = dynamic_cast<CPeTrendSource*>(source))
            trendSource->SetTimeAxisType(type);
    if (!IsCreated() || !GetStyler())
        return;
    GetStyler()->OnDataSourceChange(DiagramChangeValues, true);
    GetStyler()->UpdateWindow(this, 0);
    MarkModified();
}

void CPeTrendWindow::MoveCursorToFrame(int frame)
{
    CPeDiagram* diagram = GetDiagram();
    IDiagramCursor* first = diagram ? diagram->GetCursor(0) : nullptr;
    auto* cursor = dynamic_cast<CDiagramCursor*>(first);
    if (!cursor)
        return;
    // The styler is called once while the cursor still has its old position and once after the
    // move, so the order of these three calls matters. Before creation and in live mode, only the
    // position is stored.
    if (IsCreated() && GetStyler() && !IsLiveMode()) {
        GetStyler()->OnCursorChange(cursor, false);
        cursor->SetPosition(double(frame));
        GetStyler()->OnCursorChange(cursor, true);
        GetStyler()->UpdateWindow(this, 0);
        return;
    }
    cursor->SetPosition(double(frame));
}

void CPeTrendWindow::ToggleTrendCursor()
{
    CPeDiagram* diagram = GetDiagram();
    if (!diagram || !GetStyler())
        return;
    if (diagram->GetCursorCount() == 0) {
        CPeTrendCursor* cursor = AddTrendCursor(*diagram);
        // The new cursor is put on the document's frame before the styler is told to show it;
        // without a document it goes to frame 0.
        MoveCursorToFrame(GetDocument() ? GetDocument()->GetCurrentFrame() : 0);
        GetStyler()->OnCursorChange(cursor, true);
    } else {
        // The styler must hear of the cursor before ClearCursors, while there is still one to
        // pass.
        GetStyler()->OnCursorChange(diagram->GetCursor(0), false);
        diagram->ClearCursors();
    }
    GetStyler()->UpdateWindow(this, 0);
    MarkModified();
}

void CPeTrendWindow::SetSortOrder(int order)
{
    if (!GetDocument())
        return;
    // Stays in scope until the sequence has been given its new order, so the wait cursor covers
    // the whole call.
    const CWaitCursor wait;
    GetDocument()->GetImageSequence().SetSortOrder(order);
}

bool CPeTrendWindow::SupportsOption(int option) const
{
    return option == DiagramOptionSelectObject || option == DiagramOptionStored;
}

bool CPeTrendWindow::CanRestoreOverSequence() const
{
    const ThermoDoc* document = GetDocument();
    if (!document)
        return false;
    // A sequence of files with at most one frame cannot grow: no trend over it.
    const ImageSequence& sequence = document->GetImageSequence();
    if (sequence.GetCount() > 1)
        return true;
    // Reached with one frame or none. A single frame passes only if it is a memory image; an empty
    // sequence skips the loop and is refused.
    for (int i = 0; i < sequence.GetCount(); ++i)
        if (PreloadImageInfo::IsMemoryImage(*sequence.GetImage(i)))
            return true;
    return false;
}

bool CPeTrendWindow::RestoreBinding(unsigned flags)
{
    // Tested before the base binds anything, so a refused sequence leaves the window unbound.
    if (!CanRestoreOverSequence())
        return false;
    if (!CPeDiagramWindow::RestoreBinding(flags))
        return false;
    // Comes after the base binding, so the type reaches the sources present by then. If the
    // collection held no type, the member's default of 1 applies, the absolute axis.
    SetTimeAxisType(m_timeAxisType);
    return true;
}

bool CPeTrendWindow::ExportData(const CString& path, bool tabs)
{
    CPeTrend* trend = GetTrend();
    if (!trend)
        return false;
    const CWaitCursor wait;
    // Numbers with a decimal point, whatever the locale; the list separator is the table's.
    const CDecimalByLocale decimal(false);
    CString error;
    try {
        const std::unique_ptr<CTableFile> table = MakeDiagramTable(tabs);
        table->AddRow({trend->GetTypeName()});
        table->AddRow({});
        trend->WriteTable(*table);
        // A failed write leaves its reason in the error text, and an exception puts its message
        // there, so both ways end in the same report below.
        if (table->WriteTo(path, error))
            return true;
    } catch (const std::exception& failure) {
        error = CString(failure.what());
    }
    ReportDiagramError(this, error);
    return false;
}

void CPeTrendWindow::RefreshObjectInView(bool, int) {}

// The cursor here is placed from the document's frame by MoveCursorToFrame, so there is no object
// marker to read.
void CPeTrendWindow::SyncCursors() {}

CPeDiagramWindow* CPeTrendWindow::CreateWindowFor(ThermoDoc&, AnaObject*)
{
    return nullptr;
}

void CPeTrendWindow::AddContextMenuItems(QMenu& menu)
{
    // Each item goes to position 4, so they show in the reverse order of insertion.
    InsertMenuItemAt(menu, 4,
                     MakeCommandAction(menu, DiagramCommand::ShowTrendCursor, "S0174", "Show Cursor"));
    InsertMenuItemAt(menu, 4, nullptr);
    const ThermoDoc* document = GetDocument();
    // The time axis choices are offered only while the sequence is sorted by time. From position 4
    // down, the full menu reads Sort by Frame, Sort by Time, Relative Trend Time, Absolute Trend
    // Time, Show Cursor, with null items before and between the groups.
    if (document && document->GetImageSequence().GetSortOrder() == ImageSequence::SortByTime) {
        InsertMenuItemAt(
            menu, 4,
            MakeCommandAction(menu, DiagramCommand::AbsoluteTrendTime, "TA000114", "Absolute Trend Time"));
        InsertMenuItemAt(
            menu, 4,
            MakeCommandAction(menu, DiagramCommand::RelativeTrendTime, "TA000115", "Relative Trend Time"));
        InsertMenuItemAt(menu, 4, nullptr);
    }
    InsertMenuItemAt(menu, 4, MakeCommandAction(menu, DiagramCommand::SortByTime, "D0283", "Sort by Time"));
    InsertMenuItemAt(menu, 4, MakeCommandAction(menu, DiagramCommand::SortByFrame, "D0282", "Sort by Frame"));
    InsertMenuItemAt(menu, 4, nullptr);
}

bool CPeTrendWindow::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // An update request only reports whether a command is enabled and checked; each case must
    // return before it reaches its action.
    const bool update = code == CN_UPDATE_COMMAND_UI;
    const auto answer = [ui](bool enabled, bool checked) {
        if (ui) {
            ui->Enable(enabled);
            ui->SetCheck(checked ? 1 : 0);
        }
        return true;
    };
    switch (id) {
    case DiagramCommand::ShowTrendCursor:
        if (update)
            return answer(GetDiagram() != nullptr, GetDiagram() && GetDiagram()->GetCursorCount() > 0);
        ToggleTrendCursor();
        return true;
    case DiagramCommand::SortByFrame:
    case DiagramCommand::SortByTime: {
        const int order =
            id == DiagramCommand::SortByTime ? ImageSequence::SortByTime : ImageSequence::SortByName;
        if (update) {
            // Without a document the order is taken as -1, which matches neither command, so
            // neither is checked.
            const int current = GetDocument() ? GetDocument()->GetImageSequence().GetSortOrder() : -1;
            return answer(!IsLiveMode(), current == order);
        }
        SetSortOrder(order);
        return true;
    }
    case DiagramCommand::AbsoluteTrendTime:
    case DiagramCommand::RelativeTrendTime: {
        const int type = id == DiagramCommand::AbsoluteTrendTime ? 1 : 0;
        if (update)
            return answer(true, GetTimeAxisType() == type);
        SetTimeAxisType(type);
        return true;
    }
    default:
        return CPeDiagramWindow::OnCmdMsg(id, code, ui);
    }
}

void CPeTrendWindow::OnAppMessage(const AppMessage& message)
{
    CPeDiagramWindow::OnAppMessage(message);
    ThermoDoc* document = GetDocument();
    // Checked after the base has handled the message, since that may already have closed the
    // window.
    if (!document || !GetDiagram() || IsClosed())
        return;
    switch (message.type) {
    case AppMsg::FramesRemoved: {
        const ImageSequence& sequence = document->GetImageSequence();
        // The sender is compared as its AppMessageSender base, so that both pointers refer to the
        // same base object. Messages from other sequences are ignored. Going from two frames to
        // one closes the window.
        if (message.sender == static_cast<const AppMessageSender*>(&sequence) && sequence.GetCount() < 2)
            close();
        break;
    }
    case AppMsg::CurrentFrameIndexChanged:
        if (message.sender == static_cast<const AppMessageSender*>(document))
            MoveCursorToFrame(message.param);
        break;
    default:
        break;
    }
}

void CPeTrendWindow::OnCanvasDoubleClick(const QPoint& point)
{
    ThermoDoc* document = GetDocument();
    // Clicks inside the plotting field do nothing here, nor does a double click in live mode.
    if (!document || !GetDiagram() || IsLiveMode() || GetDiagram()->IsInField(point))
        return;
    const int order = document->GetImageSequence().GetSortOrder();
    SetSortOrder(order == ImageSequence::SortByName ? ImageSequence::SortByTime : ImageSequence::SortByName);
}

void CPeTrendWindow::OnPlottingEnded()
{
    if (!GetStyler())
        return;
    // The styler is told even if the window hasn't been created yet; only the drawing waits for
    // that.
    GetStyler()->OnDataSourceChange(DiagramChangeValues, false);
    if (IsCreated())
        GetStyler()->UpdateWindow(this, 0);
}

void CPeTrendWindow::SaveImpl(IOStream& out) const
{
    CPeDiagramWindow::SaveImpl(out);
    // Writes the type now in force in the sources, not the one once read from a collection.
    out.WriteInt(TimeAxisTypeKey, GetTimeAxisType());
}

bool CPeTrendWindow::LoadImpl(IIStream& in, const CString& key)
{
    // True means the key was consumed. The type is only remembered here, because the sources get
    // it in RestoreBinding.
    if (key == TimeAxisTypeKey) {
        m_timeAxisType = in.ReadInt();
        return true;
    }
    return CPeDiagramWindow::LoadImpl(in, key);
}

} // namespace tessaro
