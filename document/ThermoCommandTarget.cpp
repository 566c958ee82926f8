#include "document/ThermoCommandTarget.h"

#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoView.h"
#include "document/ZoomAnchor.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandMap.h"

#include <algorithm>

namespace tessaro {

namespace {

constexpr const char* kLastObjectMenuKey = "LastObjectMenuCommand";
constexpr const char* kLastImageMenuKey = "LastImageMenuCommand";

// True while the application shows live images with the live display running: frames are then
// chosen by the live source, not by the user.
bool IsRealtimeDisplayRunning()
{
    CalvetroApp* app = CalvetroApp::Get();
    if (!app)
        return false;
    const CApplicationMode& mode = app->GetApplicationMode();
    return mode.GetMode() == CApplicationMode::Realtime && mode.GetFlag() != 0;
}

} // namespace

ThermoCommandTarget::ThermoCommandTarget(ThermoView& view) : m_view(view)
{
    const WinAppRegistry registry{CString()};
    m_lastObjectMenuCommand = registry.GetInt(kLastObjectMenuKey, kDefaultMenuCommand);
    m_lastImageMenuCommand = registry.GetInt(kLastImageMenuKey, kDefaultMenuCommand);
}

ThermoCommandTarget::~ThermoCommandTarget()
{
    WinAppRegistry registry{CString()};
    registry.SetInt(kLastObjectMenuKey, m_lastObjectMenuCommand);
    registry.SetInt(kLastImageMenuKey, m_lastImageMenuCommand);
}

const std::vector<CommandId>& ThermoCommandTarget::GetDisabledCommands()
{
    // Image commands whose dialogs, panes and services are not part of this program yet: they keep
    // their menu and toolbar entries, disabled. Image information and fusion belong here until the
    // tools panel and the preview picture windows exist.
    static const std::vector<CommandId> commands = [] {
        std::vector<CommandId> list{kImageInformation,
                                    kFusion,
                                    33549,
                                    33548,
                                    111,
                                    114,
                                    33567,
                                    33102,
                                    33519,
                                    33531,
                                    118,
                                    119,
                                    32788,
                                    33026,
                                    kExport,
                                    33314,
                                    33646,
                                    33307,
                                    33308,
                                    33310,
                                    33311,
                                    33309,
                                    33647,
                                    32859,
                                    33262,
                                    33238,
                                    33239,
                                    33240,
                                    33248,
                                    33249,
                                    33568,
                                    33483,
                                    33263,
                                    33432,
                                    33095,
                                    33094,
                                    33641,
                                    33006,
                                    33007,
                                    33008,
                                    33009,
                                    33010,
                                    33456,
                                    33269,
                                    33011,
                                    33280,
                                    33488,
                                    33005,
                                    33004,
                                    1032,
                                    1033,
                                    1034,
                                    1015,
                                    1016,
                                    1017,
                                    1018,
                                    1019,
                                    1020};
        std::sort(list.begin(), list.end());
        return list;
    }();
    return commands;
}

bool ThermoCommandTarget::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    static const auto map = [] {
        CommandMap<ThermoCommandTarget> built;
        built.OnRange(kZoomIn, kStandardZoom, &ThermoCommandTarget::OnZoom)
            .OnUpdateRange(kZoomIn, kStandardZoom, &ThermoCommandTarget::OnUpdateZoom)
            .OnRange(kNextFrame, kPreviousFrame, &ThermoCommandTarget::OnStepFrame)
            .OnUpdateRange(kNextFrame, kPreviousFrame, &ThermoCommandTarget::OnUpdateStepFrame)
            // Printing runs only when sent to the view directly; menus show it disabled.
            .OnUpdate(kPrint, &ThermoCommandTarget::OnUpdateDisabled)
            .OnUpdate(kPrintPreview, &ThermoCommandTarget::OnUpdateDisabled)
            .OnEx(kExport, &ThermoCommandTarget::OnExport);
        for (CommandId command : GetDisabledCommands()) {
            if (command != kExport)
                built.On(command, &ThermoCommandTarget::OnDisabled);
            built.OnUpdate(command, &ThermoCommandTarget::OnUpdateDisabled);
        }
        return built;
    }();
    return map.Dispatch(*this, id, code, ui) || CommandTarget::DispatchCmdMsg(id, code, ui);
}

void ThermoCommandTarget::OnZoom(CommandId id)
{
    ThermoDoc* document = m_view.GetThermoDoc();
    if (!document)
        return;
    if (id != kFitToWindow)
        m_view.SetFitToWindow(false);
    ZoomAnchor anchor(*document, m_view);
    anchor.Capture(-1, -1);
    ThermoDocZoom& zoom = anchor.GetZoom();
    switch (id) {
    case kZoomIn:
        zoom.ZoomIn();
        break;
    case kZoomOut:
        zoom.ZoomOut();
        break;
    case kFitToWindow:
        m_view.SetFitToWindow(true);
        break;
    default:
        zoom.SetStandardZoom(m_view.GetDpi());
        break;
    }
    anchor.Restore();
    // The zoom is part of the frame place stored with the analysis.
    document->SetModifiedFlag(true);
}

void ThermoCommandTarget::OnUpdateZoom(CmdUI* ui)
{
    ThermoDocZoom* zoom = m_view.GetZoom();
    switch (ui->GetID()) {
    case kZoomIn:
        ui->Enable(zoom && zoom->CanZoomIn());
        break;
    case kZoomOut:
        ui->Enable(zoom && zoom->CanZoomOut());
        break;
    case kFitToWindow:
        ui->Enable(true);
        ui->SetCheck(m_view.IsFitToWindow() ? 1 : 0);
        break;
    default:
        ui->Enable(zoom && zoom->HasZoom());
        break;
    }
}

void ThermoCommandTarget::OnStepFrame(CommandId id)
{
    ThermoDoc* document = m_view.GetThermoDoc();
    if (!document || IsRealtimeDisplayRunning())
        return;
    const int current = document->GetCurrentFrame();
    const int target = id == kNextFrame ? current + 1 : current - 1;
    if (target < 0 || target >= document->GetImageSequence().GetCount())
        return;
    document->SelectFrame(target);
}

void ThermoCommandTarget::OnUpdateStepFrame(CmdUI* ui)
{
    ThermoDoc* document = m_view.GetThermoDoc();
    if (!document || IsRealtimeDisplayRunning()) {
        ui->Enable(false);
        return;
    }
    const int current = document->GetCurrentFrame();
    if (ui->GetID() == kNextFrame)
        ui->Enable(current < document->GetImageSequence().GetCount() - 1);
    else
        ui->Enable(current > 0);
}

void ThermoCommandTarget::OnDisabled() {}

bool ThermoCommandTarget::OnExport(CommandId)
{
    // Export is not offered for the image window; the command counts as handled.
    return true;
}

void ThermoCommandTarget::OnUpdateDisabled(CmdUI* ui)
{
    ui->Enable(false);
}

} // namespace tessaro
