#include "app/AppCommandTarget.h"

#include "app/CommandIds.h"
#include "app/ProductInfo.h"
#include "app/SharedHelpers.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandMap.h"

#include <QMessageBox>
#include <QWidget>

#include <array>

namespace tessaro {

namespace {

// Commands whose real handlers sit earlier in the routing, or that this program does not offer.
// The first group are the fallbacks of the application target itself; the second are the
// application target's own commands whose dialogs and panes do not exist in this program yet
// (open dialog, language dialog, temperature-scale dialog, camera link, settings sheet, problem
// report): they stay in the menus, disabled, until their windows join.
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
    ID_PICTURE_SUBTRACTION,
    ID_COMPOSE_PICTURE,
    ID_MAKE_SUPER_FRAME,
    ID_WINDOW_SHOW_ALL,
    CommandId{343},
    ID_WINDOW_CLOSE_ALL,
    ID_WINDOW_LOCK,
    ID_WINDOW_CHANGE_PASSWORD,
    ID_HELP_CHECK_FOR_UPDATES,
    // Not yet available here:
    ID_FILE_OPEN,
    ID_FILE_LANGUAGE,
    ID_VIEW_PALETTE,
    ID_VIEW_ISOTHERMS,
    ID_CAMERA_CONNECT,
    ID_CAMERA_DISCONNECT,
    ID_CAMERA_HOLD_RESUME,
    ID_CAMERA_START_STOP,
    ID_CAMERA_CONTROLS,
    ID_CAMERA_CHANGE,
    ID_FILE_SETTINGS,
    ID_HELP_PROBLEM_REPORT,
};

} // namespace

AppCommandTarget::AppCommandTarget(QWidget& mainWindow) : m_mainWindow(mainWindow) {}

AppCommandTarget::~AppCommandTarget() = default;

std::span<const CommandId> AppCommandTarget::GetDisabledFallbacks()
{
    return kDisabledFallbacks;
}

bool AppCommandTarget::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    static const auto map = [] {
        CommandMap<AppCommandTarget> built;
        built.On(ID_APP_ABOUT, &AppCommandTarget::OnAppAbout);
        for (const CommandId disabled : kDisabledFallbacks) {
            built.OnRange(disabled, disabled, &AppCommandTarget::OnDisabledCommand);
            built.OnUpdate(disabled, &AppCommandTarget::OnUpdateDisabled);
        }
        return built;
    }();
    return map.Dispatch(*this, id, code, ui) || CommandTarget::DispatchCmdMsg(id, code, ui);
}

void AppCommandTarget::OnDisabledCommand(CommandId /*id*/) {}

void AppCommandTarget::OnUpdateDisabled(CmdUI* ui)
{
    ui->Enable(false);
}

void AppCommandTarget::OnAppAbout()
{
    const ProductInfo& product = GetProductInfo();
    const QString text =
        QStringLiteral("<b>%1</b><br>%2")
            .arg(product.displayName.toQString().toHtmlEscaped(), FormatProgramVersion().toQString());
    // Modeless, owned by the main window, deleted when closed.
    auto* box = new QMessageBox(QMessageBox::Information, TranslateText("M0107", "About").toQString(), text,
                                QMessageBox::Ok, &m_mainWindow);
    box->setObjectName(QStringLiteral("AboutWindow"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace tessaro
