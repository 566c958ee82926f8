/*
 * Answers the application-level calls of automation clients from the running program's main
 * window, product data and version. Each bus call clears the last error first, then looks the main
 * window up anew if it needs one, since the window may be missing at that moment. The sequence and
 * frame-work objects are built together with this object and are reached over the bus by fixed
 * paths.
 */
#include "app/CCoApplicationImpl.h"

#include "app/CCoFrameWorkImpl.h"
#include "app/CCoSequenceImpl.h"
#include "app/CPeModule.h"
#include "app/CalvetroApp.h"
#include "app/ProductInfo.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/framework/FrameBase.h"

#include <QWidget>

namespace tessaro {

namespace {

QWidget* MainWindow()
{
    const WinApp* app = WinApp::Current();
    return app ? app->GetMainWnd() : nullptr;
}

constexpr char kNoMainWindow[] = "The program has no main window.";

} // namespace

CCoApplicationImpl::CCoApplicationImpl(QObject* parent)
    : AutomationObject(parent), m_sequence(new CCoSequenceImpl(*this)),
      m_frameWork(new CCoFrameWorkImpl(this))
{}

CCoApplicationImpl::~CCoApplicationImpl() = default;

// A missing window reads as false, not as a failure.
bool CCoApplicationImpl::GetVisible()
{
    BeginCall();
    const QWidget* window = MainWindow();
    return window && window->isVisible();
}

void CCoApplicationImpl::SetVisible(bool visible)
{
    BeginCall();
    QWidget* window = MainWindow();
    if (!window) {
        Fail(AutomationErrors::NotAvailable, QString::fromLatin1(kNoMainWindow));
        return;
    }
    if (CalvetroApp* app = CalvetroApp::Get())
        app->SetUserControl(visible);
    // Frame windows go through ActivateFrame, with 5 to show and 0 to hide; a main window of
    // another type is switched by setVisible.
    if (auto* frame = dynamic_cast<FrameBase*>(window))
        frame->ActivateFrame(visible ? 5 : 0);
    else
        window->setVisible(visible);
}

qulonglong CCoApplicationImpl::MainWnd()
{
    BeginCall();
    QWidget* window = MainWindow();
    if (!window) {
        Fail(AutomationErrors::NotAvailable, QString::fromLatin1(kNoMainWindow));
        return 0;
    }
    return static_cast<qulonglong>(window->winId());
}

QString CCoApplicationImpl::GetDisplayName()
{
    BeginCall();
    return GetProductInfo().displayName.toQString();
}

QString CCoApplicationImpl::GetApplicationDirectory()
{
    BeginCall();
    QString folder = GetPathToExe().toQString();
    // The length test keeps a root folder: "/" stays as it is, while "/opt/x//" becomes "/opt/x".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QDBusObjectPath CCoApplicationImpl::GetSequence()
{
    BeginCall();
    return QDBusObjectPath(QString::fromLatin1(CPeModule::SequencePath));
}

QDBusObjectPath CCoApplicationImpl::GetActiveFrameWork()
{
    BeginCall();
    return QDBusObjectPath(QString::fromLatin1(CPeModule::FrameWorkPath));
}

void CCoApplicationImpl::GetVersion(int& major, int& minor, int& build)
{
    BeginCall();
    // The version is packed as major in the top 8 bits, minor in the next 8 and build in the low
    // 16: 0x07060019 gives 7, 6 and 25.
    major = static_cast<int>(PROGRAM_VERSION >> 24);
    minor = static_cast<int>((PROGRAM_VERSION >> 16) & 0xFF);
    build = static_cast<int>(PROGRAM_VERSION & 0xFFFF);
}

} // namespace tessaro
