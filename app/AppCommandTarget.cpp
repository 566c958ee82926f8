/*
 * Handles the application-wide commands: about box, opening files, scale dialogs, camera link,
 * image modes, settings, language and problem report. DispatchCmdMsg looks the command up in one
 * map that pairs an action handler with an update handler for every command but About. The work
 * itself goes to services and windows, and the services are fetched at the moment of the call
 * because they may be absent. For the camera, image-mode, scale and language commands the two
 * handlers share one condition, so the menu state and the check at execution agree.
 */
#include "app/AppCommandTarget.h"

#include "app/ApplicationSettingsDialog.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/CommandIds.h"
#include "app/CurrentDocumentRouting.h"
#include "app/ITemperatureScalePane.h"
#include "app/ImageModeService.h"
#include "app/ImageOpening.h"
#include "app/LiveAcquisitionService.h"
#include "app/MainFrameAutomation.h"
#include "app/ProductInfo.h"
#include "app/RecentFileList.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/CLanguageManager.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/CommandMap.h"
#include "platform/ostrel/CDialogLanguage.h"

#include <QAction>
#include <QMessageBox>
#include <QWidget>

#include <array>

namespace tessaro {

namespace {

// Commands this target answers as disabled: fallbacks for commands whose real handlers sit earlier
// in the routing (a document, a view or a frame answers them when it offers them), and commands no
// part of this program handles, which stay in the menus, disabled. The camera link itself
// (Connect, Disconnect, Start/Stop, Hold/Resume, Camera Controls, Change) is handled below through
// LiveAcquisitionService.
constexpr std::array kDisabledFallbacks{
    ID_FILE_SEARCH,
    ID_FILE_EXPLORE,
    ID_RESERVED_33645,
    ID_EDIT_EXPORT,
    ID_EDIT_MSO_PICTURE_EXPORT,
    ID_VIEW_AUTOMATION_PANEL,
    ID_VIEW_MESSAGES_WINDOW,
    ID_VIEW_LOG_FILES,
    ID_PREPARE_ADAPTIVE_EMISSIVITY,
    ID_VIEW_CAMERA_OPTICS,
    ID_CAMERA_STATISTICS,
    ID_CAMERA_RECORD_IMAGES,
    ID_REALTIME_TREND,
    ID_FILE_ACQUISITION_PROJECT,
    ID_FILE_SAVE_CHANGES,
    ID_AUTOSTART,
    ID_DAQ_CONFIGURATION,
    ID_PAN_TILT_CONFIGURATION,
    ID_AUTOMATION_MODE,
    ID_IMAGE_COMPOSITION,
    ID_PROJECT_LOADING,
    ID_CAMERA_CALIBRATE,
    ID_DAQ_TEST_PANEL,
    ID_MULTI_PAGE_REPORT,
    ID_MAKE_SUPER_FRAME,
    ID_WINDOW_SHOW_ALL,
    ID_WINDOW_RESERVED_343,
    ID_WINDOW_CLOSE_ALL,
    ID_WINDOW_LOCK,
    ID_WINDOW_CHANGE_PASSWORD,
    ID_HELP_CHECK_FOR_UPDATES,
    // The undo record is kept, but Undo and Redo are not offered to the user.
    ID_EDIT_UNDO,
    ID_EDIT_REDO,
};

// The recent-file commands: one per entry of the list.
constexpr CommandId kLastRecentFile = ID_FILE_MRU_FILE1 + 15;

} // namespace

// The main window is kept by reference and serves as parent for the dialogs and windows opened
// here, so it must outlive this target.
AppCommandTarget::AppCommandTarget(QWidget& mainWindow) : m_mainWindow(mainWindow) {}

AppCommandTarget::~AppCommandTarget() = default;

std::span<const CommandId> AppCommandTarget::GetDisabledFallbacks()
{
    return kDisabledFallbacks;
}

bool AppCommandTarget::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // Built on the first call and shared by all instances: the entries are member-function
    // pointers, and the object comes in with each Dispatch. An entry therefore cannot depend on
    // the state of one target.
    static const auto map = [] {
        CommandMap<AppCommandTarget> built;
        built.On(ID_APP_ABOUT, &AppCommandTarget::OnAppAbout);
        built.On(ID_FILE_OPEN, &AppCommandTarget::OnFileOpen);
        built.OnUpdate(ID_FILE_OPEN, &AppCommandTarget::OnUpdateFileOpen);
        // Both ends are included: sixteen ids, for list indexes 0 to 15. kLastRecentFile must grow
        // with the list, or the entries beyond it would find no handler here.
        built.OnRange(ID_FILE_MRU_FILE1, kLastRecentFile, &AppCommandTarget::OnOpenRecentFile);
        built.OnUpdateRange(ID_FILE_MRU_FILE1, kLastRecentFile, &AppCommandTarget::OnUpdateRecentFile);
        built.On(ID_VIEW_PALETTE, &AppCommandTarget::OnViewPalette);
        built.OnUpdate(ID_VIEW_PALETTE, &AppCommandTarget::OnUpdateScaleDialog);
        built.On(ID_VIEW_ISOTHERMS, &AppCommandTarget::OnViewIsotherms);
        built.OnUpdate(ID_VIEW_ISOTHERMS, &AppCommandTarget::OnUpdateScaleDialog);
        built.On(ID_HELP_PROBLEM_REPORT, &AppCommandTarget::OnProblemReport);
        built.OnUpdate(ID_HELP_PROBLEM_REPORT, &AppCommandTarget::OnUpdateProblemReport);
        built.On(ID_FILE_SETTINGS, &AppCommandTarget::OnSettings);
        built.OnUpdate(ID_FILE_SETTINGS, &AppCommandTarget::OnUpdateSettings);
        built.On(ID_FILE_LANGUAGE, &AppCommandTarget::OnLanguage);
        built.OnUpdate(ID_FILE_LANGUAGE, &AppCommandTarget::OnUpdateLanguage);
        built.On(ID_CAMERA_CONNECT, &AppCommandTarget::OnCameraConnect);
        built.OnUpdate(ID_CAMERA_CONNECT, &AppCommandTarget::OnUpdateCameraConnect);
        built.On(ID_CAMERA_DISCONNECT, &AppCommandTarget::OnCameraDisconnect);
        built.OnUpdate(ID_CAMERA_DISCONNECT, &AppCommandTarget::OnUpdateCameraDisconnect);
        built.On(ID_CAMERA_START_STOP, &AppCommandTarget::OnCameraStartStop);
        built.OnUpdate(ID_CAMERA_START_STOP, &AppCommandTarget::OnUpdateCameraStartStop);
        built.On(ID_CAMERA_HOLD_RESUME, &AppCommandTarget::OnCameraHoldResume);
        built.OnUpdate(ID_CAMERA_HOLD_RESUME, &AppCommandTarget::OnUpdateCameraHoldResume);
        built.On(ID_CAMERA_CONTROLS, &AppCommandTarget::OnCameraControls);
        built.OnUpdate(ID_CAMERA_CONTROLS, &AppCommandTarget::OnUpdateCameraControls);
        built.On(ID_CAMERA_CHANGE, &AppCommandTarget::OnCameraChange);
        built.OnUpdate(ID_CAMERA_CHANGE, &AppCommandTarget::OnUpdateCameraChange);
        built.On(ID_PICTURE_SUBTRACTION, &AppCommandTarget::OnPictureSubtraction);
        built.OnUpdate(ID_PICTURE_SUBTRACTION, &AppCommandTarget::OnUpdateImageModeWindow);
        built.On(ID_COMPOSE_PICTURE, &AppCommandTarget::OnComposePicture);
        built.OnUpdate(ID_COMPOSE_PICTURE, &AppCommandTarget::OnUpdateImageModeWindow);
        // OnRange with equal ends is used because OnDisabledCommand takes the command id, unlike
        // the plain On handlers. An id in this list must not also have a real handler above, or it
        // would be registered twice.
        for (const CommandId disabled : kDisabledFallbacks) {
            built.OnRange(disabled, disabled, &AppCommandTarget::OnDisabledCommand);
            built.OnUpdate(disabled, &AppCommandTarget::OnUpdateDisabled);
        }
        return built;
    }();
    return map.Dispatch(*this, id, code, ui) || CommandTarget::DispatchCmdMsg(id, code, ui);
}

void AppCommandTarget::OnDisabledCommand(CommandId /*id*/) {}

namespace {

bool CanConnectCamera(const LiveAcquisitionService* service)
{
    // Connecting needs a service, no supply in the making and no live supply yet. While one is
    // being made, both this and CanDisconnectCamera are false.
    return service && !service->IsChangeInProgress() && !service->HasLiveSupply();
}

bool CanDisconnectCamera(const LiveAcquisitionService* service)
{
    // With a live supply, Disconnect is still refused while automation mode acquires; Connect is
    // refused then as well, because the supply exists.
    return service && !service->IsChangeInProgress() && service->HasLiveSupply() &&
           !service->IsAutomationModeAcquiring();
}

// The states of the commands on the live supply; all disabled while a supply is being made.
LiveAcquisitionService::SupplyCommandState SupplyCommands(const LiveAcquisitionService* service)
{
    // Relies on an empty SupplyCommandState having every flag off; a flag that defaulted to true
    // would enable its command without a service.
    if (!service || service->IsChangeInProgress())
        return {};
    return service->GetSupplyCommandState();
}

} // namespace

namespace {

bool CanOpenImageModeWindow(const ImageModeService* service)
{
    return service && service->CanOpenWindows();
}

} // namespace

void AppCommandTarget::OnPictureSubtraction()
{
    // The service is fetched once and the same pointer is tested and used; the test covers null
    // too, so OpenSubtraction is reached only with a service.
    ImageModeService* service = ImageModeService::Get();
    if (CanOpenImageModeWindow(service))
        service->OpenSubtraction(&m_mainWindow);
}

void AppCommandTarget::OnComposePicture()
{
    ImageModeService* service = ImageModeService::Get();
    if (CanOpenImageModeWindow(service))
        service->OpenComposition(&m_mainWindow);
}

void AppCommandTarget::OnUpdateImageModeWindow(CmdUI* ui)
{
    ui->Enable(CanOpenImageModeWindow(ImageModeService::Get()));
}

void AppCommandTarget::OnCameraConnect()
{
    // A shortcut can fire between update passes: the state is checked again.
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    if (CanConnectCamera(service))
        service->ShowCameraLinkSetupDialog(&m_mainWindow);
}

void AppCommandTarget::OnUpdateCameraConnect(CmdUI* ui)
{
    ui->Enable(CanConnectCamera(LiveAcquisitionService::Get()));
}

void AppCommandTarget::OnCameraDisconnect()
{
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    if (CanDisconnectCamera(service))
        service->Disconnect();
}

void AppCommandTarget::OnUpdateCameraDisconnect(CmdUI* ui)
{
    ui->Enable(CanDisconnectCamera(LiveAcquisitionService::Get()));
}

void AppCommandTarget::OnCameraStartStop()
{
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    // A missing service yields a state with all flags off, so this test also guards the call
    // through the pointer; the other live-supply handlers below use the same pattern.
    if (SupplyCommands(service).startStopEnabled)
        service->StartStop(&m_mainWindow);
}

void AppCommandTarget::OnUpdateCameraStartStop(CmdUI* ui)
{
    ui->Enable(SupplyCommands(LiveAcquisitionService::Get()).startStopEnabled);
}

void AppCommandTarget::OnCameraHoldResume()
{
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    if (SupplyCommands(service).holdEnabled)
        service->HoldResume();
}

void AppCommandTarget::OnUpdateCameraHoldResume(CmdUI* ui)
{
    ui->Enable(SupplyCommands(LiveAcquisitionService::Get()).holdEnabled);
}

void AppCommandTarget::OnCameraControls()
{
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    if (SupplyCommands(service).controlsEnabled)
        service->ShowCameraControls(&m_mainWindow);
}

void AppCommandTarget::OnUpdateCameraControls(CmdUI* ui)
{
    ui->Enable(SupplyCommands(LiveAcquisitionService::Get()).controlsEnabled);
}

void AppCommandTarget::OnCameraChange()
{
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    if (SupplyCommands(service).changeEnabled)
        service->ChangeParameters(&m_mainWindow);
}

void AppCommandTarget::OnUpdateCameraChange(CmdUI* ui)
{
    ui->Enable(SupplyCommands(LiveAcquisitionService::Get()).changeEnabled);
}

void AppCommandTarget::OnUpdateDisabled(CmdUI* ui)
{
    ui->Enable(false);
}

void AppCommandTarget::OnAppAbout()
{
    ShowAboutWindow(&m_mainWindow);
}

QWidget* AppCommandTarget::ShowAboutWindow(QWidget* parent)
{
    const ProductInfo& product = GetProductInfo();
    // The box shows rich text, so the product name is escaped and an ampersand or angle bracket in
    // it appears as written. Both values go into one arg call, so a %2 inside the name is not
    // replaced.
    const QString text =
        QStringLiteral("<b>%1</b><br>%2")
            .arg(product.displayName.toQString().toHtmlEscaped(), FormatProgramVersion().toQString());
    auto* box = new QMessageBox(QMessageBox::Information, TranslateText("M0107", "About").toQString(), text,
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("AboutWindow"));
    // The box deletes itself on closing; a caller must not use the returned pointer beyond that.
    // It is on the heap because show returns at once.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

void AppCommandTarget::OnFileOpen()
{
    if (ImageOpening* opening = ImageOpening::Current(); opening && opening->IsOpenCommandEnabled())
        opening->OnFileOpen();
}

void AppCommandTarget::OnUpdateFileOpen(CmdUI* ui)
{
    const ImageOpening* opening = ImageOpening::Current();
    ui->Enable(opening && opening->IsOpenCommandEnabled());
}

void AppCommandTarget::OnOpenRecentFile(CommandId id)
{
    // The offset from the first id is the zero-based list index: ID_FILE_MRU_FILE1 + 3 opens index
    // 3, the fourth entry. The range in the command map keeps it between 0 and 15.
    if (ImageOpening* opening = ImageOpening::Current())
        opening->OpenRecentFile(int(id - ID_FILE_MRU_FILE1));
}

void AppCommandTarget::OnUpdateRecentFile(CmdUI* ui)
{
    const ImageOpening* opening = ImageOpening::Current();
    RecentFileList* list = opening ? opening->GetRecentFileList() : nullptr;
    const int index = int(ui->GetID() - ID_FILE_MRU_FILE1);
    // The menu is updated only on the turn of the first command, so a pass over all sixteen calls
    // UpdateMenu once instead of sixteen times.
    if (list && index == 0)
        if (QAction* first = FindRecentFileAction())
            list->UpdateMenu(*first);
    // A list implies an opening, since it was obtained from one, so opening needs no test of its
    // own. With three files in the list, indexes 0 to 2 can be enabled and 3 to 15 are disabled.
    ui->Enable(list && opening->CanOpenImages() && index < list->GetCount());
}

QAction* AppCommandTarget::FindRecentFileAction()
{
    // Only a successful search is remembered. If the action is not there yet, the next call walks
    // the main window's children again.
    if (!m_recentFileAction) {
        const auto actions = m_mainWindow.findChildren<QAction*>();
        for (QAction* action : actions)
            if (CommandDispatcher::GetCommandId(action) == ID_FILE_MRU_FILE1) {
                m_recentFileAction = action;
                break;
            }
    }
    return m_recentFileAction;
}

ITemperatureScalePane* AppCommandTarget::FindScalePane() const
{
    // The cast gives null when the main window is not a CMainFrame. Callers therefore go through
    // IsScaleDialogAvailable before using the pane.
    auto* frame = qobject_cast<CMainFrame*>(&m_mainWindow);
    return frame ? ITemperatureScalePane::Of(
                       frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneScale))
                 : nullptr;
}

bool AppCommandTarget::IsScaleDialogAvailable() const
{
    const CurrentDocumentRouting* document = CurrentDocumentRouting::Get();
    // Needs both a current document and a scale pane, so once this has returned true the handlers
    // use the result of FindScalePane without testing it again.
    return document && document->HasCurrentDocument() && FindScalePane();
}

void AppCommandTarget::OnViewPalette()
{
    // A shortcut can fire between update passes: the state is checked again.
    if (IsScaleDialogAvailable())
        FindScalePane()->ShowPaletteDialog();
}

void AppCommandTarget::OnViewIsotherms()
{
    if (IsScaleDialogAvailable())
        FindScalePane()->ShowIsothermsDialog();
}

void AppCommandTarget::OnUpdateScaleDialog(CmdUI* ui)
{
    ui->Enable(IsScaleDialogAvailable());
}

void AppCommandTarget::OnSettings()
{
    // exec returns only when the sheet is closed, so it can live on the stack, unlike the about
    // box.
    ApplicationSettingsDialog sheet(&m_mainWindow, ApplicationSettingsDialog::pageAll);
    sheet.exec();
}

void AppCommandTarget::OnUpdateSettings(CmdUI* ui)
{
    ui->Enable(true);
}

bool AppCommandTarget::IsLanguageCommandEnabled()
{
    // Automation mode runs with live acquisition: the program must not offer a restart then.
    const MainFrameAutomation* automation = MainFrameAutomation::Get();
    // A missing automation object counts as automation off, so then the multi-language test alone
    // decides.
    return CLanguageManager::Instance().IsMultiLanguageSystem() &&
           !(automation && automation->IsAutomationModeActive());
}

void AppCommandTarget::OnLanguage()
{
    CalvetroApp* app = CalvetroApp::Get();
    // The dialog needs the app's module reloader, so nothing opens without an app object.
    if (!app || !IsLanguageCommandEnabled())
        return;
    CDialogLanguage dialog(app->GetModuleReloader(), &m_mainWindow);
    dialog.exec();
}

void AppCommandTarget::OnUpdateLanguage(CmdUI* ui)
{
    ui->Enable(IsLanguageCommandEnabled());
}

void AppCommandTarget::OnProblemReport()
{
    if (CalvetroApp* app = CalvetroApp::Get())
        app->ShowProblemReport(false, QPoint());
}

void AppCommandTarget::OnUpdateProblemReport(CmdUI* ui)
{
    // Enabled exactly when the handler would find an application object to call.
    ui->Enable(CalvetroApp::Get() != nullptr);
}

} // namespace tessaro
