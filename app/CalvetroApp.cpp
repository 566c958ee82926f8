#include "app/CalvetroApp.h"

#include "app/AppMessageTypes.h"
#include "app/CFilePreviewDialog.h"
#include "app/CMainFrame.h"
#include "app/CPeModule.h"
#include "app/CommandIds.h"
#include "app/CrashCollector.h"
#include "app/DesktopIntegration.h"
#include "app/GPSTracker.h"
#include "app/HeadlessStartUp.h"
#include "app/ImageOpening.h"
#include "app/NotationsBriefcase.h"
#include "app/ProductInfo.h"
#include "app/RecentFileList.h"
#include "app/ScopedRestore.h"
#include "app/ScreenshotHarness.h"
#include "app/SharedHelpers.h"
#include "app/ShellCommandText.h"
#include "app/ShellOpenChannel.h"
#include "app/SystemLog.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CLanguageManager.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/KeyedRegistry.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameWindow.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/TempUnitConv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace tessaro {

namespace {

constexpr int kSplashMs = 3000;
constexpr int kHandOverTimeoutMs = 5000;
// The program's own icon, for every window of the program.
constexpr char kProgramIcon[] = ":/calvetro/program/calvetro.svg";

// The program's main frame; tests put their own in its place.
CalvetroApp::MainFrameSeam MakeMainFrameSeam()
{
    CalvetroApp::MainFrameSeam seam;
    seam.create = [] { return std::make_unique<CMainFrame>(); };
    seam.load = [](FrameWindow& frame) {
        auto* mainFrame = dynamic_cast<CMainFrame*>(&frame);
        return mainFrame && mainFrame->LoadFrame();
    };
    seam.mainWindowCenter = [] { return CMainFrame::GetMainWindowCenter(); };
    return seam;
}

CalvetroApp::MainFrameSeam& FrameSeam()
{
    static CalvetroApp::MainFrameSeam seam = MakeMainFrameSeam();
    return seam;
}

// A document template maker and its place among the others.
struct TemplateRegistrar
{
    int order = 0;
    std::function<std::unique_ptr<DocTemplate>()> make;
};

// Built on first use: the makers are added by static initialisers of the libraries above.
KeyedRegistry<TemplateRegistrar>& TemplateRegistrars()
{
    static KeyedRegistry<TemplateRegistrar> registry("Document template registrar");
    return registry;
}

bool IsEnabled(const std::function<bool()>& hook)
{
    return hook && hook();
}

void Call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

CString ProgramText()
{
    const ProductInfo& product = GetProductInfo();
    return FormatString("%s build %s", product.displayName.GetString(), FormatProgramVersion().GetString());
}

} // namespace

CalvetroApp::Services& CalvetroApp::GetServices()
{
    static Services services;
    return services;
}

bool CalvetroApp::AddDocTemplateRegistrar(const CString& id, int order,
                                          std::function<std::unique_ptr<DocTemplate>()> make)
{
    if (!make) {
        qCritical("Document template registrar '%s' has no maker; refused", id.GetString());
        return false;
    }
    return TemplateRegistrars().Add(id, {order, std::move(make)});
}

std::vector<CString> CalvetroApp::GetDocTemplateRegistrarIds()
{
    return TemplateRegistrars().GetKeys();
}

void CalvetroApp::SetMainFrameSeam(MainFrameSeam seam)
{
    FrameSeam() = std::move(seam);
}

CalvetroApp::CalvetroApp(QStringList arguments)
    : m_arguments(std::move(arguments)), m_startUp(std::make_unique<HeadlessStartUp>())
{}

CalvetroApp::~CalvetroApp()
{
    m_splash.reset();
    m_shellChannel.reset();
    m_imageOpening.reset();
    // A main window still standing (start-up ended after the frame was made) goes with the
    // application. It is let go first: its end here is no request to end an event loop, which
    // would make every later loop of the process (a dialog's too) return at once.
    QWidget* mainWindow = GetMainWnd();
    SetMainWnd(nullptr);
    delete mainWindow;
}

CalvetroApp* CalvetroApp::Get()
{
    return qobject_cast<CalvetroApp*>(WinApp::Current());
}

const CCalvetroCommandLineInfo& CalvetroApp::GetCommandLine() const
{
    return m_startUp->GetCommandLine();
}

int CalvetroApp::GetInstanceIndex() const
{
    return m_startUp->GetMultiInstance().GetInstanceIndex();
}

QString CalvetroApp::GetCrashFolder()
{
    return SystemLog::GetProgramLogsFolder();
}

void CalvetroApp::OnStep(Step) {}

int CalvetroApp::ShowMessage(const CString& text, unsigned type)
{
    return PEMessageBox(text, type);
}

bool CalvetroApp::InitInstance()
{
    OnStep(Step::BaseInitialisation);
    WinApp::InitInstance();

    OnStep(Step::CrashCollector);
    CrashCollector::Activate(GetCrashFolder(), ProgramText().toQString());

    OnStep(Step::DeferredCalls);
    RunLater::Instance(false);

    OnStep(Step::CommandLine);
    m_startUp->ParseArguments(m_arguments);
    const CCalvetroCommandLineInfo& commandLine = GetCommandLine();
    m_userControl = commandLine.m_bUserCtrl;

    // Installation state. No administrator is needed to register for the current user, so a
    // needed registration is done here and start-up goes on; an unregistration ends start-up.
    OnStep(Step::InstallationState);
    m_installationFinished = DesktopIntegration::IsInstallationFinished();
    const bool unregister = commandLine.m_nShellCommand == CCommandLineInfo::AppUnregister;
    const bool registerAsked = commandLine.m_nShellCommand == CCommandLineInfo::AppRegister;
    const bool registrationNeeded =
        commandLine.IsInstall() || registerAsked || (!m_installationFinished && commandLine.m_bUserCtrl);
    if (unregister) {
        OnStep(Step::Unregister);
        QString error;
        if (!DesktopIntegration::Uninstall(&error))
            std::fprintf(stderr, "Unregistration failed: %s\n", qPrintable(error));
        if (!CPeModule::UnregisterServer(&error))
            std::fprintf(stderr, "Unregistration of the automation server failed: %s\n", qPrintable(error));
        return false;
    }
    if (registrationNeeded) {
        OnStep(Step::Register);
        QString error;
        if (!DesktopIntegration::Install(QCoreApplication::applicationFilePath(),
                                         GetProductInfo().displayName.toQString(), &error))
            std::fprintf(stderr, "Registration failed: %s\n", qPrintable(error));
        if (!CPeModule::RegisterServer(QCoreApplication::applicationFilePath(), &error))
            std::fprintf(stderr, "Registration of the automation server failed: %s\n", qPrintable(error));
    }

    OnStep(Step::EventLog);
    const bool firstInstance = m_startUp->StartLogging();
    // Settings that cannot be used are reported once each in the event log, also those read
    // before it existed.
    ReportSettingsProblemsToEventLog();
    // An exception of an event listener that reaches the boundary to the event loop goes there.
    ReportListenerErrorsToEventLog();
    // A sequence file of a recording that did not end is reported with the frames it still has.
    ReportRecoveredSequencesToEventLog();
    if (!firstInstance) {
        // A further instance: an open or print request goes to the running instance.
        const CString request = commandLine.GetShellCommandText();
        if (!request.IsEmpty() && GetInstanceIndex() != 0) {
            OnStep(Step::HandOverToRunningInstance);
            QString error;
            if (!ShellOpenChannel::SendRequest(0, request, kHandOverTimeoutMs, &error))
                std::fprintf(stderr, "The running instance did not take the request: %s\n",
                             qPrintable(error));
        }
        return false;
    }

    OnStep(Step::ProfileAndNames);
    const ProductInfo& product = GetProductInfo();
    const ProgramMultiInstance& multiInstance = m_startUp->GetMultiInstance();
    WinAppRegistry::SetProfileName(multiInstance.ModifyProfileName(product.profileName));
    AppConfig::SetAppInstanceIndex(GetInstanceIndex());
    // The user's language, temperature unit and precision take effect from here on: every window is
    // made after this.
    CLanguageManager::Instance().LoadSettings();
    TempUnitConv::Instance().LoadSettings();
    m_appName = multiInstance.ModifyAppName(product.displayName);
    QGuiApplication::setApplicationDisplayName(m_appName.toQString());
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(kProgramIcon)));

    OnStep(Step::StartUpPosition);
    m_startUpPosition = FrameSeam().mainWindowCenter ? FrameSeam().mainWindowCenter() : QPoint(0, 0);

    OnStep(Step::FirstStartFolder);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        m_firstStartFolder = CString(documents + QLatin1Char('/') + product.documentsFolderName.toQString());
    CFilePreviewDialog::SetCurrentDirFirstStart(m_firstStartFolder);

    // Other programs find the automation objects on the session bus; without them the program
    // still runs.
    OnStep(Step::RegisterClassObjects);
    m_module = std::make_unique<CPeModule>();
    if (QString error; !m_module->RegisterClassObjects(GetInstanceIndex(), &error))
        SystemLog::Instance().Warning(CString("The automation objects cannot be offered: " + error),
                                      CDateTime::GetUTCSystemTime());

    OnStep(Step::ImageLibrarySwitches);
    // The sequence manager is always enabled here; nothing to switch.

    OnStep(Step::HelpFilePath);
    m_helpFilePath =
        CString(GetProgramShareFolder() + QStringLiteral("/Help/") + product.keyName.toQString() +
                QLatin1Char('/') + product.helpFileName.toQString() + QStringLiteral(".chm"));

    OnStep(Step::DocTemplates);
    RegisterDocTemplates();
    // The program's recent-file list and its road of opening images replace the framework's.
    m_recentFiles = std::make_unique<RecentFileList>();
    m_imageOpening = std::make_unique<ImageOpening>(m_applicationMode, m_recentFiles.get());
    ImageOpening::SetCurrent(m_imageOpening.get());
    // Every message box of the application goes through one place.
    m_imageOpening->SetMessageFunction(
        [this](const CString& text, unsigned type) { return ShowMessage(text, type); });

    if (commandLine.m_bUserCtrl) {
        OnStep(Step::ProjectStartUpProblem);
        const auto& report = GetServices().reportProjectStartupProblem;
        if (report && !report())
            return false;
        if (commandLine.m_bShowSplash && !IsEnabled(GetServices().isAutoStartProcessControlMode)) {
            OnStep(Step::ProblemReport);
            ShowProblemReport(true, m_startUpPosition);
        }
    }

    OnStep(Step::CreateMainFrame);
    std::unique_ptr<FrameWindow> frame = FrameSeam().create ? FrameSeam().create() : nullptr;

    OnStep(Step::InitialiseImageLibrary);
    CNorvaly::Initialize();

    if (commandLine.m_bShowSplash) {
        OnStep(Step::Splash);
        ShowSplash();
    }

    OnStep(Step::LoadMainFrame);
    if (!frame || (FrameSeam().load && !FrameSeam().load(*frame)))
        return false;
    frame->SetTitle(m_appName);
    frame->setWindowTitle(m_appName.toQString());
    // From here the frame lives as a top-level window: it deletes itself when it is destroyed.
    SetMainWnd(frame.release());
    WatchMainWindowDpi();
    m_imageOpening->SetParentWindow(GetMainWnd());

    OnStep(Step::ReportLibrary);
    Call(GetServices().initReportLibrary);
    // The sample notation sets, written once into the briefcase folder.
    if (NotationsBriefcase* briefcase = CMainFrame::GetNotationsBriefcase())
        briefcase->InstallNotationsOnce();

    OnStep(Step::GpsTracker);
    GPSTracker::Instance();

    OnStep(Step::ShellOpen);
    m_shellChannel = std::make_unique<ShellOpenChannel>();
    m_shellChannel->SetInterpreter([this](const CString& command) { OnDDECommand(command); });
    m_shellChannel->SetGate([this] { return IsReadyForShellRequests(); });
    if (!m_shellChannel->Listen(GetInstanceIndex()))
        SystemLog::Instance().Warning("Open requests of further program starts cannot be received.",
                                      CDateTime::GetUTCSystemTime());
    bool interactive = m_userControl;
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileDDE) {
        interactive = false;
        m_userControl = true;
    }
    if (m_userControl) {
        OnStep(Step::ActivateMainFrame);
        if (auto* mainFrame = dynamic_cast<FrameBase*>(GetMainWnd()))
            mainFrame->ActivateFrame(-1);
        if (GetMainWnd())
            GetMainWnd()->setFocus();
    }

    if (commandLine.m_nShellCommand != CCommandLineInfo::FileNew) {
        OnStep(Step::ProcessShellCommand);
        ProcessShellCommand(commandLine);
    } else if (interactive) {
        OnStep(Step::AutoStart);
        Call(GetServices().createAutoStart);
    }

    OnStep(Step::Initialised);
    m_initialised = 1;
    if (!m_installationFinished)
        DesktopIntegration::SetInstallationFinished(true);
    QuitWhenMainWindowGone();

    ScreenshotHarness::ScheduleFromEnvironment(*this);
    return true;
}

int CalvetroApp::ExitInstance()
{
    if (m_initialised) {
        OnStep(Step::NormalExitEntry);
        SystemLog::Instance().Info("Application normal exit.", CDateTime::GetUTCSystemTime());
        OnStep(Step::DestroyProcessControlMode);
        Call(GetServices().destroyProcessControlMode);
        OnStep(Step::FreeRealtimeResources);
        Call(GetServices().freeRealtimeResources);
        GPSTracker::Instance().Close();
    }
    OnStep(Step::QuitWordAutomation);
    Call(GetServices().quitWordAutomation);

    OnStep(Step::RevokeClassObjects);
    if (m_module)
        m_module->RevokeClassObjects();

    OnStep(Step::CloseShellChannel);
    m_shellChannel.reset();

    OnStep(Step::DisposeDeferredCalls);
    RunLater::Dispose();
    OnStep(Step::TerminateImageLibrary);
    if (CNorvaly::IsInitialized())
        CNorvaly::Terminate();

    OnStep(Step::BaseExit);
    const int exitCode = WinApp::ExitInstance();
    // A restart chosen in this run starts the new process only now, with this run's instance
    // index free: started earlier, it would take itself for a further instance and end.
    m_startUp->ReleaseInstanceLock();
    m_moduleReloader.StartPendingRestart();
    return exitCode;
}

bool CalvetroApp::OnIdle(long count)
{
    QuitWhenMainWindowGone();
    Send(AppMsg::IdleTick, static_cast<int>(std::min<long>(count, INT32_MAX)), nullptr, this);
    return WinApp::OnIdle(count);
}

void CalvetroApp::OnMainWindowDestroyed()
{
    if (m_initialised)
        WinApp::OnMainWindowDestroyed();
}

void CalvetroApp::QuitWhenMainWindowGone()
{
    if (m_initialised && !GetMainWnd())
        QMetaObject::invokeMethod(
            this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool CalvetroApp::IsReadyForShellRequests() const
{
    // A Qt modal dialog leaves the main window enabled: the application's modal state tells.
    const QWidget* mainWindow = GetMainWnd();
    if (!mainWindow || !mainWindow->isEnabled() || QApplication::activeModalWidget() || m_openingDocument)
        return false;
    const auto* frame = qobject_cast<const CMainFrame*>(mainWindow);
    return !frame || !frame->IsClosing();
}

Document* CalvetroApp::OpenDocumentFile(const CString& path)
{
    if (m_applicationMode.GetMode() != CApplicationMode::Analysis)
        return nullptr;
    const ScopedValueRestore opening(m_openingDocument, 1);
    if (!m_imageOpening)
        return WinApp::OpenDocumentFile(path);
    // Images and sequences take the program's opening road; the document it leaves open is the
    // result.
    if (!m_imageOpening->OpenDocumentFile(path))
        return nullptr;
    for (DocTemplate* docTemplate : GetDocTemplates())
        if (const QList<Document*> documents = docTemplate->GetDocuments(); !documents.isEmpty())
            return documents.front();
    return nullptr;
}

void CalvetroApp::AddToRecentFileList(const CString& path)
{
    if (m_recentFiles)
        m_recentFiles->Add(path);
}

bool CalvetroApp::OnDDECommand(const CString& command)
{
    CString verb;
    std::vector<CString> arguments;
    if (!ParseShellCommandText(command, verb, arguments) || arguments.empty() || arguments.front().IsEmpty())
        return false;
    if (verb.CompareNoCase("open") == 0 && arguments.size() == 1) {
        OpenDocumentFile(arguments.front());
        return true;
    }
    if ((verb.CompareNoCase("print") == 0 && arguments.size() == 1) ||
        (verb.CompareNoCase("printto") == 0 && arguments.size() == 4)) {
        if (!OpenDocumentFile(arguments.front()))
            return true;
        if (auto* frame = dynamic_cast<FrameBase*>(GetMainWnd()))
            frame->OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr);
        return true;
    }
    return false;
}

bool CalvetroApp::ProcessShellCommand(const CCalvetroCommandLineInfo& commandLine)
{
    switch (commandLine.m_nShellCommand) {
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(commandLine.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        return OnDDECommand(commandLine.GetShellCommandText());
    default:
        // Registration was done earlier; a shell DDE start waits for its requests on the channel.
        return false;
    }
}

void CalvetroApp::ShowProblemReport(bool atStartUp, QPoint)
{
    if (!m_userControl)
        return;
    const QString folder = GetCrashFolder();
    const QStringList files = CrashCollector::FindNewCrashFiles(folder);
    if (atStartUp && files.isEmpty())
        return;
    const CString text =
        files.isEmpty()
            ? CString("No crash of the program was recorded.")
            : FormatString(
                  "The program ended unexpectedly %d time(s) since it was last started. The crash reports "
                  "are in the folder:\n%s",
                  static_cast<int>(files.size()), QDir::toNativeSeparators(folder).toUtf8().constData());
    ShowMessage(text, PE_MB_OK | PE_MB_ICONWARNING);
    CrashCollector::MarkReported(files);
}

void CalvetroApp::RegisterDocTemplates()
{
    // The entries come in id order; a stable sort keeps it among equal orders.
    std::vector<std::pair<CString, TemplateRegistrar>> registrars = TemplateRegistrars().GetEntries();
    std::stable_sort(registrars.begin(), registrars.end(),
                     [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    for (const auto& [id, registrar] : registrars)
        if (auto docTemplate = registrar.make())
            AddDocTemplate(std::move(docTemplate));
}

void CalvetroApp::WatchMainWindowDpi()
{
    QWidget* window = GetMainWnd();
    if (!window)
        return;
    window->winId(); // makes the native window, whose screen changes are followed
    if (QWindow* handle = window->windowHandle())
        connect(handle, &QWindow::screenChanged, this, &CalvetroApp::OnScreenOfMainWindowChanged);
    m_lastDpi = 0;
    OnScreenOfMainWindowChanged(window->screen());
    m_lastDpi = static_cast<int>(std::lround(96.0 * window->devicePixelRatioF()));
}

void CalvetroApp::OnScreenOfMainWindowChanged(QScreen* screen)
{
    if (m_watchedScreen)
        disconnect(m_watchedScreen, nullptr, this, nullptr);
    m_watchedScreen = screen;
    if (screen) {
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &CalvetroApp::CheckMainWindowDpi);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, &CalvetroApp::CheckMainWindowDpi);
    }
    CheckMainWindowDpi();
}

void CalvetroApp::CheckMainWindowDpi()
{
    QWidget* window = GetMainWnd();
    if (!window)
        return;
    // The window's dots per inch as the frames scale their 96-dpi sizes by.
    const int dpi = static_cast<int>(std::lround(96.0 * window->devicePixelRatioF()));
    if (m_lastDpi != 0 && dpi != m_lastDpi)
        Send(AppMsg::DpiChanged, dpi, nullptr, this);
    m_lastDpi = dpi;
}

void CalvetroApp::ShowSplash()
{
    const QPoint center = m_startUpPosition;
    QPixmap picture(420, 180);
    picture.fill(QColor(32, 36, 48));
    {
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPointSize(18);
        painter.setFont(font);
        painter.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter,
                         GetProductInfo().displayName.toQString());
        font.setPointSize(10);
        painter.setFont(font);
        painter.drawText(picture.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter,
                         QStringLiteral("Version %1").arg(FormatProgramVersion().toQString()));
    }
    m_splash = std::make_unique<QSplashScreen>(picture);
    if (!center.isNull())
        m_splash->move(center - m_splash->rect().center());
    m_splash->show();
    QTimer::singleShot(kSplashMs, this, [this] { m_splash.reset(); });
}

} // namespace tessaro
