#pragma once
// AppCommandTarget: the application-wide command target the main frame holds and asks last in its
// command routing. It carries the commands that need no document or window of their own (open,
// the recent files, the palette and isotherms dialogs of the temperature-scale pane, settings,
// language, problem report, about; opening goes through the application's ImageOpening), and is the
// fallback that answers as disabled the commands whose real handlers sit earlier in the routing
// (document, image frame, main frame) or that this program does not offer: an empty handler and an
// update that disables the command.
#include "platform/framework/CommandTarget.h"

#include <QPointer>

#include <span>

class QAction;
class QWidget;

namespace tessaro {

class ITemperatureScalePane;

class AppCommandTarget : public CommandTarget
{
public:
    // `mainWindow` owns the windows the commands open; it must outlive the target.
    explicit AppCommandTarget(QWidget& mainWindow);
    ~AppCommandTarget() override;

    // The commands answered as disabled here.
    static std::span<const CommandId> GetDisabledFallbacks();

    // Help, About: the about window with the product's name and version, owned by the main window.
    void OnAppAbout();
    // The about window, modeless, owned by `parent` (none: a top-level window) and deleted when
    // closed; shown at once.
    static QWidget* ShowAboutWindow(QWidget* parent);
    // File, Open: the open dialog with preview; enabled when opening is allowed or a document with
    // images is open.
    void OnFileOpen();
    // The recent files: reopen entry `id` - ID_FILE_MRU_FILE1; enabled when opening is allowed.
    void OnOpenRecentFile(CommandId id);
    // Help, Problem Report: the crash files found since the last report.
    void OnProblemReport();
    // View, Palette and View, Isotherms: the palette or isotherms dialog of the main frame's
    // temperature-scale pane; enabled when a current document exists (and the pane window does).
    void OnViewPalette();
    void OnViewIsotherms();
    // File, Settings: the application settings sheet with every page, modal; always enabled.
    void OnSettings();
    // File, Language: the language dialog, modal; enabled when several languages are installed and
    // automation mode is not running with acquisition.
    void OnLanguage();
    static bool IsLanguageCommandEnabled();

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;

private:
    void OnDisabledCommand(CommandId id);
    void OnCameraConnect();
    void OnUpdateCameraConnect(CmdUI* ui);
    void OnCameraDisconnect();
    void OnUpdateCameraDisconnect(CmdUI* ui);
    void OnCameraStartStop();
    void OnUpdateCameraStartStop(CmdUI* ui);
    void OnCameraHoldResume();
    void OnUpdateCameraHoldResume(CmdUI* ui);
    void OnCameraControls();
    void OnUpdateCameraControls(CmdUI* ui);
    void OnCameraChange();
    void OnUpdateCameraChange(CmdUI* ui);
    void OnPictureSubtraction();
    void OnComposePicture();
    void OnUpdateImageModeWindow(CmdUI* ui);
    void OnUpdateDisabled(CmdUI* ui);
    void OnUpdateFileOpen(CmdUI* ui);
    void OnUpdateRecentFile(CmdUI* ui);
    void OnUpdateProblemReport(CmdUI* ui);
    void OnUpdateScaleDialog(CmdUI* ui);
    // The main frame's temperature-scale pane window, or null.
    ITemperatureScalePane* FindScalePane() const;
    bool IsScaleDialogAvailable() const;
    void OnUpdateSettings(CmdUI* ui);
    void OnUpdateLanguage(CmdUI* ui);
    // The menu action of the first recent file, once the menus are built.
    QAction* FindRecentFileAction();

    QWidget& m_mainWindow;
    QPointer<QAction> m_recentFileAction;
};

} // namespace tessaro
