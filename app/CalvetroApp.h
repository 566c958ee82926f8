#pragma once
// CalvetroApp: the one application object. InitInstance brings the program up in its fixed order
// and decides whether the process goes on at all (desktop unregistration, further instances, a
// project start-up error, a main frame that cannot be loaded); ExitInstance takes it down in its
// fixed order. Every idle pass becomes the bus message AppMsg::IdleTick (param: the idle count) and a
// DPI change of the main window AppMsg::DpiChanged; the event loop ends once the main window is gone after a
// completed start-up. Open requests of later starts arrive over the shell channel and run through
// OnDDECommand once the program is not busy (IsReadyForShellRequests).
//
// Subsystems above this one take part in start-up and shut-down through the hooks of Services
// (filled by their static registrations) and the document templates through
// AddDocTemplateRegistrar; the main frame is made through the MainFrameSeam.
#include "app/AppMessageSender.h"
#include "app/CApplicationMode.h"
#include "app/CCalvetroCommandLineInfo.h"
#include "platform/dravune/CModuleReloader.h"
#include "platform/framework/WinApp.h"

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QScreen;
class QSplashScreen;

namespace tessaro {

class CPeModule;
class FrameWindow;
class HeadlessStartUp;
class ImageOpening;
class RecentFileList;
class ShellOpenChannel;

class CalvetroApp : public WinApp, public AppMessageSender
{
    Q_OBJECT
public:
    // The steps of start-up and shut-down as they run (OnStep tells each one).
    enum class Step
    {
        BaseInitialisation,
        CrashCollector,
        DeferredCalls,
        CommandLine,
        InstallationState,
        Unregister,
        Register,
        EventLog, // language, event log, standard output, instance check and build entry
        HandOverToRunningInstance,
        ProfileAndNames,
        StartUpPosition,
        FirstStartFolder,
        RegisterClassObjects,
        ImageLibrarySwitches,
        HelpFilePath,
        DocTemplates,
        ProjectStartUpProblem,
        ProblemReport,
        CreateMainFrame,
        InitialiseImageLibrary,
        Splash,
        LoadMainFrame,
        ReportLibrary,
        GpsTracker,
        ShellOpen,
        ActivateMainFrame,
        ProcessShellCommand,
        AutoStart,
        Initialised,
        // shut-down
        NormalExitEntry,
        DestroyProcessControlMode,
        FreeRealtimeResources,
        QuitWordAutomation,
        RevokeClassObjects,
        CloseShellChannel,
        DisposeDeferredCalls,
        TerminateImageLibrary,
        BaseExit,
    };

    // What start-up and shut-down call in subsystems above this one. An empty hook means the
    // subsystem is not part of this program: nothing to create, nothing running, no problem.
    struct Services
    {
        // The project's start-up message; false when the program may not continue.
        std::function<bool()> reportProjectStartupProblem;
        // The automatic-start settings ask to start automation mode.
        std::function<bool()> isAutoStartProcessControlMode;
        // Creates the automatic-start settings object.
        std::function<void()> createAutoStart;
        // Initialises the report library (templates and notations installed once).
        std::function<void()> initReportLibrary;
        // Chooses a report template and starts the report (the shell's print request, deferred by
        // the main frame).
        std::function<void()> startReport;
        // Shut-down: the process-control mode, the real-time library, the office bridge.
        std::function<void()> destroyProcessControlMode;
        std::function<void()> freeRealtimeResources;
        std::function<void()> quitWordAutomation;
    };
    static Services& GetServices();

    // Adds a document template maker under its id; RegisterDocTemplates adds the templates by
    // rising order (equal orders by id). An id is registered once: false (and a logged error) when
    // id is taken or make is empty.
    static bool AddDocTemplateRegistrar(const CString& id, int order,
                                        std::function<std::unique_ptr<DocTemplate>()> make);
    // The ids of every added template maker, in id order.
    static std::vector<CString> GetDocTemplateRegistrarIds();

    // How start-up makes and loads the main frame, and where it was (before the frame exists).
    // The program's CMainFrame unless replaced (tests put a plain frame in its place).
    struct MainFrameSeam
    {
        std::function<std::unique_ptr<FrameWindow>()> create;
        std::function<bool(FrameWindow&)> load;
        std::function<QPoint()> mainWindowCenter;
    };
    static void SetMainFrameSeam(MainFrameSeam seam);

    // arguments: the command line without the program name.
    explicit CalvetroApp(QStringList arguments);
    ~CalvetroApp() override;

    // The application object, or null.
    static CalvetroApp* Get();

    bool InitInstance() override;
    int ExitInstance() override;
    // Sends AppMsg::IdleTick with the count, then the framework's idle work.
    bool OnIdle(long count) override;
    // Ends the loop only after a completed start-up.
    void OnMainWindowDestroyed() override;

    // The shell's open entry: nothing outside the Analysis mode; else the image or sequence takes
    // the road of opening images (ImageOpening), and the document open afterwards is returned.
    Document* OpenDocumentFile(const CString& path) override;
    // Remembers a file in the program's recent-file list.
    void AddToRecentFileList(const CString& path) override;
    // Interprets one shell request ("[open("path")]", "[print(...)]"); false when not understood.
    virtual bool OnDDECommand(const CString& command);
    // Whether open requests of later starts may run now: the main window stands and is enabled, no
    // modal dialog is open, no document is being opened and the main frame is not closing.
    bool IsReadyForShellRequests() const;
    // Runs the command line's shell command (open, print); false when it did nothing.
    bool ProcessShellCommand(const CCalvetroCommandLineInfo& commandLine);

    // Tells the user of new crash files (only under user control; at start-up only when there are
    // new ones) and marks them reported.
    void ShowProblemReport(bool atStartUp, QPoint position);

    void RegisterDocTemplates();

    bool IsInitialised() const { return m_initialised != 0; }
    // Whether a user is at the controls: from the command line (not after "dde", "Embedding",
    // "Automation"); given to the user by a "dde" start once the main frame is up, by the main
    // frame's close and by the shell's print request.
    bool GetUserControl() const { return m_userControl; }
    void SetUserControl(bool userControl) { m_userControl = userControl; }
    const CCalvetroCommandLineInfo& GetCommandLine() const;
    int GetInstanceIndex() const;
    CApplicationMode& GetApplicationMode() { return m_applicationMode; }
    // Restarts the program when a setting that takes effect at start-up was changed.
    CModuleReloader& GetModuleReloader() { return m_moduleReloader; }
    const CString& GetAppName() const { return m_appName; }
    const CString& GetHelpFilePath() const { return m_helpFilePath; }
    const CString& GetFirstStartFolder() const { return m_firstStartFolder; }
    QPoint GetStartUpPosition() const { return m_startUpPosition; }
    // The splash window while it is shown, else null.
    QSplashScreen* GetSplash() const { return m_splash.get(); }
    ShellOpenChannel* GetShellOpenChannel() const { return m_shellChannel.get(); }
    // The automation objects on the session bus (null before their start-up step).
    CPeModule* GetModule() const { return m_module.get(); }
    // The road of opening images and the recent-file list (from the document templates' step on).
    ImageOpening* GetImageOpening() const { return m_imageOpening.get(); }
    RecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }

    // The crash files' folder: the logs folder.
    static QString GetCrashFolder();

protected:
    // Told of every step as it begins; nothing by default.
    virtual void OnStep(Step step);
    // Shows a message to the user and returns the answer (PE_ID...); the default is a message box.
    virtual int ShowMessage(const CString& text, unsigned type);

private:
    void WatchMainWindowDpi();
    void OnScreenOfMainWindowChanged(QScreen* screen);
    void CheckMainWindowDpi();
    void ShowSplash();
    void QuitWhenMainWindowGone();

    QStringList m_arguments;
    CApplicationMode m_applicationMode;
    CModuleReloader m_moduleReloader;
    std::unique_ptr<HeadlessStartUp> m_startUp; // multi-instance object, command line, redirection
    std::unique_ptr<ShellOpenChannel> m_shellChannel;
    std::unique_ptr<CPeModule> m_module;
    std::unique_ptr<RecentFileList> m_recentFiles;
    std::unique_ptr<ImageOpening> m_imageOpening; // uses m_applicationMode and m_recentFiles
    std::int32_t m_initialised = 0;
    std::int32_t m_openingDocument = 0; // 1 while OpenDocumentFile runs
    bool m_userControl = true;
    bool m_installationFinished = true;
    CString m_appName;
    CString m_helpFilePath;
    CString m_firstStartFolder;
    QPoint m_startUpPosition;
    // Shown for its first seconds; closed by its timer or, when the program ends sooner, with the
    // application object.
    std::unique_ptr<QSplashScreen> m_splash;
    int m_lastDpi = 0;
    QPointer<QScreen> m_watchedScreen;
};

} // namespace tessaro
